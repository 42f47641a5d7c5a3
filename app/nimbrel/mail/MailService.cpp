/*
 * Creates the mail client from the compiled-in service, or from an address a test set.
 */
#include "nimbrel/mail/MailService.h"

namespace nimbrel {

namespace {
std::string& overrideUrl() {
  // An empty value means there is no override.
  static std::string url;
  return url;
}
}  // namespace

std::shared_ptr<tolvane::EmailLoader> makeEmailLoader() {
  return overrideUrl().empty() ? tolvane::EmailLoader::create() : tolvane::EmailLoader::create(overrideUrl());
}

void setMailServiceUrlForTesting(const std::string& url) { overrideUrl() = url; }

}  // namespace nimbrel
