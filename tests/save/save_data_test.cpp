#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <sstream>

#include "support/child_run.h"
#include "ui/shell_test_env.h"

using shelltest::Exists;
using shelltest::ReadFile;
using shelltest::WriteFile;

namespace {

// A record with a different value in every field, and the file it must give,
// written out byte by byte.
SaveRecord SampleRecord() {
  SaveRecord s{};
  s.reservedFlag = 0x7E;
  s.bgmOff = 1;
  s.seOff = 0;
  s.keyBinding[0] = 0x10;
  s.keyBinding[1] = 0x20;
  s.keyBinding[2] = 0x1000;
  s.keyBinding[3] = 0x2000;
  s.slotUsed[0] = 1;
  s.slotUsed[1] = 0;
  s.slotUsed[2] = 1;
  s.progress[0] = 7;
  s.progress[1] = 0;
  s.progress[2] = 2;
  s.difficulty[0] = 3;
  s.difficulty[1] = 1;
  s.difficulty[2] = 0;
  s.savedAt[0] = DateTime{2025, 12, 31, 23, 59, 58};
  s.savedAt[1] = DateTime{2026, 1, 2, 3, 4, 5};
  s.savedAt[2] = DateTime{1999, 6, 7, 8, 9, 10};
  return s;
}

// Sum of the fields above, by hand: 0x7E + 1 + 0x10 + 0x20 + 0x1000 + 0x2000
// + (1 + 1) + (7 + 2) + (3 + 1) + (2025+12+31+23+59+58) + (2026+1+2+3+4+5)
// + (1999+6+7+8+9+10).
constexpr int32_t kSampleChecksum = 0x7E + 1 + 0x10 + 0x20 + 0x1000 + 0x2000 + 2 + 9 + 4 +
                                    2208 + 2041 + 2039;

const std::vector<uint8_t> kSampleFile = [] {
  std::vector<uint8_t> b;
  auto i32 = [&](uint32_t v) { shelltest::Put32(b, v); };
  i32(kSampleChecksum);                          // 0
  b.push_back(0x7E);                             // 4 reservedFlag
  b.push_back(1);                                // 5 bgmOff
  b.push_back(0);                                // 6 seOff
  i32(0x10); i32(0x20); i32(0x1000); i32(0x2000);  // 7, 11, 15, 19
  b.push_back(1); i32(7); i32(3);                // 23 slot 0
  for (uint32_t v : {2025, 12, 31, 23, 59, 58}) i32(v);
  b.push_back(0); i32(0); i32(1);                // 56 slot 1
  for (uint32_t v : {2026, 1, 2, 3, 4, 5}) i32(v);
  b.push_back(1); i32(2); i32(0);                // 89 slot 2
  for (uint32_t v : {1999, 6, 7, 8, 9, 10}) i32(v);
  return b;
}();

class SaveTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    StartKit();
    headless::ClearTrace();
  }
};

TEST_F(SaveTest, FileLayoutAndChecksumMatchAHandWrittenFile) {
  ASSERT_EQ(kSampleFile.size(), 122u);
  SaveRecord s = SampleRecord();
  EXPECT_EQ(SaveChecksum(s), kSampleChecksum);
  ASSERT_TRUE(WriteSave(s, 3));
  const std::vector<uint8_t> file = ReadFile("SAVE.SYS");
  ASSERT_EQ(file.size(), 122u);
  for (size_t i = 0; i < file.size(); ++i) EXPECT_EQ(file[i], kSampleFile[i]) << "offset " << i;
  EXPECT_FALSE(Exists("SAVE.SYS.tmp"));

  // And back: every field comes in from the same offsets.
  SaveData = SaveRecord{};
  EXPECT_TRUE(LoadSave());
  const SaveRecord expected = SampleRecord();
  uint8_t a[122], b[122];
  EncodeSave(SaveData, a);
  EncodeSave(expected, b);
  EXPECT_EQ(0, memcmp(a + 4, b + 4, 118));
  EXPECT_EQ(SaveData.checksum, kSampleChecksum);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SaveTest, ChecksumWrapsAround) {
  SaveRecord s{};
  s.keyBinding[0] = INT32_MAX;
  s.keyBinding[1] = 2;
  EXPECT_EQ(SaveChecksum(s), INT32_MIN + 1);
}

TEST_F(SaveTest, MissingFileIsCreatedSilentlyWithDefaults) {
  EXPECT_TRUE(LoadSave());
  EXPECT_TRUE(Boxes().empty());
  const std::vector<uint8_t> file = ReadFile("SAVE.SYS");
  ASSERT_EQ(file.size(), 122u);
  EXPECT_EQ(SaveData.keyBinding[0], 16);
  EXPECT_EQ(SaveData.keyBinding[1], 32);
  EXPECT_EQ(SaveData.keyBinding[2], 64);
  EXPECT_EQ(SaveData.keyBinding[3], 4096);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(SaveData.slotUsed[i], 0);
    EXPECT_EQ(SaveData.progress[i], 0);
    EXPECT_EQ(SaveData.difficulty[i], 1);
    EXPECT_EQ(SaveData.savedAt[i].year, 2026);
    EXPECT_EQ(SaveData.savedAt[i].second, 7);
  }
  EXPECT_EQ(SaveData.checksum, SaveChecksum(SaveData));
}

// Damaged files: everything back to defaults, the file rewritten, one message.
TEST_F(SaveTest, DamagedFilesAreReset) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> dateByte = kSampleFile;
  dateByte[89 + 9 + 20] ^= 1;  // slot 2's second
  std::vector<uint8_t> checksumByte = kSampleFile;
  checksumByte[3] ^= 0x80;
  std::vector<uint8_t> longer = kSampleFile;
  longer.push_back(0);
  std::vector<uint8_t> shorter(kSampleFile.begin(), kSampleFile.end() - 1);
  const Case cases[] = {
      {"one date byte changed", dateByte},
      {"checksum changed", checksumByte},
      {"one byte too long", longer},
      {"one byte short", shorter},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("SAVE.SYS", c.bytes);
    unlink("SAVE.SYS.bak");  // no backup: the reset (the previous case's reset wrote one)
    headless::ClearTrace();
    SaveData = SampleRecord();
    EXPECT_FALSE(LoadSave());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Save Fileが壊れています"});
    EXPECT_EQ(SaveData.slotUsed[0], 0);
    EXPECT_EQ(SaveData.progress[0], 0);
    EXPECT_EQ(SaveData.bgmOff, 0);
    EXPECT_EQ(SaveData.savedAt[2].year, 2026);
    const std::vector<uint8_t> file = ReadFile("SAVE.SYS");
    ASSERT_EQ(file.size(), 122u);
    SaveRecord reread{};
    DecodeSave(file.data(), reread);
    EXPECT_EQ(reread.checksum, SaveChecksum(reread));
  }
}

// No damaged file is lost: it is kept beside SAVE.SYS under its dated name,
// byte for byte (twice in one second: a second name); each save is copied to
// SAVE.SYS.bak, and a whole backup takes a damaged file's place at start with
// the game's own message.
TEST_F(SaveTest, ADamagedFileIsKeptAndTheBackupTakesItsPlace) {
  SaveRecord s = SampleRecord();
  ASSERT_TRUE(WriteSave(s, kSettingsOnly));
  const std::vector<uint8_t> written = ReadFile("SAVE.SYS");
  ASSERT_EQ(written.size(), 122u);
  EXPECT_EQ(ReadFile("SAVE.SYS.bak"), written);  // each save is copied

  std::vector<uint8_t> damaged = written;
  damaged[24] ^= 1;  // slot 0's progress: the checksum no longer adds up
  const std::vector<uint8_t> truncated(written.begin(), written.begin() + 60);
  int n = 0;
  for (const std::vector<uint8_t>& bad : {damaged, truncated}) {
    SCOPED_TRACE(n);
    WriteFile("SAVE.SYS", bad);
    headless::ClearTrace();
    SaveData = SaveRecord{};
    EXPECT_TRUE(LoadSave());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Save Fileが壊れていたため、バックアップから復元しました"});
    EXPECT_EQ(ReadFile("SAVE.SYS"), written);  // the backup's very bytes
    EXPECT_EQ(SaveData.progress[0], 7);
    EXPECT_EQ(SaveData.keyBinding[3], 0x2000);
    const std::string kept = std::string("SAVE.SYS.damaged-20260304-050607") + (n == 0 ? "" : "-2");
    EXPECT_EQ(ReadFile(kept), bad) << kept;
    ++n;
  }
}

TEST_F(SaveTest, WithoutAWholeBackupADamagedFileIsResetAndEveryFileKept) {
  std::vector<uint8_t> damaged = kSampleFile;
  damaged[0] ^= 1;
  struct Case {
    const char* what;
    std::vector<uint8_t> backup;  // empty: none
  };
  const Case cases[] = {{"no backup", {}}, {"a damaged backup", damaged}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = dir + "/case" + std::to_string(n++);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    WriteFile("SAVE.SYS", damaged);
    if (!c.backup.empty()) WriteFile("SAVE.SYS.bak", c.backup);
    headless::ClearTrace();
    EXPECT_FALSE(LoadSave());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Save Fileが壊れています"});
    EXPECT_EQ(SaveData.slotUsed[0], 0);
    EXPECT_EQ(ReadFile("SAVE.SYS.damaged-20260304-050607"), damaged);
    if (!c.backup.empty()) {
      EXPECT_EQ(ReadFile("SAVE.SYS.bak.damaged-20260304-050607"), c.backup);
    }
    // The defaults written, and copied to the backup.
    EXPECT_EQ(ReadFile("SAVE.SYS").size(), 122u);
    EXPECT_EQ(ReadFile("SAVE.SYS.bak"), ReadFile("SAVE.SYS"));
  }
  ASSERT_EQ(chdir(dir.c_str()), 0);
}

TEST_F(SaveTest, SlotArgumentDecidesTheStamp) {
  const SaveRecord before = SampleRecord();
  SaveRecord s = before;
  ASSERT_TRUE(WriteSave(s, 3));  // settings: no slot stamped
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.savedAt[i].year, before.savedAt[i].year);

  ASSERT_TRUE(WriteSave(s, 1));
  EXPECT_EQ(s.savedAt[0].year, 2025);
  EXPECT_EQ(s.savedAt[2].year, 1999);
  const DateTime stamp = s.savedAt[1];
  EXPECT_EQ(stamp.year, 2026);
  EXPECT_EQ(stamp.month, 3);
  EXPECT_EQ(stamp.day, 4);
  EXPECT_EQ(stamp.hour, 5);
  EXPECT_EQ(stamp.minute, 6);
  EXPECT_EQ(stamp.second, 7);
  SaveRecord onDisk{};
  DecodeSave(ReadFile("SAVE.SYS").data(), onDisk);
  EXPECT_EQ(onDisk.savedAt[1].day, 4);
  EXPECT_EQ(onDisk.checksum, SaveChecksum(onDisk));
  EXPECT_TRUE(Boxes().empty());

  // Out of range: a message, nothing written, nothing stamped.
  const std::vector<uint8_t> file = ReadFile("SAVE.SYS");
  for (int32_t slot : {4, -1}) {
    headless::ClearTrace();
    SaveRecord t = SampleRecord();
    EXPECT_FALSE(WriteSave(t, slot));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Save Num Over"});
    EXPECT_EQ(ReadFile("SAVE.SYS"), file);
  }
}

// A write that cannot start leaves the previous file whole and says so (the
// other file-system conditions are in FileSystemConditions below).
rlimit openFiles;  // restored after each case of FailedWriteKeepsThePreviousFile

TEST_F(SaveTest, FailedWriteKeepsThePreviousFile) {
  SaveRecord s = SampleRecord();
  ASSERT_TRUE(WriteSave(s, 3));
  const std::vector<uint8_t> good = ReadFile("SAVE.SYS");

  struct Case {
    const char* what;
    void (*block)();
  };
  const Case cases[] = {
      // no file can be opened: the write cannot even make its temporary file
      {"cannot create the file", [] {
         const int lowestFree = dup(0);
         close(lowestFree);
         const rlimit none{rlim_t(lowestFree), openFiles.rlim_max};
         ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &openFiles), 0);
    c.block();
    headless::ClearTrace();
    s.progress[0] = 5;
    const bool wrote = WriteSave(s, 0);
    setrlimit(RLIMIT_NOFILE, &openFiles);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Auto Saveに失敗しました"});
    EXPECT_EQ(ReadFile("SAVE.SYS"), good);
  }
  // The next save tries again and succeeds.
  EXPECT_TRUE(WriteSave(s, 0));
  EXPECT_EQ(ReadFile("SAVE.SYS")[24], 5);
}

TEST_F(SaveTest, InitSaveThatCannotWriteKeepsDefaultsInMemory) {
  // Files may be made but nothing written into them (a full disk).
  rlimit fileSize;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &fileSize), 0);
  const rlimit none{0, fileSize.rlim_max};
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  SaveData = SampleRecord();
  const bool loaded = LoadSave();  // missing file: a first start
  setrlimit(RLIMIT_FSIZE, &fileSize);
  signal(SIGXFSZ, previous);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Auto Saveに失敗しました"});
  EXPECT_EQ(SaveData.keyBinding[3], 4096);
  EXPECT_EQ(SaveData.slotUsed[0], 0);
  EXPECT_FALSE(Exists("SAVE.SYS"));
}

TEST_F(SaveTest, SlotAccessorsUseTheCurrentSlot) {
  SaveData = SampleRecord();
  currentSlot = 2;
  SetProgress(6);
  SetDifficulty(2);
  EXPECT_EQ(GetProgress(2, SaveData), 6);
  EXPECT_EQ(GetDifficulty(), 2);
  EXPECT_EQ(SaveData.savedAt[2].year, 2026);
  EXPECT_EQ(SaveData.savedAt[0].year, 2025);
  SaveRecord onDisk{};
  DecodeSave(ReadFile("SAVE.SYS").data(), onDisk);
  EXPECT_EQ(onDisk.progress[2], 6);
  EXPECT_EQ(onDisk.difficulty[2], 2);

  currentSlot = 0;
  ResetSlot();
  EXPECT_EQ(SaveData.slotUsed[0], 0);
  EXPECT_EQ(SaveData.progress[0], 0);
  EXPECT_EQ(SaveData.difficulty[0], 1);
  EXPECT_EQ(SaveData.savedAt[0].year, 2026);
  EXPECT_EQ(SaveData.progress[2], 6);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SaveTest, SlotIndexOutOfRangeChangesNothing) {
  SaveData = SampleRecord();
  const SaveRecord before = SaveData;
  for (int32_t slot : {3, -1}) {
    currentSlot = slot;
    headless::ClearTrace();
    EXPECT_EQ(GetProgress(slot, SaveData), 0);
    EXPECT_EQ(GetDifficulty(), 0);
    SetProgress(1);
    SetDifficulty(1);
    ResetSlot();
    EXPECT_EQ(Boxes().size(), 5u);
    for (const std::string& box : Boxes()) EXPECT_EQ(box, "Save Num Over");
    uint8_t now[122], then[122];
    EncodeSave(SaveData, now);
    EncodeSave(before, then);
    EXPECT_EQ(memcmp(now, then, 122), 0);
  }
  EXPECT_FALSE(Exists("SAVE.SYS"));
}

TEST_F(SaveTest, ToggleBgmFlipsTheSwitchAndWritesSettingsOnly) {
  SaveData = SampleRecord();  // bgmOff 1
  ToggleBgm();
  EXPECT_EQ(SaveData.bgmOff, 0);
  EXPECT_EQ(headless::MusicVolume(), 128);
  SaveRecord onDisk{};
  DecodeSave(ReadFile("SAVE.SYS").data(), onDisk);
  EXPECT_EQ(onDisk.bgmOff, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(onDisk.savedAt[i].year, SampleRecord().savedAt[i].year);
  SaveData.bgmOff = 7;  // anything but 1 counts as on
  ToggleBgm();
  EXPECT_EQ(SaveData.bgmOff, 1);
  EXPECT_EQ(headless::MusicVolume(), 0);
}

// ---- file-system conditions -------------------------------------------------

// What a save or a load did in the child process that ran it.
struct Done {
  bool finished = false;
  bool returned = false;
  std::vector<std::string> boxes;
};

// Runs `act` in a child process inside `folder` (the game ignores SIGXFSZ at
// start-up, so the child does too) and reads back what it returned and the
// message boxes it showed.
Done RunSaveStep(const std::string& folder, const std::function<bool()>& act, const kittest::ChildLimits& limits) {
  const kittest::ChildResult r = kittest::RunInChild(
      [&](std::string& report) {
        signal(SIGXFSZ, SIG_IGN);
        if (chdir(folder.c_str()) != 0) return;
        headless::ClearTrace();
        report = act() ? "1" : "0";
        for (const auto& e : headless::Trace())
          if (e.kind == kit::TraceKind::MessageBox) report += "\n" + e.path;
      },
      limits);
  Done d;
  d.finished = r.finished;
  std::istringstream in(r.report);
  std::string line;
  if (std::getline(in, line)) d.returned = line == "1";
  while (std::getline(in, line)) d.boxes.push_back(line);
  return d;
}

bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

class SaveFileSystemTest : public SaveTest {
 protected:
  // A folder of its own for one case, holding the good sample file.
  std::string CaseFolder(const std::string& name) {
    const std::string folder = dir + "/" + name;
    EXPECT_EQ(mkdir(folder.c_str(), 0755), 0);
    WriteFile(folder + "/SAVE.SYS", kSampleFile);
    return folder;
  }
};

// Each condition of the disk around SAVE.SYS, with a save of slot 0 (progress
// 5 where the file holds 7): whether it is written, and where; what is kept;
// the message.
TEST_F(SaveFileSystemTest, EachConditionWritesOrKeepsTheRightBytes) {
  const std::vector<std::string> failed = {"Auto Saveに失敗しました"};
  struct Case {
    const char* what;
    std::function<void(const std::string& folder)> prepare;
    kittest::ChildLimits limits;
    bool written;                 // else the failure message and the old bytes
    const char* file;             // where the bytes land (or stay)
    std::function<void(const std::string& folder)> check;
  };
  const Case cases[] = {
      {"a plain file", [](const std::string&) {}, {}, true, "SAVE.SYS", nullptr},
      {"a read-only file", [](const std::string& f) { chmod((f + "/SAVE.SYS").c_str(), 0444); }, {}, false,
       "SAVE.SYS", [](const std::string& f) { EXPECT_EQ(ModeOf(f + "/SAVE.SYS") & 0777, 0444u); }},
      {"a link to the file in another folder",
       [](const std::string& f) {
         ASSERT_EQ(mkdir((f + "/real").c_str(), 0755), 0);
         ASSERT_EQ(rename((f + "/SAVE.SYS").c_str(), (f + "/real/SAVE.SYS").c_str()), 0);
         ASSERT_EQ(symlink("real/SAVE.SYS", (f + "/SAVE.SYS").c_str()), 0);
       },
       {}, true, "real/SAVE.SYS",
       [](const std::string& f) {
         EXPECT_TRUE(IsLink(f + "/SAVE.SYS"));
         EXPECT_FALSE(Exists(f + "/real/SAVE.SYS.tmp"));
       }},
      {"a link planted as the temporary file",
       [](const std::string& f) {
         WriteFile(f + "/victim", {'k', 'e', 'e', 'p'});
         ASSERT_EQ(symlink("victim", (f + "/SAVE.SYS.tmp").c_str()), 0);
       },
       {}, true, "SAVE.SYS",
       [](const std::string& f) { EXPECT_EQ(ReadFile(f + "/victim"), (std::vector<uint8_t>{'k', 'e', 'e', 'p'})); }},
      {"a folder the player cannot write", [](const std::string& f) { chmod(f.c_str(), 0555); },
       {.asPlayer = true}, true, "SAVE.SYS", [](const std::string& f) { chmod(f.c_str(), 0755); }},
      {"a file-size limit below the file", [](const std::string&) {}, {.fileSize = 64}, false, "SAVE.SYS",
       nullptr},
      {"a folder under the file's name",
       [](const std::string& f) {
         unlink((f + "/SAVE.SYS").c_str());
         ASSERT_EQ(mkdir((f + "/SAVE.SYS").c_str(), 0755), 0);
       },
       {}, false, nullptr, [](const std::string& f) { EXPECT_TRUE(S_ISDIR(ModeOf(f + "/SAVE.SYS"))); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = CaseFolder("case" + std::to_string(n++));
    if (c.limits.asPlayer) kittest::GiveToPlayer(dir);
    c.prepare(folder);
    const Done d = RunSaveStep(folder, [] {
      SaveRecord s = SampleRecord();
      s.progress[0] = 5;
      return WriteSave(s, 0);
    }, c.limits);
    ASSERT_TRUE(d.finished);
    EXPECT_EQ(d.returned, c.written);
    EXPECT_EQ(d.boxes, c.written ? std::vector<std::string>{} : failed);
    if (c.file) {
      const std::vector<uint8_t> bytes = ReadFile(folder + "/" + c.file);
      ASSERT_EQ(bytes.size(), 122u);
      EXPECT_EQ(bytes[24], c.written ? 5 : 7);
    }
    EXPECT_FALSE(Exists(folder + "/SAVE.SYS.tmp") && !IsLink(folder + "/SAVE.SYS.tmp"));
    if (c.check) c.check(folder);
  }
}

// A SAVE.SYS that is there but cannot be read is no first start: it is kept
// for the whole run, the run plays on defaults, and each save says it failed.
TEST_F(SaveFileSystemTest, AFileThatCannotBeReadIsKeptForTheWholeRun) {
  struct Case {
    const char* what;
    std::function<void(const std::string& folder)> prepare;
    kittest::ChildLimits limits;
  };
  const Case cases[] = {
      {"no read permission", [](const std::string& f) { chmod((f + "/SAVE.SYS").c_str(), 0200); },
       {.asPlayer = true}},
      {"a pipe",
       [](const std::string& f) {
         unlink((f + "/SAVE.SYS").c_str());
         ASSERT_EQ(mkfifo((f + "/SAVE.SYS").c_str(), 0666), 0);
       },
       {}},
      {"a folder",
       [](const std::string& f) {
         unlink((f + "/SAVE.SYS").c_str());
         ASSERT_EQ(mkdir((f + "/SAVE.SYS").c_str(), 0755), 0);
       },
       {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = CaseFolder("load" + std::to_string(n++));
    if (c.limits.asPlayer) kittest::GiveToPlayer(dir);
    c.prepare(folder);
    const mode_t mode = ModeOf(folder + "/SAVE.SYS");
    const Done d = RunSaveStep(folder, [] {
      SaveData = SampleRecord();
      const bool loaded = LoadSave();
      const bool defaults = SaveData.slotUsed[0] == 0 && SaveData.progress[0] == 0 && SaveData.bgmOff == 0;
      SaveData.progress[1] = 3;
      const bool saved = WriteSave(SaveData, 1);
      return loaded && defaults && !saved;
    }, c.limits);
    ASSERT_TRUE(d.finished);
    EXPECT_TRUE(d.returned);
    EXPECT_EQ(d.boxes, std::vector<std::string>(2, "Auto Saveに失敗しました"));
    EXPECT_EQ(ModeOf(folder + "/SAVE.SYS"), mode);
    if (S_ISREG(mode)) {
      EXPECT_EQ(ReadFile(folder + "/SAVE.SYS"), kSampleFile);
    }
  }
}

// A file with a right checksum whose fields are out of range loads with every
// field brought into range; the slots are kept.
TEST_F(SaveTest, FieldsOutOfRangeAreBroughtIntoRange) {
  WriteFile("SAVE.SYS", ReadFile(std::string(ORBELLE_SOURCE_DIR) + "/tests/fixtures/saves/out_of_range.sys"));
  EXPECT_TRUE(LoadSave());
  EXPECT_TRUE(Boxes().empty());
  const SaveRecord& s = SaveData;
  EXPECT_EQ(s.reservedFlag, 9);  // kept as read
  EXPECT_EQ(s.bgmOff, 0);
  EXPECT_EQ(s.seOff, 0);
  EXPECT_EQ(std::vector<int32_t>(s.keyBinding, s.keyBinding + 4), (std::vector<int32_t>{16, 32, 64, 4096}));
  EXPECT_EQ(std::vector<int>(s.slotUsed, s.slotUsed + 3), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(std::vector<int32_t>(s.progress, s.progress + 3), (std::vector<int32_t>{0, 7, 7}));
  EXPECT_EQ(std::vector<int32_t>(s.difficulty, s.difficulty + 3), (std::vector<int32_t>{0, 3, 3}));
  const auto date = [](const DateTime& t) {
    return std::vector<int32_t>{t.year, t.month, t.day, t.hour, t.minute, t.second};
  };
  EXPECT_EQ(date(s.savedAt[0]), (std::vector<int32_t>{0, 1, 1, 0, 0, 0}));
  EXPECT_EQ(date(s.savedAt[1]), (std::vector<int32_t>{9999, 12, 31, 23, 59, 59}));
  EXPECT_EQ(date(s.savedAt[2]), (std::vector<int32_t>{0, 12, 5, 5, 5, 5}));

  // A good file comes in unchanged.
  const std::vector<uint8_t> good =
      ReadFile(std::string(ORBELLE_SOURCE_DIR) + "/tests/fixtures/saves/good.sys");
  WriteFile("SAVE.SYS", good);
  EXPECT_TRUE(LoadSave());
  uint8_t bytes[122];
  EncodeSave(SaveData, bytes);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 122), good);

  // The setters keep to the same ranges.
  currentSlot = 1;
  SetDifficulty(-1);
  SetProgress(INT32_MAX);
  EXPECT_EQ(GetDifficulty(), 0);
  EXPECT_EQ(GetProgress(1, SaveData), 7);
}

}  // namespace
