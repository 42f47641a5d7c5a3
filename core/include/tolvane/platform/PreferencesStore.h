#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvane::platform {

// A named suite of typed key/value preferences, kept in one SQLite file per suite under
// $XDG_CONFIG_HOME/nimbrel/ (~/.config/nimbrel/ when unset). Safe from several threads and
// processes. A key read as another type than it was written with reads as absent. A file that
// is corrupt or unreadable reads as empty (one line on standard error says so) and the next
// write replaces it with a fresh store.
class PreferencesStore {
 public:
  // The application's standard suite.
  static constexpr const char* kStandardSuite = "standard";

  explicit PreferencesStore(std::string suite);
  ~PreferencesStore();

  static std::shared_ptr<PreferencesStore> standard();
  static std::filesystem::path directory();

  const std::string& suite() const { return suite_; }
  std::filesystem::path path() const;

  std::optional<bool> boolForKey(const std::string& key) const;
  std::optional<std::int64_t> integerForKey(const std::string& key) const;
  std::optional<std::string> stringForKey(const std::string& key) const;
  std::optional<std::vector<std::string>> stringListForKey(const std::string& key) const;

  void setBool(const std::string& key, bool value);
  void setInteger(const std::string& key, std::int64_t value);
  void setString(const std::string& key, const std::string& value);
  void setStringList(const std::string& key, const std::vector<std::string>& value);
  void removeKey(const std::string& key);

  PreferencesStore(const PreferencesStore&) = delete;
  PreferencesStore& operator=(const PreferencesStore&) = delete;

 private:
  struct Impl;
  std::string suite_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolvane::platform
