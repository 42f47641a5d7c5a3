// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvane::platform {

// What a read found. `value` is empty when the key is not stored (or holds another type);
// `failed` says that the store could not be read at all, so nothing is known about the key and
// nothing may be written over it on the strength of this read.
template <class T>
struct PreferenceRead {
  std::optional<T> value;
  bool failed = false;

  bool absent() const { return !failed && !value; }
};

// A named suite of typed key/value preferences, kept in one SQLite file per suite under
// $XDG_CONFIG_HOME/nimbrel/ (~/.config/nimbrel/ when unset); the folder is private to the user
// (0700) and so are the files (0600). Safe from several threads and processes: the file is in
// WAL mode, and a store that is busy with another process is waited for and retried. A file
// found damaged when it is opened is kept beside it as "<file>.damaged-<time>" and replaced by a
// fresh, empty store (one line on standard error says so). Without a usable home folder nothing
// is read or written anywhere: reads fail and writes report failure, with one line on standard
// error.
class TOLVANE_EXPORT PreferencesStore {
 public:
  // The application's standard suite.
  static constexpr const char* kStandardSuite = "standard";

  explicit PreferencesStore(std::string suite);
  ~PreferencesStore();

  // The one open store of a suite in this process (per folder, so a test that moves the folder
  // gets a store of its own). Callers keep no store open themselves.
  static std::shared_ptr<PreferencesStore> shared(const std::string& suite);
  static std::shared_ptr<PreferencesStore> standard();
  // Closes every shared store; the next shared() opens the file again. For tests that change
  // or damage the files between runs.
  static void closeSharedForTesting();

  // The folder of the stores; no value when neither XDG_CONFIG_HOME (absolute) nor HOME is set.
  static std::optional<std::filesystem::path> directory();

  const std::string& suite() const { return suite_; }
  // Empty when there is no folder (see directory()).
  std::filesystem::path path() const;

  std::optional<bool> boolForKey(const std::string& key) const;
  std::optional<std::int64_t> integerForKey(const std::string& key) const;
  std::optional<std::string> stringForKey(const std::string& key) const;
  std::optional<std::vector<std::string>> stringListForKey(const std::string& key) const;

  // The same reads, telling "absent" from "could not be read".
  PreferenceRead<bool> readBool(const std::string& key) const;
  PreferenceRead<std::int64_t> readInteger(const std::string& key) const;
  PreferenceRead<std::string> readString(const std::string& key) const;
  PreferenceRead<std::vector<std::string>> readStringList(const std::string& key) const;

  // Each write answers whether it was stored; a failure also says why on standard error.
  bool setBool(const std::string& key, bool value);
  bool setInteger(const std::string& key, std::int64_t value);
  bool setString(const std::string& key, const std::string& value);
  bool setStringList(const std::string& key, const std::vector<std::string>& value);
  // Several texts in one transaction: all of them are stored, or none.
  bool setStrings(const std::vector<std::pair<std::string, std::string>>& values);
  bool removeKey(const std::string& key);

  PreferencesStore(const PreferencesStore&) = delete;
  PreferencesStore& operator=(const PreferencesStore&) = delete;

 private:
  struct Impl;
  std::string suite_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolvane::platform
