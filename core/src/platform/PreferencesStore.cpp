#include "tolvane/platform/PreferencesStore.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>

namespace tolvane::platform {

namespace {

enum ValueType : int { kBool = 1, kInteger = 2, kText = 3, kTextList = 4 };

// Suite names become file names: anything outside a small safe set is replaced.
std::string fileNameForSuite(const std::string& suite) {
  std::string name;
  for (char c : suite) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '-' || c == '_';
    name += safe ? c : '_';
  }
  if (name.empty() || name[0] == '.') name.insert(name.begin(), '_');
  return name + ".sqlite3";
}

}  // namespace

struct PreferencesStore::Impl {
  std::filesystem::path path;
  mutable std::mutex mutex;
  mutable sqlite3* db = nullptr;
  mutable bool reportedBroken = false;

  ~Impl() { close(); }

  void close() const {
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }

  void reportBroken(const std::string& why) const {
    if (reportedBroken) return;
    reportedBroken = true;
    std::fprintf(stderr, "nimbrel: preferences file %s is unreadable (%s); reading it as empty\n",
                 path.string().c_str(), why.c_str());
  }

  bool exec(const char* sql) const { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  // Opens the file; creates it (and its folder) only for writing. False when unusable.
  bool open(bool forWrite) const {
    if (db) return true;
    std::error_code ec;
    if (!forWrite && !std::filesystem::exists(path, ec)) return false;
    if (forWrite) std::filesystem::create_directories(path.parent_path(), ec);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (forWrite ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
      reportBroken(db ? sqlite3_errmsg(db) : "cannot open");
      close();
      return false;
    }
    sqlite3_busy_timeout(db, 5000);
    if (!exec("CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)")) {
      reportBroken(sqlite3_errmsg(db));
      close();
      return false;
    }
    return true;
  }

  // Replaces an unusable file by a fresh, empty store.
  bool recreate() const {
    close();
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
      std::filesystem::remove(path.string() + suffix, ec);
    }
    reportedBroken = false;
    return open(true);
  }

  // Runs a read; a failing statement marks the file broken and reads as absent.
  template <class Fn>
  auto read(const std::string& key, int type, Fn&& extract) const -> decltype(extract(nullptr)) {
    std::lock_guard lock(mutex);
    if (!open(false)) return std::nullopt;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, value FROM preferences WHERE key = ?1", -1, &stmt, nullptr) != SQLITE_OK) {
      reportBroken(sqlite3_errmsg(db));
      return std::nullopt;
    }
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    decltype(extract(nullptr)) result;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      if (sqlite3_column_int(stmt, 0) == type) result = extract(stmt);
    } else if (rc != SQLITE_DONE) {
      reportBroken(sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
    return result;
  }

  // Only a file that SQLite calls corrupt or not a database is replaced; a busy, full or
  // read-only file is left as it is so that nothing stored is lost.
  static bool isCorruption(int code) { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }

  template <class Bind>
  void write(const std::string& key, int type, Bind&& bind) {
    std::lock_guard lock(mutex);
    if (!open(true) && !recreateIfCorrupt()) return;
    for (int attempt = 0; attempt < 2; ++attempt) {
      sqlite3_stmt* stmt = nullptr;
      const char* sql = type == 0 ? "DELETE FROM preferences WHERE key = ?1"
                                  : "INSERT OR REPLACE INTO preferences(key, type, value) VALUES(?1, ?2, ?3)";
      int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
      if (rc == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (type != 0) {
          sqlite3_bind_int(stmt, 2, type);
          bind(stmt);
        }
        rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc == SQLITE_DONE) return;
      }
      const int code = sqlite3_extended_errcode(db) & 0xFF;
      if (!isCorruption(code) || attempt == 1) {
        std::fprintf(stderr, "nimbrel: cannot write preference %s to %s (%s)\n", key.c_str(), path.string().c_str(),
                     sqlite3_errmsg(db));
        return;
      }
      reportBroken(sqlite3_errmsg(db));
      if (!recreate()) return;
    }
  }

  // open(true) failed: replace the file only when what is there is not a usable database.
  bool recreateIfCorrupt() const {
    sqlite3* probe = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &probe, SQLITE_OPEN_READONLY, nullptr);
    int code = rc;
    if (rc == SQLITE_OK) {
      code = sqlite3_exec(probe, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (probe) sqlite3_close_v2(probe);
    return isCorruption(code) && recreate();
  }
};

PreferencesStore::PreferencesStore(std::string suite) : suite_(std::move(suite)), impl_(std::make_unique<Impl>()) {
  impl_->path = directory() / fileNameForSuite(suite_);
}

PreferencesStore::~PreferencesStore() = default;

std::shared_ptr<PreferencesStore> PreferencesStore::standard() {
  return std::make_shared<PreferencesStore>(kStandardSuite);
}

std::filesystem::path PreferencesStore::directory() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    return std::filesystem::path(xdg) / "nimbrel";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".config" / "nimbrel";
}

std::filesystem::path PreferencesStore::path() const { return impl_->path; }

std::optional<bool> PreferencesStore::boolForKey(const std::string& key) const {
  return impl_->read(key, kBool, [](sqlite3_stmt* s) -> std::optional<bool> { return sqlite3_column_int64(s, 1) != 0; });
}

std::optional<std::int64_t> PreferencesStore::integerForKey(const std::string& key) const {
  return impl_->read(key, kInteger,
                     [](sqlite3_stmt* s) -> std::optional<std::int64_t> { return sqlite3_column_int64(s, 1); });
}

std::optional<std::string> PreferencesStore::stringForKey(const std::string& key) const {
  return impl_->read(key, kText, [](sqlite3_stmt* s) -> std::optional<std::string> {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
  });
}

std::optional<std::vector<std::string>> PreferencesStore::stringListForKey(const std::string& key) const {
  return impl_->read(key, kTextList, [](sqlite3_stmt* s) -> std::optional<std::vector<std::string>> {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    auto json = nlohmann::json::parse(text ? text : "", nullptr, false);
    if (!json.is_array()) return std::nullopt;
    std::vector<std::string> list;
    for (const auto& item : json) {
      if (!item.is_string()) return std::nullopt;
      list.push_back(item.get<std::string>());
    }
    return list;
  });
}

void PreferencesStore::setBool(const std::string& key, bool value) {
  impl_->write(key, kBool, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value ? 1 : 0); });
}

void PreferencesStore::setInteger(const std::string& key, std::int64_t value) {
  impl_->write(key, kInteger, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value); });
}

void PreferencesStore::setString(const std::string& key, const std::string& value) {
  impl_->write(key, kText, [&](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  });
}

void PreferencesStore::setStringList(const std::string& key, const std::vector<std::string>& value) {
  // Texts that are not UTF-8 are kept byte for byte as replacement characters rather than failing.
  const std::string encoded = nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  impl_->write(key, kTextList, [&](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 3, encoded.data(), static_cast<int>(encoded.size()), SQLITE_TRANSIENT);
  });
}

void PreferencesStore::removeKey(const std::string& key) {
  impl_->write(key, 0, [](sqlite3_stmt*) {});
}

}  // namespace tolvane::platform
