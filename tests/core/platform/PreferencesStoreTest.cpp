#include "tolvane/platform/PreferencesStore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "support/TestEnvironment.h"

using tolvane::platform::PreferencesStore;

namespace {

void overwrite(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace

TEST(PreferencesStore, StoresEachValueTypeAndReadsMissingKeysAsAbsent) {
  nimbrel::test::ScopedConfigHome home;
  PreferencesStore store("suite.a");
  EXPECT_FALSE(store.boolForKey("flag"));
  EXPECT_FALSE(std::filesystem::exists(store.path()));  // reading creates nothing

  store.setBool("flag", true);
  store.setInteger("count", -42);
  store.setString("text", "héllo\nworld");
  store.setStringList("list", {"a@x.test", "", "b@x.test"});
  store.setStringList("empty", {});

  EXPECT_EQ(store.boolForKey("flag"), true);
  EXPECT_EQ(store.integerForKey("count"), -42);
  EXPECT_EQ(store.stringForKey("text"), "héllo\nworld");
  EXPECT_EQ(store.stringListForKey("list"), (std::vector<std::string>{"a@x.test", "", "b@x.test"}));
  EXPECT_EQ(store.stringListForKey("empty"), std::vector<std::string>{});
  // A key read as another type than it holds is absent.
  EXPECT_FALSE(store.stringForKey("flag"));
  EXPECT_FALSE(store.integerForKey("text"));

  store.setString("text", "replaced");
  EXPECT_EQ(store.stringForKey("text"), "replaced");
  store.removeKey("text");
  EXPECT_FALSE(store.stringForKey("text"));
  EXPECT_EQ(store.path(), home.path() / "nimbrel" / "suite.a.sqlite3");
}

TEST(PreferencesStore, ValuesSurviveReopeningAndSuitesAreSeparate) {
  nimbrel::test::ScopedConfigHome home;
  {
    PreferencesStore store("group.quarrow.nimbrel");
    store.setString("k", "v");
  }
  PreferencesStore again("group.quarrow.nimbrel");
  EXPECT_EQ(again.stringForKey("k"), "v");
  PreferencesStore other(PreferencesStore::kStandardSuite);
  EXPECT_FALSE(other.stringForKey("k"));
}

TEST(PreferencesStore, SuiteNamesCannotLeaveTheFolder) {
  nimbrel::test::ScopedConfigHome home;
  PreferencesStore store("../../escape");
  store.setBool("x", true);
  EXPECT_EQ(store.path().parent_path(), home.path() / "nimbrel");
  EXPECT_EQ(store.boolForKey("x"), true);
}

TEST(PreferencesStore, CorruptOrTruncatedFileReadsEmptyAndIsRecreatedByTheNextWrite) {
  nimbrel::test::ScopedConfigHome home;
  {
    PreferencesStore store("suite.c");
    for (int i = 0; i < 200; ++i) store.setString("key" + std::to_string(i), std::string(100, 'x'));
  }
  const auto path = PreferencesStore("suite.c").path();
  const auto size = std::filesystem::file_size(path);

  for (const std::string& damage : {std::string("garbage, not a database at all"), std::string("truncate")}) {
    if (damage == "truncate") {
      std::filesystem::resize_file(path, size / 3);
    } else {
      overwrite(path, damage);
    }
    testing::internal::CaptureStderr();
    PreferencesStore store("suite.c");
    EXPECT_FALSE(store.stringForKey("key1"));
    EXPECT_FALSE(store.stringForKey("key150"));
    store.setBool("fresh", true);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("unreadable"), std::string::npos) << damage;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(store.boolForKey("fresh"), true) << damage;

    PreferencesStore reopened("suite.c");
    EXPECT_EQ(reopened.boolForKey("fresh"), true) << damage;
    // Refill for the next kind of damage.
    for (int i = 0; i < 200; ++i) reopened.setString("key" + std::to_string(i), std::string(100, 'x'));
  }
}

TEST(PreferencesStore, SeveralThreadsAndProcessesWriteWithoutLosingValues) {
  nimbrel::test::ScopedConfigHome home;
  constexpr int kPerWriter = 50;
  std::vector<pid_t> children;
  for (int p = 0; p < 2; ++p) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      PreferencesStore store("shared");
      for (int i = 0; i < kPerWriter; ++i) store.setInteger("p" + std::to_string(p) + "." + std::to_string(i), i);
      ::_exit(0);
    }
    children.push_back(pid);
  }
  PreferencesStore store("shared");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&store, t] {
      for (int i = 0; i < kPerWriter; ++i) store.setInteger("t" + std::to_string(t) + "." + std::to_string(i), i);
    });
  }
  for (auto& th : threads) th.join();
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  PreferencesStore reader("shared");
  for (const std::string prefix : {"p0.", "p1.", "t0.", "t1.", "t2.", "t3."}) {
    for (int i = 0; i < kPerWriter; ++i) EXPECT_EQ(reader.integerForKey(prefix + std::to_string(i)), i) << prefix << i;
  }
}
