// Files that arrive piece by piece while the game reads them, as the page
// streams the archives and the face in the browser. Here a file starts as
// zeros of its whole size, and the hook writes the bytes asked for just
// before they are read: the game must read exactly what the whole files
// hold, so every read has asked for its bytes first and nothing (no stdio
// buffer) reads further ahead than it asked.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/archive/arriving.h"
#include "platform/archive/reader.h"
#include "platform/kit_probe.h"
#include "support/kit_fixture.h"

namespace {

using kittest::HeadlessKit;

// One file arriving: where it is read from, and what it will hold.
struct Arriving {
  std::string path;
  std::vector<uint8_t> bytes;
  dev_t device = 0;
  ino_t inode = 0;
  uint64_t asked = 0;  // bytes asked for, overlaps counted again
};
std::vector<Arriving>& Files() {
  static std::vector<Arriving> files;
  return files;
}

std::vector<uint8_t> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The file `path` as zeros, its bytes to come from `from`.
const Arriving& StartArriving(const std::string& path, const std::string& from) {
  Arriving a;
  a.path = path;
  a.bytes = ReadWhole(from);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(ftruncate(fd, off_t(a.bytes.size())), 0);
  struct stat st{};
  fstat(fd, &st);
  close(fd);
  a.device = st.st_dev;
  a.inode = st.st_ino;
  Files().push_back(std::move(a));
  return Files().back();
}

// The hook: the bytes asked for written into the file, then read.
void BringBytes(int fd, uint64_t offset, size_t size) {
  struct stat st{};
  if (fstat(fd, &st) != 0) return;
  for (Arriving& a : Files()) {
    if (a.device != st.st_dev || a.inode != st.st_ino || offset >= a.bytes.size()) continue;
    const size_t n = std::min<uint64_t>(size, a.bytes.size() - offset);
    a.asked += n;
    const int out = open(a.path.c_str(), O_WRONLY);
    ASSERT_EQ(pwrite(out, a.bytes.data() + offset, n, off_t(offset)), ssize_t(n));
    close(out);
  }
}

class ArrivingFiles : public HeadlessKit {
 protected:
  void SetUp() override {
    startKit = false;
    HeadlessKit::SetUp();
    Files().clear();
    arriving::SetHook(BringBytes);
  }
  void TearDown() override {
    arriving::SetHook(nullptr);
    Files().clear();
    HeadlessKit::TearDown();
  }
};

TEST_F(ArrivingFiles, AnArchiveReadsAsTheWholeFileWhileItArrives) {
  const std::string whole = std::string(ORBELLE_DATA_DIR) + "/KUVA.PSF";
  const Arriving& a = StartArriving(dataDir + "/KUVA.PSF", whole);
  ArchiveImage real, late;
  arriving::SetHook(nullptr);
  ASSERT_TRUE(ArchiveImageOpen(&real, whole.c_str(), ORBELLE_ARCHIVE_KEY));
  arriving::SetHook(BringBytes);
  ASSERT_TRUE(ArchiveImageOpen(&late, a.path.c_str(), ORBELLE_ARCHIVE_KEY));
  int files = 0;
  ASSERT_TRUE(ArchiveWalk(real, [&](const std::string& path, const ArchiveEntryInfo& info) {
    if (info.IsDirectory()) return true;
    std::vector<uint8_t> expected, got;
    EXPECT_TRUE(ArchiveReadContents(real, info, &expected)) << path;
    EXPECT_TRUE(ArchiveReadContents(late, info, &got)) << path;
    EXPECT_TRUE(got == expected) << path;
    return ++files < 400;
  }));
  EXPECT_GT(files, 100);
  EXPECT_GT(a.asked, 0u);
  ArchiveImageClose(&real);
  ArchiveImageClose(&late);
}

TEST_F(ArrivingFiles, TextIsDrawnAsWithTheWholeFaceWhileTheFaceArrives) {
  const std::string whole = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
  const char kText[] = "\x82\xa0\x83\x5c\x95\x5c\x8e\xa6 HP 9";  // "あソ表示 HP 9"
  auto draw = [&](const std::string& face) {
    KitEnd();
    headless::UseFaces(face, "");
    EXPECT_EQ(KitInit(), 0);
    ClearScreen();
    const uint32_t body = MakeColor(30, 60, 255), edge = MakeColor(255, 255, 255);
    DrawText(20, 100, kText, body, CreateFont(16, 1, 2, 1), edge);
    DrawText(20, 200, kText, body, CreateFont(28, 1, 3, 3), edge);
    return headless::GrabFrame();
  };
  arriving::SetHook(nullptr);
  const std::vector<uint32_t> expected = draw(whole);
  arriving::SetHook(BringBytes);
  const Arriving& a = StartArriving(dataDir + "/face.ttf", whole);
  EXPECT_TRUE(draw(a.path) == expected);
  // Asked for piece by piece, not whole.
  EXPECT_GT(a.asked, 0u);
  EXPECT_LT(a.asked, a.bytes.size() / 2);
  KitEnd();
  headless::UseFaces("", "");
}

}  // namespace
