// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The HTTP client (libcurl) and the Secret Service client (libsecret, with GLib) are opened when
// the process first needs them. LoadedLibraries.* run in a fresh process with a session bus
// address where nothing listens; MissingLibraries.* run with LD_LIBRARY_PATH naming a folder where
// both libraries are files that cannot be loaded.

#include <gtest/gtest.h>
#include <link.h>

#include <future>
#include <optional>
#include <string>
#include <string_view>

#include "platform/SecureItemStore.h"
#include "support/LoopbackServer.h"
#include "tolvane/NetworkManager/NetworkManager.h"
#include "tolvane/platform/HttpSession.h"

namespace {

using namespace tolvane::platform;
using nimbrel::test::LoopbackServer;

// Whether a shared object whose file name starts with `name` is mapped into this process.
bool isLoaded(std::string_view name) {
  struct Search {
    std::string_view name;
    bool found = false;
  } search{name};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        const std::string_view path = info->dlpi_name ? info->dlpi_name : "";
        const std::string_view file = path.substr(path.rfind('/') + 1);
        if (file.starts_with(s->name)) s->found = true;
        return 0;
      },
      &search);
  return search.found;
}

const SecQuery kQuery = {{kSecClass, kSecClassGenericPassword}, {kSecAttrAccount, "token"}};

}  // namespace

TEST(LoadedLibraries, TheHttpClientIsLoadedByTheFirstRequest) {
  ASSERT_FALSE(isLoaded("libcurl.so")) << "libcurl was loaded before any request";
  // Query texts are encoded without it.
  EXPECT_EQ(tolvane::percentEncode("a b&c"), "a%20b%26c");
  EXPECT_FALSE(isLoaded("libcurl.so"));

  LoopbackServer server;
  server.server().Get("/",
                      [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  server.start();
  const auto [body, response, error] = download(server.url("/"));
  ASSERT_FALSE(error) << error->message;
  EXPECT_EQ(body, "ok");
  EXPECT_TRUE(isLoaded("libcurl.so.4"));
  EXPECT_FALSE(isLoaded("libsecret")) << "a request loaded the keychain's library";
}

TEST(LoadedLibraries, TheKeychainLibraryIsLoadedByTheFirstKeychainUse) {
  ASSERT_FALSE(isLoaded("libsecret")) << "libsecret was loaded before any keychain use";
  ASSERT_FALSE(isLoaded("libglib"));
  // Nothing listens on the session bus of this test.
  EXPECT_EQ(SecureItemStore::copyMatching(kQuery), errSecNotAvailable);
  EXPECT_TRUE(isLoaded("libsecret-1.so.0"));
}

TEST(MissingLibraries, EveryRequestFailsAsATransportErrorNamingTheHttpLibrary) {
  // A valid address passes the check without the library; what it cannot tell is refused.
  EXPECT_TRUE(isValidUrl("http://127.0.0.1:9/a?b=c"));
  EXPECT_TRUE(isValidUrl("HTTPS://example.invalid/"));
  for (const char* url : {"", "ftp://127.0.0.1/", "http://", "http:///path", "127.0.0.1:9/", "http://a b/"}) {
    EXPECT_FALSE(isValidUrl(url)) << url;
  }

  const auto [body, response, error] = download("http://127.0.0.1:9/");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind, HttpError::Kind::transport);
  EXPECT_NE(error->message.find("libcurl.so.4"), std::string::npos) << error->message;
  EXPECT_FALSE(body);
  EXPECT_FALSE(response);

  // Through a session: the completion runs once, on the session's queue, with the same error.
  auto session = HttpSession::create();
  std::promise<std::optional<HttpError>> outcome;
  auto task = session->dataTask("http://127.0.0.1:9/", [&](auto, auto, std::optional<HttpError> e) {
    EXPECT_TRUE(session->queue().isCurrent());
    outcome.set_value(std::move(e));
  });
  task->resume();
  task->cancel();  // nothing to cancel: it has failed already
  const auto failure = outcome.get_future().get();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind, HttpError::Kind::transport);
  EXPECT_NE(failure->message.find("libcurl.so.4"), std::string::npos) << failure->message;
}

TEST(MissingLibraries, TheKeychainIsNotAvailable) {
  EXPECT_EQ(SecureItemStore::copyMatching(kQuery), errSecNotAvailable);
  std::optional<SecData> data = SecData{"stale"};
  EXPECT_EQ(SecureItemStore::copyMatching({{kSecClass, kSecClassGenericPassword}, {kSecReturnData, true}}, &data),
            errSecNotAvailable);
  EXPECT_EQ(data, std::nullopt);
  SecQuery withValue = kQuery;
  withValue[kSecValueData] = SecData{"secret"};
  EXPECT_EQ(SecureItemStore::add(withValue), errSecNotAvailable);
  EXPECT_EQ(SecureItemStore::update(kQuery, {{kSecValueData, SecData{"secret"}}}), errSecNotAvailable);
  EXPECT_EQ(SecureItemStore::remove(kQuery), errSecNotAvailable);
}
