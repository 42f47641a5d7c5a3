// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "tolvane/mail/EmailLoader.h"
#include "tolvane/support/StringHelpers.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

using namespace tolvane;
using nimbrel::test::LoopbackServer;
using nimbrel::test::waitUntil;
using nimbrel::test::waitUntilQuiet;
using EmailData = EmailsData::EmailData;
using json = nlohmann::json;

// Collects every delivery of one completion, with the thread it arrived on.
template <class T>
class Deliveries {
 public:
  // Tests drive an EmailLoader against a loopback HTTP service and record what it delivers, on
  // which thread, and which failures it reports. Deliveries keeps each completion value with the
  // id of the thread that delivered it. MailServer answers by the "action" query parameter: a
  // mailbox list, a listing, or one message per id, each with a configurable delay and status. It
  // also logs every query and tracks how many reads overlap. Failures collects LoadError values. A
  // typical test configures a server, creates a loader on server.url(), calls a loader method with
  // a recorder's completion, waits, and then checks the values, request counts and queries. The
  // recorders' lambdas capture this, so each recorder must outlive any callback the loader may
  // still make.
  std::function<void(T)> completion() {
    return [this](T value) {
      std::lock_guard lock(mutex_);
      values_.push_back(std::move(value));
      threads_.push_back(std::this_thread::get_id());
    };
  }
  // Returns waitUntil's result rather than blocking indefinitely, so callers wrap it in
  // ASSERT_TRUE and a delivery that never comes fails the test instead of hanging it.
  bool waitForOne() {
    return waitUntil([this] {
      std::lock_guard lock(mutex_);
      return !values_.empty();
    });
  }
  std::size_t count() {
    std::lock_guard lock(mutex_);
    return values_.size();
  }
  // Uses at(0), so calling this before anything was delivered throws std::out_of_range rather than
  // reading an empty vector.
  T first() {
    std::lock_guard lock(mutex_);
    return values_.at(0);
  }
  std::thread::id firstThread() {
    std::lock_guard lock(mutex_);
    return threads_.at(0);
  }

 private:
  std::mutex mutex_;
  std::vector<T> values_;
  std::vector<std::thread::id> threads_;
};

json fullMessage(std::int64_t id, const std::string& date = "2021-03-04 05:06:07") {
  return {{"id", id},
          {"from", "sender" + std::to_string(id) + "@shop.invalid"},
          {"subject", "Subject " + std::to_string(id)},
          {"date", date},
          {"attachments", json::array({{{"filename", "a.pdf"}, {"contentType", "application/pdf"}, {"size", 10}}})},
          {"body", "<p>Body " + std::to_string(id) + "</p>"},
          {"textBody", "Body " + std::to_string(id)},
          {"htmlBody", "<p>Body " + std::to_string(id) + "</p>"}};
}

// A mail service on loopback: answers by "action", with per-message delays and answers.
class MailServer {
 public:
  MailServer() {
    // One request per connection, so stopping the server never waits out a keep-alive.
    server_.server().set_keep_alive_max_count(1);
    // Chooses the body, delay and status while holding the lock, then sleeps and answers after
    // releasing it, so several requests can be in flight at once.
    server_.server().Get("/api/v1/", [this](const httplib::Request& req, httplib::Response& res) {
      std::string body;
      int delayMs = 0;
      bool read = false;
      {
        std::lock_guard lock(mutex_);
        queries_.push_back(req.params);
        const std::string action = req.get_param_value("action");
        if (action == "genRandomMailbox") {
          body = mailboxes;
          delayMs = listDelayMs;
          res.status = listStatus;
        } else if (action == "getMessages") {
          body = listing;
          delayMs = listDelayMs;
          res.status = listStatus;
        } else if (action == "readMessage") {
          const std::string id = req.get_param_value("id");
          // An unknown id still gets status 200 by default, with an error object that does not
          // decode as a message.
          body = messages.count(id) ? messages[id] : R"({"error":"no such message"})";
          delayMs = delays.count(id) ? delays[id] : 0;
          if (statuses.count(id)) res.status = statuses[id];
          read = true;
          // readsAtOnce_ rises when a read starts and falls only after its delay and answer. If
          // three delayed reads overlap, the peak stored here becomes 3.
          maxReadsAtOnce_ = std::max(maxReadsAtOnce_, ++readsAtOnce_);
        }
      }
      // Holding the lock through this sleep would serialise all answers, and maxReadsAtOnce would
      // never exceed 1.
      if (delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      res.set_content(body, "application/json");
      if (read) {
        std::lock_guard lock(mutex_);
        --readsAtOnce_;
      }
    });
    server_.start();
  }

  std::string url() const { return server_.url("/api/v1/"); }
  int requestCount() const { return server_.requestCount(); }
  std::vector<httplib::Params> queries() {
    std::lock_guard lock(mutex_);
    return queries_;
  }

  // Overwrites all three settings for the id, so calling it again also resets an earlier delay or
  // status to the new defaults.
  void setMessage(std::int64_t id, const json& message, int delayMs = 0, int status = 200) {
    std::lock_guard lock(mutex_);
    messages[std::to_string(id)] = message.dump();
    delays[std::to_string(id)] = delayMs;
    statuses[std::to_string(id)] = status;
  }
  // The most message reads the server was answering at the same time.
  int maxReadsAtOnce() {
    std::lock_guard lock(mutex_);
    return maxReadsAtOnce_;
  }

  std::string mailboxes;
  // The default "[]" makes getMessages answer an empty listing unless a test sets one.
  std::string listing = "[]";
  int listDelayMs = 0;  // for the mailbox and listing answers
  // Applies to both genRandomMailbox and getMessages answers, but not to readMessage.
  int listStatus = 200;

 private:
  LoopbackServer server_;
  std::mutex mutex_;
  std::map<std::string, std::string> messages;
  std::map<std::string, int> delays;
  std::map<std::string, int> statuses;
  std::vector<httplib::Params> queries_;
  // Counts readMessage requests between taking their settings and finishing their answer.
  int readsAtOnce_ = 0;
  int maxReadsAtOnce_ = 0;
};

// Listing entries carry only id, from, subject and a fixed date, with no body, so the loader needs
// a separate readMessage per id to get full messages.
json listingOf(std::initializer_list<std::int64_t> ids) {
  json out = json::array();
  for (auto id : ids) out.push_back({{"id", id}, {"from", "x"}, {"subject", "s"}, {"date", "2021-01-01 00:00:00"}});
  return out;
}

// Keeps delivery order, which several tests compare against an expected completion order.
std::vector<std::int64_t> idsOf(const std::vector<EmailData>& messages) {
  std::vector<std::int64_t> out;
  for (const auto& m : messages) out.push_back(m.id);
  return out;
}

// Collects the causes a loader hands over, from any thread.
class Failures {
 public:
  LoadErrorHandler handler() {
    return [this](const LoadError& error) {
      std::lock_guard lock(mutex_);
      errors_.push_back(error);
    };
  }
  std::vector<LoadError> errors() {
    std::lock_guard lock(mutex_);
    return errors_;
  }

 private:
  std::mutex mutex_;
  std::vector<LoadError> errors_;
};

// The loader asks for count=5 and keeps the answer's order. Each mailbox starts with no emails,
// and the delivery comes from a worker thread.
TEST(EmailLoader, RandomMailboxesInAnswerOrder) {
  MailServer server;
  server.mailboxes = R"(["a1@mail.invalid","b2@mail.invalid","c3@mail.invalid","d4@mail.invalid","e5@mail.invalid"])";
  auto loader = EmailLoader::create(server.url());
  Deliveries<std::vector<EmailsData>> got;
  loader->getRandomEmails(got.completion());
  ASSERT_TRUE(got.waitForOne());
  const auto boxes = got.first();
  ASSERT_EQ(boxes.size(), 5u);
  EXPECT_EQ(boxes[0].emailAdress, "a1@mail.invalid");
  EXPECT_EQ(boxes[4].emailAdress, "e5@mail.invalid");
  for (const auto& box : boxes) EXPECT_TRUE(box.emails.empty());
  EXPECT_NE(got.firstThread(), std::this_thread::get_id());
  const auto queries = server.queries();
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].find("action")->second, "genRandomMailbox");
  EXPECT_EQ(queries[0].find("count")->second, "5");
}

TEST(EmailLoader, AnswersThatAreNotAddressListsGiveNoMailboxes) {
  for (const char* answer : {R"({"error":"rate limited"})", R"(["ok@mail.invalid", 5])", "not json", ""}) {
    MailServer server;
    server.mailboxes = answer;
    auto loader = EmailLoader::create(server.url());
    Deliveries<std::vector<EmailsData>> got;
    loader->getRandomEmails(got.completion());
    ASSERT_TRUE(got.waitForOne()) << answer;
    EXPECT_TRUE(got.first().empty()) << answer;
  }
  // A dead server the same.
  auto loader = EmailLoader::create("http://127.0.0.1:" + std::to_string(nimbrel::test::unusedLoopbackPort()) + "/");
  Deliveries<std::vector<EmailsData>> got;
  loader->getRandomEmails(got.completion());
  ASSERT_TRUE(got.waitForOne());
  EXPECT_TRUE(got.first().empty());
}

TEST(EmailLoader, AddressSplitting) {
  using Parts = std::optional<std::pair<std::string, std::string>>;
  // The address splits on '@' with empty pieces dropped and exactly two non-empty pieces required.
  // So "login@@domain.invalid" and "@login@domain" still split, while "a@b@c" (three pieces),
  // "@domain" and "@@" (too few) do not.
  const std::pair<const char*, Parts> cases[] = {
      {"login@domain.invalid", Parts({"login", "domain.invalid"})},
      {"login@@domain.invalid", Parts({"login", "domain.invalid"})},
      {"@login@domain", Parts({"login", "domain"})},
      {"nosep", std::nullopt},
      {"@domain", std::nullopt},
      {"login@", std::nullopt},
      {"a@b@c", std::nullopt},
      {"", std::nullopt},
      {"@@", std::nullopt},
  };
  for (const auto& [email, parts] : cases) EXPECT_EQ(EmailLoader::splitAddress(email), parts) << email;
}

TEST(EmailLoader, UnusableAddressIsAnsweredAtOnceWithoutARequest) {
  MailServer server;
  auto loader = EmailLoader::create(server.url());
  for (const char* email : {"nosep", "login@", "a@b@c"}) {
    Deliveries<std::vector<EmailData>> list;
    loader->getEmailMessages(email, list.completion());
    // count is checked without waiting, so the delivery must already have happened synchronously
    // inside getEmailMessages.
    ASSERT_EQ(list.count(), 1u) << email;  // already delivered, on this thread
    EXPECT_TRUE(list.first().empty());
    EXPECT_EQ(list.firstThread(), std::this_thread::get_id());

    Deliveries<std::optional<EmailData>> one;
    loader->readEmailMessage(1, email, one.completion());
    ASSERT_EQ(one.count(), 1u) << email;
    EXPECT_FALSE(one.first());
  }
  // No address reached the network, since each was rejected before a request was built.
  EXPECT_EQ(server.requestCount(), 0);
}

TEST(EmailLoader, ARequestThatCannotBeFormedIsAnsweredAtOnce) {
  // No request can be formed from this base, so every method delivers at once; counts are again
  // checked without waiting.
  auto loader = EmailLoader::create("not a url");
  Deliveries<std::vector<EmailsData>> boxes;
  loader->getRandomEmails(boxes.completion());
  EXPECT_EQ(boxes.count(), 1u);
  Deliveries<std::vector<EmailData>> list;
  loader->getEmailMessages("a@b.invalid", list.completion());
  EXPECT_EQ(list.count(), 1u);
  Deliveries<std::optional<EmailData>> one;
  loader->readEmailMessage(1, "a@b.invalid", one.completion());
  ASSERT_EQ(one.count(), 1u);
  EXPECT_FALSE(one.first());
}

TEST(EmailLoader, EmptyOrBrokenListingGivesNoMessages) {
  for (const char* listing :
       {"[]", R"({"error":"bad mailbox"})", R"([{"id":"1","from":"x","subject":"s","date":"d"}])"}) {
    MailServer server;
    server.listing = listing;
    auto loader = EmailLoader::create(server.url());
    Deliveries<std::vector<EmailData>> got;
    loader->getEmailMessages("box@mail.invalid", got.completion());
    ASSERT_TRUE(got.waitForOne()) << listing;
    EXPECT_TRUE(got.first().empty()) << listing;
  }
}

TEST(EmailLoader, TheListingAloneIsOneRequestAndReadsNoMessage) {
  MailServer server;
  json listing = listingOf({9, 4});
  // A listed date that does not parse leaves ListedEmail::date empty. A full read of such a date
  // instead uses the read time, as MessageDates shows.
  listing[1]["date"] = "yesterday";  // a date that does not read is no date, not "now"
  listing[0]["from"] = "Shop <no-reply@shop.invalid>";
  listing[0]["subject"] = "Your code";
  server.listing = listing.dump();
  auto loader = EmailLoader::create(server.url());
  Deliveries<std::vector<EmailLoader::ListedEmail>> got;
  loader->listEmailMessages("box@mail.invalid", got.completion());
  ASSERT_TRUE(got.waitForOne());
  ASSERT_TRUE(waitUntilQuiet());
  // After things go quiet exactly one request has been made, showing that listEmailMessages never
  // reads the listed messages.
  EXPECT_EQ(server.requestCount(), 1);
  const auto entries = got.first();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].id, 9);
  EXPECT_EQ(entries[0].sender, "Shop <no-reply@shop.invalid>");
  EXPECT_EQ(entries[0].subject, "Your code");
  EXPECT_EQ(entries[0].date, formatDate("2021-01-01 00:00:00"));
  EXPECT_TRUE(entries[0].date);
  EXPECT_EQ(entries[1].id, 4);
  EXPECT_FALSE(entries[1].date);

  // A listing that fails says why first, then delivers nothing.
  server.listStatus = 503;
  std::vector<LoadError> errors;
  Deliveries<std::vector<EmailLoader::ListedEmail>> failed;
  // The error lambda is not locked, which works here because the test only inspects errors after
  // the completion has arrived and the error precedes it. Without an item, describe() gives
  // "source: cause".
  loader->listEmailMessages("box@mail.invalid", failed.completion(), [&](const LoadError& e) { errors.push_back(e); });
  ASSERT_TRUE(failed.waitForOne());
  EXPECT_TRUE(failed.first().empty());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].describe(), "box@mail.invalid: HTTP status 503");
  EXPECT_EQ(errors[0].kind, LoadErrorKind::status);
}

TEST(EmailLoader, ReadsAreDeliveredOnceInCompletionOrder) {
  MailServer server;
  server.listing = listingOf({1, 2, 3}).dump();
  // The delays of 600, 0 and 300 ms make the reads finish in the order 2, 3, 1. The single
  // delivery follows that order, not the listing order 1, 2, 3.
  server.setMessage(1, fullMessage(1), 600);
  server.setMessage(2, fullMessage(2), 0);
  server.setMessage(3, fullMessage(3), 300);
  auto loader = EmailLoader::create(server.url());
  Deliveries<std::vector<EmailData>> got;
  loader->getEmailMessages("box@mail.invalid", got.completion());
  ASSERT_TRUE(got.waitForOne());
  ASSERT_TRUE(waitUntilQuiet());  // nothing more to deliver
  EXPECT_EQ(got.count(), 1u);
  const auto messages = got.first();
  EXPECT_EQ(idsOf(messages), (std::vector<std::int64_t>{2, 3, 1}));
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].sender, "sender2@shop.invalid");
  EXPECT_EQ(messages[0].subject, "Subject 2");
  EXPECT_EQ(messages[0].message, "<p>Body 2</p>");
  // Every read asked for the listed id in the same mailbox.
  int reads = 0;
  for (const auto& q : server.queries()) {
    if (q.find("action")->second != "readMessage") continue;
    ++reads;
    EXPECT_EQ(q.find("login")->second, "box");
    EXPECT_EQ(q.find("domain")->second, "mail.invalid");
  }
  EXPECT_EQ(reads, 3);
}

TEST(EmailLoader, AFailedReadIsLeftOut) {
  MailServer server;
  server.listing = listingOf({1, 2, 3}).dump();
  server.setMessage(1, fullMessage(1), 300);
  // The error object fails to decode as a message, so id 2 is dropped. The rest arrive as 3 (150
  // ms) then 1 (300 ms).
  server.setMessage(2, json{{"error", "gone"}}, 0);  // the first read to finish fails
  server.setMessage(3, fullMessage(3), 150);
  auto loader = EmailLoader::create(server.url());
  Deliveries<std::vector<EmailData>> got;
  loader->getEmailMessages("box@mail.invalid", got.completion());
  ASSERT_TRUE(got.waitForOne());
  ASSERT_TRUE(waitUntilQuiet());  // nothing more to deliver
  EXPECT_EQ(got.count(), 1u);
  EXPECT_EQ(idsOf(got.first()), (std::vector<std::int64_t>{3, 1}));
}

TEST(EmailLoader, EachFailureHandsOverItsCauseBeforeTheEmptyDelivery) {
  struct Case {
    const char* name;
    std::string listing;
    int status;
    std::string email;
    std::string cause;  // the start of it
  };
  const Case cases[] = {
      {"error status", listingOf({1}).dump(), 500, "box@mail.invalid", "HTTP status 500"},
      {"not found", "[]", 404, "box@mail.invalid", "HTTP status 404"},
      {"undecodable", R"({"error":"bad mailbox"})", 200, "box@mail.invalid", "the answer does not decode: "},
      {"unusable address", "[]", 200, "nosep", "not a mailbox address"},
  };
  for (const auto& c : cases) {
    MailServer server;
    server.listing = c.listing;
    server.listStatus = c.status;
    server.setMessage(1, fullMessage(1));
    auto loader = EmailLoader::create(server.url());
    Failures failures;
    // Starting at 99 means a test where the completion never ran cannot pass the check for 1. The
    // completion stores how many failures had arrived before it.
    std::atomic<std::size_t> failuresBeforeDelivery{99};
    Deliveries<std::vector<EmailData>> got;
    auto record = got.completion();
    loader->getEmailMessages(
        c.email,
        [&](std::vector<EmailData> list) {
          failuresBeforeDelivery = failures.errors().size();
          record(std::move(list));
        },
        failures.handler());
    ASSERT_TRUE(got.waitForOne()) << c.name;
    EXPECT_TRUE(got.first().empty()) << c.name;
    EXPECT_EQ(failuresBeforeDelivery, 1u) << c.name;
    const auto errors = failures.errors();
    ASSERT_EQ(errors.size(), 1u) << c.name;
    EXPECT_EQ(errors[0].source, c.email);
    EXPECT_TRUE(errors[0].item.empty());
    // Only the prefix is compared, because a decode failure appends the parser's own detail after
    // "the answer does not decode: ".
    EXPECT_TRUE(errors[0].cause.starts_with(c.cause)) << c.name << ": " << errors[0].cause;
  }

  // Creating mailboxes and reading one message name their cause the same way.
  MailServer server;
  // listStatus also governs genRandomMailbox, so mailbox creation fails with 503. Message 4 fails
  // separately with 500.
  server.listStatus = 503;
  server.mailboxes = R"(["a@b.test"])";
  server.setMessage(4, fullMessage(4), 0, 500);
  auto loader = EmailLoader::create(server.url());
  Failures failures;
  Deliveries<std::vector<EmailsData>> boxes;
  loader->getRandomEmails(boxes.completion(), failures.handler());
  Deliveries<std::optional<EmailData>> one;
  loader->readEmailMessage(4, "box@mail.invalid", one.completion(), failures.handler());
  ASSERT_TRUE(boxes.waitForOne() && one.waitForOne());
  EXPECT_TRUE(boxes.first().empty());
  EXPECT_FALSE(one.first());
  std::vector<std::string> described;
  for (const auto& error : failures.errors()) described.push_back(error.describe());
  // The two operations run concurrently and may fail in either order, so the descriptions are
  // sorted before comparison. With an item, describe() gives "source, item: cause".
  std::sort(described.begin(), described.end());
  EXPECT_EQ(described, (std::vector<std::string>{"box@mail.invalid, message 4: HTTP status 500",
                                                 "new mailboxes: HTTP status 503"}));
}

TEST(EmailLoader, AListingIsReadAFewMessagesAtATimeAndEveryFailureIsNamed) {
  MailServer server;
  json listing = json::array();
  // Forty reads of 5 ms each, three of them answering 502. The listing still delivers the 37 good
  // messages, and each failure is reported separately.
  std::set<std::int64_t> failing = {5, 17, 40};
  for (std::int64_t id = 1; id <= 40; ++id) {
    listing.push_back({{"id", id}, {"from", "x"}, {"subject", "s"}, {"date", "2021-01-01 00:00:00"}});
    server.setMessage(id, fullMessage(id), 5, failing.count(id) ? 502 : 200);
  }
  server.listing = listing.dump();
  auto loader = EmailLoader::create(server.url());
  Failures failures;
  Deliveries<std::vector<EmailData>> got;
  loader->getEmailMessages("box@mail.invalid", got.completion(), failures.handler());
  ASSERT_TRUE(got.waitForOne());

  auto ids = idsOf(got.first());
  // Delivery follows completion order, which varies with scheduling, so ids are sorted before
  // comparison.
  std::sort(ids.begin(), ids.end());
  std::vector<std::int64_t> expected;
  for (std::int64_t id = 1; id <= 40; ++id) {
    if (!failing.count(id)) expected.push_back(id);
  }
  EXPECT_EQ(ids, expected);
  // The server's peak of overlapping reads bounds how many reads the loader keeps in flight at
  // once.
  EXPECT_LE(server.maxReadsAtOnce(), static_cast<int>(EmailLoader::kConcurrentReads));
  std::set<std::string> named;
  for (const auto& error : failures.errors()) {
    EXPECT_EQ(error.source, "box@mail.invalid");
    EXPECT_EQ(error.cause, "HTTP status 502");
    // A message read fails with the kind and status of its answer, as the listing does.
    EXPECT_EQ(error.kind, LoadErrorKind::status);
    EXPECT_EQ(error.statusCode, 502);
    named.insert(error.item);
  }
  EXPECT_EQ(named, (std::set<std::string>{"message 5", "message 17", "message 40"}));
}

// The service answers a message it cannot give with a JSON string: that is what the failure says,
// as one short line, rather than that the answer does not decode.
TEST(EmailLoader, AReadTheServiceRefusesSaysWhatTheServiceSaid) {
  // A JSON string answer with status 200 becomes a status failure quoting the string. Newlines and
  // tabs become spaces, so "two\nlines\t" reads "two lines ". Text over 200 characters is cut to
  // 200 plus "...", so 300 x's show as 200 x's and "...".
  const struct {
    json answer;
    std::string cause;
  } cases[] = {
      {"Message not found", "the service says \"Message not found\""},
      {"two\nlines\t", "the service says \"two lines \""},
      {std::string(300, 'x'), "the service says \"" + std::string(200, 'x') + "...\""},
  };
  for (const auto& c : cases) {
    MailServer server;
    server.setMessage(7, c.answer);
    auto loader = EmailLoader::create(server.url());
    Failures failures;
    Deliveries<std::optional<EmailData>> one;
    loader->readEmailMessage(7, "box@mail.invalid", one.completion(), failures.handler());
    ASSERT_TRUE(one.waitForOne());
    EXPECT_FALSE(one.first());
    const auto errors = failures.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].describe(), "box@mail.invalid, message 7: " + c.cause);
    EXPECT_EQ(errors[0].kind, tolvane::LoadErrorKind::status);
  }
}

// Message 7 lacks htmlBody and message 8 gives an attachment size as the string "10", so both
// reads fail. Only the intact message 9 arrives.
TEST(EmailLoader, AMessageMissingAnyKeyFailsItsRead) {
  MailServer server;
  auto withoutHtml = fullMessage(7);
  withoutHtml.erase("htmlBody");
  server.setMessage(7, withoutHtml);
  auto wrongType = fullMessage(8);
  wrongType["attachments"] = json::array({{{"filename", "a"}, {"contentType", "b"}, {"size", "10"}}});
  server.setMessage(8, wrongType);
  server.setMessage(9, fullMessage(9));
  auto loader = EmailLoader::create(server.url());
  for (std::int64_t id : {7, 8, 9}) {
    Deliveries<std::optional<EmailData>> got;
    loader->readEmailMessage(id, "box@mail.invalid", got.completion());
    ASSERT_TRUE(got.waitForOne());
    EXPECT_EQ(got.first().has_value(), id == 9) << id;
  }
}

TEST(EmailLoader, MessageDates) {
  MailServer server;
  server.setMessage(1, fullMessage(1, "2021-03-04 05:06:07"));
  server.setMessage(2, fullMessage(2, "04/03/2021"));
  auto loader = EmailLoader::create(server.url());

  Deliveries<std::optional<EmailData>> parsed;
  loader->readEmailMessage(1, "box@mail.invalid", parsed.completion());
  ASSERT_TRUE(parsed.waitForOne());
  ASSERT_TRUE(parsed.first());
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from zero, so 121 and 2 mean March 2021. tm_isdst = -1
  // lets mktime decide daylight saving, which means the service date is read as local time.
  local.tm_year = 121, local.tm_mon = 2, local.tm_mday = 4, local.tm_hour = 5, local.tm_min = 6, local.tm_sec = 7;
  local.tm_isdst = -1;
  EXPECT_EQ(std::chrono::system_clock::to_time_t(parsed.first()->date), std::mktime(&local));

  // A date that does not parse keeps the message, dated when it was read.
  const auto before = std::chrono::system_clock::now();
  Deliveries<std::optional<EmailData>> unparsed;
  loader->readEmailMessage(2, "box@mail.invalid", unparsed.completion());
  ASSERT_TRUE(unparsed.waitForOne());
  ASSERT_TRUE(unparsed.first());
  EXPECT_GE(unparsed.first()->date, before);
  EXPECT_LE(unparsed.first()->date, std::chrono::system_clock::now());
}

TEST(EmailLoader, AddressPartsCannotAddQueryParameters) {
  MailServer server;
  auto loader = EmailLoader::create(server.url());
  Deliveries<std::vector<EmailData>> got;
  // The address splits at its only '@'. The parameters are encoded so the '&' and '#' pieces stay
  // inside login and domain, add no id, and leave the action as getMessages.
  loader->getEmailMessages("x&action=readMessage&id=5@mail.invalid#frag", got.completion());
  ASSERT_TRUE(got.waitForOne());
  const auto queries = server.queries();
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].count("id"), 0u);
  EXPECT_EQ(queries[0].find("action")->second, "getMessages");
  EXPECT_EQ(queries[0].find("login")->second, "x&action=readMessage&id=5");
  EXPECT_EQ(queries[0].find("domain")->second, "mail.invalid#frag");
}

TEST(EmailLoader, AReleasedLoaderGetsAnEmptyListing) {
  MailServer server;
  server.listing = listingOf({1}).dump();
  server.setMessage(1, fullMessage(1));
  server.mailboxes = R"(["a@mail.invalid"])";
  // The loader is destroyed while both answers are still delayed, yet each completion still runs
  // exactly once, with an empty result.
  server.listDelayMs = 300;  // the loader is long gone when the answers arrive
  Deliveries<std::vector<EmailData>> got;
  Deliveries<std::vector<EmailsData>> boxes;
  {
    auto loader = EmailLoader::create(server.url());
    loader->getEmailMessages("box@mail.invalid", got.completion());
    loader->getRandomEmails(boxes.completion());
  }
  ASSERT_TRUE(got.waitForOne());
  ASSERT_TRUE(boxes.waitForOne());
  EXPECT_TRUE(got.first().empty());
  EXPECT_TRUE(boxes.first().empty());
  // Once quiet, each count is still 1, so the released loader makes no second delivery when its
  // answers arrive.
  ASSERT_TRUE(waitUntilQuiet());  // nothing more to deliver
  EXPECT_EQ(got.count(), 1u);
  EXPECT_EQ(boxes.count(), 1u);
}

}  // namespace
