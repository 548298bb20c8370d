// Hostile and unusual files where the game looks for its data: each one fails
// like a missing file, in bounded time and memory, and never blocks.
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstddef>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kit_probe.h"
#include "platform/archive/archive.h"
#include "platform/archive/format.h"
#include "platform/archive/reader.h"
#include "platform/archive/writer.h"
#include "platform/picture_decode.h"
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

// A plain (unkeyed) archive holding one file, BG/NAME.
std::vector<uint8_t> PlainArchiveOfOne(const std::string& name, std::vector<uint8_t> contents) {
  ArchiveNode root, bg, file;
  root.directory = bg.directory = true;
  bg.name = "BG";
  file.name = name;
  file.contents = std::move(contents);
  bg.children.push_back(file);
  root.children.push_back(bg);
  std::vector<uint8_t> image;
  std::string error;
  ArchiveWriteOptions options;
  options.plain = true;
  EXPECT_TRUE(ArchiveWrite(root, options, &image, &error)) << error;
  return image;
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
  std::vector<uint8_t> image = PlainArchiveOfOne("big.bin", contents);
  ASSERT_FALSE(image.empty());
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

// Effects and music: a WAV whose conversion for the mixer would be huge, an
// effect file or archive entry far larger than any effect, and anything but
// MP3 under the music's name fail as a missing file, in bounded time and
// memory, before any decoder sees them.
TEST_F(HostileFiles, SoundsFailBeforeTheyCostMoreThanTheGame) {
  Wav("KUVA/SE/good.wav", 2205);
  Wav("KUVA/SE/one_hertz.wav", 3000, 1);  // 3 KB once became 1.16 GB at its first play
  Write("KUVA/SE/huge.wav", {'R', 'I', 'F', 'F'});
  ASSERT_EQ(truncate((dataDir + "/KUVA/SE/huge.wav").c_str(), off_t(2200) << 20), 0);  // sparse
  Write("KUVA/BGM/midi.mp3", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96});
  Write("KUVA/BGM/wave.mp3", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
  Write("KUVA/BGM/tagged.mp3", {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0});
  Write("KUVA/BGM/frame.mp3", {0xFF, 0xFB, 0x90, 0x64, 0, 0, 0, 0});
  struct Case {
    const char* path;
    bool music;
    const char* result;  // "loaded" or "missing"
  };
  const Case cases[] = {
      {"KUVA\\SE\\good.wav", false, "loaded"},       {"KUVA\\SE\\one_hertz.wav", false, "missing"},
      {"KUVA\\SE\\huge.wav", false, "missing"},       {"KUVA\\BGM\\midi.mp3", true, "missing"},
      {"KUVA\\BGM\\wave.mp3", true, "missing"},       {"KUVA\\BGM\\tagged.mp3", true, "loaded"},
      {"KUVA\\BGM\\frame.mp3", true, "loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const ChildResult r = RunInChild([&](std::string& report) {
      headless::ClearTrace();
      const bool loaded = c.music ? StartMusic(c.path, 3) == 0 : LoadSound(c.path, 3, -1) > 0;
      report = loaded ? "loaded" : Missing(c.path) ? "missing" : "failed untraced";
    });
    ASSERT_TRUE(r.finished) << "ended by signal " << r.signal << " after " << r.seconds << " s";
    EXPECT_EQ(r.report, c.result);
    EXPECT_LT(r.peakGrowthKb, kMemoryBoundKb);
  }

  // 48 MB of silence packs into an archive entry of a few hundred KB: it is
  // refused by its stored size, never decoded.
  std::vector<uint8_t> silence(48u << 20, 0);
  std::memcpy(silence.data(), "RIFF", 4);
  ArchiveNode root, se, file;
  root.directory = se.directory = true;
  se.name = "SE";
  file.name = "packed.wav";
  file.contents = std::move(silence);
  se.children.push_back(std::move(file));
  root.children.push_back(std::move(se));
  std::vector<uint8_t> image;
  std::string error;
  ArchiveWriteOptions options;
  options.key = ORBELLE_ARCHIVE_KEY;
  ASSERT_TRUE(ArchiveWrite(root, options, &image, &error)) << error;
  ASSERT_LT(image.size(), 8u << 20);
  Write("KUVA.PSF", image);
  ArchiveCloseAll();
  const ChildResult r = RunInChild([](std::string& report) {
    headless::ClearTrace();
    report = LoadSound("KUVA\\SE\\packed.wav", 3, -1) > 0 ? "loaded" : Missing("KUVA\\SE\\packed.wav") ? "missing" : "?";
  });
  ASSERT_TRUE(r.finished) << "ended by signal " << r.signal;
  EXPECT_EQ(r.report, "missing");
  EXPECT_LT(r.peakGrowthKb, kMemoryBoundKb);
}

// ---- PNG files whose data claims far more than their pixels ------------------

void Put32Big(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift : {24, 16, 8, 0}) out.push_back(uint8_t(v >> shift));
}

void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  Put32Big(png, uint32_t(data.size()));
  const size_t typeAt = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  Put32Big(png, uint32_t(crc32(0, png.data() + typeAt, uInt(png.size() - typeAt))));
}

// The zlib stream of `bytes` (whole, or left without its end).
std::vector<uint8_t> Deflated(const std::vector<uint8_t>& bytes, bool finished = true) {
  z_stream z{};
  deflateInit(&z, 9);
  std::vector<uint8_t> out(deflateBound(&z, uLong(bytes.size())) + 64);
  z.next_in = const_cast<Bytef*>(bytes.data());
  z.avail_in = uInt(bytes.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  deflate(&z, finished ? Z_FINISH : Z_FULL_FLUSH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A 1 by 1 picture: its one row, then `after` bytes of zeros in the same
// compressed stream, which never ends (`after` costs a file a thousand times
// smaller); and `texts` zTXt chunks each holding `textBytes` compressed zeros.
std::vector<uint8_t> OnePixelPng(size_t after, int texts, size_t textBytes) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Chunk(png, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0});
  if (texts > 0) {
    std::vector<uint8_t> text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    const std::vector<uint8_t> packed = Deflated(std::vector<uint8_t>(textBytes, 'z'));
    text.insert(text.end(), packed.begin(), packed.end());
    for (int i = 0; i < texts; ++i) Chunk(png, "zTXt", text);
  }
  std::vector<uint8_t> idat = Deflated({0, 0x12, 0x34, 0x56, 0xFF}, after == 0);
  if (after > 0) {
    // One megabyte of zeros compressed on its own, repeated: the stream goes
    // on inflating the same run.
    const std::vector<uint8_t> megabyte = Deflated(std::vector<uint8_t>(1 << 20, 0), false);
    for (size_t done = 0; done < after; done += 1 << 20) {
      // each repeat without the two-byte zlib header of its own stream
      idat.insert(idat.end(), megabyte.begin() + 2, megabyte.end());
    }
  }
  for (size_t at = 0; at < idat.size(); at += 1 << 16)
    Chunk(png, "IDAT", std::vector<uint8_t>(idat.begin() + at, idat.begin() + std::min(idat.size(), at + (1 << 16))));
  Chunk(png, "IEND", {});
  return png;
}

// Every picture costs what its pixels and its file cost: nothing after the
// last row is inflated (once: all of it, up to gigabytes, then the picture
// failed at the stream's missing end), and text chunks are passed over
// unread (once: each inflated and kept, megabytes apiece).
TEST_F(HostileFiles, APngCostsItsPixelsNotWhatItsDataClaims) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"control.png", OnePixelPng(0, 0, 0)},
      {"after_last_row.png", OnePixelPng(size_t(256) << 20, 0, 0)},
      {"texts.png", OnePixelPng(0, 30, 7u << 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(std::string("KUVA/") + c.name, c.bytes);
    ASSERT_LT(c.bytes.size(), 1u << 20);
    const ChildResult r = LoadInChild((std::string("KUVA\\") + c.name).c_str());
    ASSERT_TRUE(r.finished) << "ended by signal " << r.signal << " after " << r.seconds << " s";
    EXPECT_EQ(r.report, "1x1");
    EXPECT_LT(r.peakGrowthKb, kMemoryBoundKb);

    kit::DecodedPicture picture;
    const bool decoded = kit::DecodePicture(c.bytes.data(), c.bytes.size(), 0x00FF00, &picture);
    EXPECT_TRUE(decoded);
    if (!decoded) continue;
    EXPECT_EQ(picture.warnings, "") << "nothing past the row is even looked at";
    EXPECT_EQ(picture.plain[0], 0xFF123456u);
  }
}

// ---- archives and plain files --------------------------------------------------

// A table block that claims more than its entries could fill, or more than
// any archive holds, is refused before it is read: once a sparse file of a
// few kilobytes on disk claiming a 2 GB table cost 33 s and 2 GB.
TEST_F(HostileFiles, AnArchiveTableLargerThanItsEntriesIsRefusedUnread) {
  const std::vector<uint8_t> good = PlainArchiveOfOne("a.txt", {'a'});
  ASSERT_FALSE(good.empty());
  const uint32_t tableStart = archive::Get32(good.data() + archive::kHeaderNameTableStart);

  struct Case {
    const char* what;
    uint64_t fileSize;   // the file made this long (sparse) when larger
    uint32_t tableSize;  // 0: as written
    bool opens;
  };
  const Case cases[] = {
      {"as written", 0, 0, true},
      {"a megabyte more than its two entries fill", good.size() + (1 << 20), uint32_t(good.size() - tableStart + (1 << 20)), false},
      {"two gigabytes over a sparse file", uint64_t(2) << 30, uint32_t((uint64_t(2) << 30) - tableStart), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArchiveCloseAll();
    std::vector<uint8_t> bytes = good;
    if (c.tableSize) archive::Put32(bytes.data() + archive::kHeaderTableSize, c.tableSize);
    Write("KUVA.PSF", bytes);
    if (c.fileSize > bytes.size()) {
      ASSERT_EQ(truncate((dataDir + "/KUVA.PSF").c_str(), off_t(c.fileSize)), 0);
    }
    const ChildResult r = RunInChild([&](std::string& report) {
      ArchiveImage image;
      report = ArchiveImageOpen(&image, (dataDir + "/KUVA.PSF").c_str(), nullptr) ? "opens" : "refused";
      ArchiveImageClose(&image);
    });
    ASSERT_TRUE(r.finished) << "ended by signal " << r.signal;
    EXPECT_EQ(r.report, c.opens ? "opens" : "refused");
    EXPECT_LT(r.peakGrowthKb, kMemoryBoundKb);
  }
}

// From now on this process's lseek calls fail (with ESPIPE), nothing else
// changes. False when the system takes no such filter.
bool RefuseSeeks() {
  sock_filter program[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_lseek, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ESPIPE),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// The read system calls of this process so far.
long ReadCalls() {
  FILE* f = fopen("/proc/self/io", "r");
  if (!f) return -1;
  char line[128];
  long n = -1;
  while (fgets(line, sizeof line, f))
    if (sscanf(line, "syscr: %ld", &n) == 1) break;
  fclose(f);
  return n;
}

// A plain data file read a byte at a time (as event texts are) is read from
// the disk in blocks and never sought in: once each byte cost a seek and a
// read, and a 20 MB text froze the event's start for 35 s. The child reads
// with every seek refused by the system (a seccomp filter), so a single seek
// shows as a byte read wrong.
TEST_F(HostileFiles, APlainFileReadByteByByteIsReadInBlocks) {
  if (ReadCalls() < 0) GTEST_SKIP() << "no /proc/self/io here";
  constexpr int kBytes = 1 << 20;
  std::vector<uint8_t> text(kBytes);
  for (int i = 0; i < kBytes; ++i) text[i] = uint8_t('a' + i % 26);
  Write("TOLE/long.txt", text);
  const ChildResult r = RunInChild([&](std::string& report) {
    const int f = OpenDataFile("TOLE\\long.txt");
    if (f == 0) return;
    if (!RefuseSeeks()) {
      report = "no seccomp";
      return;
    }
    const long before = ReadCalls();
    int wrong = 0;
    for (int i = 0; i < kBytes; ++i) wrong += ReadDataByte(f) != text[i];
    report = "wrong " + std::to_string(wrong) + " reads " + std::to_string(ReadCalls() - before);
  });
  ASSERT_TRUE(r.finished) << "ended by signal " << r.signal;
  if (r.report == "no seccomp") GTEST_SKIP() << "no seccomp filter here";
  long wrong = -1, reads = -1;
  ASSERT_EQ(sscanf(r.report.c_str(), "wrong %ld reads %ld", &wrong, &reads), 2) << r.report;
  EXPECT_EQ(wrong, 0) << "a byte read after a seek the system refused";
  EXPECT_LT(reads, kBytes / 512) << reads << " reads for " << kBytes << " bytes";

  // Seeking back and on still reads what is there.
  const int f = OpenDataFile("TOLE\\long.txt");
  ASSERT_NE(f, 0);
  EXPECT_EQ(ReadDataByte(f), 'a');
  EXPECT_EQ(SeekDataFile(f, 5, SEEK_FROM_START), 5);
  EXPECT_EQ(ReadDataByte(f), 'f');
  EXPECT_EQ(ReadDataByte(f), 'g');
  EXPECT_EQ(SeekDataFile(f, -1, SEEK_FROM_END), kBytes - 1);
  EXPECT_EQ(ReadDataByte(f), text[kBytes - 1]);
  EXPECT_EQ(ReadDataByte(f), 255) << "past the end";
  EXPECT_EQ(SeekDataFile(f, 0, SEEK_FROM_START), 0);
  EXPECT_EQ(ReadDataByte(f), 'a');
  CloseDataFile(f);
}

// What the kit prints on stderr (its own lines and the decoders' warnings)
// obeys the log switch, which the game turns off.
TEST_F(HostileFiles, StderrStaysQuietWhileTheLogIsOff) {
  Write("KUVA/warns.png", Fixture("warns.png"));
  for (const bool logOn : {true, false}) {
    SCOPED_TRACE(logOn ? "log on" : "log off");
    const ChildResult r = RunInChild([&](std::string& report) {
      SetKitLogEnabled(logOn ? 1 : 0);
      headless::ClearTrace();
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
      // Nothing but the one line that names the first data file that
      // failed (the 513th open), which is said whatever the log switch.
      EXPECT_EQ(printed.find("libpng"), std::string::npos) << printed;
      EXPECT_EQ(printed.find("too many data files"), std::string::npos) << printed;
      EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
      EXPECT_NE(printed.find("the data file KUVA\\warns.png (below "), std::string::npos) << printed;
    }
  }
}

}  // namespace
