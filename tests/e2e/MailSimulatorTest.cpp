// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The mail client against the mail service of a nimbrel-sim of its own.
#include <gtest/gtest.h>

#include "support/TestEnvironment.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <future>
#include <set>

#include <nlohmann/json.hpp>

#include "tolvane/mail/EmailLoader.h"
#include "support/SimProcess.h"
#include "tolvane/support/StringHelpers.h"

namespace {

using namespace tolvane;
using nimbrel::test::SimProcess;

// Turns the callback of getRandomEmails into a blocking call: the callback fulfils the promise and
// the future waits for it. `done` is captured by reference, so the callback must run exactly once
// before this returns. A second call would throw from set_value, and no call would block forever.
std::vector<EmailsData> newMailboxes(const std::shared_ptr<EmailLoader>& loader) {
  std::promise<std::vector<EmailsData>> done;
  loader->getRandomEmails([&](std::vector<EmailsData> boxes) { done.set_value(std::move(boxes)); });
  return done.get_future().get();
}

// Same blocking wrapper, for the messages of one address.
std::vector<EmailsData::EmailData> messagesOf(const std::shared_ptr<EmailLoader>& loader, const std::string& email) {
  std::promise<std::vector<EmailsData::EmailData>> done;
  loader->getEmailMessages(email, [&](std::vector<EmailsData::EmailData> list) { done.set_value(std::move(list)); });
  return done.get_future().get();
}

// Seed 3 must give five mailboxes with distinct addresses, each of which splitAddress accepts.
TEST(MailSimulator, MailboxesMessagesAndTheirBodies) {
  SimProcess sim({"--seed", "3"});
  auto loader = EmailLoader::create(sim.addresses().mail);
  const auto boxes = newMailboxes(loader);
  ASSERT_EQ(boxes.size(), 5u);
  std::set<std::string> distinct;
  for (const auto& box : boxes) {
    distinct.insert(box.emailAdress);
    EXPECT_TRUE(EmailLoader::splitAddress(box.emailAdress)) << box.emailAdress;
  }
  EXPECT_EQ(distinct.size(), 5u);

  // Some mailboxes of a seed start with mail; gather messages over several addresses.
  std::size_t seen = 0;
  // Stops after 40 addresses (user0 to user39) or once 12 messages are seen, whichever comes
  // first.
  for (int n = 0; n < 40 && seen < 12; ++n) {
    const auto messages = messagesOf(loader, "user" + std::to_string(n) + "@inbox.sim.test");
    for (const auto& message : messages) {
      ++seen;
      EXPECT_FALSE(message.sender.empty());
      EXPECT_FALSE(message.subject.empty());
      // Each body goes through the HTML converter. None of the fragments below may remain in its
      // visible text.
      const auto text = convertHtmlToNSAttributedString(message.message);
      ASSERT_TRUE(text) << message.subject;
      EXPECT_FALSE(text->text.empty()) << message.subject;
      for (const char* hidden : {"track(", "<script", "<style", "font-family", "Report"}) {
        EXPECT_EQ(text->text.find(hidden), std::string::npos) << hidden << " in " << message.subject;
      }
    }
  }
  // Fails when the 40 addresses together held fewer than 12 messages.
  EXPECT_GE(seen, 12u);

  std::promise<std::optional<EmailsData::EmailData>> missing;
  // Id 1 on user0 is expected to give an empty optional, not a message.
  loader->readEmailMessage(1, "user0@inbox.sim.test", [&](auto message) { missing.set_value(std::move(message)); });
  EXPECT_FALSE(missing.get_future().get());
}

// Runs the command-line tool with arguments and added environment settings; standard error is
// dropped.
nimbrel::test::CommandResult runCli(const std::string& args, const std::vector<std::string>& environment = {}) {
  // Standard error is discarded, so `out` holds only what the tool wrote to standard output.
  return nimbrel::test::runCommand(nimbrel::test::withEnvironment(environment) + TOLVANE_CLI + " " + args +
                                   " 2>/dev/null");
}

TEST(MailSimulator, CommandLine) {
  SimProcess sim({"--seed", "5"});
  const auto created = runCli("mail new", sim.environment());
  ASSERT_EQ(created.status, 0);
  const auto boxes = nlohmann::json::parse(created.out);  // stdout holds only the JSON
  ASSERT_EQ(boxes.size(), 5u);
  EXPECT_TRUE(boxes[0].is_string());

  nlohmann::json listed;
  std::string address;
  // Tries cli0 to cli19 at post.sim.test and stops at the first non-empty list. `address` keeps
  // that mailbox for the read below.
  for (int n = 0; n < 20 && listed.empty(); ++n) {
    address = "cli" + std::to_string(n) + "@post.sim.test";
    const auto run = runCli("mail list " + address, sim.environment());
    ASSERT_EQ(run.status, 0);
    listed = nlohmann::json::parse(run.out);
  }
  ASSERT_FALSE(listed.empty());
  const auto& first = listed[0];
  for (const char* key : {"id", "sender", "date", "subject", "message"}) EXPECT_TRUE(first.contains(key)) << key;
  EXPECT_EQ(first["date"].get<std::string>().size(), 25u);  // 2021-03-04T05:06:07+01:00
  // Index 10 separates date and time in the 25-character form.
  EXPECT_EQ(first["date"].get<std::string>()[10], 'T');

  const auto read =
      runCli("mail read " + std::to_string(first["id"].get<std::int64_t>()) + " " + address, sim.environment());
  ASSERT_EQ(read.status, 0);
  const auto message = nlohmann::json::parse(read.out);
  EXPECT_EQ(message["subject"], first["subject"]);
  EXPECT_TRUE(message["text"].is_string());

  // A message id not in the mailbox exits with 1. The malformed commands below exit with 2, and
  // they run without the simulator's environment.
  EXPECT_EQ(runCli("mail read 1 " + address, sim.environment()).status, 1);
  for (const char* bad : {"mail", "mail list", "mail read x a@b.test", "mail read 1", "mail new extra"}) {
    EXPECT_EQ(runCli(bad).status, 2) << bad;
  }
}

// The loader must turn each fault (refused connection, non-JSON body, bytes that are not UTF-8)
// into empty results rather than fail.
TEST(MailSimulator, FaultsGiveEmptyResults) {
  for (const char* fault : {"refuse", "garbage", "invalid-utf8"}) {
    SimProcess sim({"--fault", fault});
    auto loader = EmailLoader::create(sim.addresses().mail);
    EXPECT_TRUE(newMailboxes(loader).empty()) << fault;
    EXPECT_TRUE(messagesOf(loader, "user1@inbox.sim.test").empty()) << fault;
  }
}

}  // namespace
