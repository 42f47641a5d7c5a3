// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tolvane/mail/EmailsData.h"
#include "tolvane/sources/TelefonData.h"

// The history: every SMS and mail that was loaded, kept with when it was first seen, so that a
// code stays findable after its site dropped it and a service can be found on the numbers that
// received it. One SQLite file with a full-text index, "history.sqlite3" under
// $XDG_DATA_HOME/nimbrel/ (~/.local/share/nimbrel/ when unset); the folder is private to the user
// (0700) and so is the file (0600). The application and the command-line tool write to it at the
// same time. A message is stored once, under its source, its number's page or mailbox and its stable
// identity (MessageIdentity.h); seen again, it keeps the time it was first seen. The oldest
// messages go once the history is older or larger than its limits.
//
// A damaged file is kept beside it as "history.sqlite3.damaged-<time>-<pid>" and a fresh, empty
// history starts; a file that another process keeps locked is left alone and the write is tried
// again with the next one. Either way the caller goes on: the problem is said once on standard
// error and kept in `problem()`; nothing else the user has is touched.
namespace tolvane {

// One message in the history.
struct TOLVANE_EXPORT HistoryEntry {
  using TimePoint = std::chrono::system_clock::time_point;

  // The source's case name ("sim7", "onlineSim", "smsOnline", "receiveSms") for an SMS, "mail"
  // for a mail.
  std::string source;
  // The number as its record has it, or the mailbox address.
  std::string contact;
  // The stable identity of the message within its number or mailbox.
  std::string identity;
  std::string sender;
  // An SMS's text, or a mail's subject.
  std::string text;
  std::optional<std::string> code;
  // The service as the message names it (serviceName), and its grouping form (serviceKey).
  std::optional<std::string> service;
  TimePoint firstSeen{};

  // The page the messages were read from: a number's smsUrl, a mailbox's address. With the source
  // and the identity it tells a message from every other, whichever command or screen loaded it.
  // An entry recorded with an empty `contact` takes the number that the history already knows for
  // its page (or else the page itself).
  std::string page;

  static constexpr const char* kMailSource = "mail";
};

// What to read. Every field left at its default matches everything; the answer is newest first.
struct TOLVANE_EXPORT HistoryQuery {
  // Words that each must start a word of the sender, text, service, number or code, in any
  // order; case and accents do not count ("loop 48" finds "LoopChat ... 482913"). Any character
  // may be typed: the words are never read as query syntax.
  std::string text;
  // Only this service, compared by serviceKey ("loop chat" finds "LoopChat").
  std::optional<std::string> service;
  // Only messages first seen at or after this time.
  std::optional<HistoryEntry::TimePoint> since;
  // Only these numbers or mailboxes (contacts); empty: all.
  std::vector<std::string> contacts;
  // Only messages with a code.
  bool codeOnly = false;
  // At most this many entries.
  std::size_t limit = 500;
};

// A read: the entries, or why there are none. An empty history is no failure.
struct TOLVANE_EXPORT HistoryAnswer {
  std::vector<HistoryEntry> entries;
  std::optional<std::string> error;

  bool ok() const { return !error; }
};

// One service as the history knows it: its name as last written, how many numbers or mailboxes
// received it, when last.
struct TOLVANE_EXPORT ServiceSummary {
  std::string service;
  std::string key;  // serviceKey(service)
  std::size_t contacts = 0;
  HistoryEntry::TimePoint lastSeen{};
};

// How much the history keeps; both are settings (see setLimits).
struct TOLVANE_EXPORT HistoryLimits {
  static constexpr std::int64_t kDefaultDays = 30;
  static constexpr std::int64_t kDefaultMessages = 100000;

  std::int64_t days = kDefaultDays;          // messages first seen longer ago go
  std::int64_t messages = kDefaultMessages;  // beyond this many, the oldest go
};

class TOLVANE_EXPORT MessageHistory {
 public:
  using Done = std::function<void(bool stored)>;
  using Answer = std::function<void(HistoryAnswer)>;

  // Preference keys of the switch and the limits, in the standard preferences suite, so that the
  // application and the tool follow the same settings. The switch reads as on when absent.
  static constexpr const char* kEnabledKey = "history_enabled";
  static constexpr const char* kDaysKey = "history_days";
  static constexpr const char* kMessagesKey = "history_messages";

  // The history of this user (per folder, so a test that moves XDG_DATA_HOME gets its own).
  static std::shared_ptr<MessageHistory> shared();
  // The file of shared(); no value without XDG_DATA_HOME (absolute) or HOME.
  static std::optional<std::filesystem::path> defaultPath();
  // A history in another file (tests, benchmarks). An empty path keeps nothing.
  explicit MessageHistory(std::filesystem::path file);
  ~MessageHistory();

  const std::filesystem::path& path() const;

  // The off switch and the limits, read from and written to the preferences (see the keys).
  bool isEnabled() const;
  void setEnabled(bool enabled);
  HistoryLimits limits() const;
  void setLimits(const HistoryLimits& limits);

  // The messages of a number, or of a mailbox, as history entries: identities, codes, services;
  // `firstSeen` is left for the history to set. Cheap enough for any thread.
  static std::vector<HistoryEntry> entriesOf(const TelefonData& number);
  static std::vector<HistoryEntry> entriesOf(const EmailsData& mailbox);
  static std::vector<HistoryEntry> entriesOf(const std::string& address,
                                             const std::vector<EmailsData::EmailData>& mails);

  // Stores the messages that are new, on the history's own queue, never on the caller's thread;
  // the same messages seen again change nothing. What is handed over while a write runs goes into
  // the next write, together. `done` (optional) runs on that queue. Nothing is stored while the
  // history is switched off (`done` gets false).
  void record(std::vector<HistoryEntry> entries, Done done = {});
  // The same, on the calling thread: for the command-line tool's commands that write once.
  bool recordNow(const std::vector<HistoryEntry>& entries);

  // Reads, on the calling thread (the index answers a keystroke's search in a few milliseconds),
  // or on the history's queue with the answer delivered there.
  HistoryAnswer search(const HistoryQuery& query) const;
  void search(HistoryQuery query, Answer answer) const;

  // The services in the history (newest first), or of the given numbers and mailboxes only.
  std::vector<ServiceSummary> services(const std::vector<std::string>& contacts = {},
                                       std::optional<HistoryEntry::TimePoint> since = std::nullopt) const;

  // Removes every message; on the history's queue, or on the calling thread.
  void clear(Done done = {});
  bool clearNow();

  // How many messages are kept.
  std::size_t count() const;

  // The last problem with the file (damaged and set aside, locked by another process, cannot be
  // created), in words for the user; no value while all is well.
  std::optional<std::string> problem() const;

  // Waits until everything handed to record() and clear() so far is done (tests, the tool).
  void flush() const;

  MessageHistory(const MessageHistory&) = delete;
  MessageHistory& operator=(const MessageHistory&) = delete;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace tolvane
