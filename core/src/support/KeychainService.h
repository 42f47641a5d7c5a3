// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace tolvane {

// What the keychain store throws.
class KeychainServiceError : public std::exception {
 public:
  enum Case { SaveError = 0, DeleteError = 1 };

  KeychainServiceError(Case value) : value_(value) {}  // NOLINT: converts like an enumeration case
  Case value() const { return value_; }
  const char* what() const noexcept override { return value_ == SaveError ? "SaveError" : "DeleteError"; }

  friend bool operator==(const KeychainServiceError& a, const KeychainServiceError& b) { return a.value_ == b.value_; }

 private:
  Case value_;
};

// A small persistent store of short texts, kept in the platform keychain.
class KeychainStorageProtocol {
 public:
  virtual ~KeychainStorageProtocol() = default;
  // Throws KeychainServiceError::SaveError.
  virtual void set(const std::string& value, const std::string& key) = 0;
  virtual std::optional<std::string> getValue(const std::string& key) = 0;
  // Throws KeychainServiceError::DeleteError; deleting a missing key is not an error.
  virtual void deleteValue(const std::string& forkey) = 0;
  // Deletes every keychain item of the application, class by class. Throws DeleteError.
  virtual void clearAll() = 0;
};

// Each entry is a generic-password item identified by its account attribute (the key); its
// value data holds the text's UTF-8 bytes. Without a Secret Service nothing is stored anywhere:
// set throws SaveError and getValue gives no value.
class KeychainService : public KeychainStorageProtocol {
 public:
  KeychainService() = default;

  void set(const std::string& value, const std::string& key) override;
  std::optional<std::string> getValue(const std::string& key) override;
  void deleteValue(const std::string& forkey) override;
  void clearAll() override;

 private:
  const std::string kSecClassValue = "class";
  const std::string kSecAttrAccountValue = "acct";
  const std::string kSecValueDataValue = "v_Data";
  const std::string kSecClassGenericPasswordValue = "genp";
  const std::string kSecClassInternetPasswordValue = "inet";
  const std::string kSecAttrServiceValue = "svce";
  const std::string kSecMatchLimitValue = "m_Limit";
  const std::string kSecReturnDataValue = "r_Data";
  const std::string kSecMatchLimitOneValue = "m_LimitOne";
  const std::string kSecAttrServerValue = "srvr";
};

}  // namespace tolvane

template <>
struct std::hash<tolvane::KeychainServiceError> {
  std::size_t operator()(const tolvane::KeychainServiceError& e) const noexcept {
    return std::hash<int>()(static_cast<int>(e.value()));
  }
};
