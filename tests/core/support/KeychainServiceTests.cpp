// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <cstdlib>
#include <thread>
#include <unordered_set>

#include "platform/SecureItemStore.h"
#include "support/KeychainService.h"
#include "support/TestEnvironment.h"

// These tests run inside tests/support/with-keyring: a private session bus with its own,
// unlocked keyring. The LockedKeyring cases run in a keyring of their own, which they lock; the
// NoSecretService cases run with a session bus address where nothing listens.

namespace {

using namespace tolvane;
namespace p = tolvane::platform;

// How many items of the store's own schema the keyring holds for an account, asked of the Secret
// Service directly rather than through the store under test.
std::size_t itemsInKeyring(const std::string& account) {
  SecretSchema schema{};
  schema.name = "org.nimbrel.Tolvane.Item";
  schema.flags = SECRET_SCHEMA_NONE;
  schema.attributes[0] = {"acct", SECRET_SCHEMA_ATTRIBUTE_STRING};
  schema.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
  GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
  g_hash_table_insert(attributes, const_cast<char*>("acct"), const_cast<char*>(account.c_str()));
  GError* error = nullptr;
  GList* items = secret_service_search_sync(nullptr, &schema, attributes, SECRET_SEARCH_ALL, nullptr, &error);
  g_hash_table_unref(attributes);
  if (error) {
    ADD_FAILURE() << "searching the keyring failed: " << error->message;
    g_error_free(error);
    return 0;
  }
  const std::size_t count = g_list_length(items);
  g_list_free_full(items, g_object_unref);
  return count;
}

class Keychain : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run through tests/support/with-keyring";
    ASSERT_NO_THROW(store.clearAll());
  }
  void TearDown() override { EXPECT_NO_THROW(store.clearAll()); }
  KeychainService store;
};

TEST_F(Keychain, SetGetReplaceDelete) {
  EXPECT_EQ(store.getValue("token"), std::nullopt);
  store.set("first", "token");
  EXPECT_EQ(store.getValue("token"), "first");
  store.set("second \xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "token");
  EXPECT_EQ(store.getValue("token"), "second \xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");

  // Another store object sees the same items; keys are independent.
  KeychainService other;
  other.set("", "empty");
  EXPECT_EQ(other.getValue("token"), store.getValue("token"));
  EXPECT_EQ(store.getValue("empty"), "");

  store.deleteValue("token");
  EXPECT_EQ(store.getValue("token"), std::nullopt);
  EXPECT_EQ(store.getValue("empty"), "");
  // Deleting a key never written is not an error.
  EXPECT_NO_THROW(store.deleteValue("never-written"));
  EXPECT_EQ(store.getValue("never-written"), std::nullopt);

  // Replacing keeps one item per key.
  store.set("again", "empty");
  store.set("and again", "empty");
  EXPECT_EQ(store.getValue("empty"), "and again");
  EXPECT_EQ(itemsInKeyring("empty"), 1u);
  EXPECT_EQ(itemsInKeyring("token"), 0u);
}

TEST_F(Keychain, KeysThatAreNotPlainTextAreRefused) {
  // A NUL inside a key must not address the item of the shorter key.
  store.set("short", "a");
  const std::string withNul("a\0b", 3);
  EXPECT_THROW(store.set("long", withNul), KeychainServiceError);
  EXPECT_EQ(store.getValue(withNul), std::nullopt);
  EXPECT_NO_THROW(store.deleteValue(withNul));
  EXPECT_EQ(store.getValue("a"), "short");
  EXPECT_THROW(store.set("x", "\xFF\xFE"), KeychainServiceError);
}

TEST_F(Keychain, ClearAllRemovesEveryClassOfItem) {
  EXPECT_NO_THROW(store.clearAll());  // an empty keychain
  store.set("1", "one");
  store.set("2", "two");
  ASSERT_EQ(p::SecureItemStore::add({{p::kSecClass, std::string(p::kSecClassInternetPassword)},
                                     {p::kSecAttrServer, std::string("mail.invalid")},
                                     {p::kSecAttrAccount, std::string("one")},
                                     {p::kSecValueData, p::SecData{"x"}}}),
            p::errSecSuccess);
  store.clearAll();
  EXPECT_EQ(store.getValue("one"), std::nullopt);
  EXPECT_EQ(store.getValue("two"), std::nullopt);
  EXPECT_EQ(p::SecureItemStore::remove({{p::kSecClass, std::string(p::kSecClassInternetPassword)}}),
            p::errSecItemNotFound);
}

TEST_F(Keychain, ItemStoreStatusCodes) {
  const p::SecQuery item = {{p::kSecClass, std::string(p::kSecClassGenericPassword)},
                            {p::kSecAttrAccount, std::string("k")},
                            {p::kSecValueData, p::SecData{std::string("\x00\x01\xFF", 3)}}};
  EXPECT_EQ(p::SecureItemStore::copyMatching(item), p::errSecItemNotFound);
  EXPECT_EQ(p::SecureItemStore::update(item, {{p::kSecValueData, p::SecData{"y"}}}), p::errSecItemNotFound);
  EXPECT_EQ(p::SecureItemStore::remove(item), p::errSecItemNotFound);
  EXPECT_EQ(p::SecureItemStore::add(item), p::errSecSuccess);
  EXPECT_EQ(p::SecureItemStore::add(item), p::errSecDuplicateItem);

  // Binary value data comes back as stored; the store hands no text for it.
  p::SecQuery read = {{p::kSecClass, std::string(p::kSecClassGenericPassword)},
                      {p::kSecAttrAccount, std::string("k")},
                      {p::kSecReturnData, true},
                      {p::kSecMatchLimit, std::string(p::kSecMatchLimitOne)}};
  std::optional<p::SecData> data;
  EXPECT_EQ(p::SecureItemStore::copyMatching(read, &data), p::errSecSuccess);
  EXPECT_EQ(data, p::SecData{std::string("\x00\x01\xFF", 3)});
  EXPECT_EQ(store.getValue("k"), std::nullopt);

  EXPECT_EQ(p::SecureItemStore::update(item, {{p::kSecValueData, p::SecData{"y"}}}), p::errSecSuccess);
  EXPECT_EQ(store.getValue("k"), "y");
  EXPECT_EQ(p::SecureItemStore::copyMatching({{p::kSecAttrAccount, std::string("k")}}), p::errSecParam);
  EXPECT_EQ(p::SecureItemStore::remove(item), p::errSecSuccess);
}

TEST_F(Keychain, ConcurrentWritersOfOneKeyLeaveOneItem) {
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([i] {
      KeychainService own;
      for (int j = 0; j < 5; ++j) own.set("v" + std::to_string(i), "shared");
    });
  }
  for (auto& t : threads) t.join();
  const auto value = store.getValue("shared");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->rfind('v', 0), 0u);
  EXPECT_EQ(itemsInKeyring("shared"), 1u);
  store.deleteValue("shared");
  EXPECT_EQ(store.getValue("shared"), std::nullopt);  // no duplicate was left behind
}

TEST(KeychainServiceError, IsComparableAndHashable) {
  const KeychainServiceError save = KeychainServiceError::SaveError;
  EXPECT_EQ(save, KeychainServiceError(KeychainServiceError::SaveError));
  EXPECT_FALSE(save == KeychainServiceError(KeychainServiceError::DeleteError));
  std::unordered_set<KeychainServiceError> set{save, KeychainServiceError::DeleteError, save};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_STREQ(save.what(), "SaveError");
}

// Registered to run in a keyring of its own: once locked, it cannot be unlocked without a prompt.
TEST(KeychainLockedKeyring, SavingIntoALockedKeyringFails) {
  ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run through tests/support/with-keyring";
  KeychainService store;
  store.set("before", "token");
  ASSERT_EQ(store.getValue("token"), "before");

  // Lock the default keyring, as the desktop does on a time-out or when the screen locks.
  const auto locked = nimbrel::test::runCommand(
      "gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets "
      "--method org.freedesktop.Secret.Service.Lock \"['/org/freedesktop/secrets/aliases/default']\" 2>&1");
  ASSERT_EQ(locked.status, 0) << locked.out;

  // The look-up still finds the item; replacing its value is refused, and so is a new item.
  EXPECT_EQ(p::SecureItemStore::copyMatching(
                {{p::kSecClass, std::string(p::kSecClassGenericPassword)}, {p::kSecAttrAccount, std::string("token")}}),
            p::errSecSuccess);
  for (const char* key : {"token", "new-key"}) {
    try {
      store.set("after", key);
      ADD_FAILURE() << key << ": set must throw while the keyring is locked";
    } catch (const KeychainServiceError& error) {
      EXPECT_EQ(error.value(), KeychainServiceError::SaveError) << key;
    }
  }
  // Nothing can be read from a locked keyring either; no value is not a stale one.
  EXPECT_EQ(store.getValue("token"), std::nullopt);
}

// Registered to run with DBUS_SESSION_BUS_ADDRESS pointing where nothing listens.
TEST(KeychainNoSecretService, NothingIsStoredAnywhere) {
  KeychainService store;
  try {
    store.set("secret", "key");
    FAIL() << "set must throw without a Secret Service";
  } catch (const KeychainServiceError& error) {
    EXPECT_EQ(error.value(), KeychainServiceError::SaveError);
  }
  EXPECT_EQ(store.getValue("key"), std::nullopt);
  EXPECT_THROW(store.deleteValue("key"), KeychainServiceError);
  EXPECT_THROW(store.clearAll(), KeychainServiceError);
  EXPECT_EQ(p::SecureItemStore::copyMatching({{p::kSecClass, std::string(p::kSecClassGenericPassword)}}),
            p::errSecNotAvailable);
}

}  // namespace
