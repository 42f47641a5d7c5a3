// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/platform/PreferencesStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <nlohmann/json.hpp>
#include <thread>

namespace tolvane::platform {

namespace {

enum ValueType : int { kBool = 1, kInteger = 2, kText = 3, kTextList = 4 };

// How long one statement waits for another process's lock, and how often a busy statement is
// tried again after that.
constexpr int kBusyTimeoutMs = 5000;
constexpr int kBusyAttempts = 4;

// Suite names become file names: anything outside a small safe set is replaced.
std::string fileNameForSuite(const std::string& suite) {
  std::string name;
  for (char c : suite) {
    const bool safe =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    name += safe ? c : '_';
  }
  if (name.empty() || name[0] == '.') name.insert(name.begin(), '_');
  return name + ".sqlite3";
}

bool isBusy(int code) { return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED; }
bool isDamage(int code) { return (code & 0xFF) == SQLITE_CORRUPT || (code & 0xFF) == SQLITE_NOTADB; }

// "20261213T193012Z": when a damaged file was put aside.
std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
  return buffer;
}

// Renames `from` to `to` unless `to` exists.
bool renameNoReplace(const std::string& from, const std::string& to) {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

// The lock beside a store (a file locked with flock, which the system releases should the process
// die). A process holds it shared while it opens and checks the store, and alone while it starts
// the store or puts a damaged one aside: so no process ever opens the file while another moves it
// away and starts a fresh one. (A connection left on a moved file would still find its journal
// files by the store's name, those of the fresh store, and mix the two.)
class RecoveryLock {
 public:
  RecoveryLock(const std::string& path, int operation) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ < 0) return;
    int rc;
    do {
      rc = ::flock(fd_, operation);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  RecoveryLock(const RecoveryLock&) = delete;
  RecoveryLock& operator=(const RecoveryLock&) = delete;
  ~RecoveryLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace

struct PreferencesStore::Impl {
  std::filesystem::path path;  // empty: no home folder
  mutable std::mutex mutex;
  mutable sqlite3* db = nullptr;
  mutable bool reportedNoHome = false;
  mutable std::string lastSaid;  // a failure that repeats on every read is said once

  ~Impl() { close(); }

  void close() const {
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }

  void say(const std::string& line) const {
    if (line == lastSaid) return;
    lastSaid = line;
    std::fprintf(stderr, "nimbrel: %s\n", line.c_str());
  }

  bool exec(const char* sql) const { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  // Runs a statement step, waiting out another process's lock a few times over.
  static int stepRetrying(sqlite3_stmt* stmt) {
    int rc = SQLITE_BUSY;
    for (int attempt = 0; attempt < kBusyAttempts; ++attempt) {
      rc = sqlite3_step(stmt);
      if (!isBusy(rc)) return rc;
      sqlite3_reset(stmt);
    }
    return rc;
  }

  int execRetrying(const char* sql) const {
    int rc = SQLITE_BUSY;
    for (int attempt = 0; attempt < kBusyAttempts; ++attempt) {
      rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
      if (!isBusy(rc)) return rc;
    }
    return rc;
  }

  // The folder is private to the user, whoever set the umask.
  bool prepareFolder(std::string& why) const {
    const auto folder = path.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (::chmod(folder.c_str(), 0700) != 0) {
      why = "cannot use the folder " + folder.string() + ": " + std::strerror(errno);
      return false;
    }
    return true;
  }

  // So is the file, created before SQLite opens it (its journal files take the file's
  // permissions). Only a process that holds the recovery lock alone creates the file (`create`);
  // an empty file is one whose start was cut short, and is started again by such a process.
  // The file is looked at by its name, never opened here: closing a descriptor of it would
  // release the locks SQLite holds on it for another connection of this process.
  bool preparePrivateFile(bool create, std::string& why) const {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
      if (errno != ENOENT || !create) {
        why = std::strerror(errno);
        return false;
      }
      const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0) {
        why = std::strerror(errno);
        return false;
      }
      ::close(fd);
      info.st_mode = S_IFREG;  // set below, whatever the umask took away
    } else if (!S_ISREG(info.st_mode)) {
      why = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a file";
      return false;
    } else if (!create && info.st_size == 0) {
      why = "the store was not set up";
      return false;
    }
    if ((info.st_mode & 0777) != 0600 && ::chmod(path.c_str(), 0600) != 0) {
      why = std::strerror(errno);
      return false;
    }
    return true;
  }

  // The file's quick integrity check, on an open connection: SQLITE_OK when sound, the error
  // code otherwise (SQLITE_CORRUPT when the check found damage), with what was wrong in `why`.
  int check(std::string& why) const {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
      why = sqlite3_errmsg(db);
      return sqlite3_extended_errcode(db);
    }
    rc = stepRetrying(stmt);
    int result = SQLITE_OK;
    if (rc == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      if (!text || std::string_view(text) != "ok") {
        result = SQLITE_CORRUPT;
        why = "the integrity check found damage";
      }
    } else if (rc != SQLITE_DONE) {
      result = sqlite3_extended_errcode(db);
      why = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    return result;
  }

  // Opens the file (creating it, and its folder) and sets it up: SQLITE_OK, or the error with
  // what was wrong in `why` (and no connection).
  int tryOpen(bool create, std::string& why) const {
    if (!preparePrivateFile(create, why)) return SQLITE_CANTOPEN;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_extended_result_codes(db, 1);
      sqlite3_busy_timeout(db, kBusyTimeoutMs);
      rc = check(why);
    } else {
      why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    }
    if (rc == SQLITE_OK) rc = execRetrying("PRAGMA journal_mode=WAL");
    if (rc == SQLITE_OK) {
      rc = execRetrying(
          "CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
    }
    if (rc == SQLITE_OK) return rc;
    if (why.empty()) why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    close();
    return rc;
  }

  // Opens the file (creating it, and its folder, only for a write), checks it and sets it up.
  // A damaged file is put aside and replaced by a process that holds the recovery lock alone; a
  // process that finds the store sound once it holds the lock (another one replaced it) uses it as
  // it is. False when the store cannot be used now.
  bool open(bool forWrite) const {
    if (db) return true;
    if (path.empty()) {
      if (!reportedNoHome) {
        reportedNoHome = true;
        say("neither XDG_CONFIG_HOME nor HOME is set; preferences are neither read nor saved");
      }
      return false;
    }
    std::error_code ec;
    if (!forWrite && !std::filesystem::exists(path, ec)) return false;
    std::string why;
    if (!prepareFolder(why)) {
      say("cannot open the preferences file " + path.string() + " (" + why + ")");
      return false;
    }
    const std::string lockPath = path.string() + ".lock";
    int rc;
    {
      // Without the lock file (a folder that takes no new file) the store is still opened, but
      // neither started nor recovered.
      const RecoveryLock shared(lockPath, LOCK_SH);
      rc = tryOpen(false, why);
      if (rc == SQLITE_OK) return true;
    }
    // Whatever went wrong may come from another process that was starting or recovering the file
    // at the time: look again holding the lock alone, before calling the store damaged or unusable.
    const RecoveryLock alone(lockPath, LOCK_EX);
    if (!alone.held()) {
      if (isDamage(rc)) {
        say("the preferences file " + path.string() + " is damaged (" + why + ") and cannot be recovered now");
      } else {
        say("cannot open the preferences file " + path.string() + " (" + why + ")");
      }
      return false;
    }
    why.clear();
    rc = tryOpen(true, why);
    if (rc == SQLITE_OK) return true;
    if (isDamage(rc)) {
      if (!putAside(why)) return false;
      why.clear();
      rc = tryOpen(true, why);
      if (rc == SQLITE_OK) return true;
    }
    say("cannot open the preferences file " + path.string() + " (" + why + ")");
    return false;
  }

  // Keeps a damaged file (with its journal) beside the store for the user, under a name of its
  // own, so that a fresh store can start. Called with the recovery lock held.
  bool putAside(const std::string& why) const {
    const std::string base = path.string() + ".damaged-" + timestamp() + "-" + std::to_string(::getpid());
    std::string aside;
    bool moved = false;
    for (int n = 0; n < 100 && !moved; ++n) {
      aside = n == 0 ? base : base + "-" + std::to_string(n);
      moved = renameNoReplace(path.string(), aside);
      if (!moved && errno != EEXIST) break;
    }
    if (!moved) {
      say("the preferences file " + path.string() + " is damaged (" + why + ") and cannot be moved aside");
      return false;
    }
    for (const char* journal : {"-wal", "-journal", "-shm"}) {
      std::error_code ignored;
      if (std::filesystem::exists(path.string() + journal, ignored)) {
        if (!renameNoReplace(path.string() + journal, aside + journal)) {
          std::filesystem::remove(path.string() + journal, ignored);
        }
      }
    }
    say("the preferences file " + path.string() + " was damaged (" + why + "); it is kept as " + aside +
        " and a new, empty one is used");
    return true;
  }

  // A read: `failed` when the file is there but could not be read.
  template <class T, class Fn>
  PreferenceRead<T> read(const std::string& key, int type, Fn&& extract) const {
    std::lock_guard lock(mutex);
    PreferenceRead<T> result;
    if (!open(false)) {
      std::error_code ec;
      // No folder, or a file that exists but cannot be opened: nothing is known.
      result.failed = path.empty() || std::filesystem::exists(path, ec);
      return result;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, value FROM preferences WHERE key = ?1", -1, &stmt, nullptr) != SQLITE_OK) {
      say("cannot read preference " + key + " (" + sqlite3_errmsg(db) + ")");
      result.failed = true;
      return result;
    }
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = stepRetrying(stmt);
    if (rc == SQLITE_ROW) {
      if (sqlite3_column_int(stmt, 0) == type) result.value = extract(stmt);
    } else if (rc != SQLITE_DONE) {
      say("cannot read preference " + key + " (" + sqlite3_errmsg(db) + ")");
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
    std::lock_guard lock(mutex);
    if (!open(true)) return false;
    std::string why;
    if (execRetrying("BEGIN IMMEDIATE") != SQLITE_OK) {
      why = sqlite3_errmsg(db);
    } else {
      for (const auto& w : writes) {
        sqlite3_stmt* stmt = nullptr;
        const char* sql = w.type == 0 ? "DELETE FROM preferences WHERE key = ?1"
                                      : "INSERT OR REPLACE INTO preferences(key, type, value) VALUES(?1, ?2, ?3)";
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
          sqlite3_bind_text(stmt, 1, w.key.data(), static_cast<int>(w.key.size()), SQLITE_TRANSIENT);
          if (w.type != 0) {
            sqlite3_bind_int(stmt, 2, w.type);
            w.bind(stmt);
          }
          rc = stepRetrying(stmt);
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
          why = sqlite3_errmsg(db);
          break;
        }
      }
      if (why.empty() && execRetrying("COMMIT") != SQLITE_OK) why = sqlite3_errmsg(db);
      if (!why.empty()) exec("ROLLBACK");
    }
    if (why.empty()) return true;
    std::string keys;
    for (const auto& w : writes) keys += (keys.empty() ? "" : ", ") + w.key;
    say("cannot write preference " + keys + " to " + path.string() + " (" + why + ")");
    return false;
  }
};

PreferencesStore::PreferencesStore(std::string suite) : suite_(std::move(suite)), impl_(std::make_unique<Impl>()) {
  if (auto folder = directory()) impl_->path = *folder / fileNameForSuite(suite_);
}

PreferencesStore::~PreferencesStore() = default;

namespace {

std::mutex gSharedMutex;
std::map<std::string, std::shared_ptr<PreferencesStore>>& sharedStores() {
  static auto* stores = new std::map<std::string, std::shared_ptr<PreferencesStore>>();  // lives as long as the process
  return *stores;
}

}  // namespace

std::shared_ptr<PreferencesStore> PreferencesStore::shared(const std::string& suite) {
  const auto folder = directory();
  const std::string id = (folder ? folder->string() : std::string()) + "\n" + suite;
  std::lock_guard lock(gSharedMutex);
  auto& store = sharedStores()[id];
  if (!store) store = std::make_shared<PreferencesStore>(suite);
  return store;
}

std::shared_ptr<PreferencesStore> PreferencesStore::standard() { return shared(kStandardSuite); }

void PreferencesStore::closeSharedForTesting() {
  std::lock_guard lock(gSharedMutex);
  sharedStores().clear();
}

std::optional<std::filesystem::path> PreferencesStore::directory() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    return std::filesystem::path(xdg) / "nimbrel";
  }
  const char* home = std::getenv("HOME");
  if (!home || *home != '/') return std::nullopt;
  return std::filesystem::path(home) / ".config" / "nimbrel";
}

std::filesystem::path PreferencesStore::path() const { return impl_->path; }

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
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
  });
}

PreferenceRead<std::vector<std::string>> PreferencesStore::readStringList(const std::string& key) const {
  return impl_->read<std::vector<std::string>>(
      key, kTextList, [](sqlite3_stmt* s) -> std::optional<std::vector<std::string>> {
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
  return impl_->write({{key, kBool, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value ? 1 : 0); }}});
}

bool PreferencesStore::setInteger(const std::string& key, std::int64_t value) {
  return impl_->write({{key, kInteger, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value); }}});
}

bool PreferencesStore::setString(const std::string& key, const std::string& value) {
  return setStrings({{key, value}});
}

bool PreferencesStore::setStrings(const std::vector<std::pair<std::string, std::string>>& values) {
  std::vector<Impl::Write> writes;
  writes.reserve(values.size());
  for (const auto& [key, value] : values) {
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

bool PreferencesStore::removeKey(const std::string& key) { return impl_->write({{key, 0, nullptr}}); }

}  // namespace tolvane::platform
