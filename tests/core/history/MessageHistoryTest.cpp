// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/history/MessageHistory.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/TestEnvironment.h"
#include "tolvane/platform/PreferencesStore.h"

namespace {

using tolvane::HistoryEntry;
using tolvane::HistoryLimits;
using tolvane::HistoryQuery;
using tolvane::MessageHistory;
using tolvane::ServerType;
using tolvane::SmsData;
using tolvane::TelefonData;
using namespace std::chrono_literals;

// A private config folder (the switch and the limits) and a history file inside it.
class HistoryTest : public ::testing::Test {
 protected:
  void TearDown() override { tolvane::platform::PreferencesStore::closeSharedForTesting(); }

  std::filesystem::path file() const { return home_.path() / "data" / "nimbrel" / "history.sqlite3"; }

  nimbrel::test::ScopedConfigHome home_;
};

HistoryEntry entry(std::string contact, std::string identity, std::string text,
                   std::optional<std::string> service = std::nullopt, std::optional<std::string> code = std::nullopt,
                   HistoryEntry::TimePoint seen = {}) {
  HistoryEntry e;
  e.source = "sim7";
  e.contact = std::move(contact);
  e.identity = std::move(identity);
  e.sender = "+15550100";
  e.text = std::move(text);
  e.service = std::move(service);
  e.code = std::move(code);
  e.firstSeen = seen;
  return e;
}

std::vector<std::string> texts(const tolvane::HistoryAnswer& answer) {
  std::vector<std::string> out;
  for (const auto& e : answer.entries) out.push_back(e.text);
  return out;
}

bool recorded(MessageHistory& history, std::vector<HistoryEntry> entries) {
  std::promise<bool> stored;
  history.record(std::move(entries), [&](bool ok) { stored.set_value(ok); });
  return stored.get_future().get();
}

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::filesystem::path> setAside(const std::filesystem::path& file) {
  std::vector<std::filesystem::path> found;
  for (const auto& item : std::filesystem::directory_iterator(file.parent_path())) {
    const auto name = item.path().filename().string();
    if (name.starts_with(file.filename().string() + ".damaged-") && !name.ends_with("-wal") &&
        !name.ends_with("-shm")) {
      found.push_back(item.path());
    }
  }
  return found;
}

// A number's messages go in with their identity, code and service; loaded again (the same
// messages, one new on top) nothing is stored twice and the old ones keep their first-seen time.
TEST_F(HistoryTest, AMessageSeenAgainIsStoredOnceAndKeepsItsFirstSeenTime) {
  MessageHistory history(file());
  auto number = TelefonData::make("+4915100000001", "49", "/n/1", {}, ServerType::receiveSms);
  number->setSmsList({{"LoopChat", "Your code is 482913"}, {"+15550100", "Hello"}, {"+15550100", "Hello"}});
  ASSERT_TRUE(recorded(history, MessageHistory::entriesOf(*number)));
  const auto first = history.search({});
  ASSERT_TRUE(first.ok());
  ASSERT_EQ(first.entries.size(), 3u);  // two equal messages are two messages

  number->setSmsList({{"Fernway", "Fernway: 5106 is your code"},
                      {"LoopChat", "Your code is  482913 "},  // the page moved its spaces
                      {"+15550100", "Hello"},
                      {"+15550100", "Hello"}});
  ASSERT_TRUE(recorded(history, MessageHistory::entriesOf(*number)));
  ASSERT_TRUE(recorded(history, MessageHistory::entriesOf(*number)));
  const auto all = history.search({});
  ASSERT_EQ(all.entries.size(), 4u);
  EXPECT_EQ(all.entries.front().service, "Fernway");
  EXPECT_EQ(all.entries.front().code, "5106");
  EXPECT_EQ(all.entries.front().source, "receiveSms");
  EXPECT_EQ(all.entries.front().contact, "+4915100000001");
  for (const auto& old : first.entries) {
    const auto same = std::find_if(all.entries.begin(), all.entries.end(),
                                   [&](const HistoryEntry& e) { return e.identity == old.identity; });
    ASSERT_NE(same, all.entries.end());
    EXPECT_EQ(same->firstSeen, old.firstSeen);
  }
  // The same message on another number, or from another source, is another message.
  auto other =
      TelefonData::make("+4915100000002", "49", "/n/2", {{"LoopChat", "Your code is 482913"}}, ServerType::receiveSms);
  ASSERT_TRUE(recorded(history, MessageHistory::entriesOf(*other)));
  EXPECT_EQ(history.count(), 5u);

  // Loaded by its page alone (the tool's `messages SOURCE SMSURL`), a message is the same one, and
  // a new one goes under the number the history knows for the page.
  auto byPage = MessageHistory::entriesOf(*number);
  for (auto& e : byPage) e.contact.clear();
  HistoryEntry fresh = byPage.front();
  fresh.identity = "new#0";
  byPage.push_back(fresh);
  ASSERT_TRUE(recorded(history, byPage));
  EXPECT_EQ(history.count(), 6u);
  HistoryQuery number1;
  number1.contacts = {"+4915100000001"};
  EXPECT_EQ(history.search(number1).entries.size(), 5u);
}

TEST_F(HistoryTest, MailsAreKeptUnderTheirMailboxWithSubjectCodeAndService) {
  MessageHistory history(file());
  const auto now = std::chrono::system_clock::now();
  tolvane::EmailsData box("a1b2@mail.example",
                          {{7, "Quillo <hi@quillo.example>", now, "Your code 551903", "<p>x</p>"}});
  ASSERT_TRUE(recorded(history, MessageHistory::entriesOf(box)));
  ASSERT_TRUE(recorded(history, MessageHistory::entriesOf(box)));
  const auto all = history.search({});
  ASSERT_EQ(all.entries.size(), 1u);
  EXPECT_EQ(all.entries[0].source, "mail");
  EXPECT_EQ(all.entries[0].contact, "a1b2@mail.example");
  EXPECT_EQ(all.entries[0].text, "Your code 551903");
  EXPECT_EQ(all.entries[0].code, "551903");
  EXPECT_EQ(all.entries[0].service, "Quillo");
}

// Words find the start of any word of the sender, text, service, number or code, in any order,
// whatever the case and accents; what is typed is never query syntax.
TEST_F(HistoryTest, SearchFindsWordPrefixesAndTakesAnyCharacterAsText) {
  MessageHistory history(file());
  const auto t0 = std::chrono::system_clock::now() - 1h;
  ASSERT_TRUE(
      recorded(history, {entry("+4915100000001", "a", "Your LoopChat code is 482913", "LoopChat", "482913", t0),
                         entry("+4915100000002", "b", "Fernway: Café 5106", "Fernway", "5106", t0 + 1min),
                         entry("+4915100000002", "c", "Hello \"AND\" NOT *", std::nullopt, std::nullopt, t0 + 2min)}));
  struct Case {
    std::string typed;
    std::vector<std::string> found;
  };
  const std::vector<Case> cases = {
      {"", {"Hello \"AND\" NOT *", "Fernway: Café 5106", "Your LoopChat code is 482913"}},
      {"loop", {"Your LoopChat code is 482913"}},
      {"48 loopch", {"Your LoopChat code is 482913"}},
      {"LOOPCHAT", {"Your LoopChat code is 482913"}},
      {"cafe", {"Fernway: Café 5106"}},
      {"491510000000", {"Hello \"AND\" NOT *", "Fernway: Café 5106", "Your LoopChat code is 482913"}},
      {"+49151 00000001", {}},  // the number's parts are words too: "+49151" starts none
      {"4915100000002 fern", {"Fernway: Café 5106"}},
      {"\"AND\"", {"Hello \"AND\" NOT *"}},
      {"NOT", {"Hello \"AND\" NOT *"}},
      {"*", {"Hello \"AND\" NOT *", "Fernway: Café 5106", "Your LoopChat code is 482913"}},
      {"hel\" OR loop", {}},
      {"NEAR(loop", {}},
      {"quillo", {}},
      {"'; DROP TABLE messages; --", {}},
  };
  for (const auto& c : cases) {
    HistoryQuery query;
    query.text = c.typed;
    const auto answer = history.search(query);
    EXPECT_TRUE(answer.ok()) << c.typed << ": " << answer.error.value_or("");
    EXPECT_EQ(texts(answer), c.found) << c.typed;
  }
  EXPECT_EQ(history.count(), 3u);
}

// A file made before the index listed the first characters of each word gets that index, built
// from the messages it holds, at its first write; its searches find the same before and after.
TEST_F(HistoryTest, AnOlderFilesIndexIsMadeAgainWithWordBeginningsAndFindsTheSame) {
  {
    MessageHistory made(file());
    ASSERT_TRUE(recorded(made, {entry("+4915100000001", "a", "Your LoopChat code is 482913", "LoopChat", "482913")}));
  }
  // As an earlier version made it: the same index without the listed beginnings.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "DROP TABLE messages_text; CREATE VIRTUAL TABLE messages_text USING fts5(search, "
                         "content='messages', content_rowid='id', tokenize='unicode61 remove_diacritics 2'); "
                         "INSERT INTO messages_text(messages_text) VALUES('rebuild');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  const auto indexSql = [this] {
    sqlite3* db = nullptr;
    sqlite3_open(file().c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = 'messages_text'", -1, &s, nullptr);
    std::string sql = sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
    sqlite3_finalize(s);
    sqlite3_close(db);
    return sql;
  };
  ASSERT_EQ(indexSql().find("prefix"), std::string::npos);

  MessageHistory history(file());
  const auto found = [&history](const std::string& typed) {
    HistoryQuery query;
    query.text = typed;
    return texts(history.search(query));
  };
  EXPECT_EQ(found("l"), std::vector<std::string>{"Your LoopChat code is 482913"});
  ASSERT_TRUE(recorded(history, {entry("+4915100000002", "b", "Fernway: 5106 is your code", "Fernway", "5106")}));
  EXPECT_NE(indexSql().find("prefix='1 2'"), std::string::npos);
  for (const auto& [typed, texts] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"l", {"Your LoopChat code is 482913"}},
           {"lo", {"Your LoopChat code is 482913"}},
           {"4", {"Fernway: 5106 is your code", "Your LoopChat code is 482913"}},  // the numbers too
           {"5", {"Fernway: 5106 is your code"}},
           {"co", {"Fernway: 5106 is your code", "Your LoopChat code is 482913"}},
           {"c 48", {"Your LoopChat code is 482913"}},
       }) {
    EXPECT_EQ(found(typed), texts) << typed;
  }
}

TEST_F(HistoryTest, QueriesFilterByServiceTimeCodeAndNumberNewestFirst) {
  MessageHistory history(file());
  const auto t0 = std::chrono::system_clock::now() - 3h;
  ASSERT_TRUE(recorded(history, {entry("n1", "a", "one", "LoopChat", "111111", t0),
                                 entry("n2", "b", "two", "Loop Chat", std::nullopt, t0 + 1h),
                                 entry("n2", "c", "three", "Fernway", "333333", t0 + 2h),
                                 entry("n3", "d", "four", "LOOPCHAT", "444444", t0 + 150min)}));
  HistoryQuery service;
  service.service = "loopchat";
  EXPECT_EQ(texts(history.search(service)), (std::vector<std::string>{"four", "two", "one"}));
  HistoryQuery since = service;
  since.since = t0 + 30min;
  EXPECT_EQ(texts(history.search(since)), (std::vector<std::string>{"four", "two"}));
  HistoryQuery codes;
  codes.codeOnly = true;
  EXPECT_EQ(texts(history.search(codes)), (std::vector<std::string>{"four", "three", "one"}));
  HistoryQuery numbers;
  numbers.contacts = {"n2", "n9"};
  EXPECT_EQ(texts(history.search(numbers)), (std::vector<std::string>{"three", "two"}));
  HistoryQuery few;
  few.limit = 1;
  EXPECT_EQ(texts(history.search(few)), (std::vector<std::string>{"four"}));

  const auto services = history.services();
  ASSERT_EQ(services.size(), 2u);
  EXPECT_EQ(services[0].service, "LOOPCHAT");  // as last written
  EXPECT_EQ(services[0].key, "loopchat");
  EXPECT_EQ(services[0].contacts, 3u);
  EXPECT_EQ(services[0].lastSeen, std::chrono::time_point_cast<std::chrono::milliseconds>(t0 + 150min));
  EXPECT_EQ(services[1].service, "Fernway");
  EXPECT_EQ(history.services({"n1"}).size(), 1u);
}

// Older than the limit of days, or beyond the limit of messages, the oldest go at the next write.
TEST_F(HistoryTest, TheHistoryKeepsWithinItsLimitsOfDaysAndMessages) {
  MessageHistory history(file());
  EXPECT_EQ(history.limits().days, 30);
  EXPECT_EQ(history.limits().messages, 100000);
  const auto now = std::chrono::system_clock::now();
  ASSERT_TRUE(recorded(history, {entry("n", "old", "31 days", std::nullopt, std::nullopt, now - 24h * 31),
                                 entry("n", "recent", "29 days", std::nullopt, std::nullopt, now - 24h * 29)}));
  EXPECT_EQ(texts(history.search({})), (std::vector<std::string>{"29 days"}));

  history.setLimits({2, 5});
  EXPECT_EQ(history.limits().days, 2);
  EXPECT_EQ(history.limits().messages, 5);
  std::vector<HistoryEntry> batch;
  for (int i = 0; i < 8; ++i) {
    batch.push_back(entry("n", "m" + std::to_string(i), "m" + std::to_string(i), std::nullopt, std::nullopt,
                          now - 1h + std::chrono::minutes(i)));
  }
  ASSERT_TRUE(recorded(history, batch));
  EXPECT_EQ(texts(history.search({})), (std::vector<std::string>{"m7", "m6", "m5", "m4", "m3"}));
  // A limit below one is no limit to keep nothing by: it stays at least one.
  history.setLimits({0, -4});
  EXPECT_EQ(history.limits().days, 1);
  EXPECT_EQ(history.limits().messages, 1);
}

// Off, nothing is recorded (the switch is a preference that the tool follows too); clearing
// leaves an empty, working history. Writes never run on the caller's thread.
TEST_F(HistoryTest, ClearEmptiesItAndOffRecordsNothing) {
  MessageHistory history(file());
  EXPECT_TRUE(history.isEnabled());
  std::promise<std::thread::id> writer;
  history.record({entry("n", "a", "xylophone quartz")}, [&](bool) { writer.set_value(std::this_thread::get_id()); });
  EXPECT_NE(writer.get_future().get(), std::this_thread::get_id());

  std::promise<bool> cleared;
  history.clear([&](bool ok) { cleared.set_value(ok); });
  EXPECT_TRUE(cleared.get_future().get());
  EXPECT_EQ(history.count(), 0u);
  EXPECT_TRUE(history.search({}).ok());
  EXPECT_EQ(contents(file()).find("xylophone"), std::string::npos) << "cleared text left in the file";

  history.setEnabled(false);
  EXPECT_FALSE(MessageHistory(file()).isEnabled());
  EXPECT_FALSE(recorded(history, {entry("n", "b", "while off")}));
  EXPECT_FALSE(history.recordNow({entry("n", "c", "while off too")}));
  EXPECT_EQ(history.count(), 0u);
  history.setEnabled(true);
  EXPECT_TRUE(recorded(history, {entry("n", "d", "on again")}));
  EXPECT_EQ(texts(history.search({})), (std::vector<std::string>{"on again"}));
  EXPECT_TRUE(history.clearNow());
  EXPECT_EQ(history.count(), 0u);
}

// Deliveries handed over one by one from several threads (a load's numbers) are all stored and
// all answered, written together where they come while a write runs; a clear in between keeps
// its place: what was handed before it goes, what was handed after it stays.
TEST_F(HistoryTest, ManySmallRecordsAreAllStoredAndAClearKeepsItsPlaceAmongThem) {
  MessageHistory history(file());
  std::atomic<int> answered = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&history, &answered, t] {
      for (int i = 0; i < 25; ++i) {
        const std::string id = std::to_string(t) + "-" + std::to_string(i);
        history.record({entry("+4915100000" + std::to_string(t), id, "batch message " + id)},
                       [&answered](bool stored) { answered += stored ? 1 : 1000; });
      }
    });
  }
  for (auto& thread : threads) thread.join();
  history.flush();
  EXPECT_EQ(answered, 100);
  EXPECT_EQ(history.count(), 100u);

  history.record({entry("n", "before", "handed before the clear")});
  history.clear();
  history.record({entry("n", "after", "handed after the clear")});
  history.flush();
  EXPECT_EQ(texts(history.search({})), (std::vector<std::string>{"handed after the clear"}));
}

TEST_F(HistoryTest, NothingRecordedYetIsAnEmptyHistoryAndTheFilesArePrivate) {
  MessageHistory history(file());
  const auto answer = history.search({});
  EXPECT_TRUE(answer.ok());
  EXPECT_TRUE(answer.entries.empty());
  EXPECT_FALSE(std::filesystem::exists(file()));  // a read creates nothing
  const mode_t old = ::umask(0);
  ASSERT_TRUE(recorded(history, {entry("n", "a", "x")}));
  ::umask(old);
  struct stat info {};
  ASSERT_EQ(::stat(file().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(file().parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_FALSE(history.problem());
}

// A damaged file is kept aside byte for byte and a fresh history starts; the preferences (and so
// everything else the user has) are untouched, and the problem is there to be shown.
TEST_F(HistoryTest, ADamagedFileIsSetAsideAndAFreshHistoryStarts) {
  tolvane::platform::PreferencesStore::standard()->setString("saved", "kept");
  for (const std::string damage : {std::string("not a database at all"), std::string(8192, '\0')}) {
    std::filesystem::create_directories(file().parent_path());
    {
      std::ofstream out(file(), std::ios::binary | std::ios::trunc);
      out << damage;
    }
    MessageHistory history(file());
    EXPECT_TRUE(history.search({}).entries.empty());
    EXPECT_TRUE(recorded(history, {entry("n", "a", "after the damage")}));
    EXPECT_EQ(texts(history.search({})), (std::vector<std::string>{"after the damage"}));
    const auto aside = setAside(file());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(contents(aside[0]), damage);
    for (const auto& path : {aside[0], file()}) {
      for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
    }
  }
  EXPECT_EQ(tolvane::platform::PreferencesStore::standard()->stringForKey("saved"), "kept");
}

// A file that another process keeps locked for writing is neither moved nor waited for without
// end: the write fails with the problem said, a search still answers, and once the lock goes the
// next write stores what could not be written before.
TEST_F(HistoryTest, ALockedFileIsReportedLeftInPlaceAndWrittenOnceFree) {
  MessageHistory history(file());
  ASSERT_TRUE(recorded(history, {entry("n", "a", "before")}));
  int toChild[2], fromChild[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(fromChild), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(toChild[1]);
    ::close(fromChild[0]);
    sqlite3* db = nullptr;
    char go = 0;
    if (sqlite3_open(file().c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN IMMEDIATE; DELETE FROM messages WHERE 0;", nullptr, nullptr, nullptr) != SQLITE_OK) {
      ::_exit(1);
    }
    if (::write(fromChild[1], "L", 1) != 1 || ::read(toChild[0], &go, 1) != 1) ::_exit(2);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ::_exit(0);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  char locked = 0;
  ASSERT_EQ(::read(fromChild[0], &locked, 1), 1);

  EXPECT_FALSE(recorded(history, {entry("n", "b", "while locked")}));
  ASSERT_TRUE(history.problem());
  EXPECT_NE(history.problem()->find("locked"), std::string::npos) << *history.problem();
  EXPECT_EQ(texts(history.search({})), (std::vector<std::string>{"before"}));
  EXPECT_TRUE(setAside(file()).empty());

  ASSERT_EQ(::write(toChild[1], "G", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(recorded(history, {entry("n", "c", "after")}));
  EXPECT_FALSE(history.problem());
  EXPECT_EQ(texts(history.search({})).size(), 3u);
  EXPECT_EQ(history.count(), 3u);
}

// The application and the tool write at once: two more processes beside this one's queue, each
// with its own messages and some that all of them see. Every message is there once.
TEST_F(HistoryTest, ProcessesWritingAtOnceLoseNothingAndStoreNothingTwice) {
  constexpr int kBatches = 20, kPerBatch = 10;
  {
    MessageHistory first(file());  // the file exists before the race
    ASSERT_TRUE(first.recordNow({entry("shared", "seed", "seed")}));
  }
  const auto batch = [](const std::string& writer, int b) {
    std::vector<HistoryEntry> entries;
    for (int i = 0; i < kPerBatch; ++i) {
      const std::string id = writer + "." + std::to_string(b) + "." + std::to_string(i);
      entries.push_back(entry(writer, id, "message " + id));
    }
    entries.push_back(entry("shared", "common" + std::to_string(b), "common"));
    return entries;
  };
  std::vector<pid_t> children;
  for (const std::string writer : {"tool1", "tool2"}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      MessageHistory history(file());
      for (int b = 0; b < kBatches; ++b) {
        if (!history.recordNow(batch(writer, b))) ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(pid);
  }
  MessageHistory history(file());
  std::atomic<int> stored = 0;
  for (int b = 0; b < kBatches; ++b) history.record(batch("app", b), [&](bool ok) { stored += ok ? 1 : 0; });
  history.flush();
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(stored.load(), kBatches);
  EXPECT_EQ(history.count(), std::size_t{1 + 3 * kBatches * kPerBatch + kBatches});
}

TEST_F(HistoryTest, TheSharedHistoryLivesInTheUsersDataFolder) {
  const auto data = home_.path() / "xdg-data";
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  EXPECT_EQ(MessageHistory::defaultPath(), data / "nimbrel" / "history.sqlite3");
  EXPECT_EQ(MessageHistory::shared(), MessageHistory::shared());
  EXPECT_EQ(MessageHistory::shared()->path(), data / "nimbrel" / "history.sqlite3");
}

}  // namespace
