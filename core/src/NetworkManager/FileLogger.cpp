#include "FileLogger.h"
