// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/support/PollSchedule.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tolvane/support/TextPattern.h"

namespace tolvane {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Each row: what happened, then the delay before the next request. Interval 1 s, longest 5 s.
TEST(PollSchedule, BacksOffOnFailuresHonoursRetryAfterAndRecovers) {
  // failWith is the only event that reads retryAfterMs. The other events leave it empty.
  enum Event { ok, fail, failWith };
  struct Step {
    Event event;
    std::optional<long> retryAfterMs;
    long delayMs;
    const char* why;
  };
  // Rows follow one another on a single schedule, so each row depends on the ones before it. For
  // example, after the reset, failWith 3000 gives 3000 because the back-off is only 2000. The next
  // plain failure gives 4000, which shows the back-off doubled from 2000 underneath.
  const Step steps[] = {
      {fail, {}, 2000, "doubles"},
      {fail, {}, 4000, "doubles"},
      {fail, {}, 5000, "capped"},
      {failWith, 30000, 30000, "the server's word beats the cap"},
      {failWith, 10, 5000, "a short Retry-After does not shorten the back-off"},
      {ok, {}, 1000, "a success starts over"},
      {failWith, 0, 2000, "Retry-After: 0 still backs off"},
      {failWith, 0, 4000, "Retry-After: 0 still backs off"},
      {failWith, 0, 5000, "Retry-After: 0 still backs off"},
      {failWith, 0, 5000, "Retry-After: 0 still backs off"},
      {ok, {}, 1000, "a success starts over"},
      {failWith, 3000, 3000, "a Retry-After longer than the back-off is honoured"},
      {fail, {}, 4000, "the back-off went on doubling under it"},
      {ok, {}, 1000, "a success starts over"},
      {fail, {}, 2000, "the back-off starts over after a success"},
  };
  PollSchedule schedule(milliseconds(1000), milliseconds(5000));
  // Before any success or failure, the delay is the plain interval.
  EXPECT_EQ(schedule.nextDelay(), milliseconds(1000));
  int row = 0;
  for (const auto& step : steps) {
    ++row;
    if (step.event == ok) {
      schedule.succeeded();
    } else if (step.event == fail) {
      schedule.failed();
    } else {
      schedule.failed(milliseconds(*step.retryAfterMs));
    }
    // The row number and reason identify which step of the sequence went wrong.
    EXPECT_EQ(schedule.nextDelay(), milliseconds(step.delayMs)) << "row " << row << ": " << step.why;
  }
}

TEST(PollSchedule, RetryAfterValues) {
  // 2015-10-21 07:28:00 UTC
  const auto now = std::chrono::system_clock::from_time_t(1445412480);
  // A value is either whole seconds or an HTTP date measured from now. For example, a date 30 s
  // after now gives 30 s. Anything past, negative, fractional, non-numeric, empty or followed by
  // extra text gives no delay, and a huge count is clamped to 86400 s.
  struct Case {
    const char* value;
    std::optional<seconds> delay;
  } cases[] = {
      {"120", seconds(120)},
      {" 5 ", seconds(5)},
      {"0", seconds(0)},
      {"99999999999999", seconds(86400)},
      {"Wed, 21 Oct 2015 07:28:30 GMT", seconds(30)},
      {"Wed, 21 Oct 2015 07:27:00 GMT", std::nullopt},  // already past
      {"-5", std::nullopt},
      {"1.5", std::nullopt},
      {"soon", std::nullopt},
      {"", std::nullopt},
      {"Wed, 21 Oct 2015 07:28:30 GMT trailing", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto delay = parseRetryAfter(c.value, now);
    // Presence is compared first, and the amount only when both sides hold one, so a missing value
    // never gets dereferenced.
    EXPECT_EQ(delay.has_value(), c.delay.has_value()) << c.value;
    if (delay && c.delay) EXPECT_EQ(*delay, *c.delay) << c.value;
  }
}

TEST(TextPattern, FindsCompilesAndBoundsItsWork) {
  // (?i) makes the match ignore case, which is why "QUILLO" is found by the lower-case
  // alternative.
  const auto pattern = TextPattern::compile("(?i)quillo|код");
  ASSERT_TRUE(pattern);
  EXPECT_TRUE(pattern->foundIn("Your QUILLO code"));
  EXPECT_TRUE(pattern->foundIn("Ваш код 1234"));
  EXPECT_FALSE(pattern->foundIn("Fernway 1234"));

  // On a failed compile, the reason is written into error.
  std::string error;
  EXPECT_FALSE(TextPattern::compile("(unclosed", &error));
  EXPECT_FALSE(error.empty());

  // Catastrophic backtracking ends without a match instead of running on.
  const auto evil = TextPattern::compile("(a+)+$");
  ASSERT_TRUE(evil);
  // The trailing '!' keeps "$" from ever matching. A backtracking engine would then try every way
  // of splitting the 5000 'a's among the groups.
  EXPECT_FALSE(evil->foundIn(std::string(5000, 'a') + "!"));
}

}  // namespace
}  // namespace tolvane
