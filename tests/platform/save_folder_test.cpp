// The save folder: one copy of the game owns it at a time, and its small
// files are read without blocking or reading without end, and replaced so
// that no reader ever sees a part of a file, however many copies write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/save_folder.h"
#include "support/kit_fixture.h"

namespace {

using save_folder::Claim;
using save_folder::ReadResult;
using save_folder::WriteResult;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

class SaveFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = kittest::MakeTempDir();
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { kittest::RemoveTree(dir_); }
  std::string At(const std::string& name) const { return dir_ + "/" + name; }

  // A child process that takes `folder`'s lock and keeps it until killed;
  // returns once the lock is held, or -1.
  pid_t HolderOf(const std::string& folder) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
      std::string why;
      const char answer = save_folder::ClaimSaveFolder(folder, &why) == Claim::kOwned ? 'y' : 'n';
      (void)!write(ready[1], &answer, 1);
      for (;;) pause();
    }
    close(ready[1]);
    char answer = 'n';
    (void)!read(ready[0], &answer, 1);
    close(ready[0]);
    if (answer != 'y') {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return -1;
    }
    return pid;
  }

  // The claim of `folder` as a fresh process sees it (a process answers for
  // its own locks itself).
  Claim ClaimFromChild(const std::string& folder) {
    const pid_t pid = fork();
    if (pid == 0) {
      std::string why;
      _exit(static_cast<int>(save_folder::ClaimSaveFolder(folder, &why)));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return static_cast<Claim>(WEXITSTATUS(status));
  }

  std::string dir_;
};

// A second copy finds the folder taken for as long as the first lives, and
// free the moment it ends, even killed outright: the system lets go of the
// lock, no stale lock file stands in the way.
TEST_F(SaveFolder, OneCopyOwnsTheFolderUntilItEndsHoweverItEnds) {
  const pid_t first = HolderOf(dir_);
  ASSERT_GT(first, 0);
  EXPECT_EQ(ClaimFromChild(dir_), Claim::kTaken);
  EXPECT_EQ(ClaimFromChild(dir_ + "/."), Claim::kTaken) << "the same folder under another name";
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  EXPECT_TRUE(std::ifstream(At(save_folder::kLockFileName)).good()) << "the lock file stays; its lock does not";
  EXPECT_EQ(ClaimFromChild(dir_), Claim::kOwned);

  // This process takes it, and asking again answers as its owner.
  std::string why;
  ASSERT_EQ(save_folder::ClaimSaveFolder(dir_, &why), Claim::kOwned) << why;
  EXPECT_EQ(save_folder::ClaimSaveFolder(dir_, &why), Claim::kOwned);
}

// Whatever is planted under the lock file's name is neither followed nor
// waited on.
TEST_F(SaveFolder, ALockFileThatIsNotAPlainFileIsRefusedAtOnce) {
  Put(At("victim"), "keep");
  struct Case {
    const char* what;
    std::string folder;
    void (*plant)(const std::string& lock);
  };
  const Case cases[] = {
      {"a link", dir_ + "/link", [](const std::string& lock) { ASSERT_EQ(symlink("../victim", lock.c_str()), 0); }},
      {"a pipe", dir_ + "/pipe", [](const std::string& lock) { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); }},
      {"a folder", dir_ + "/folder", [](const std::string& lock) { ASSERT_EQ(mkdir(lock.c_str(), 0700), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(mkdir(c.folder.c_str(), 0700), 0);
    c.plant(c.folder + "/" + save_folder::kLockFileName);
    std::string why;
    EXPECT_EQ(ClaimFromChild(c.folder), Claim::kFailed);
    EXPECT_EQ(save_folder::ClaimSaveFolder(c.folder, &why), Claim::kFailed);
    EXPECT_NE(why.find(save_folder::kLockFileName), std::string::npos) << why;
  }
  EXPECT_EQ(Slurp(At("victim")), "keep");
}

TEST_F(SaveFolder, TheTakenMessageNamesTheFolder) {
  const std::string text = save_folder::FolderTakenMessage("/home/player/saves");
  EXPECT_NE(text.find("/home/player/saves"), std::string::npos) << text;
  EXPECT_NE(text.find("already running"), std::string::npos) << text;
}

// Two writers replacing one file over and over while a reader watches: the
// reader only ever sees one writer's whole file. (With one temporary name
// for all, a writer removed the other's temporary file and renamed an empty
// one over the save.)
TEST_F(SaveFolder, WritersRacingOnOneFileNeverLeaveAPartOfOne) {
  // On a memory file system where there is one: each write is flushed.
  std::string folder = "/dev/shm";
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || access(folder.c_str(), W_OK) != 0) folder = dir_;
  char pattern[] = "orbelle-race-XXXXXX";
  const std::string race = folder + "/" + pattern;
  std::vector<char> name(race.begin(), race.end());
  name.push_back('\0');
  ASSERT_NE(mkdtemp(name.data()), nullptr);
  const std::string raceDir = name.data();
  const std::string file = raceDir + "/SAVE.SYS";
  const std::string a(122, 'a'), b(122, 'b');
  ASSERT_EQ(save_folder::ReplaceFile(file, a.data(), a.size()), WriteResult::kWritten);

  constexpr int kWrites = 3000;
  std::vector<pid_t> writers;
  for (const std::string* bytes : {&a, &b}) {
    const pid_t pid = fork();
    if (pid == 0) {
      for (int i = 0; i < kWrites; ++i)
        if (save_folder::ReplaceFile(file, bytes->data(), bytes->size()) != WriteResult::kWritten) _exit(1);
      _exit(0);
    }
    writers.push_back(pid);
  }
  int reads = 0, bad = 0, writersLeft = 2;
  std::string lastBad;
  while (writersLeft > 0) {
    for (pid_t& w : writers) {
      int status = 0;
      if (w > 0 && waitpid(w, &status, WNOHANG) == w) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer's write failed";
        w = 0;
        --writersLeft;
      }
    }
    const std::string seen = Slurp(file);
    ++reads;
    if (seen != a && seen != b) {
      ++bad;
      lastBad = seen;
    }
  }
  EXPECT_EQ(bad, 0) << "of " << reads << " reads, e.g. " << lastBad.size() << " bytes";
  // Nothing left behind but the file.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(raceDir)) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"SAVE.SYS"});
  kittest::RemoveTree(raceDir);
}

// A file someone left under a temporary file's name, a link above all, is
// never written through nor removed: the new file takes a name of its own.
TEST_F(SaveFolder, ReplacingNeverTouchesAFilePlantedBesideIt) {
  Put(At("victim"), "keep");
  Put(At("SAVE.SYS"), "old");
  for (const char* planted : {"SAVE.SYS.tmp", "SAVE.SYS.tmp-1", "SAVE.SYS.tmp-0-0"}) {
    ASSERT_EQ(symlink("victim", At(planted).c_str()), 0);
  }
  const pid_t pid = getpid();
  for (int i = 0; i < 64; ++i) {  // every name a writer numbering its files by its process would try
    ASSERT_EQ(symlink("victim", At("SAVE.SYS.tmp-" + std::to_string(pid) + "-" + std::to_string(i)).c_str()), 0);
  }
  ASSERT_EQ(save_folder::ReplaceFile(At("SAVE.SYS"), "new", 3), WriteResult::kWritten);
  EXPECT_EQ(Slurp(At("SAVE.SYS")), "new");
  EXPECT_EQ(Slurp(At("victim")), "keep");
  EXPECT_TRUE(IsLink(At("SAVE.SYS.tmp")));
}

// Temporary files of saves killed part-way are removed once a copy holds the
// folder (no other copy can be writing one then); nothing else is touched.
TEST_F(SaveFolder, TemporariesLeftByKilledSavesGoWhenTheFolderIsTaken) {
  for (const char* left : {"SAVE.SYS.tmp-123-4", "SAVE.SYS.tmp-0a1b2c3d4e5f6a7b", "SAVE.SYS.bak.tmp-99-0"})
    Put(At(left), "half");
  for (const char* kept : {"SAVE.SYS", "SAVE.SYS.bak", "SAVE.SYS.tmpfile", "window.ini.tmp-1-1", "other.tmp-1"})
    Put(At(kept), "keep");
  const pid_t holder = HolderOf(dir_);
  ASSERT_GT(holder, 0);
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"SAVE.SYS", "SAVE.SYS.bak", "SAVE.SYS.lock", "SAVE.SYS.tmpfile",
                                            "other.tmp-1", "window.ini.tmp-1-1"}));
}

// The lock file deleted while a copy plays (by hand, by a cleaning tool) lets
// no second copy in: the folder itself is held too.
TEST_F(SaveFolder, ADeletedLockFileLetsNoSecondCopyIn) {
  const pid_t holder = HolderOf(dir_);
  ASSERT_GT(holder, 0);
  ASSERT_EQ(unlink(At("SAVE.SYS.lock").c_str()), 0);
  EXPECT_EQ(ClaimFromChild(dir_), Claim::kTaken);
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(ClaimFromChild(dir_), Claim::kOwned);  // free again once it ended
}

// The links of a file are followed or replaced as asked.
TEST_F(SaveFolder, ALinkIsWrittenThroughOnlyWhenAskedTo) {
  Put(At("target"), "old");
  ASSERT_EQ(symlink("target", At("through").c_str()), 0);
  ASSERT_EQ(symlink("target", At("replaced").c_str()), 0);
  ASSERT_EQ(save_folder::ReplaceFile(At("through"), "one", 3), WriteResult::kWritten);
  EXPECT_TRUE(IsLink(At("through")));
  EXPECT_EQ(Slurp(At("target")), "one");
  ASSERT_EQ(save_folder::ReplaceFile(At("replaced"), "two", 3, nullptr, /*followLinks=*/false), WriteResult::kWritten);
  EXPECT_FALSE(IsLink(At("replaced")));
  EXPECT_EQ(Slurp(At("replaced")), "two");
  EXPECT_EQ(Slurp(At("target")), "one");
}

// Reading a small file costs what the file should hold, whatever is under
// its name: a pipe is not waited on, a device or a huge file is not read
// to its end.
TEST_F(SaveFolder, ReadingASmallFileNeverBlocksNorReadsOnAndOn) {
  Put(At("good"), "12345");
  Put(At("long"), std::string(1 << 20, 'x'));
  ASSERT_EQ(mkfifo(At("pipe").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", At("zero").c_str()), 0);
  ASSERT_EQ(symlink("good", At("linked").c_str()), 0);
  ASSERT_EQ(mkdir(At("folder").c_str(), 0700), 0);
  struct Case {
    const char* name;
    bool followLinks;
    ReadResult result;
    std::string bytes;
  };
  const Case cases[] = {
      {"good", true, ReadResult::kRead, "12345"},
      {"long", true, ReadResult::kRead, std::string(9, 'x')},  // maxBytes + 1: too long, told at once
      {"missing", true, ReadResult::kMissing, ""},
      {"pipe", true, ReadResult::kUnreadable, ""},
      {"zero", true, ReadResult::kUnreadable, ""},
      {"folder", true, ReadResult::kUnreadable, ""},
      {"linked", true, ReadResult::kRead, "12345"},
      {"linked", false, ReadResult::kUnreadable, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.followLinks ? "" : " (links not followed)"));
    std::string bytes = "before";
    EXPECT_EQ(save_folder::ReadSmallFile(At(c.name), 8, &bytes, c.followLinks), c.result);
    EXPECT_EQ(bytes, c.bytes);
  }
}

}  // namespace
