// The mail client against the mail service of nimbrel-sim at the compiled-in address.
#include <gtest/gtest.h>

#include <future>
#include <set>

#include "mail/EmailLoader.h"
#include "support/SimProcess.h"
#include "support/StringHelpers.h"

namespace {

using namespace tolvane;
using nimbrel::test::SimProcess;

std::vector<EmailsData> newMailboxes(const std::shared_ptr<EmailLoader>& loader) {
  std::promise<std::vector<EmailsData>> done;
  loader->getRandomEmails([&](std::vector<EmailsData> boxes) { done.set_value(std::move(boxes)); });
  return done.get_future().get();
}

std::vector<EmailsData::EmailData> messagesOf(const std::shared_ptr<EmailLoader>& loader, const std::string& email) {
  std::promise<std::vector<EmailsData::EmailData>> done;
  loader->getEmailMessages(email, [&](std::vector<EmailsData::EmailData> list) { done.set_value(std::move(list)); });
  return done.get_future().get();
}

TEST(MailSimulator, MailboxesMessagesAndTheirBodies) {
  SimProcess sim({"--seed", "3"});
  auto loader = EmailLoader::create();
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
  for (int n = 0; n < 40 && seen < 12; ++n) {
    const auto messages = messagesOf(loader, "user" + std::to_string(n) + "@inbox.sim.test");
    for (const auto& message : messages) {
      ++seen;
      EXPECT_FALSE(message.sender.empty());
      EXPECT_FALSE(message.subject.empty());
      const auto text = convertHtmlToNSAttributedString(message.message);
      ASSERT_TRUE(text) << message.subject;
      EXPECT_FALSE(text->text.empty()) << message.subject;
      for (const char* hidden : {"track(", "<script", "<style", "font-family", "Report"}) {
        EXPECT_EQ(text->text.find(hidden), std::string::npos) << hidden << " in " << message.subject;
      }
    }
  }
  EXPECT_GE(seen, 12u);

  std::promise<std::optional<EmailsData::EmailData>> missing;
  loader->readEmailMessage(1, "user0@inbox.sim.test", [&](auto message) { missing.set_value(std::move(message)); });
  EXPECT_FALSE(missing.get_future().get());
}

TEST(MailSimulator, FaultsGiveEmptyResults) {
  for (const char* fault : {"refuse", "garbage", "invalid-utf8"}) {
    SimProcess sim({"--fault", fault});
    auto loader = EmailLoader::create();
    EXPECT_TRUE(newMailboxes(loader).empty()) << fault;
    EXPECT_TRUE(messagesOf(loader, "user1@inbox.sim.test").empty()) << fault;
  }
}

}  // namespace
