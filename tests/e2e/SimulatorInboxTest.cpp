// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// nimbrel-sim's /sim/ routes: a message sent now shows on the number's page and in the mailbox,
// and held-back answers carry their status and Retry-After.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "support/SimProcess.h"

namespace {

using nimbrel::test::SimProcess;

// A simulator with default options.
TEST(SimulatorInbox, SentMessagesArriveAtOnce) {
  SimProcess sim;
  auto sms = sim.client("receiveSms");
  // The text carries markup, so the page shows whether it escapes it.
  auto sent = sms.Post("/sim/sms", httplib::Params{{"source", "receiveSms"},
                                                   {"number", "79161234567"},
                                                   {"from", "Wavelet"},
                                                   {"text", "Wavelet code 5521 <b>now</b>"}});
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->status, 200);
  auto page = sms.Get("/sms/79161234567");
  ASSERT_TRUE(page);
  const auto at = page->body.find("Wavelet code 5521 &lt;b&gt;now&lt;/b&gt;");
  EXPECT_NE(at, std::string::npos) << "escaped like every message";
  // Found before the end of the list, so the new message sits above the simulator's own.
  EXPECT_LT(at, page->body.find("</ul>")) << "the newest message comes first";

  auto mail = sim.client("mail");
  // The address is posted as "Box1" but listed with login "box1". The test expects the two to name
  // the same mailbox.
  sent = mail.Post(
      "/sim/mail",
      httplib::Params{{"address", "Box1@inbox.sim.test"}, {"subject", "Your code 661204"}, {"text", "Hello"}});
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->status, 200);
  auto list = mail.Get("/api/v1/?action=getMessages&login=box1&domain=inbox.sim.test");
  ASSERT_TRUE(list);
  EXPECT_NE(list->body.find("Your code 661204"), std::string::npos);
}

// Each request is refused with 400: an unknown source, a number with letters in it, and no text.
TEST(SimulatorInbox, BadRequestsAreRefused) {
  SimProcess sim;
  auto c = sim.client("receiveSms");
  const httplib::Params bad[] = {
      {{"source", "nowhere"}, {"number", "1234567"}, {"text", "x"}},
      {{"source", "sim7"}, {"number", "12ab"}, {"text", "x"}},
      {{"source", "sim7"}, {"number", "1234567"}},
  };
  for (const auto& params : bad) {
    auto res = c.Post("/sim/sms", params);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
  }
  // A throttle with status 500 is refused too.
  auto res = c.Post("/sim/throttle", httplib::Params{{"status", "500"}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);
}

TEST(SimulatorInbox, ThrottledAnswersCarryRetryAfter) {
  SimProcess sim;
  auto c = sim.client("receiveSms");
  // Holds back the next two answers of this service with 503 and Retry-After 7.
  auto set = c.Post("/sim/throttle", httplib::Params{{"count", "2"}, {"retry-after", "7"}, {"status", "503"}});
  ASSERT_TRUE(set);
  ASSERT_EQ(set->status, 200);
  for (int i = 0; i < 2; ++i) {
    auto res = c.Get("/sms/79161234567");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 503);
    EXPECT_EQ(res->get_header_value("Retry-After"), "7");
  }
  auto res = c.Get("/sms/79161234567");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200) << "only as many answers as asked are held back";

  // Every request to a service counts, held back or not; the /sim/ routes do not.
  ASSERT_TRUE(c.Get("/"));
  // Four service requests were made: three number pages and "/". A path counts the requests whose
  // path begins with it, so "/sms/" gives 3, while a path longer than any request gives 0. The
  // throttle POST and these queries are not counted.
  const std::pair<const char*, const char*> counts[] = {
      {"", "4\n"}, {"/sms/", "3\n"}, {"/sms/79161234567", "3\n"}, {"/sms/7916123456799", "0\n"}, {"/nothing", "0\n"}};
  for (const auto& [path, expected] : counts) {
    // An empty path sends no query and asks for the total.
    auto counted = c.Get(std::string("/sim/requests") + (*path ? std::string("?path=") + path : ""));
    ASSERT_TRUE(counted);
    EXPECT_EQ(counted->body, expected) << path;
  }
}

}  // namespace
