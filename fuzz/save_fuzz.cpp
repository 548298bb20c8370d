// The input is SAVE.SYS as the game finds it at start-up. Whatever it holds,
// loading leaves every field in its range and a file the next start reads
// back as it was written.
// fuzz-library: orbelle_shell
// fuzz-seeds: tests/fixtures/saves
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kit_probe.h"
#include "save/save_data.h"

namespace {

// A scratch working directory, on a memory file system where there is one:
// every damaged input rewrites the file, flushed to the disk. (The run's
// corpus folders must then be given as absolute paths.)
void EnterWorkDir() {
  static bool done = false;
  if (done) return;
  done = true;
  char shm[] = "/dev/shm/orbelle-save-fuzz-XXXXXX";
  char tmp[] = "/tmp/orbelle-save-fuzz-XXXXXX";
  const char* dir = mkdtemp(shm);
  if (!dir) dir = mkdtemp(tmp);
  if (!dir || chdir(dir) != 0) abort();
  kit::UseHeadlessDevice(true);
}

// The record's fields as the file holds them (the checksum left out).
bool SameFields(const SaveRecord& a, const SaveRecord& b) {
  uint8_t x[kSaveFileSize], y[kSaveFileSize];
  EncodeSave(a, x);
  EncodeSave(b, y);
  return memcmp(x + 4, y + 4, kSaveFileSize - 4) == 0;
}

bool InRange(const SaveRecord& s) {
  SaveRecord copy = s;
  KeepInRange(copy);
  return SameFields(copy, s);
}

// The backup and the copies of damaged files the last input left: each
// input starts from SAVE.SYS alone (without a backup a damaged file is
// reset, which is what the checks below rely on).
void RemoveAllButTheFile() {
  DIR* d = opendir(".");
  if (!d) abort();
  while (dirent* e = readdir(d)) {
    if (std::strncmp(e->d_name, "SAVE.SYS.", 9) == 0 && std::strcmp(e->d_name, "SAVE.SYS.lock") != 0)
      unlink(e->d_name);
  }
  closedir(d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterWorkDir();
  // The message boxes of the last run would look like a leak to the fuzzer.
  headless::ClearTrace();
  RemoveAllButTheFile();
  FILE* f = fopen(kSaveFileName, "wb");
  if (!f) abort();
  if (size) fwrite(data, 1, size, f);
  fclose(f);

  SaveData = SaveRecord{};
  const bool good = LoadSave();
  if (!InRange(SaveData)) abort();
  if (good && size != kSaveFileSize) abort();

  // What is on disk now reads back as the same record.
  const SaveRecord loaded = SaveData;
  if (!WriteSave(SaveData, 3)) abort();
  SaveData = SaveRecord{};
  if (!LoadSave()) abort();
  if (!SameFields(loaded, SaveData)) abort();
  headless::ClearTrace();
  return 0;
}
