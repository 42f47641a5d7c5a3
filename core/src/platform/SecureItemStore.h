// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

// The platform keychain: items with a class and attributes and a secret value, kept by the
// desktop's Secret Service (whichever keyring the desktop runs) through libsecret. Results are the keychain's
// status codes. Nothing is ever written anywhere else: without a Secret Service, or when libsecret
// (opened on the first operation) cannot be loaded, every operation answers errSecNotAvailable.
namespace tolvane::platform {

using OSStatus = std::int32_t;

inline constexpr OSStatus errSecSuccess = 0;
inline constexpr OSStatus errSecParam = -50;
inline constexpr OSStatus errSecIO = -36;
inline constexpr OSStatus errSecNotAvailable = -25291;
inline constexpr OSStatus errSecAuthFailed = -25293;
inline constexpr OSStatus errSecDuplicateItem = -25299;
inline constexpr OSStatus errSecItemNotFound = -25300;
inline constexpr OSStatus errSecNoDefaultKeychain = -25307;
inline constexpr OSStatus errSecInteractionNotAllowed = -25308;
inline constexpr OSStatus errSecDecode = -26275;

// Query keys and values, with the texts of the platform's constants.
inline constexpr const char* kSecClass = "class";
inline constexpr const char* kSecAttrAccount = "acct";
inline constexpr const char* kSecAttrService = "svce";
inline constexpr const char* kSecAttrServer = "srvr";
inline constexpr const char* kSecValueData = "v_Data";
inline constexpr const char* kSecReturnData = "r_Data";
inline constexpr const char* kSecMatchLimit = "m_Limit";
inline constexpr const char* kSecMatchLimitOne = "m_LimitOne";
inline constexpr const char* kSecMatchLimitAll = "m_LimitAll";
inline constexpr const char* kSecClassGenericPassword = "genp";
inline constexpr const char* kSecClassInternetPassword = "inet";
inline constexpr const char* kSecClassCertificate = "cert";
inline constexpr const char* kSecClassIdentity = "idnt";
inline constexpr const char* kSecClassKey = "keys";

// Value data travels as bytes, flags as booleans, everything else as text.
struct SecData {
  std::string bytes;
  friend bool operator==(const SecData&, const SecData&) = default;
};
using SecValue = std::variant<std::string, bool, SecData>;
using SecQuery = std::map<std::string, SecValue>;

// Items are matched on their class and on the account, service and server attributes present in
// the query; value data in a query is never part of the match. Safe to call from any thread.
class SecureItemStore {
 public:
  // With `result` and return-data in the query, the value data of the first matching item.
  static OSStatus copyMatching(const SecQuery& query, std::optional<SecData>* result = nullptr);
  // Adds an item to the default collection; errSecDuplicateItem when one matches already.
  static OSStatus add(const SecQuery& attributes);
  // Replaces the value data of every matching item.
  static OSStatus update(const SecQuery& query, const SecQuery& attributesToUpdate);
  // Deletes every matching item; errSecItemNotFound when there was none.
  static OSStatus remove(const SecQuery& query);
};

}  // namespace tolvane::platform
