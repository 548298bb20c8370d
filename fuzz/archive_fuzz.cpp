// The input is an archive file lying where KUVA.PSF belongs. It is opened,
// looked up through data paths of every shape and walked, and every entry it
// lists is read. Nothing may crash, read outside a buffer or allocate more
// than the file could hold.
//
// Unencrypted inputs open through the second fixed key, so the fuzzer works
// on plain bytes.
// fuzz-library: orbelle_kit
// fuzz-seeds: tests/fixtures/archives
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/archive/archive.h"
#include "platform/archive/reader.h"

namespace {

// On a memory file system where there is one: the archive is written anew
// for every input.
const std::string& WorkDir() {
  static const std::string dir = [] {
    char shm[] = "/dev/shm/orbelle-archive-fuzz-XXXXXX";
    char tmp[] = "/tmp/orbelle-archive-fuzz-XXXXXX";
    const char* made = mkdtemp(shm);
    if (!made) made = mkdtemp(tmp);
    if (!made) abort();
    return std::string(made);
  }();
  return dir;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) abort();
  while (size) {
    const ssize_t n = write(fd, data, size);
    if (n <= 0) abort();
    data += n;
    size -= size_t(n);
  }
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string archivePath = WorkDir() + "/KUVA.PSF";
  WriteFile(archivePath, data, size);

  ArchiveCloseAll();
  ArchiveSetRoot(WorkDir().c_str());
  ArchiveSetExtension("PSF");
  ArchiveSetKey(ORBELLE_ARCHIVE_KEY);
  ArchiveSetEnabled(1);
  std::vector<uint8_t> contents;
  for (const char* path : {"KUVA\\BG\\a.txt", "kuva/bg/RAW.BIN", "KUVA\\SE\\b.txt", "KUVA\\x",
                           "KUVA\\\\BG\\a.txt", "KUVA\\BG\\..\\..\\KUVA\\SE\\b.txt", "KUVA\\A\\B\\C\\D\\E",
                           "KUVA\\\x83\x5C\\\x95\x5C.txt"}) {
    ArchiveOpenEntry(path, &contents);
  }

  ArchiveImage image;
  if (ArchiveImageOpen(&image, archivePath.c_str(), ORBELLE_ARCHIVE_KEY)) {
    int budget = 64;  // entries read per input
    ArchiveWalk(image, [&](const std::string& inner, const ArchiveEntryInfo& info) {
      if (!info.IsDirectory()) ArchiveReadContents(image, info, &contents);
      ArchiveOpenEntry(("KUVA\\" + inner).c_str(), &contents);
      return --budget > 0;
    });
    ArchiveImageClose(&image);
  }
  return 0;
}
