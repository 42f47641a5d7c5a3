// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <filesystem>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace tolvane::platform {

// One SQLite file that several threads and processes share: private to the user (folder 0700,
// file 0600, whatever the umask), in WAL mode, with a busy store waited for and tried again. A
// file found damaged when it is opened is kept beside it as "<file>.damaged-<time>-<pid>" and a
// fresh one is started, under a lock that every process takes for that ("<file>.lock", flock), so
// that no two processes recover it at once and none moves a file that another has just started.
// A file that opens fine is never moved, however busy it is. Not thread-safe itself: its owner
// holds a lock around every use.
class SqliteFile {
 public:
  struct Options {
    std::string kind;    // how messages name the file: "preferences file", "history file"
    std::string schema;  // statements that set up a fresh or an existing file (idempotent)
    int busyTimeoutMs = 5000;
    int busyAttempts = 4;
  };

  SqliteFile(std::filesystem::path path, Options options);
  ~SqliteFile();

  // Opens the file (creating it, and its folder, only for a write), checks it and sets it up;
  // recovers a damaged one. False when the store cannot be used now, said on standard error.
  bool open(bool forWrite);
  void close();
  sqlite3* db() const { return db_; }
  const std::filesystem::path& path() const { return path_; }

  // One line on standard error ("nimbrel: ..."); a line that repeats is said once.
  void say(const std::string& line);
  // The last line said, empty when none was.
  const std::string& lastSaid() const { return lastSaid_; }
  void forgetSaid() { lastSaid_.clear(); }

  // A statement step or a statement, waiting out another process's lock a few times over.
  int stepRetrying(sqlite3_stmt* stmt) const;
  int execRetrying(const char* sql) const;
  bool exec(const char* sql) const;

  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

 private:
  bool preparePrivateFile(bool create, std::string& why) const;
  int check(std::string& why) const;
  int tryOpen(bool create, std::string& why);
  bool putAside(const std::string& why);

  std::filesystem::path path_;
  Options options_;
  sqlite3* db_ = nullptr;
  std::string lastSaid_;
};

// A busy or locked result (another connection holds the file), and a damaged file.
bool isBusy(int code);
bool isDamage(int code);

}  // namespace tolvane::platform
