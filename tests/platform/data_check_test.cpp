// What the game and the runner look at before the first frame: the data set
// (each archive or folder, and the files the first screens need) and the
// face. Each damaged form is named with the file, the place and what is
// wrong, instead of a black or text-less window.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/data_check.h"
#include "platform/text.h"
#include "platform/launch.h"
#include "support/kit_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The files the first screens need, as the game lists them (a few of them).
const std::vector<std::string> kNeeded = {"KUVA\\window\\crsl_yubi.png", "KUVA\\SE\\se05.wav",
                                          "TOLE\\PINPON\\event_1.txt"};

class DataCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = kittest::MakeTempDir();
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { kittest::RemoveTree(dir_); }
  // A data folder holding copies of the build's archives, `change` applied.
  std::string DataWith(const std::string& name, const std::function<void(const std::string&)>& change) {
    const std::string root = dir_ + "/" + name;
    fs::create_directories(root);
    for (const char* archive : {"KUVA.PSF", "TOLE.PSF"})
      fs::copy_file(fs::path(ORBELLE_DATA_DIR) / archive, fs::path(root) / archive);
    change(root);
    return root;
  }
  std::string dir_;
};

TEST_F(DataCheck, EachDamagedFormIsNamedWithWhatIsWrong) {
  struct Case {
    const char* what;
    std::function<void(const std::string& root)> change;
    const char* problem;  // "" for none
  };
  const auto cut = [](const std::string& path, uintmax_t size) { fs::resize_file(path, size); };
  const Case cases[] = {
      {"the build's data", [](const std::string&) {}, ""},
      {"KUVA.PSF missing", [](const std::string& r) { fs::remove(r + "/KUVA.PSF"); },
       "neither KUVA.PSF nor a KUVA folder is there"},
      {"KUVA.PSF random bytes",
       [](const std::string& r) {
         std::string noise(1 << 20, '\0');
         uint32_t x = 7;
         for (char& c : noise) c = char((x = x * 1103515245u + 12345u) >> 24);
         Put(r + "/KUVA.PSF", noise);
       },
       "KUVA.PSF is not a data archive of this game"},
      {"TOLE.PSF empty", [&](const std::string& r) { cut(r + "/TOLE.PSF", 0); }, "TOLE.PSF is empty (0 bytes)"},
      {"KUVA.PSF cut to its header", [&](const std::string& r) { cut(r + "/KUVA.PSF", 10); },
       "KUVA.PSF is truncated: 10 bytes"},
      {"KUVA.PSF cut in half",
       [&](const std::string& r) { cut(r + "/KUVA.PSF", fs::file_size(r + "/KUVA.PSF") / 2); },
       "KUVA.PSF is truncated"},
      {"a plain KUVA folder lacking the files",
       [](const std::string& r) {
         fs::remove(r + "/KUVA.PSF");
         fs::create_directories(r + "/kuva/SE");
         Put(r + "/kuva/SE/se05.wav", "");
       },
       "kuva lacks KUVA/window/crsl_yubi.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string root = DataWith(std::string("case") + std::to_string(&c - cases), c.change);
    const data_check::Report r = data_check::CheckDataSet(root, ORBELLE_ARCHIVE_KEY, kNeeded);
    if (*c.problem == '\0') {
      EXPECT_TRUE(r.problems.empty()) << Joined(r.problems);
      continue;
    }
    ASSERT_FALSE(r.problems.empty());
    EXPECT_NE(r.problems.front().find(c.problem), std::string::npos) << Joined(r.problems);
    const std::string message = data_check::ProblemMessage(root, r);
    EXPECT_NE(message.find(root), std::string::npos) << message;
    EXPECT_NE(message.find(c.problem), std::string::npos) << message;
  }
  // The empty effect in the plain folder is named too.
  const data_check::Report r = data_check::CheckDataSet(dir_ + "/case6", ORBELLE_ARCHIVE_KEY, kNeeded);
  EXPECT_NE(Joined(r.problems).find("se05.wav is empty (0 bytes)"), std::string::npos) << Joined(r.problems);
}

// A damaged archive beside a whole folder of the same name is passed over, as
// the data files pass it over: a warning, no problem.
TEST_F(DataCheck, ADamagedArchiveBesideItsFolderIsAWarning) {
  const std::string root = DataWith("both", [](const std::string& r) {
    fs::resize_file(r + "/TOLE.PSF", 0);
    fs::copy(fs::path(ORBELLE_DATA_DIR) / "TOLE", fs::path(r) / "TOLE", fs::copy_options::recursive);
  });
  const data_check::Report r = data_check::CheckDataSet(root, ORBELLE_ARCHIVE_KEY, kNeeded);
  EXPECT_TRUE(r.problems.empty()) << Joined(r.problems);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.warnings[0].find("TOLE.PSF is empty (0 bytes); the folder"), std::string::npos) << r.warnings[0];
}

// The face: a plain file that opens as a face, with kana and sizes a text can
// be drawn with. A pipe is refused at once, never read.
TEST_F(DataCheck, OnlyAUsableFaceIsTaken) {
  std::vector<std::string> notes;
  const std::string system = kit::ChooseFace(&notes);
  if (system.empty()) GTEST_SKIP() << "no Japanese face installed";
  const std::string face = Slurp(system);
  ASSERT_GT(face.size(), 1000u);
  // The same face with its units per em (the 'head' table, offset 18) set to
  // 16: each glyph becomes dozens of times its size.
  std::string tiny = face;
  const auto be32 = [&](size_t at) {
    return uint32_t(uint8_t(tiny[at])) << 24 | uint32_t(uint8_t(tiny[at + 1])) << 16 |
           uint32_t(uint8_t(tiny[at + 2])) << 8 | uint32_t(uint8_t(tiny[at + 3]));
  };
  const size_t tables = (uint8_t(tiny[4]) << 8) | uint8_t(tiny[5]);
  bool patched = false;
  for (size_t i = 0; i < tables; ++i) {
    const size_t record = 12 + 16 * i;
    if (tiny.compare(record, 4, "head") != 0) continue;
    const size_t at = be32(record + 8) + 18;
    tiny[at] = 0;
    tiny[at + 1] = 16;
    patched = true;
  }
  ASSERT_TRUE(patched);
  Put(dir_ + "/tiny_em.ttf", tiny);
  Put(dir_ + "/empty.ttf", "");
  Put(dir_ + "/cut.ttf", face.substr(0, face.size() / 3));
  Put(dir_ + "/noise.ttf", std::string(4096, 'x'));
  ASSERT_EQ(mkfifo((dir_ + "/pipe.ttf").c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* why;  // "" when usable
  };
  const Case cases[] = {
      {system, ""},
      {dir_ + "/tiny_em.ttf", "has sizes no text can be drawn with"},
      {dir_ + "/empty.ttf", "is empty or cut short"},
      {dir_ + "/cut.ttf", "is damaged or not a font face"},
      {dir_ + "/noise.ttf", "is damaged or not a font face"},
      {dir_ + "/pipe.ttf", "is not a plain file"},
      {dir_ + "/none.ttf", "cannot be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string why;
    EXPECT_EQ(kit::FaceUsable(c.path, &why), *c.why == '\0');
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

// Started with stdout and stderr closed, the next file or socket must not
// take their numbers (the display's socket as fd 2 once froze the game).
TEST(StandardFiles, ClosedOnesAreOpenedOnDevNull) {
  const pid_t pid = fork();
  if (pid == 0) {
    close(1);
    close(2);
    launch::KeepStandardFiles();
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    _exit(s > 2 && fcntl(1, F_GETFD) != -1 && fcntl(2, F_GETFD) != -1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
