// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// Fault drills: the whole application, launched offscreen against nimbrel-sim playing each of its
// faults (and killed in the middle of a load). The application must keep its event loop turning,
// show an empty or partial list, end every wait, and keep what it had stored.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <typeinfo>

#include "AppTestSupport.h"
#include "LaunchedApp.h"
#include "nimbrel/mail/MainEmailsView.h"
#include "nimbrel/numbers/MainNumbersPresenter.h"
#include "nimbrel/numbers/MainNumbersView.h"
#include "nimbrel/platform/NavigationController.h"
#include "tolvane/platform/PreferencesStore.h"
#include "nimbrel/platform/TableView.h"
#include "nimbrel/platform/Window.h"
#include "nimbrel/shell/AppDelegate.h"
#include "nimbrel/shell/RootRouter.h"
#include "nimbrel/common/Theme.h"
#include "nimbrel/shell/maintab/MainTabView.h"
#include "tolvane/sources/TelefonData.h"
#include "support/SimProcess.h"
#include "support/TestEnvironment.h"

namespace nimbrel {
namespace {

using namespace std::chrono_literals;
using tolvane::ServerType;
using tolvane::TelefonData;
using tolvane::platform::PreferencesStore;

// Proof that the main thread's event loop keeps turning: a timer that counts its ticks. A loop
// blocked for good never lets the test reach its next check (the test's time-out ends it); how
// long the loop may be held up at most is measured by the fault benchmark (tests/bench).
class Heartbeat {
 public:
  Heartbeat() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { ++beats_; });
    timer_.start(5);
  }
  // Whether the timer ticks again a few times while the test waits.
  bool beats() {
    const int from = beats_;
    return test::processEventsUntil([&] { return beats_ >= from + 3; });
  }

 private:
  QTimer timer_;
  int beats_ = 0;
};

// The most numbers the simulator lists: 24 + 7 + 10 of three sources and 12 links of the fourth.
constexpr int kMostNumbers = 53;

const char* kMailboxesKey = "saved_emails_array";
const std::vector<std::string> kMailboxes = {"drill1@inbox.sim.test", "drill2@post.sim.test"};

// What the user had stored before the drill: a favourite number, saved mailboxes, the dark theme.
void storeUserData() {
  TelefonData::saveData(TelefonData("+4915735983720", "49", "/number/4915735983720", {}, ServerType::sim7));
  auto store = PreferencesStore::standard();
  store->setStringList(kMailboxesKey, kMailboxes);
  store->setBool(kAppDarkModeKey, true);
}

void expectUserDataKept() {
  auto favourite = TelefonData::loadData();
  ASSERT_TRUE(favourite);
  EXPECT_EQ(favourite->number, "+4915735983720");
  EXPECT_EQ(favourite->serverType, ServerType::sim7);
  auto store = PreferencesStore::standard();
  EXPECT_EQ(store->stringListForKey(kMailboxesKey).value_or(std::vector<std::string>{}), kMailboxes);
  EXPECT_EQ(store->boolForKey(kAppDarkModeKey), std::optional<bool>(true));
}

// The application as main() starts it, taken apart at the end (the container and the routers
// hold each other for the life of a real process).
struct Launched : test::LaunchedApp {
  // The tab whose first screen is a View, and that screen.
  template <class View>
  std::pair<int, std::shared_ptr<View>> screen() const {
    auto tabView = tabs();
    if (!tabView) return {-1, nullptr};
    const auto& list = tabView->viewControllers();
    for (std::size_t i = 0; i < list.size(); ++i) {
      auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(list[i]);
      auto first =
          navigation && !navigation->viewControllers().empty() ? navigation->viewControllers().front() : list[i];
      if (auto view = std::dynamic_pointer_cast<View>(first)) return {static_cast<int>(i), view};
    }
    return {-1, nullptr};
  }
  // Rows of a screen's list as its table shows them; the test fails when the screen or its
  // table is missing.
  template <class View>
  int rows() const {
    auto view = screen<View>().second;
    EXPECT_TRUE(view && view->tableView) << "no " << typeid(View).name() << " with a list";
    return view && view->tableView ? view->tableView->numberOfRows() : 0;
  }
  std::shared_ptr<MainNumbersPresenter> numbersPresenter() const {
    auto view = screen<MainNumbersView>().second;
    auto presenter = view ? std::dynamic_pointer_cast<MainNumbersPresenter>(view->presenter) : nullptr;
    return presenter && presenter->interactorRef ? presenter : nullptr;
  }
  // The numbers screen's load state: loading from the start of a load until every source has
  // delivered once. No value when the screen is missing.
  std::optional<bool> numbersLoading() const {
    auto presenter = numbersPresenter();
    return presenter ? std::optional<bool>(presenter->interactorRef->isLoading()) : std::nullopt;
  }
  // How many numbers the numbers screen has received so far.
  std::size_t numbersReceived() const {
    auto presenter = numbersPresenter();
    return presenter ? presenter->interactorRef->telefonsData().size() : 0;
  }
  // Whether the numbers screen has had its answers (numbers or failures) and no longer loads,
  // and the mail screen (which starts its load when it is first shown) no longer loads either.
  bool loadsEnded() const {
    auto numbers = numbersPresenter();
    auto mail = screen<MainEmailsView>().second;
    if (!numbers || !mail || !mail->presenter) return false;
    const bool numbersAnswered = numbersReceived() > 0 || !numbers->loadFailures().empty();
    return numbersAnswered && !numbers->interactorRef->isLoading() && !mail->presenter->isLoading();
  }
  // Shows the mail tab, so that its screen loads the saved mailboxes too.
  void showMailTab() {
    const int index = screen<MainEmailsView>().first;
    if (index >= 0) tabs()->setSelectedIndex(index);
  }
};

struct Drill {
  const char* fault;
  // Whether some numbers may still show (a fault that spares part of the answers).
  bool partialAllowed;
  // Whether the loads end while the drill runs: the slow fault trickles its answers for longer
  // than any drill should last, so that drill checks the application while they are under way.
  bool loadsEnd = true;
  // What the run must write to show that the fault reached the check it is named after, if the
  // application writes anything for it.
  const char* evidence = nullptr;
};

void PrintTo(const Drill& drill, std::ostream* out) { *out << drill.fault; }

class FaultDrill : public testing::TestWithParam<Drill> {};

TEST_P(FaultDrill, AppStaysResponsiveShowsWhatItCanAndKeepsStoredData) {
  const Drill drill = GetParam();
  storeUserData();
  test::SimProcess sim({"--seed", "4", "--fault", drill.fault});
  test::ScopedRemoteAddresses servedBySim(sim.addresses());
  {
    Launched app;
    ASSERT_TRUE(app.delegate.window);
    EXPECT_TRUE(app.delegate.window->isVisible());
    app.showMailTab();
    Heartbeat heartbeat;
    // Loads against a fault end in errors (the drill waits for that, and for what the run must
    // write), except for the slow one, whose loads must still be under way while the loop turns.
    bool waited = false;
    const std::string output = test::captureStdout([&] {
      if (drill.loadsEnd) {
        waited = test::processEventsUntil([&] { return app.loadsEnded(); }, 60s);
      } else {
        // The first load starts a moment after the window shows.
        waited = test::processEventsUntil([&] { return app.numbersLoading() == true; }, 60s) && heartbeat.beats() &&
                 app.numbersLoading() == true;
      }
    });
    EXPECT_TRUE(waited) << drill.fault << (drill.loadsEnd ? ": the loads did not end" : ": no load under way");
    if (drill.evidence) {
      EXPECT_NE(output.find(drill.evidence), std::string::npos) << drill.fault << ":\n" << output;
    }
    EXPECT_TRUE(heartbeat.beats()) << drill.fault;
    const int numbers = app.rows<MainNumbersView>();
    EXPECT_LE(numbers, kMostNumbers);
    if (!drill.partialAllowed) EXPECT_EQ(numbers, 0) << drill.fault;
    // The saved mailboxes are listed or the list is empty; never more than were saved.
    EXPECT_LE(app.rows<MainEmailsView>(), static_cast<int>(kMailboxes.size()));
  }
  sim.stop();
  expectUserDataKept();
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultDrill,
                         testing::Values(Drill{"refuse", false}, Drill{"reset", false}, Drill{"slow", true, false},
                                         // The fixed list of one source stands whatever its page holds.
                                         Drill{"garbage", true, true, "The given data was not valid JSON"},
                                         Drill{"huge", true},
                                         Drill{"invalid-utf8", true, true, "The given data was not valid JSON"}),
                         [](const testing::TestParamInfo<Drill>& info) {
                           std::string name = info.param.fault;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(FaultDrillKilled, SimulatorKilledMidLoadLeavesAPartialListAndStoredDataIntact) {
  storeUserData();
  test::SimProcess sim({"--seed", "4", "--latency-ms", "300"});
  test::ScopedRemoteAddresses servedBySim(sim.addresses());
  {
    Launched app;
    ASSERT_TRUE(app.delegate.window);
    app.showMailTab();
    Heartbeat heartbeat;
    // The first numbers are in; their messages and the other answers are on their way (every
    // answer takes 300 ms).
    ASSERT_TRUE(test::processEventsUntil([&] { return app.numbersReceived() > 0; }, 60s));
    ASSERT_EQ(::kill(sim.pid(), SIGKILL), 0);
    // What was on its way fails, and the loads end.
    EXPECT_TRUE(test::processEventsUntil([&] { return app.loadsEnded(); }, 60s));
    EXPECT_TRUE(heartbeat.beats());
    EXPECT_LE(app.rows<MainNumbersView>(), kMostNumbers);
    EXPECT_LE(app.rows<MainEmailsView>(), static_cast<int>(kMailboxes.size()));
  }
  expectUserDataKept();
}

// What the nimbrel binary writes to stderr when run until its first window shows, with the
// preferences of `configHome`; the exit status through `status`.
std::string runAppUntilShown(const std::filesystem::path& configHome, int& status) {
  const std::string command = test::withEnvironment(test::environmentFor(test::unreachableAddresses())) +
                              "QT_QPA_PLATFORM=offscreen NIMBREL_EXIT_WHEN_SHOWN=1 XDG_CONFIG_HOME='" +
                              configHome.string() + "' '" + NIMBREL_APP_PATH + "' 2>&1 >/dev/null";
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  status = ::pclose(pipe);
  return output;
}

std::vector<std::string> linesContaining(const std::string& text, const std::string& word) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find(word) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

struct Damage {
  const char* name;
  std::function<void(const std::filesystem::path&)> apply;
};

// Test listings name the damage (gtest would print the parameter's raw bytes otherwise).
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class DamagedPreferences : public testing::TestWithParam<Damage> {};

// The preferences file damaged between two runs: the next run starts, reads everything as absent
// and says so once on stderr; the next write replaces the file, and the run after it is clean.
TEST_P(DamagedPreferences, NextRunReadsEmptyOnceAndTheNextWriteRecreatesTheFile) {
  const auto file = PreferencesStore::standard()->path();
  storeUserData();
  int status = -1;
  EXPECT_TRUE(
      linesContaining(runAppUntilShown(PreferencesStore::directory()->parent_path(), status), "preference").empty());
  ASSERT_EQ(status, 0);

  // This process lets go of its store first, as a finished run would.
  PreferencesStore::closeSharedForTesting();
  GetParam().apply(file);

  const std::string output = runAppUntilShown(PreferencesStore::directory()->parent_path(), status);
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(linesContaining(output, "preference").size(), 1u) << output;
  // A new run of this process's own reads too (a fresh store object is a fresh start).
  EXPECT_FALSE(PreferencesStore::standard()->boolForKey(kAppDarkModeKey).has_value());
  EXPECT_FALSE(PreferencesStore::standard()->stringListForKey(kMailboxesKey).has_value());

  PreferencesStore::standard()->setBool(kAppDarkModeKey, true);
  EXPECT_EQ(PreferencesStore::standard()->boolForKey(kAppDarkModeKey), std::optional<bool>(true));
  EXPECT_TRUE(
      linesContaining(runAppUntilShown(PreferencesStore::directory()->parent_path(), status), "preference").empty());
  EXPECT_EQ(status, 0);
}

void truncateTo(const std::filesystem::path& file, std::uintmax_t size) { std::filesystem::resize_file(file, size); }

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedPreferences,
    testing::Values(Damage{"TruncatedToHalf",
                           [](const std::filesystem::path& f) { truncateTo(f, std::filesystem::file_size(f) / 2); }},
                    Damage{"TruncatedInsideTheHeader", [](const std::filesystem::path& f) { truncateTo(f, 60); }},
                    Damage{"OverwrittenWithText",
                           [](const std::filesystem::path& f) {
                             std::ofstream(f, std::ios::binary | std::ios::trunc) << std::string(3000, 'x');
                           }},
                    Damage{"HeaderScrambled",
                           [](const std::filesystem::path& f) {
                             std::fstream out(f, std::ios::binary | std::ios::in | std::ios::out);
                             out.seekp(0);
                             out << "not a database at all";
                           }}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nimbrel
