// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/history/MessageHistory.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/SqliteFile.h"
#include "tolvane/codes/ServiceName.h"
#include "tolvane/codes/VerificationCode.h"
#include "tolvane/platform/Dispatch.h"
#include "tolvane/platform/PreferencesStore.h"
#include "tolvane/sources/MessageIdentity.h"

namespace tolvane {

namespace {

using platform::SqliteFile;
using TimePoint = HistoryEntry::TimePoint;

// Messages whose write failed (the file was locked or could not be opened) wait for the next
// write, up to this many; beyond that the oldest of them are given up.
constexpr std::size_t kPendingLimit = 20000;

// A message's row id follows its first-seen time (the time in milliseconds times kIdsPerMilli,
// then the next free one), so that newest first is the order of the ids, which the full-text
// index walks backwards and stops after the first few: a search stays fast however many messages
// match.
constexpr std::int64_t kIdsPerMilli = 1 << 20;

// One table of messages, and a full-text index over what a search looks at (`search`: sender,
// text, service, number, the number's digits alone, code), kept in step by triggers. The index
// also lists every word's first one and two characters, so that the first keystrokes of a search
// ("4", "lo") read one list instead of merging those of every word that starts so. Secure delete:
// a cleared history leaves no old text in the file's free pages.
constexpr const char* kSchema = R"sql(
PRAGMA secure_delete = ON;
CREATE TABLE IF NOT EXISTS messages(
  id INTEGER PRIMARY KEY,
  source TEXT NOT NULL,
  contact TEXT NOT NULL,
  identity TEXT NOT NULL,
  sender TEXT NOT NULL,
  text TEXT NOT NULL,
  code TEXT,
  service TEXT,
  service_key TEXT,
  first_seen INTEGER NOT NULL,
  search TEXT NOT NULL,
  page TEXT NOT NULL,
  UNIQUE(source, page, identity));
CREATE INDEX IF NOT EXISTS messages_by_contact ON messages(contact, first_seen);
CREATE INDEX IF NOT EXISTS messages_by_service ON messages(service_key, first_seen);
CREATE VIRTUAL TABLE IF NOT EXISTS messages_text USING fts5(
  search, content='messages', content_rowid='id', tokenize='unicode61 remove_diacritics 2', prefix='1 2');
CREATE TRIGGER IF NOT EXISTS messages_added AFTER INSERT ON messages BEGIN
  INSERT INTO messages_text(rowid, search) VALUES (new.id, new.search);
END;
CREATE TRIGGER IF NOT EXISTS messages_removed AFTER DELETE ON messages BEGIN
  INSERT INTO messages_text(messages_text, rowid, search) VALUES ('delete', old.id, old.search);
END;
)sql";

std::int64_t millis(TimePoint at) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

TimePoint fromMillis(std::int64_t ms) { return TimePoint(std::chrono::milliseconds(ms)); }

// The lowest id a message first seen at `at` or later may have.
std::int64_t firstIdAt(TimePoint at) {
  const std::int64_t ms = millis(at);
  if (ms <= 0) return std::numeric_limits<std::int64_t>::min();
  if (ms > std::numeric_limits<std::int64_t>::max() / kIdsPerMilli) return std::numeric_limits<std::int64_t>::max();
  return ms * kIdsPerMilli;
}

std::string digitsOf(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

// The words a search looks at, in one text.
std::string searchTextOf(const HistoryEntry& entry) {
  std::string search = entry.sender + "\n" + entry.text + "\n" + entry.service.value_or("") + "\n" + entry.contact;
  search += "\n" + digitsOf(entry.contact);
  if (entry.code) search += "\n" + *entry.code;
  return search;
}

// A file made before the index listed the words' first characters: its index is made again, from
// the messages, once, within the caller's transaction.
constexpr const char* kIndexWithPrefixes = R"sql(
DROP TABLE messages_text;
CREATE VIRTUAL TABLE messages_text USING fts5(
  search, content='messages', content_rowid='id', tokenize='unicode61 remove_diacritics 2', prefix='1 2');
INSERT INTO messages_text(messages_text) VALUES('rebuild');
)sql";

// The typed words as a full-text query: each word a quoted prefix ("loop"* "48"*), so that no
// character of it is read as query syntax. Words without a letter or digit are dropped (the
// index does not hold them). Empty when nothing is left.
std::string matchQuery(const std::string& typed) {
  std::string query;
  std::size_t at = 0;
  while (at < typed.size()) {
    while (at < typed.size() && static_cast<unsigned char>(typed[at]) <= ' ') ++at;
    const std::size_t begin = at;
    while (at < typed.size() && static_cast<unsigned char>(typed[at]) > ' ') ++at;
    const std::string word = typed.substr(begin, at - begin);
    const bool hasWordChar = std::any_of(word.begin(), word.end(), [](char c) {
      const auto u = static_cast<unsigned char>(c);
      return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    });
    if (!hasWordChar) continue;
    std::string quoted = "\"";
    for (char c : word) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    if (!query.empty()) query += ' ';
    query += quoted + "\"*";
  }
  return query;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

std::optional<std::string> columnOptional(sqlite3_stmt* stmt, int column) {
  if (sqlite3_column_type(stmt, column) == SQLITE_NULL) return std::nullopt;
  return columnText(stmt, column);
}

void bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void bindOptional(sqlite3_stmt* stmt, int index, const std::optional<std::string>& text) {
  if (text) {
    bindText(stmt, index, *text);
  } else {
    sqlite3_bind_null(stmt, index);
  }
}

// A prepared statement, finalized when it goes.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

std::optional<std::filesystem::path> dataDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    return std::filesystem::path(xdg) / "nimbrel";
  }
  const char* home = std::getenv("HOME");
  if (!home || *home != '/') return std::nullopt;
  return std::filesystem::path(home) / ".local" / "share" / "nimbrel";
}

bool enabledSetting() {
  return platform::PreferencesStore::standard()->boolForKey(MessageHistory::kEnabledKey).value_or(true);
}

HistoryLimits limitsSetting() {
  const auto store = platform::PreferencesStore::standard();
  HistoryLimits limits;
  // A limit below one keeps nothing useful: it reads as the default.
  if (auto days = store->integerForKey(MessageHistory::kDaysKey); days && *days > 0) limits.days = *days;
  if (auto messages = store->integerForKey(MessageHistory::kMessagesKey); messages && *messages > 0) {
    limits.messages = *messages;
  }
  return limits;
}

}  // namespace

struct MessageHistory::Impl {
  explicit Impl(std::filesystem::path file)
      // The writer waits a while for another process's write; a reader hardly ever waits (the
      // file is in WAL mode), and a search is never held up long by a file locked for good.
      : writer(file, {"history file", kSchema, 2000, 2}), reader(file, {"history file", kSchema, 100, 1}) {}

  platform::SerialQueue writes{"tolvane.history.write"};
  platform::SerialQueue reads{"tolvane.history.read"};

  std::mutex writeMutex;  // the writer's connection and the pending messages
  SqliteFile writer;
  bool indexHasPrefixes = false;  // the writer's file was looked at (writeMutex)
  std::vector<HistoryEntry> pending;

  // What record() was handed and no write has taken yet: what comes while a write runs goes into
  // the next one, together, so that many small deliveries (a load's numbers, one by one) cost a
  // few transactions, not one each. A clear divides them into before and after (the epoch).
  struct Handed {
    std::uint64_t epoch;
    std::vector<HistoryEntry> entries;
    Done done;
  };
  std::mutex handedMutex;
  std::vector<Handed> handed;
  std::uint64_t handedEpoch = 0;
  bool writeQueued = false;  // a write is queued that has not taken what was handed yet

  // Queues the write of what is handed from now on, unless one is queued already.
  void queueWrite(const std::shared_ptr<Impl>& self) {
    if (writeQueued) return;
    writeQueued = true;
    writes.async([self, epoch = handedEpoch] { self->writeHanded(epoch); });
  }

  // Stores everything handed before this write was queued's epoch ended, in one transaction.
  void writeHanded(std::uint64_t epoch) {
    std::vector<Handed> taken;
    {
      std::lock_guard lock(handedMutex);
      auto end = std::find_if(handed.begin(), handed.end(), [epoch](const Handed& h) { return h.epoch != epoch; });
      taken.assign(std::make_move_iterator(handed.begin()), std::make_move_iterator(end));
      handed.erase(handed.begin(), end);
      if (epoch == handedEpoch) writeQueued = false;
    }
    // The switch is read here too: the preferences are a file.
    bool stored = false;
    if (enabledSetting()) {
      std::lock_guard lock(writeMutex);
      // What could not be written before goes first, so that it keeps its older first-seen time.
      std::vector<HistoryEntry> all = std::move(pending);
      pending.clear();
      const auto now = std::chrono::system_clock::now();
      for (auto& one : taken) {
        for (auto& entry : one.entries) {
          if (entry.firstSeen == TimePoint{}) entry.firstSeen = now;
          all.push_back(std::move(entry));
        }
      }
      stored = store(all, limitsSetting());
      if (!stored && usable()) {
        if (all.size() > kPendingLimit) all.erase(all.begin(), all.end() - kPendingLimit);
        pending = std::move(all);
      }
    }
    for (auto& one : taken) {
      if (one.done) one.done(stored);
    }
  }

  mutable std::mutex readMutex;  // the reader's connection
  mutable SqliteFile reader;
  mutable ino_t readerInode = 0;

  mutable std::mutex problemMutex;
  std::optional<std::string> problem;

  void setProblem(const SqliteFile& file, const std::string& fallback) {
    std::lock_guard lock(problemMutex);
    problem = file.lastSaid().empty() ? fallback : file.lastSaid();
  }
  void clearProblem(SqliteFile& file) {
    std::lock_guard lock(problemMutex);
    problem.reset();
    file.forgetSaid();  // the next failure is said again
  }

  bool usable() const { return !writer.path().empty(); }

  // Stores the entries and drops what lies beyond the limits, in one transaction. Called with
  // writeMutex held.
  bool store(const std::vector<HistoryEntry>& entries, const HistoryLimits& limits) {
    if (!usable()) return false;
    if (!writer.open(true)) {
      setProblem(writer, "the history file cannot be opened");
      return false;
    }
    sqlite3* db = writer.db();
    std::string why;
    if (writer.execRetrying("BEGIN IMMEDIATE") != SQLITE_OK) {
      why = sqlite3_errmsg(db);
    } else {
      const auto now = std::chrono::system_clock::now();
      why = indexWithPrefixes();
      if (why.empty()) {
        // Without a number, the one the history knows for the page (or the page itself).
        Statement insert(db,
                         "INSERT OR IGNORE INTO messages(source, contact, identity, sender, text, code, service, "
                         "service_key, first_seen, search, page, id) VALUES(?1, CASE WHEN ?2 <> '' THEN ?2 ELSE "
                         "coalesce((SELECT contact FROM messages WHERE source = ?1 AND page = ?11 AND contact <> '' "
                         "LIMIT 1), ?11) END, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, max(?9 * ?12, 1 + coalesce((SELECT "
                         "max(id) FROM messages WHERE id < (?9 + 1) * ?12), 0)))");
        if (!insert) why = sqlite3_errmsg(db);
        for (const auto& entry : entries) {
          if (!why.empty()) break;
          sqlite3_stmt* s = insert.get();
          sqlite3_reset(s);
          bindText(s, 1, entry.source);
          bindText(s, 2, entry.contact);
          bindText(s, 3, entry.identity);
          bindText(s, 4, entry.sender);
          bindText(s, 5, entry.text);
          bindOptional(s, 6, entry.code);
          bindOptional(s, 7, entry.service);
          bindOptional(s, 8, entry.service ? std::optional<std::string>(serviceKey(*entry.service)) : std::nullopt);
          sqlite3_bind_int64(s, 9, millis(entry.firstSeen == TimePoint{} ? now : entry.firstSeen));
          bindText(s, 10, searchTextOf(entry));
          bindText(s, 11, entry.page.empty() ? entry.contact : entry.page);
          sqlite3_bind_int64(s, 12, kIdsPerMilli);
          if (writer.stepRetrying(s) != SQLITE_DONE) why = sqlite3_errmsg(db);
        }
      }
      if (why.empty()) why = prune(limits, now);
      if (why.empty() && writer.execRetrying("COMMIT") != SQLITE_OK) why = sqlite3_errmsg(db);
      if (!why.empty()) writer.exec("ROLLBACK");
    }
    if (why.empty()) {
      clearProblem(writer);
      return true;
    }
    writer.say("cannot write to the history file " + writer.path().string() + " (" + why + ")");
    setProblem(writer, why);
    // A damaged file shows when it is written: it is looked at again, and set aside, at the next
    // open.
    if (platform::isDamage(sqlite3_extended_errcode(db))) writer.close();
    return false;
  }

  // Makes the index of a file from before it listed the words' first characters again (see
  // kIndexWithPrefixes); an error's words, or nothing. Called within a write transaction.
  std::string indexWithPrefixes() {
    if (indexHasPrefixes) return {};
    sqlite3* db = writer.db();
    std::string sql;
    {
      Statement made(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'messages_text'");
      if (!made) return sqlite3_errmsg(db);
      const int rc = writer.stepRetrying(made.get());
      if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? std::string("the history has no index") : sqlite3_errmsg(db);
      sql = columnText(made.get(), 0);
    }
    if (sql.find("prefix=") == std::string::npos && writer.execRetrying(kIndexWithPrefixes) != SQLITE_OK) {
      return sqlite3_errmsg(db);
    }
    indexHasPrefixes = true;  // a file made again after damage has them from the start
    return {};
  }

  // Drops what is older than the limit of days, then the oldest beyond the limit of messages.
  std::string prune(const HistoryLimits& limits, TimePoint now) {
    sqlite3* db = writer.db();
    Statement old(db, "DELETE FROM messages WHERE id < ?1");
    if (!old) return sqlite3_errmsg(db);
    sqlite3_bind_int64(old.get(), 1, firstIdAt(now - std::chrono::hours(24) * limits.days));
    if (writer.stepRetrying(old.get()) != SQLITE_DONE) return sqlite3_errmsg(db);
    Statement many(db,
                   "DELETE FROM messages WHERE id IN (SELECT id FROM messages ORDER BY id DESC LIMIT -1 OFFSET ?1)");
    if (!many) return sqlite3_errmsg(db);
    sqlite3_bind_int64(many.get(), 1, limits.messages);
    if (writer.stepRetrying(many.get()) != SQLITE_DONE) return sqlite3_errmsg(db);
    return {};
  }

  bool clear() {
    std::lock_guard lock(writeMutex);
    pending.clear();
    if (!usable()) return false;
    std::error_code ec;
    if (!std::filesystem::exists(writer.path(), ec)) return true;  // nothing kept
    if (!writer.open(true)) {
      setProblem(writer, "the history file cannot be opened");
      return false;
    }
    std::string why;
    if (writer.execRetrying("BEGIN IMMEDIATE") != SQLITE_OK ||
        writer.execRetrying("DELETE FROM messages") != SQLITE_OK) {
      why = sqlite3_errmsg(writer.db());
      writer.exec("ROLLBACK");
    } else if (writer.execRetrying("COMMIT") != SQLITE_OK) {
      why = sqlite3_errmsg(writer.db());
      writer.exec("ROLLBACK");
    }
    if (!why.empty()) {
      writer.say("cannot clear the history file " + writer.path().string() + " (" + why + ")");
      setProblem(writer, why);
      return false;
    }
    // The index keeps deleted words in its segments until they are merged, and the journal keeps
    // the old pages: what was cleared leaves both.
    writer.exec("INSERT INTO messages_text(messages_text) VALUES('optimize')");
    writer.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    clearProblem(writer);
    return true;
  }

  // The reader's connection, opened again when the file was replaced (set aside after damage, or
  // cleared by another process's recovery). False when there is no history to read.
  bool openReader() const {
    struct stat info {};
    if (::stat(reader.path().c_str(), &info) != 0) {
      reader.close();
      return false;
    }
    if (reader.db() && info.st_ino != readerInode) reader.close();
    if (!reader.open(false)) return false;
    readerInode = info.st_ino;
    return true;
  }

  template <class Row>
  std::optional<std::string> select(const std::string& sql, const std::function<void(sqlite3_stmt*)>& bind,
                                    Row&& row) const {
    std::lock_guard lock(readMutex);
    if (reader.path().empty()) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::exists(reader.path(), ec)) return std::nullopt;  // nothing kept yet
    if (!openReader()) return reader.lastSaid().empty() ? "the history file cannot be opened" : reader.lastSaid();
    Statement stmt(reader.db(), sql.c_str());
    if (!stmt) return std::string("the history cannot be read: ") + sqlite3_errmsg(reader.db());
    bind(stmt.get());
    int rc;
    while ((rc = reader.stepRetrying(stmt.get())) == SQLITE_ROW) row(stmt.get());
    if (rc == SQLITE_DONE) return std::nullopt;
    std::string why = std::string("the history cannot be read: ") + sqlite3_errmsg(reader.db());
    if (platform::isDamage(sqlite3_extended_errcode(reader.db()))) reader.close();
    return why;
  }

  HistoryAnswer search(const HistoryQuery& query) const {
    // Newest first is the order of the ids; with words, the index is walked from its newest entry.
    const std::string match = matchQuery(query.text);
    std::string sql =
        "SELECT m.source, m.contact, m.identity, m.sender, m.text, m.code, m.service, m.first_seen, m.page FROM ";
    if (!match.empty()) {
      sql +=
          "messages_text JOIN messages m ON m.id = messages_text.rowid WHERE messages_text MATCH ?2 AND "
          "messages_text.rowid >= ?1";
    } else {
      sql += "messages m WHERE m.id >= ?1";
    }
    if (query.service) sql += " AND m.service_key = ?3";
    if (!query.contacts.empty()) sql += " AND m.contact IN (SELECT value FROM json_each(?4))";
    if (query.codeOnly) sql += " AND m.code IS NOT NULL";
    sql += match.empty() ? " ORDER BY m.id DESC LIMIT ?5" : " ORDER BY messages_text.rowid DESC LIMIT ?5";
    HistoryAnswer answer;
    answer.error = select(
        sql,
        [&](sqlite3_stmt* s) {
          sqlite3_bind_int64(s, 1, query.since ? firstIdAt(*query.since) : std::numeric_limits<std::int64_t>::min());
          if (!match.empty()) bindText(s, 2, match);
          if (query.service) bindText(s, 3, serviceKey(*query.service));
          if (!query.contacts.empty()) {
            bindText(s, 4,
                     nlohmann::json(query.contacts).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
          }
          sqlite3_bind_int64(s, 5, static_cast<std::int64_t>(std::min<std::size_t>(query.limit, INT64_MAX)));
        },
        [&](sqlite3_stmt* s) {
          HistoryEntry entry;
          entry.source = columnText(s, 0);
          entry.contact = columnText(s, 1);
          entry.identity = columnText(s, 2);
          entry.sender = columnText(s, 3);
          entry.text = columnText(s, 4);
          entry.code = columnOptional(s, 5);
          entry.service = columnOptional(s, 6);
          entry.firstSeen = fromMillis(sqlite3_column_int64(s, 7));
          entry.page = columnText(s, 8);
          answer.entries.push_back(std::move(entry));
        });
    if (answer.error) answer.entries.clear();
    return answer;
  }
};

std::shared_ptr<MessageHistory> MessageHistory::shared() {
  static std::mutex mutex;
  static auto* histories = new std::map<std::string, std::shared_ptr<MessageHistory>>();  // as long as the process
  const auto path = defaultPath();
  const std::string id = path ? path->string() : std::string();
  std::lock_guard lock(mutex);
  auto& history = (*histories)[id];
  if (!history) history = std::make_shared<MessageHistory>(path.value_or(std::filesystem::path()));
  return history;
}

std::optional<std::filesystem::path> MessageHistory::defaultPath() {
  const auto folder = dataDirectory();
  if (!folder) return std::nullopt;
  return *folder / "history.sqlite3";
}

MessageHistory::MessageHistory(std::filesystem::path file) : impl_(std::make_shared<Impl>(std::move(file))) {}

MessageHistory::~MessageHistory() { flush(); }

const std::filesystem::path& MessageHistory::path() const { return impl_->writer.path(); }

bool MessageHistory::isEnabled() const { return enabledSetting(); }

void MessageHistory::setEnabled(bool enabled) { platform::PreferencesStore::standard()->setBool(kEnabledKey, enabled); }

HistoryLimits MessageHistory::limits() const { return limitsSetting(); }

void MessageHistory::setLimits(const HistoryLimits& limits) {
  const auto store = platform::PreferencesStore::standard();
  store->setInteger(kDaysKey, std::max<std::int64_t>(1, limits.days));
  store->setInteger(kMessagesKey, std::max<std::int64_t>(1, limits.messages));
}

std::vector<HistoryEntry> MessageHistory::entriesOf(const TelefonData& number) {
  const auto list = number.smsList();
  const auto identities = messageIdentities(list);
  std::vector<HistoryEntry> entries;
  entries.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    HistoryEntry entry;
    entry.source = caseName(number.serverType);
    entry.contact = number.number;
    entry.page = number.smsUrl;
    entry.identity = identities[i];
    entry.sender = list[i].sender;
    entry.text = list[i].text;
    entry.code = verificationCode(list[i]);
    entry.service = serviceName(list[i]);
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<HistoryEntry> MessageHistory::entriesOf(const EmailsData& mailbox) {
  return entriesOf(mailbox.emailAdress, mailbox.emails);
}

std::vector<HistoryEntry> MessageHistory::entriesOf(const std::string& address,
                                                    const std::vector<EmailsData::EmailData>& mails) {
  const auto identities = messageIdentities(mails);
  std::vector<HistoryEntry> entries;
  entries.reserve(mails.size());
  for (std::size_t i = 0; i < mails.size(); ++i) {
    HistoryEntry entry;
    entry.source = HistoryEntry::kMailSource;
    entry.contact = address;
    entry.page = address;
    entry.identity = identities[i];
    entry.sender = mails[i].sender;
    entry.text = mails[i].subject;
    entry.code = verificationCode(mails[i]);
    entry.service = serviceName(mails[i]);
    entries.push_back(std::move(entry));
  }
  return entries;
}

void MessageHistory::record(std::vector<HistoryEntry> entries, Done done) {
  std::lock_guard lock(impl_->handedMutex);
  impl_->handed.push_back({impl_->handedEpoch, std::move(entries), std::move(done)});
  impl_->queueWrite(impl_);
}

bool MessageHistory::recordNow(const std::vector<HistoryEntry>& entries) {
  if (!enabledSetting()) return false;
  std::lock_guard lock(impl_->writeMutex);
  return impl_->store(entries, limitsSetting());
}

HistoryAnswer MessageHistory::search(const HistoryQuery& query) const { return impl_->search(query); }

void MessageHistory::search(HistoryQuery query, Answer answer) const {
  impl_->reads.async(
      [impl = impl_, query = std::move(query), answer = std::move(answer)] { answer(impl->search(query)); });
}

std::vector<ServiceSummary> MessageHistory::services(const std::vector<std::string>& contacts,
                                                     std::optional<HistoryEntry::TimePoint> since) const {
  // The name comes from the row of the latest time (SQLite's rule for a bare column beside max()).
  std::string sql =
      "SELECT service_key, service, max(first_seen), count(DISTINCT source || ' ' || contact) FROM messages "
      "WHERE service_key IS NOT NULL AND id >= ?1";
  if (!contacts.empty()) sql += " AND contact IN (SELECT value FROM json_each(?2))";
  sql += " GROUP BY service_key ORDER BY max(first_seen) DESC";
  std::vector<ServiceSummary> out;
  impl_->select(
      sql,
      [&](sqlite3_stmt* s) {
        sqlite3_bind_int64(s, 1, since ? firstIdAt(*since) : std::numeric_limits<std::int64_t>::min());
        if (!contacts.empty()) {
          bindText(s, 2, nlohmann::json(contacts).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        }
      },
      [&](sqlite3_stmt* s) {
        ServiceSummary summary;
        summary.key = columnText(s, 0);
        summary.service = columnText(s, 1);
        summary.lastSeen = fromMillis(sqlite3_column_int64(s, 2));
        summary.contacts = static_cast<std::size_t>(sqlite3_column_int64(s, 3));
        out.push_back(std::move(summary));
      });
  return out;
}

void MessageHistory::clear(Done done) {
  {
    // What is handed from now on is written after the clear, by a write queued after it.
    std::lock_guard lock(impl_->handedMutex);
    ++impl_->handedEpoch;
    impl_->writeQueued = false;
  }
  impl_->writes.async([impl = impl_, done = std::move(done)] {
    const bool cleared = impl->clear();
    if (done) done(cleared);
  });
}

bool MessageHistory::clearNow() {
  flush();  // what was handed over before the clear goes with it
  return impl_->clear();
}

std::size_t MessageHistory::count() const {
  std::size_t n = 0;
  impl_->select(
      "SELECT count(*) FROM messages", [](sqlite3_stmt*) {},
      [&](sqlite3_stmt* s) { n = static_cast<std::size_t>(sqlite3_column_int64(s, 0)); });
  return n;
}

std::optional<std::string> MessageHistory::problem() const {
  std::lock_guard lock(impl_->problemMutex);
  return impl_->problem;
}

void MessageHistory::flush() const {
  if (impl_->writes.isCurrent()) return;
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  impl_->writes.async([&] {
    std::lock_guard lock(mutex);
    finished = true;
    done.notify_all();
  });
  std::unique_lock lock(mutex);
  done.wait(lock, [&] { return finished; });
}

}  // namespace tolvane
