// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// Lists that refresh by themselves: the rhythm, the back-off, Retry-After, one reload at a time;
// which messages are new; a row the user reads stays in place when rows come in above it.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QWidget>
#include <algorithm>

#include "AppTestSupport.h"
#include "nimbrel/common/LiveRefresh.h"
#include "nimbrel/common/NewMessageMarks.h"
#include "nimbrel/platform/TableView.h"
#include "tolvane/platform/PreferencesStore.h"

namespace nimbrel {
namespace {

using namespace std::chrono_literals;

// Timers that run only when the test says so.
struct ManualTimers {
  struct Pending {
    double seconds;
    std::function<void()> task;
  };
  std::vector<Pending> pending;

  LiveRefresh::Timer timer() {
    return [this](double seconds, std::function<void()> task) { pending.push_back({seconds, std::move(task)}); };
  }
  // The delays of the timers waiting now, other than the give-up guard of a reload.
  std::vector<double> delays() const {
    std::vector<double> out;
    for (const auto& p : pending) {
      if (p.seconds != LiveRefresh::kGiveUpAfter) out.push_back(p.seconds);
    }
    return out;
  }
  // Runs every waiting timer of the given delay (the ones set meanwhile wait for the next call).
  void fire(double seconds) {
    std::vector<Pending> due;
    auto it =
        std::stable_partition(pending.begin(), pending.end(), [&](const Pending& p) { return p.seconds != seconds; });
    due.assign(std::make_move_iterator(it), std::make_move_iterator(pending.end()));
    pending.erase(it, pending.end());
    for (auto& p : due) p.task();
  }
};

struct Screen {
  explicit Screen(std::int64_t interval) {
    LiveRefresh::setInterval(interval);
    live = LiveRefresh::create(
        [this] {
          if (live->begin()) ++loads;
        },
        timers.timer());
  }
  ManualTimers timers;
  std::shared_ptr<LiveRefresh> live;
  int loads = 0;
};

tolvane::LoadError refusal(long status, std::optional<std::chrono::seconds> retryAfter) {
  tolvane::LoadError error{"sim7", "", "HTTP status " + std::to_string(status)};
  error.kind = tolvane::LoadErrorKind::status;
  error.statusCode = status;
  error.retryAfter = retryAfter;
  return error;
}

TEST(LiveRefresh, ReloadsEveryIntervalOneAtATimeAndStopsWhenLeft) {
  Screen screen(10);
  screen.live->start();
  EXPECT_EQ(screen.timers.delays(), std::vector<double>{10});
  screen.timers.fire(10);
  EXPECT_EQ(screen.loads, 1);
  EXPECT_TRUE(screen.live->inFlight());
  // While the answer is awaited nothing else is asked, by the timer or by a pull.
  EXPECT_TRUE(screen.timers.delays().empty());
  EXPECT_FALSE(screen.live->begin());
  screen.live->finished();
  EXPECT_EQ(screen.timers.delays(), std::vector<double>{10});
  screen.live->stop();
  screen.timers.fire(10);
  EXPECT_EQ(screen.loads, 1);
  // A reload that never answers stops counting after the give-up time.
  screen.live->start();
  screen.timers.fire(10);
  EXPECT_EQ(screen.loads, 2);
  screen.timers.fire(LiveRefresh::kGiveUpAfter);
  EXPECT_FALSE(screen.live->inFlight());
  EXPECT_EQ(screen.timers.delays(), std::vector<double>{20});  // counted as a failure
}

TEST(LiveRefresh, BacksOffOnFailuresHonoursRetryAfterAndReturnsToTheInterval) {
  Screen screen(10);
  screen.live->start();
  struct Step {
    std::optional<tolvane::LoadError> failure;
    double nextDelay;
  };
  const std::vector<Step> steps = {
      {tolvane::LoadError{"sim7", "", "Connection refused"}, 20},
      {tolvane::LoadError{"sim7", "", "Connection refused"}, 40},
      {std::nullopt, 10},
      {refusal(429, 35s), 35},            // Retry-After asks for longer than the back-off
      {refusal(503, 1s), 40},             // a shorter one never cuts the back-off short
      {refusal(500, 300s), 80},           // only 429 and 503 carry a Retry-After that counts
      {refusal(429, std::nullopt), 120},  // without one it is a plain failure; the back-off stops at 2 min
      {std::nullopt, 10},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    ASSERT_EQ(screen.timers.delays().size(), 1u) << i;
    screen.timers.fire(screen.timers.delays().front());
    ASSERT_TRUE(screen.live->inFlight()) << i;
    if (steps[i].failure) screen.live->failed(*steps[i].failure);
    screen.live->finished();
    EXPECT_EQ(screen.timers.delays(), std::vector<double>{steps[i].nextDelay}) << i;
  }
}

TEST(LiveRefresh, OffMeansNoTimerAndAHiddenScreenAsksNothing) {
  {
    Screen screen(0);
    screen.live->start();
    EXPECT_FALSE(screen.live->running());
    EXPECT_TRUE(screen.timers.pending.empty());
  }
  Screen screen(5);
  bool shown = false;
  screen.live->setOnScreen([&] { return shown; });
  screen.live->start();
  screen.timers.fire(5);
  EXPECT_EQ(screen.loads, 0);
  EXPECT_EQ(screen.timers.delays(), std::vector<double>{5});  // looks again later
  shown = true;
  screen.timers.fire(5);
  EXPECT_EQ(screen.loads, 1);
}

TEST(LiveRefresh, TheIntervalSettingDefaultsToTenSeconds) {
  LiveRefresh::setInterval(30);
  EXPECT_EQ(LiveRefresh::interval(), 30);
  tolvane::platform::PreferencesStore::standard()->removeKey(LiveRefresh::kIntervalKey);
  EXPECT_EQ(LiveRefresh::interval(), 10);
  LiveRefresh::setInterval(0);
  EXPECT_EQ(LiveRefresh::interval(), 0);
  LiveRefresh::setInterval(LiveRefresh::kDefaultInterval);
}

TEST(NewMessageMarks, MarksOnlyWhatCameInAfterTheFirstList) {
  NewMessageMarks marks;
  const auto first = NewMessageMarks::keys({"b", "a"});
  EXPECT_TRUE(marks.update(first).empty());  // what the screen opened with is not new
  // A repeated text is a new message too; the old rows keep their keys.
  const auto second = NewMessageMarks::keys({"a", "c", "b", "a"});
  EXPECT_EQ(second[2], first[0]);
  EXPECT_EQ(second[3], first[1]);
  EXPECT_EQ(marks.update(second), (std::vector<std::size_t>{0, 1}));
  EXPECT_TRUE(marks.isNew(second[0]));
  EXPECT_TRUE(marks.isNew(second[1]));
  EXPECT_FALSE(marks.isNew(second[2]));
  // Still new at the next reload; nothing more added.
  EXPECT_TRUE(marks.update(second).empty());
  EXPECT_EQ(marks.newCount(), 2u);
  marks.reset(second);
  EXPECT_EQ(marks.newCount(), 0u);
}

// Rows of a fixed height, from a list of texts.
class TextRows : public platform::TableViewDataSource, public platform::TableViewDelegate {
 public:
  std::vector<std::string> rows;
  int numberOfRows(platform::TableView&) override { return static_cast<int>(rows.size()); }
  platform::TableViewCell* cellForRow(platform::TableView&, int) override { return nullptr; }
  double heightForRow(platform::TableView&, int) override { return 50; }
};

TEST(NewMessageMarks, TheRowTheUserReadsStaysInPlaceWhenRowsComeInAbove) {
  auto rows = std::make_shared<TextRows>();
  for (int i = 0; i < 40; ++i) rows->rows.push_back("m" + std::to_string(i));
  platform::TableView table;
  table.resize(300, 400);
  table.setDataSource(rows);
  table.setDelegate(rows);
  table.show();
  table.reloadData();
  ASSERT_TRUE(test::processEventsUntil([&] { return table.verticalScrollBar()->maximum() > 0; }));
  table.verticalScrollBar()->setValue(520);
  auto oldKeys = NewMessageMarks::keys(rows->rows);
  const int readRow = table.rowAt(QPoint(10, 10));
  const int readTop = table.rectForRow(readRow).top();
  rows->rows.insert(rows->rows.begin(), {"n1", "n2", "n3"});
  auto newKeys = NewMessageMarks::keys(rows->rows);
  reloadKeepingReadingPosition(table, oldKeys, newKeys);
  EXPECT_EQ(table.rowAt(QPoint(10, 10)), readRow + 3);
  EXPECT_EQ(table.rectForRow(readRow + 3).top(), readTop);

  // At the very top the list starts at its first row, so what came in is in view.
  table.verticalScrollBar()->setValue(0);
  oldKeys = newKeys;
  rows->rows.insert(rows->rows.begin(), "n4");
  newKeys = NewMessageMarks::keys(rows->rows);
  reloadKeepingReadingPosition(table, oldKeys, newKeys);
  EXPECT_EQ(table.verticalScrollBar()->value(), 0);
  EXPECT_EQ(table.rowAt(QPoint(10, 10)), 0);
}

}  // namespace
}  // namespace nimbrel
