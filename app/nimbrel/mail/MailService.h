#pragma once

#include <memory>
#include <string>

#include "tolvane/mail/EmailLoader.h"

namespace nimbrel {

// The mail client the mail screens create on first use: the compiled-in service, or the address
// a test set (an empty text restores the compiled-in one). Main thread only.
std::shared_ptr<tolvane::EmailLoader> makeEmailLoader();
void setMailServiceUrlForTesting(const std::string& url);

}  // namespace nimbrel
