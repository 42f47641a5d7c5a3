// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "KeychainService.h"

#include "platform/SecureItemStore.h"
#include "tolvane/platform/Utf8.h"

namespace tolvane {

using platform::errSecItemNotFound;
using platform::errSecSuccess;
using platform::SecData;
using platform::SecQuery;
using platform::SecureItemStore;

// Looks the key up first, then adds or updates; it returns only after an add or update reports
// success, and every other outcome throws SaveError.
void KeychainService::set(const std::string& value, const std::string& key) {
  const SecQuery query = {{kSecClassValue, kSecClassGenericPasswordValue},
                          {kSecAttrAccountValue, key},
                          {kSecValueDataValue, SecData{value}}};
  const auto status = SecureItemStore::copyMatching(query);
  if (status == errSecItemNotFound) {
    const auto added = SecureItemStore::add(query);
    if (added == errSecSuccess) return;
    // Another writer added the item since the look-up: replace its value instead of failing.
    if (added == platform::errSecDuplicateItem &&
        SecureItemStore::update(query, {{kSecValueDataValue, SecData{value}}}) == errSecSuccess) {
      return;
    }
    throw KeychainServiceError(KeychainServiceError::SaveError);
  }
  if (status == errSecSuccess) {
    // The item exists: replace its value. A failed update (a locked keyring) leaves the old
    // value in place, so it is a failed save, not a success.
    if (SecureItemStore::update(query, {{kSecValueDataValue, SecData{value}}}) == errSecSuccess) return;
    throw KeychainServiceError(KeychainServiceError::SaveError);
  }
  // Any other look-up status, neither found nor missing, counts as a failed save, and no write is
  // attempted.
  throw KeychainServiceError(KeychainServiceError::SaveError);
}

// Asks for the data of at most one matching item; a failed look-up, an empty result or bad bytes
// all give nullopt, so a missing key and an unreadable one look the same to callers.
std::optional<std::string> KeychainService::getValue(const std::string& key) {
  const SecQuery query = {{kSecClassValue, kSecClassGenericPasswordValue},
                          {kSecAttrAccountValue, key},
                          {kSecReturnDataValue, true},
                          {kSecMatchLimitValue, kSecMatchLimitOneValue}};
  std::optional<SecData> result;
  if (SecureItemStore::copyMatching(query, &result) != errSecSuccess || !result) return std::nullopt;
  // Stored bytes that are not valid UTF-8 are reported as absent rather than returned as text.
  if (!platform::isValidUtf8(result->bytes)) return std::nullopt;
  return std::move(result->bytes);
}

void KeychainService::deleteValue(const std::string& forkey) {
  const SecQuery query = {{kSecClassValue, kSecClassGenericPasswordValue}, {kSecAttrAccountValue, forkey}};
  // A missing item reports errSecItemNotFound, which is accepted here, so deleting the same key
  // twice is harmless.
  const auto status = SecureItemStore::remove(query);
  if (status != errSecSuccess && status != errSecItemNotFound) {
    throw KeychainServiceError(KeychainServiceError::DeleteError);
  }
}

// Removes every item of each of the five classes with a query that names no account; an empty
// class is not an error.
void KeychainService::clearAll() {
  const std::string classes[] = {kSecClassGenericPasswordValue, platform::kSecClassCertificate,
                                 platform::kSecClassIdentity, kSecClassInternetPasswordValue, platform::kSecClassKey};
  for (const auto& itemClass : classes) {
    const auto status = SecureItemStore::remove({{kSecClassValue, itemClass}});
    // The first failing class throws at once, leaving the classes after it in the list untouched.
    if (status != errSecSuccess && status != errSecItemNotFound) {
      throw KeychainServiceError(KeychainServiceError::DeleteError);
    }
  }
}

}  // namespace tolvane
