// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/platform/PreferencesStore.h"

#include <sqlite3.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <nlohmann/json.hpp>

#include "SqliteFile.h"

namespace tolvane::platform {

namespace {

// Tags stored in the type column; 0 is taken by Write to mean removal, so no tag may be 0, and a
// read returns a value only when the stored tag equals the requested one.
enum ValueType : int { kBool = 1, kInteger = 2, kText = 3, kTextList = 4 };

// Suite names become file names: anything outside a small safe set is replaced.
std::string fileNameForSuite(const std::string& suite) {
  // Each unsafe byte becomes one '_': "a b/c" gives "a_b_c.sqlite3", so a suite cannot reach
  // outside the folder.
  std::string name;
  for (char c : suite) {
    const bool safe =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    name += safe ? c : '_';
  }
  // An empty or dot-led name gets a leading '_': "" gives "_.sqlite3" and ".x" gives
  // "_.x.sqlite3", so the file is never hidden and never named only by the extension.
  if (name.empty() || name[0] == '.') name.insert(name.begin(), '_');
  return name + ".sqlite3";
}

}  // namespace

struct PreferencesStore::Impl {
  // One row per key holding its type tag and an untyped value column, whose storage each setter
  // chooses.
  explicit Impl(std::filesystem::path path)
      : file(std::move(path),
             {"preferences file",
              "CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"}) {}

  mutable std::mutex mutex;
  mutable SqliteFile file;  // its path is empty without a home folder
  // Lets the missing-home message be said once per store rather than on every read and write.
  mutable bool reportedNoHome = false;

  sqlite3* db() const { return file.db(); }
  const std::filesystem::path& path() const { return file.path(); }
  void say(const std::string& line) const { file.say(line); }

  bool open(bool forWrite) const {
    if (path().empty()) {
      if (!reportedNoHome) {
        reportedNoHome = true;
        say("neither XDG_CONFIG_HOME nor HOME is set; preferences are neither read nor saved");
      }
      return false;
    }
    return file.open(forWrite);
  }

  // A read: `failed` when the file is there but could not be read.
  template <class T, class Fn>
  PreferenceRead<T> read(const std::string& key, int type, Fn&& extract) const {
    // The lock is held from open to finalize, so reads and writes through this store's connection
    // never interleave.
    std::lock_guard lock(mutex);
    PreferenceRead<T> result;
    if (!open(false)) {
      std::error_code ec;
      // No folder, or a file that exists but cannot be opened: nothing is known.
      result.failed = path().empty() || std::filesystem::exists(path(), ec);
      return result;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db(), "SELECT type, value FROM preferences WHERE key = ?1", -1, &stmt, nullptr) !=
        SQLITE_OK) {
      say("cannot read preference " + key + " (" + sqlite3_errmsg(db()) + ")");
      result.failed = true;
      return result;
    }
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = file.stepRetrying(stmt);
    // A row of another type gives no value and no failure: a key saved by setString and read by
    // readInteger yields an empty value with failed false.
    if (rc == SQLITE_ROW) {
      if (sqlite3_column_int(stmt, 0) == type) result.value = extract(stmt);
    } else if (rc != SQLITE_DONE) {
      say("cannot read preference " + key + " (" + sqlite3_errmsg(db()) + ")");
      result.failed = true;
    }
    sqlite3_finalize(stmt);
    return result;
  }

  // One write: a removal (type 0) or a value bound by `bind`.
  struct Write {
    std::string key;
    int type;
    std::function<void(sqlite3_stmt*)> bind;
  };

  // All writes in one transaction, committed whole or not at all.
  bool write(const std::vector<Write>& writes) {
    // Same lock as read, held through the whole transaction.
    std::lock_guard lock(mutex);
    if (!open(true)) return false;
    std::string why;
    // IMMEDIATE takes SQLite's write lock at the start, so a busy database fails here, before any
    // row is touched.
    if (file.execRetrying("BEGIN IMMEDIATE") != SQLITE_OK) {
      why = sqlite3_errmsg(db());
    } else {
      for (const auto& w : writes) {
        sqlite3_stmt* stmt = nullptr;
        // INSERT OR REPLACE overwrites any row with the key, so writing a key through another
        // setter changes its stored type.
        const char* sql = w.type == 0 ? "DELETE FROM preferences WHERE key = ?1"
                                      : "INSERT OR REPLACE INTO preferences(key, type, value) VALUES(?1, ?2, ?3)";
        int rc = sqlite3_prepare_v2(db(), sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
          sqlite3_bind_text(stmt, 1, w.key.data(), static_cast<int>(w.key.size()), SQLITE_TRANSIENT);
          if (w.type != 0) {
            sqlite3_bind_int(stmt, 2, w.type);
            w.bind(stmt);
          }
          rc = file.stepRetrying(stmt);
        }
        sqlite3_finalize(stmt);
        // A failed prepare also ends here, since its code is never SQLITE_DONE; sqlite3_finalize
        // accepts the null statement it leaves.
        if (rc != SQLITE_DONE) {
          why = sqlite3_errmsg(db());
          break;
        }
      }
      if (why.empty() && file.execRetrying("COMMIT") != SQLITE_OK) why = sqlite3_errmsg(db());
      // Any failure after BEGIN rolls back, so either every write of the batch lands or none does.
      if (!why.empty()) file.exec("ROLLBACK");
    }
    if (why.empty()) return true;
    std::string keys;
    // Names every key of the batch, e.g. "a, b", since none of them was saved.
    for (const auto& w : writes) keys += (keys.empty() ? "" : ", ") + w.key;
    say("cannot write preference " + keys + " to " + path().string() + " (" + why + ")");
    return false;
  }
};

namespace {

std::filesystem::path pathOfSuite(const std::string& suite) {
  const auto folder = PreferencesStore::directory();
  return folder ? *folder / fileNameForSuite(suite) : std::filesystem::path();
}

}  // namespace

PreferencesStore::PreferencesStore(std::string suite)
    : suite_(std::move(suite)), impl_(std::make_unique<Impl>(pathOfSuite(suite_))) {}

PreferencesStore::~PreferencesStore() = default;

namespace {

std::mutex gSharedMutex;
std::map<std::string, std::shared_ptr<PreferencesStore>>& sharedStores() {
  // Never deleted, so stores stay reachable even from code that runs during static destruction at
  // exit.
  static auto* stores = new std::map<std::string, std::shared_ptr<PreferencesStore>>();  // lives as long as the process
  return *stores;
}

}  // namespace

std::shared_ptr<PreferencesStore> PreferencesStore::shared(const std::string& suite) {
  const auto folder = directory();
  // The folder is part of the key: after HOME changes from /a to /b the same suite maps to a new
  // store for the new file.
  const std::string id = (folder ? folder->string() : std::string()) + "\n" + suite;
  std::lock_guard lock(gSharedMutex);
  auto& store = sharedStores()[id];
  // Callers asking for the same folder and suite share one instance, and so one mutex and one
  // connection.
  if (!store) store = std::make_shared<PreferencesStore>(suite);
  return store;
}

std::shared_ptr<PreferencesStore> PreferencesStore::standard() { return shared(kStandardSuite); }

// Only the map's references are dropped; a store still held by a caller stays alive until that
// caller lets go.
void PreferencesStore::closeSharedForTesting() {
  std::lock_guard lock(gSharedMutex);
  sharedStores().clear();
}

std::optional<std::filesystem::path> PreferencesStore::directory() {
  // Only absolute paths count: XDG_CONFIG_HOME=/x gives /x/nimbrel, while a relative or empty
  // value falls back to HOME, e.g. /home/u/.config/nimbrel.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    return std::filesystem::path(xdg) / "nimbrel";
  }
  const char* home = std::getenv("HOME");
  if (!home || *home != '/') return std::nullopt;
  return std::filesystem::path(home) / ".config" / "nimbrel";
}

std::filesystem::path PreferencesStore::path() const { return impl_->path(); }

PreferenceRead<bool> PreferencesStore::readBool(const std::string& key) const {
  return impl_->read<bool>(key, kBool,
                           [](sqlite3_stmt* s) -> std::optional<bool> { return sqlite3_column_int64(s, 1) != 0; });
}

PreferenceRead<std::int64_t> PreferencesStore::readInteger(const std::string& key) const {
  return impl_->read<std::int64_t>(
      key, kInteger, [](sqlite3_stmt* s) -> std::optional<std::int64_t> { return sqlite3_column_int64(s, 1); });
}

PreferenceRead<std::string> PreferencesStore::readString(const std::string& key) const {
  return impl_->read<std::string>(key, kText, [](sqlite3_stmt* s) -> std::optional<std::string> {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    // The length comes from sqlite3_column_bytes, taken after the text, so embedded NUL bytes
    // survive.
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
  });
}

PreferenceRead<std::vector<std::string>> PreferencesStore::readStringList(const std::string& key) const {
  return impl_->read<std::vector<std::string>>(
      key, kTextList, [](sqlite3_stmt* s) -> std::optional<std::vector<std::string>> {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        // Parsing without exceptions yields a discarded value on bad JSON, which is not an array,
        // so malformed text reads as no value.
        auto json = nlohmann::json::parse(text ? text : "", nullptr, false);
        if (!json.is_array()) return std::nullopt;
        std::vector<std::string> list;
        for (const auto& item : json) {
          // One non-string element discards the whole list rather than returning part of it.
          if (!item.is_string()) return std::nullopt;
          list.push_back(item.get<std::string>());
        }
        return list;
      });
}

// These drop the failed flag, so a missing key, a type mismatch and a read error all give nullopt.
std::optional<bool> PreferencesStore::boolForKey(const std::string& key) const { return readBool(key).value; }
std::optional<std::int64_t> PreferencesStore::integerForKey(const std::string& key) const {
  return readInteger(key).value;
}
std::optional<std::string> PreferencesStore::stringForKey(const std::string& key) const {
  return readString(key).value;
}
std::optional<std::vector<std::string>> PreferencesStore::stringListForKey(const std::string& key) const {
  return readStringList(key).value;
}

bool PreferencesStore::setBool(const std::string& key, bool value) {
  // Capturing value by reference works because write calls bind before it returns.
  return impl_->write({{key, kBool, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value ? 1 : 0); }}});
}

bool PreferencesStore::setInteger(const std::string& key, std::int64_t value) {
  return impl_->write({{key, kInteger, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value); }}});
}

bool PreferencesStore::setString(const std::string& key, const std::string& value) {
  // One value goes through the batch path, so it is written in the same single transaction.
  return setStrings({{key, value}});
}

bool PreferencesStore::setStrings(const std::vector<std::pair<std::string, std::string>>& values) {
  std::vector<Impl::Write> writes;
  writes.reserve(values.size());
  for (const auto& [key, value] : values) {
    // Each bind refers to the pair inside `values`, which outlives the write call.
    writes.push_back({key, kText, [&value = value](sqlite3_stmt* s) {
                        sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
                      }});
  }
  return impl_->write(writes);
}

bool PreferencesStore::setStringList(const std::string& key, const std::vector<std::string>& value) {
  // Texts that are not UTF-8 are kept byte for byte as replacement characters rather than failing.
  const std::string encoded = nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return impl_->write({{key, kTextList, [&](sqlite3_stmt* s) {
                          sqlite3_bind_text(s, 3, encoded.data(), static_cast<int>(encoded.size()), SQLITE_TRANSIENT);
                        }}});
}

// Removing a key that is not there succeeds: a DELETE of zero rows still steps to SQLITE_DONE.
bool PreferencesStore::removeKey(const std::string& key) { return impl_->write({{key, 0, nullptr}}); }

}  // namespace tolvane::platform
