// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "SqliteFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>

namespace tolvane::platform {

bool isBusy(int code) { return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED; }
bool isDamage(int code) { return (code & 0xFF) == SQLITE_CORRUPT || (code & 0xFF) == SQLITE_NOTADB; }

namespace {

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

// The lock every process takes to recover a damaged store (a file beside it, locked with flock,
// which the system releases should the process die).
class RecoveryLock {
 public:
  explicit RecoveryLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ < 0) return;
    int rc;
    do {
      rc = ::flock(fd_, LOCK_EX);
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

SqliteFile::SqliteFile(std::filesystem::path path, Options options)
    : path_(std::move(path)), options_(std::move(options)) {}

SqliteFile::~SqliteFile() { close(); }

void SqliteFile::close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqliteFile::say(const std::string& line) {
  if (line == lastSaid_) return;
  lastSaid_ = line;
  std::fprintf(stderr, "nimbrel: %s\n", line.c_str());
}

bool SqliteFile::exec(const char* sql) const { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

int SqliteFile::stepRetrying(sqlite3_stmt* stmt) const {
  int rc = SQLITE_BUSY;
  for (int attempt = 0; attempt < options_.busyAttempts; ++attempt) {
    rc = sqlite3_step(stmt);
    if (!isBusy(rc)) return rc;
    sqlite3_reset(stmt);
  }
  return rc;
}

int SqliteFile::execRetrying(const char* sql) const {
  int rc = SQLITE_BUSY;
  for (int attempt = 0; attempt < options_.busyAttempts; ++attempt) {
    rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (!isBusy(rc)) return rc;
  }
  return rc;
}

// The folder is private to the user, whoever set the umask; so is the file, created before
// SQLite opens it (its journal files take the file's permissions).
// Only a process holding the recovery lock creates the file (`create`), so that no store is ever
// started beside one that another process is starting or recovering.
bool SqliteFile::preparePrivateFile(bool create, std::string& why) const {
  const auto folder = path_.parent_path();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (::chmod(folder.c_str(), 0700) != 0) {
    why = "cannot use the folder " + folder.string() + ": " + std::strerror(errno);
    return false;
  }
  const int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (!create && ::fstat(fd, &info) == 0 && info.st_size == 0) {
    // Another process has just started it and is setting it up under the lock: wait for that.
    ::close(fd);
    why = "the store is being set up";
    return false;
  }
  const bool ok = ::fchmod(fd, 0600) == 0;
  if (!ok) why = std::strerror(errno);
  ::close(fd);
  return ok;
}

// The file's quick integrity check, on an open connection: SQLITE_OK when sound, the error
// code otherwise (SQLITE_CORRUPT when the check found damage), with what was wrong in `why`.
int SqliteFile::check(std::string& why) const {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    why = sqlite3_errmsg(db_);
    return sqlite3_extended_errcode(db_);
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
    result = sqlite3_extended_errcode(db_);
    why = sqlite3_errmsg(db_);
  }
  sqlite3_finalize(stmt);
  return result;
}

// Opens the file (creating it, and its folder) and sets it up: SQLITE_OK, or the error with
// what was wrong in `why` (and no connection).
int SqliteFile::tryOpen(bool create, std::string& why) {
  if (!preparePrivateFile(create, why)) return SQLITE_CANTOPEN;
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
    rc = check(why);
  } else {
    why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  }
  if (rc == SQLITE_OK) rc = execRetrying("PRAGMA journal_mode=WAL");
  if (rc == SQLITE_OK) rc = execRetrying(options_.schema.c_str());
  if (rc == SQLITE_OK) return rc;
  if (why.empty()) why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  close();
  return rc;
}

// A damaged file is put aside and replaced, under a lock that every process takes for it: a
// process that finds the store sound once it holds the lock (another one replaced it) uses it as
// it is.
bool SqliteFile::open(bool forWrite) {
  if (db_) return true;
  std::error_code ec;
  if (!forWrite && !std::filesystem::exists(path_, ec)) return false;
  std::string why;
  const std::string lockPath = path_.string() + ".lock";
  // A store is only ever started under the recovery lock, so that a process holding it never
  // finds a store that another one is still setting up (which would read as damaged).
  std::optional<RecoveryLock> lock;
  const auto size = std::filesystem::file_size(path_, ec);
  if (ec || size == 0) lock.emplace(lockPath);
  int rc = tryOpen(lock.has_value(), why);
  if (rc == SQLITE_OK) return true;
  // Whatever went wrong may come from another process that is recovering the file right now (it
  // moves the file away and starts a fresh one): look again under the recovery lock, once that
  // recovery is over, before calling the store damaged or unusable.
  const bool triedUnderLock = lock.has_value();
  if (!lock) lock.emplace(lockPath);
  if (!lock->held()) {
    if (isDamage(rc)) {
      say("the " + options_.kind + " " + path_.string() + " is damaged (" + why + ") and cannot be recovered now");
    } else {
      say("cannot open the " + options_.kind + " " + path_.string() + " (" + why + ")");
    }
    return false;
  }
  if (!triedUnderLock) {
    why.clear();
    rc = tryOpen(true, why);
    if (rc == SQLITE_OK) return true;
  }
  if (isDamage(rc)) {
    if (!putAside(why)) return false;
    why.clear();
    rc = tryOpen(true, why);
    if (rc == SQLITE_OK) return true;
  }
  say("cannot open the " + options_.kind + " " + path_.string() + " (" + why + ")");
  return false;
}

// Keeps a damaged file (with its journal) beside the store for the user, under a name of its
// own, so that a fresh store can start. Called with the recovery lock held.
bool SqliteFile::putAside(const std::string& why) {
  const std::string base = path_.string() + ".damaged-" + timestamp() + "-" + std::to_string(::getpid());
  std::string aside;
  bool moved = false;
  for (int n = 0; n < 100 && !moved; ++n) {
    aside = n == 0 ? base : base + "-" + std::to_string(n);
    moved = renameNoReplace(path_.string(), aside);
    if (!moved && errno != EEXIST) break;
  }
  if (!moved) {
    say("the " + options_.kind + " " + path_.string() + " is damaged (" + why + ") and cannot be moved aside");
    return false;
  }
  for (const char* journal : {"-wal", "-journal", "-shm"}) {
    std::error_code ignored;
    if (std::filesystem::exists(path_.string() + journal, ignored)) {
      if (!renameNoReplace(path_.string() + journal, aside + journal)) {
        std::filesystem::remove(path_.string() + journal, ignored);
      }
    }
  }
  say("the " + options_.kind + " " + path_.string() + " was damaged (" + why + "); it is kept as " + aside +
      " and a new, empty one is used");
  return true;
}

}  // namespace tolvane::platform
