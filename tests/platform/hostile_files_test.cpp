// Hostile and unusual files where the game looks for its data: each one fails
// like a missing file, in bounded time and memory, and never blocks.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/archive/archive.h"
#include "platform/archive/format.h"
#include "platform/archive/reader.h"
#include "platform/archive/writer.h"
#include "support/child_run.h"
#include "support/kit_fixture.h"

namespace {

using kittest::ChildResult;
using kittest::RunInChild;

// Far above what a refused file may cost; the faults cost a gigabyte or more.
constexpr long kMemoryBoundKb = 64 * 1024;

std::vector<uint8_t> Fixture(const std::string& name) {
  std::vector<uint8_t> bytes;
  FILE* f = fopen((std::string(ORBELLE_SOURCE_DIR) + "/tests/fixtures/pictures/" + name).c_str(), "rb");
  EXPECT_NE(f, nullptr) << name;
  if (!f) return bytes;
  for (int c; (c = fgetc(f)) != EOF;) bytes.push_back(uint8_t(c));
  fclose(f);
  return bytes;
}

bool Missing(const char* path) {
  for (const auto& e : headless::Trace())
    if (e.kind == kit::TraceKind::Missing && e.path == path) return true;
  return false;
}

class HostileFiles : public kittest::HeadlessKit {
 protected:
  void SetUp() override {
    HeadlessKit::SetUp();
    SetArchiveExtension("PSF");
    SetArchiveKey(ORBELLE_ARCHIVE_KEY);
    SetArchiveEnabled(1);
  }

  // Loads `path` as a picture in a child process; its size as "WxH", or
  // "missing" when the load failed and was traced as a missing file.
  ChildResult LoadInChild(const char* path) {
    return RunInChild([&](std::string& report) {
      headless::ClearTrace();
      const int image = LoadImage(path, 0);
      int w = 0, h = 0;
      if (image > 0 && GetImageSize(image, &w, &h) == 0)
        report = std::to_string(w) + "x" + std::to_string(h);
      else
        report = Missing(path) ? "missing" : "failed untraced";
    });
  }
};

// Every picture is checked before it is decoded. Each hostile one fails as a
// missing file would, with the same picture served from a plain folder and
// from inside an archive.
TEST_F(HostileFiles, PicturesFailInBoundedTimeAndMemory) {
  struct Case {
    const char* fixture;
    const char* loads;  // "WxH" or "missing"
  };
  const Case cases[] = {
      {"good.png", "2x2"},
      {"good.bmp", "2x2"},
      {"chunk_past_end.png", "missing"},  // the decoder once looped on it for good
      {"no_end.png", "missing"},
      {"huge_size.png", "missing"},       // 20000 by 20000: seconds and over a gigabyte
      {"huge_size.bmp", "missing"},
  };
  for (const bool inArchive : {false, true}) {
    ArchiveNode pictures;
    pictures.directory = true;
    for (const Case& c : cases) {
      ArchiveNode file;
      file.name = c.fixture;
      file.contents = Fixture(c.fixture);
      if (inArchive)
        pictures.children.push_back(file);
      else
        Write(std::string("KUVA/") + c.fixture, file.contents);
    }
    if (inArchive) {
      ArchiveCloseAll();
      std::vector<uint8_t> image;
      std::string error;
      ArchiveWriteOptions options;
      options.key = ORBELLE_ARCHIVE_KEY;
      ASSERT_TRUE(ArchiveWrite(pictures, options, &image, &error)) << error;
      Write("KUVA.PSF", image);
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.fixture) + (inArchive ? " in an archive" : " in a folder"));
      const std::string path = std::string("KUVA\\") + c.fixture;
      const ChildResult r = LoadInChild(path.c_str());
      ASSERT_TRUE(r.finished) << "ended by signal " << r.signal << " after " << r.seconds << " s";
      EXPECT_EQ(r.report, c.loads);
      EXPECT_LT(r.peakGrowthKb, kMemoryBoundKb);
    }
  }

  // A picture file of 3 GB (sparse: a PNG signature and nothing else) is not
  // even read.
  ArchiveCloseAll();
  ASSERT_EQ(unlink((dataDir + "/KUVA.PSF").c_str()), 0);
  const std::string huge = dataDir + "/KUVA/huge_file.png";
  Write("KUVA/huge_file.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
  ASSERT_EQ(truncate(huge.c_str(), off_t(3) << 30), 0);
  const ChildResult r = LoadInChild("KUVA\\huge_file.png");
  ASSERT_TRUE(r.finished) << "ended by signal " << r.signal;
  EXPECT_EQ(r.report, "missing");
  EXPECT_LT(r.peakGrowthKb, kMemoryBoundKb);
}

// A pipe, a folder or a device where a data file or an archive belongs is
// passed over as missing at once; nothing waits for a writer that never comes.
TEST_F(HostileFiles, SpecialFilesInTheDataFolderAreMissing) {
  Write("TOLE/PINPON/keep.txt", {'p', 'l', 'a', 'i', 'n'});
  ASSERT_EQ(mkfifo((dataDir + "/TOLE.PSF").c_str(), 0666), 0);  // no archive then: plain files
  ASSERT_EQ(mkdir((dataDir + "/KUVA").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((dataDir + "/KUVA/pipe.png").c_str(), 0666), 0);
  ASSERT_EQ(mkdir((dataDir + "/KUVA/folder.wav").c_str(), 0755), 0);
  ASSERT_EQ(symlink("/dev/zero", (dataDir + "/KUVA/device.txt").c_str()), 0);
  struct Case {
    const char* path;
    int size;  // -1: missing
  };
  const Case cases[] = {
      {"KUVA\\pipe.png", -1},
      {"KUVA\\folder.wav", -1},
      {"KUVA\\device.txt", -1},
      {"TOLE\\PINPON\\keep.txt", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const ChildResult r = RunInChild([&](std::string& report) {
      const int f = OpenDataFile(c.path);
      report = std::to_string(f ? DataFileSize(f) : -1);
      if (f) CloseDataFile(f);
    }, {.seconds = 10});
    ASSERT_TRUE(r.finished) << "ended by signal " << r.signal;
    EXPECT_EQ(r.report, std::to_string(c.size));
  }
}

// An entry whose block claims far more than its stream can make is refused
// before the output is allocated: no zero-filling of the claimed size.
TEST_F(HostileFiles, AnEntryClaimingAHugeDecodedSizeCostsNothing) {
  // Bytes that compress a little (a long run at the end) but not much, so the
  // packed block stays large and may claim up to kMaxExpansion times more.
  std::vector<uint8_t> contents(300000);
  uint32_t x = 12345;
  for (size_t i = 0; i < 200000; ++i) {
    x = x * 1103515245u + 12345u;
    contents[i] = uint8_t(x >> 24);
  }
  ArchiveNode root, bg, big;
  root.directory = bg.directory = true;
  bg.name = "BG";
  big.name = "big.bin";
  big.contents = contents;
  bg.children.push_back(big);
  root.children.push_back(bg);
  std::vector<uint8_t> image;
  std::string error;
  ArchiveWriteOptions options;
  options.plain = true;
  ASSERT_TRUE(ArchiveWrite(root, options, &image, &error)) << error;
  Write("KUVA.PSF", image);

  ArchiveImage archive;
  ASSERT_TRUE(ArchiveImageOpen(&archive, (dataDir + "/KUVA.PSF").c_str(), nullptr));
  ArchiveEntryInfo info{};
  ArchiveWalk(archive, [&](const std::string& path, const ArchiveEntryInfo& e) {
    if (path == "BG\\big.bin") info = e;
    return true;
  });
  ASSERT_TRUE(info.compressed);
  const uint64_t claim =
      std::min<uint64_t>(uint64_t(info.packedSize - archive::kBlockHeaderSize) * archive::kMaxExpansion, 0xFFFFFF00u);
  ASSERT_GT(claim, 256u << 20);
  const size_t entry = archive.tableStart + archive.entryTable + info.entryOffset + archive::kEntryDataSize;
  const size_t block = archive.dataStart + info.dataOffset;
  ArchiveImageClose(&archive);
  for (size_t at : {entry, block}) archive::Put32(image.data() + at, uint32_t(claim));
  Write("KUVA.PSF", image);
  ArchiveCloseAll();

  const ChildResult r = RunInChild([](std::string& report) {
    const int f = OpenDataFile("KUVA\\BG\\big.bin");
    report = f ? "opened" : "missing";
    if (f) CloseDataFile(f);
  });
  ASSERT_TRUE(r.finished) << "ended by signal " << r.signal;
  EXPECT_EQ(r.report, "missing");
  EXPECT_LT(r.peakGrowthKb, kMemoryBoundKb);
}

// What the kit prints on stderr (its own lines and the decoders' warnings)
// obeys the log switch, which the game turns off.
TEST_F(HostileFiles, StderrStaysQuietWhileTheLogIsOff) {
  Write("KUVA/warns.png", Fixture("warns.png"));
  for (const bool logOn : {true, false}) {
    SCOPED_TRACE(logOn ? "log on" : "log off");
    const ChildResult r = RunInChild([&](std::string& report) {
      SetKitLogEnabled(logOn ? 1 : 0);
      FILE* captured = tmpfile();
      const int saved = dup(2);
      fflush(stderr);
      dup2(fileno(captured), 2);
      const int image = LoadImage("KUVA\\warns.png", 0);
      DrawImage(0, 0, image, 0);  // decoded by its first draw at the latest
      for (int i = 0; i <= 512; ++i) OpenDataFile("KUVA\\warns.png");  // one more than may be open
      fflush(stderr);
      dup2(saved, 2);
      report = image > 0 ? "loaded\n" : "failed\n";
      rewind(captured);
      for (int c; (c = fgetc(captured)) != EOF;) report.push_back(char(c));
    });
    ASSERT_TRUE(r.finished);
    const std::string printed = r.report.substr(r.report.find('\n') + 1);
    EXPECT_EQ(r.report.substr(0, 7), "loaded\n");
    if (logOn) {
      EXPECT_NE(printed.find("libpng warning"), std::string::npos) << printed;
      EXPECT_NE(printed.find("too many data files"), std::string::npos) << printed;
    } else {
      EXPECT_EQ(printed, "");
    }
  }
}

}  // namespace
