// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "CurlApi.h"

#include "LoadedLibrary.h"

namespace tolvane::platform {

namespace {

// Resolves every member of the table by its curl name, then sets up curl's global state; it
// returns an empty string on success and otherwise a one-line reason, either the library's own
// error or the init failure below.
std::string load(CurlApi& api) {
  LoadedLibrary library(kCurlLibrary);
  // No single resolve is checked here: usable() afterwards judges the whole table at once.
  library.resolve(api.globalInit, "curl_global_init");
  library.resolve(api.easyInit, "curl_easy_init");
  library.resolve(api.easySetopt, "curl_easy_setopt");
  library.resolve(api.easyGetinfo, "curl_easy_getinfo");
  library.resolve(api.easyCleanup, "curl_easy_cleanup");
  library.resolve(api.easyStrerror, "curl_easy_strerror");
  library.resolve(api.multiInit, "curl_multi_init");
  library.resolve(api.multiSetopt, "curl_multi_setopt");
  library.resolve(api.multiAddHandle, "curl_multi_add_handle");
  library.resolve(api.multiRemoveHandle, "curl_multi_remove_handle");
  library.resolve(api.multiPerform, "curl_multi_perform");
  library.resolve(api.multiInfoRead, "curl_multi_info_read");
  library.resolve(api.multiPoll, "curl_multi_poll");
  library.resolve(api.multiWakeup, "curl_multi_wakeup");
  library.resolve(api.shareInit, "curl_share_init");
  library.resolve(api.shareSetopt, "curl_share_setopt");
  library.resolve(api.shareCleanup, "curl_share_cleanup");
  library.resolve(api.slistAppend, "curl_slist_append");
  library.resolve(api.slistFreeAll, "curl_slist_free_all");
  library.resolve(api.url, "curl_url");
  library.resolve(api.urlSet, "curl_url_set");
  library.resolve(api.urlGet, "curl_url_get");
  library.resolve(api.urlCleanup, "curl_url_cleanup");
  library.resolve(api.free, "curl_free");
  if (!library.usable()) return library.error();
  // This is reached only with every symbol resolved, so easyStrerror is available to describe a
  // failing code.
  if (const CURLcode code = api.globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    return std::string(kCurlLibrary) + " cannot be initialised (" + api.easyStrerror(code) + ")";
  }
  return {};
}

// Never destroyed: transfers on the engine thread may outlive main().
LoadedApi<CurlApi>& loaded() {
  // A function-local static is initialised once even when several threads call at the same time,
  // so only one LoadedApi is ever built.
  static auto* curl = new LoadedApi<CurlApi>(load);
  return *curl;
}

}  // namespace

// Both accessors go through loaded(), so whichever is called first causes the load.
const CurlApi* curlApi() { return loaded().get(); }

const std::string& curlLoadError() { return loaded().error(); }

}  // namespace tolvane::platform
