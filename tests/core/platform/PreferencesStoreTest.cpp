// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/platform/PreferencesStore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/TestEnvironment.h"
#include "tolvane/sources/TelefonData.h"

using tolvane::platform::PreferencesStore;

namespace {

// Truncates the file and writes raw bytes; used to damage a store on disk.
void overwrite(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Reads the whole file as bytes, for byte-for-byte comparison with a kept copy.
std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

// The files beside a store whose name starts with its file name and ".damaged-".
std::vector<std::filesystem::path> damagedCopies(const std::filesystem::path& store) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(store.parent_path())) {
    // Side files of a kept copy (-wal, -shm, -journal) are skipped, so each copy counts once.
    if (entry.path().filename().string().starts_with(store.filename().string() + ".damaged-") &&
        !entry.path().filename().string().ends_with("-wal") && !entry.path().filename().string().ends_with("-shm") &&
        !entry.path().filename().string().ends_with("-journal")) {
      found.push_back(entry.path());
    }
  }
  return found;
}

unsigned permissions(const std::filesystem::path& path) {
  struct stat st {};
  // A failed stat gives 0, so a missing file never matches an expected mode.
  if (::stat(path.c_str(), &st) != 0) return 0;
  // Only the permission bits are kept, without the file-type bits.
  return st.st_mode & 0777;
}

// Sets (or unsets, for nullptr) an environment variable for the lifetime of the object.
class ScopedVariable {
 public:
  // The earlier value is saved before changing it, so the destructor can restore it.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (previous_) {
      ::setenv(name_, previous_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept; callers pass string literals, which outlive the object.
  const char* name_;
  std::optional<std::string> previous_;
};

}  // namespace

TEST(PreferencesStore, StoresEachValueTypeAndReadsMissingKeysAsAbsent) {
  nimbrel::test::ScopedConfigHome home;
  PreferencesStore store("suite.a");
  // A missing key reads as absent, and reading does not create the file.
  EXPECT_FALSE(store.boolForKey("flag"));
  EXPECT_FALSE(std::filesystem::exists(store.path()));  // reading creates nothing

  store.setBool("flag", true);
  store.setInteger("count", -42);
  store.setString("text", "héllo\nworld");
  // The empty middle element must come back in its place, not be dropped.
  store.setStringList("list", {"a@x.test", "", "b@x.test"});
  store.setStringList("empty", {});

  EXPECT_EQ(store.boolForKey("flag"), true);
  EXPECT_EQ(store.integerForKey("count"), -42);
  EXPECT_EQ(store.stringForKey("text"), "héllo\nworld");
  EXPECT_EQ(store.stringListForKey("list"), (std::vector<std::string>{"a@x.test", "", "b@x.test"}));
  // A stored empty list reads back as an empty vector, which is different from absent.
  EXPECT_EQ(store.stringListForKey("empty"), std::vector<std::string>{});
  // A key read as another type than it holds is absent.
  EXPECT_FALSE(store.stringForKey("flag"));
  EXPECT_FALSE(store.integerForKey("text"));

  store.setString("text", "replaced");
  EXPECT_EQ(store.stringForKey("text"), "replaced");
  store.removeKey("text");
  EXPECT_FALSE(store.stringForKey("text"));
  // The file is <config home>/nimbrel/<suite>.sqlite3.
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
  // The standard suite is a separate file, so a key set in another suite is not found there.
  EXPECT_FALSE(other.stringForKey("k"));
}

TEST(PreferencesStore, SuiteNamesCannotLeaveTheFolder) {
  nimbrel::test::ScopedConfigHome home;
  // The ".." parts must not move the file out of the nimbrel folder.
  PreferencesStore store("../../escape");
  store.setBool("x", true);
  EXPECT_EQ(store.path().parent_path(), home.path() / "nimbrel");
  EXPECT_EQ(store.boolForKey("x"), true);
}

TEST(PreferencesStore, CorruptOrTruncatedFileIsKeptAsideAndAFreshStoreStarts) {
  nimbrel::test::ScopedConfigHome home;
  {
    PreferencesStore store("suite.c");
    // 200 values of 100 bytes each make a file large enough for a cut to a third to lose data.
    for (int i = 0; i < 200; ++i) store.setString("key" + std::to_string(i), std::string(100, 'x'));
  }
  const auto path = PreferencesStore("suite.c").path();
  const auto size = std::filesystem::file_size(path);

  // The same file is damaged twice in turn, first overwritten with text and then truncated.
  for (const std::string& damage : {std::string("garbage, not a database at all"), std::string("truncate")}) {
    if (damage == "truncate") {
      std::filesystem::resize_file(path, size / 3);
    } else {
      overwrite(path, damage);
    }
    const std::string damagedBytes = contents(path);
    // Copies kept in the previous round are removed, so exactly one new copy is expected.
    for (const auto& old : damagedCopies(path)) std::filesystem::remove(old);
    testing::internal::CaptureStderr();
    PreferencesStore store("suite.c");
    EXPECT_TRUE(store.readString("key1").absent());
    EXPECT_TRUE(store.readString("key150").absent());
    EXPECT_TRUE(store.setBool("fresh", true));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("damaged"), std::string::npos) << damage;
    // One line only: the recovery is reported once across the reads and the write.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(store.boolForKey("fresh"), true) << damage;
    // The damaged file is kept, byte for byte, for the user.
    const auto kept = damagedCopies(path);
    ASSERT_EQ(kept.size(), 1u) << damage;
    // The kept copy holds the damaged bytes exactly.
    EXPECT_EQ(contents(kept[0]), damagedBytes);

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
    // Two forked children and four threads of the parent write at the same time; the four threads
    // share one store object.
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
  // All 300 keys (six prefixes of 50) must read back with their values.
  for (const std::string prefix : {"p0.", "p1.", "t0.", "t1.", "t2.", "t3."}) {
    for (int i = 0; i < kPerWriter; ++i) EXPECT_EQ(reader.integerForKey(prefix + std::to_string(i)), i) << prefix << i;
  }
}

// Four processes find the file damaged at once and write to it: one puts it aside (under a name
// of its own, byte for byte), the others use the fresh store it started, and every write that was
// reported as saved is there afterwards.
TEST(PreferencesStore, ProcessesRecoveringADamagedFileAtOnceLoseNoWrite) {
  nimbrel::test::ScopedConfigHome home;
  constexpr int kWriters = 4;
  constexpr int kPerWriter = 100;
  // Three rounds, each with its own suite, repeat the race.
  for (int round = 0; round < 3; ++round) {
    const std::string suite = "race" + std::to_string(round);
    std::filesystem::path path;
    {
      PreferencesStore store(suite);
      for (int i = 0; i < 200; ++i) store.setString("old" + std::to_string(i), std::string(100, 'x'));
      path = store.path();
    }
    // The damage is written only after the store is closed.
    overwrite(path, "garbage, not a database at all");
    // Each writer reports the writes that were acknowledged through a pipe.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(fds[0]);
        ::close(2);  // the recovery message
        PreferencesStore store(suite);
        for (int i = 0; i < kPerWriter; ++i) {
          // Failed writes are not reported, so only acknowledged writes are checked later.
          if (!store.setInteger("w" + std::to_string(w) + "." + std::to_string(i), i)) continue;
          // Packs writer and index into one number: w=2, i=7 gives 207, which is split back as
          // 207/100=2 and 207%100=7.
          const int acknowledged = w * kPerWriter + i;
          // Each record is a single int, small enough for POSIX to keep pipe writes from different
          // children unmixed.
          if (::write(fds[1], &acknowledged, sizeof acknowledged) != sizeof acknowledged) ::_exit(2);
        }
        ::_exit(0);
      }
      children.push_back(pid);
    }
    ::close(fds[1]);
    std::vector<int> acknowledged;
    int value = 0;
    while (::read(fds[0], &value, sizeof value) == sizeof value) acknowledged.push_back(value);
    ::close(fds[0]);
    for (pid_t pid : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // All 4 × 100 = 400 writes must have been acknowledged.
    EXPECT_EQ(acknowledged.size(), std::size_t{kWriters * kPerWriter}) << "round " << round;
    PreferencesStore reader(suite);
    for (int a : acknowledged) {
      const int w = a / kPerWriter, i = a % kPerWriter;
      EXPECT_EQ(reader.integerForKey("w" + std::to_string(w) + "." + std::to_string(i)), i) << "round " << round;
    }
    // The damaged original is kept, byte for byte, and nothing else was put aside.
    const auto kept = damagedCopies(path);
    // Only one copy is kept, although four processes found the damage.
    ASSERT_EQ(kept.size(), 1u) << "round " << round;
    EXPECT_EQ(contents(kept[0]), "garbage, not a database at all") << "round " << round;
  }
}

// A store that cannot be opened fails every read, and says why once, not once per read.
TEST(PreferencesStore, AFolderInPlaceOfTheStoreIsReportedOnce) {
  nimbrel::test::ScopedConfigHome home;
  // The path is taken from a store that writes nothing, and a folder is made in its place.
  const auto path = PreferencesStore("folder").path();
  std::filesystem::create_directories(path);
  testing::internal::CaptureStderr();
  PreferencesStore store("folder");
  // Each read reports failed, not absent.
  for (int i = 0; i < 300; ++i) EXPECT_TRUE(store.readString("key").failed);
  EXPECT_FALSE(store.setString("key", "value"));
  const std::string err = testing::internal::GetCapturedStderr();
  // At most two lines for 300 reads and one write together.
  EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 2) << err;
  EXPECT_NE(err.find(path.string()), std::string::npos) << err;
  // A folder is not treated as a damaged file to move aside.
  EXPECT_TRUE(std::filesystem::is_directory(path)) << "never moved or removed";
}

TEST(PreferencesStore, APartlyOverwrittenFileIsDetectedWhenOpenedNotLeftHalfReadable) {
  nimbrel::test::ScopedConfigHome home;
  std::filesystem::path path;
  {
    PreferencesStore store("suite.d");
    // 300 entries make the file larger than 8 KiB.
    for (int i = 0; i < 300; ++i) store.setString("key" + std::to_string(i), "value " + std::to_string(i));
    path = store.path();
  }
  // A file this large puts the noise well after its start.
  ASSERT_GT(std::filesystem::file_size(path), 8192u);
  {
    // 2 KiB of noise near the end, where some of the keys live.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    // The noise begins 3072 bytes before the end and covers 2048 bytes. For a 12288-byte file,
    // bytes 9216 to 11263 are changed.
    file.seekp(static_cast<std::streamoff>(std::filesystem::file_size(path) - 3072));
    file << std::string(2048, '\x5a');
  }
  testing::internal::CaptureStderr();
  PreferencesStore store("suite.d");
  const auto first = store.readString("key0");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("damaged"), std::string::npos) << err;
  // key0 is absent because the whole damaged file was set aside on opening.
  EXPECT_TRUE(first.absent());
  ASSERT_EQ(damagedCopies(path).size(), 1u);
  // The fresh store takes writes and gives them back.
  for (int i = 0; i < 300; ++i) EXPECT_TRUE(store.setString("key" + std::to_string(i), "new " + std::to_string(i)));
  PreferencesStore reopened("suite.d");
  for (int i = 0; i < 300; ++i) EXPECT_EQ(reopened.stringForKey("key" + std::to_string(i)), "new " + std::to_string(i));
}

TEST(PreferencesStore, AReaderBesideAWriterProcessAlwaysFindsItsKeyAndNoWriteIsLost) {
  nimbrel::test::ScopedConfigHome home;
  PreferencesStore store("busy");
  ASSERT_TRUE(store.setString("fixed", "here"));
  constexpr int kWrites = 300;
  const pid_t writer = ::fork();
  // The child's failure count becomes its exit status, capped at 100 so it fits in the 8-bit exit
  // status.
  if (writer == 0) {
    PreferencesStore own("busy");
    int failed = 0;
    for (int i = 0; i < kWrites; ++i) {
      if (!own.setInteger("child." + std::to_string(i), i)) ++failed;
      if (!own.setStringList("child.list", {std::to_string(i), "x"})) ++failed;
    }
    ::_exit(failed > 100 ? 100 : failed);
  }
  int absent = 0, failedReads = 0, failedWrites = 0;
  for (int i = 0; i < kWrites; ++i) {
    // The parent reads a fixed key and writes its own keys while the child writes.
    const auto read = store.readString("fixed");
    if (read.failed) ++failedReads;
    if (read.absent()) ++absent;
    if (!store.setInteger("parent." + std::to_string(i), i)) ++failedWrites;
  }
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "writes of the writer process failed";
  EXPECT_EQ(absent, 0);
  EXPECT_EQ(failedReads, 0);
  EXPECT_EQ(failedWrites, 0);
  PreferencesStore reader("busy");
  // Every key from both processes must be present at the end.
  for (int i = 0; i < kWrites; ++i) {
    EXPECT_EQ(reader.integerForKey("child." + std::to_string(i)), i);
    EXPECT_EQ(reader.integerForKey("parent." + std::to_string(i)), i);
  }
}

TEST(PreferencesStore, FolderAndFilesArePrivateToTheUserWhateverTheUmask) {
  // A umask that lets everyone in, and one that would leave the owner unable to write.
  for (const mode_t mask : {mode_t{0}, mode_t{0277}}) {
    nimbrel::test::ScopedConfigHome home;
    // The umask is process-wide, so it is restored right after the write, before the ASSERT.
    const mode_t previous = ::umask(mask);
    PreferencesStore store("private");
    const bool stored = store.setStringList("saved_emails_array", {"a@mail.test"});
    ::umask(previous);
    ASSERT_TRUE(stored) << std::oct << mask;
    EXPECT_EQ(permissions(store.path().parent_path()), 0700u) << std::oct << mask;
    // The folder must be 0700 and the file 0600 under either mask.
    EXPECT_EQ(permissions(store.path()), 0600u) << std::oct << mask;
    for (const char* journal : {"-wal", "-shm"}) {
      const std::filesystem::path file = store.path().string() + journal;
      // The WAL side files are checked only when they exist.
      if (std::filesystem::exists(file)) EXPECT_EQ(permissions(file), 0600u) << journal << " " << std::oct << mask;
    }
  }
}

TEST(PreferencesStore, WithoutAHomeNothingIsWrittenAnywhereAndReadsFail) {
  // The home folder serves as the working directory, so any relative-path write would land there
  // and be caught at the end.
  nimbrel::test::ScopedConfigHome home;  // a folder to stand in as the working directory
  const auto workingDirectory = std::filesystem::current_path();
  std::filesystem::current_path(home.path());
  {
    ScopedVariable noXdg("XDG_CONFIG_HOME", nullptr);
    ScopedVariable noHome("HOME", nullptr);
    // With neither variable set, there is no directory.
    EXPECT_FALSE(PreferencesStore::directory());
    testing::internal::CaptureStderr();
    PreferencesStore store("nowhere");
    EXPECT_FALSE(store.setBool("flag", true));
    EXPECT_TRUE(store.readBool("flag").failed);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("HOME"), std::string::npos) << err;
    // One line, although both the write and the read failed.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;  // said once
  }
  // The working directory is restored before the final check.
  std::filesystem::current_path(workingDirectory);
  // The folder is still empty, so no store was created relative to the working directory.
  EXPECT_TRUE(std::filesystem::is_empty(home.path()));
}

TEST(PreferencesStore, TheSharedStoreOfASuiteIsOneObjectPerFolder) {
  nimbrel::test::ScopedConfigHome home;
  const auto first = PreferencesStore::shared("group.quarrow.nimbrel");
  // The same suite in the same folder gives the same object.
  EXPECT_EQ(PreferencesStore::shared("group.quarrow.nimbrel"), first);
  EXPECT_NE(PreferencesStore::standard(), first);
  nimbrel::test::ScopedConfigHome other;
  // A new config home gives a new object, so shared instances depend on the folder as well as the
  // suite.
  EXPECT_NE(PreferencesStore::shared("group.quarrow.nimbrel"), first);
}

TEST(PreferencesStore, TheFavouriteIsWrittenWholeOrNotAtAll) {
  nimbrel::test::ScopedConfigHome home;
  using tolvane::TelefonData;
  // The first save stores the old values.
  TelefonData::saveData(TelefonData("4917612345678", "49", "http://127.0.0.1/old", {}, tolvane::ServerType::sim7));
  const auto path = PreferencesStore::shared(TelefonData::kSuite)->path();
  {
    // Another program's rule makes the third of the four writes fail.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The trigger refuses only the insert of the kTelefonDataSmsUrl key, with the message
    // "refused".
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE INSERT ON preferences WHEN NEW.key = 'kTelefonDataSmsUrl' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  testing::internal::CaptureStderr();
  // This save fails at the smsUrl write, and its earlier writes must be undone.
  TelefonData::saveData(TelefonData("447400123456", "44", "http://127.0.0.1/new", {}, tolvane::ServerType::smsOnline));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("refused"), std::string::npos);
  const auto kept = TelefonData::loadData();
  // Every field still holds its old value, including those written before the failure.
  EXPECT_EQ(kept->number, "4917612345678");
  EXPECT_EQ(kept->country, "49");
  EXPECT_EQ(kept->smsUrl, "http://127.0.0.1/old");
  EXPECT_EQ(kept->serverType, tolvane::ServerType::sim7);
}
