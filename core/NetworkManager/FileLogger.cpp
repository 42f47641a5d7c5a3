#include "NetworkManager/FileLogger.h"
