#include "save/save_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/kit.h"
#include "state/game_state.h"

SaveRecord SaveData;
const char* const kSaveFileName = "SAVE.SYS";
void (*onSaveWritten)(int32_t slot) = nullptr;

namespace {

// Set when a SAVE.SYS exists but could not be read at start-up: the slots in
// it are unknown to this run, so no save of this run may replace it.
bool keepFileAsFound = false;

DateTime Now() {
  KitDateTime t{};
  GetLocalDateTime(&t);
  return DateTime{t.year, t.month, t.day, t.hour, t.minute, t.second};
}

void Put32(uint8_t* p, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
}

int32_t Get32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}

constexpr size_t kSlotOffset = 23;
constexpr size_t kSlotSize = 33;

// A slot index outside 0..2 (negative ones included) is reported.
bool CheckSlot(int32_t slot) {
  if (static_cast<uint32_t>(slot) <= 2u) return true;
  ShowErrorBox("Save Num Over");
  return false;
}

// Where a save really goes: SAVE.SYS, or the end of its chain of links, so a
// linked save file is written through the link and stays a link. False for a
// chain that does not end.
bool ResolveSavePath(std::string* path) {
  *path = kSaveFileName;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(path->c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char target[4096];
    const ssize_t n = readlink(path->c_str(), target, sizeof target - 1);
    if (n <= 0) return false;
    target[n] = '\0';
    const size_t slash = path->find_last_of('/');
    if (target[0] == '/' || slash == std::string::npos) {
      *path = target;
    } else {
      *path = path->substr(0, slash + 1) + target;
    }
  }
  return false;
}

bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, bytes + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The folder a file lies in, flushed so a rename inside it is on the disk.
void SyncFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The fallback for a folder where no new file may be made: the bytes go
// straight into the existing file.
bool WriteInPlace(const std::string& path, const uint8_t* bytes, size_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && WriteAll(fd, bytes, size) &&
            ftruncate(fd, static_cast<off_t>(size)) == 0 && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  return ok;
}

// Writes SaveData-shaped `save` (checksum recomputed) as the whole file: into
// a new file beside it, flushed to the disk, then renamed over it, so a failed
// or interrupted write (full disk, size limit, power cut) leaves the previous
// file whole. An existing file that is not a plain file the player may write
// is kept, and the write fails.
bool WriteSaveFile(SaveRecord& save) {
  save.checksum = SaveChecksum(save);
  uint8_t bytes[kSaveFileSize];
  EncodeSave(save, bytes);
  if (keepFileAsFound) return false;

  std::string path;
  if (!ResolveSavePath(&path)) return false;
  mode_t mode = 0666;
  bool existed = false;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    existed = true;
    if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 ||
        faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
      return false;
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return false;
  }

  // Created afresh, never through a link someone left under this name.
  const std::string temp = path + ".tmp";
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = open(temp.c_str(), flags, mode);
  if (fd < 0 && errno == EEXIST && unlink(temp.c_str()) == 0) fd = open(temp.c_str(), flags, mode);
  if (fd < 0) {
    if (errno == EACCES || errno == EPERM) return WriteInPlace(path, bytes, sizeof bytes) && SyncSavedFiles() == 0;
    return false;
  }
  if (existed) fchmod(fd, mode);  // the same permissions as the file it replaces
  bool ok = WriteAll(fd, bytes, sizeof bytes) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  SyncFolderOf(path);
  return SyncSavedFiles() == 0;
}

void SetDefaults(SaveRecord& save) {
  const DateTime now = Now();
  save.checksum = 0;
  save.reservedFlag = 0;
  save.bgmOff = 0;
  save.seOff = 0;
  for (int i = 0; i < 4; ++i) save.keyBinding[i] = kDefaultKeyBinding[i];
  for (int i = 0; i < 3; ++i) {
    save.slotUsed[i] = 0;
    save.progress[i] = 0;
    save.difficulty[i] = 1;
    save.savedAt[i] = now;
  }
}

}  // namespace

void KeepInRange(SaveRecord& save) {
  if (save.bgmOff != 1) save.bgmOff = 0;
  if (save.seOff != 1) save.seOff = 0;
  for (int i = 0; i < 4; ++i) {
    const uint32_t mask = static_cast<uint32_t>(save.keyBinding[i]);
    const bool oneButton = mask >= 16 && mask <= (16u << 9) && (mask & (mask - 1)) == 0;
    if (!oneButton) save.keyBinding[i] = kDefaultKeyBinding[i];
  }
  for (int i = 0; i < 3; ++i) {
    if (save.slotUsed[i] != 0) save.slotUsed[i] = 1;
    save.progress[i] = std::clamp(save.progress[i], kMinProgress, kMaxProgress);
    save.difficulty[i] = std::clamp(save.difficulty[i], kMinDifficulty, kMaxDifficulty);
    DateTime& t = save.savedAt[i];
    t.year = std::clamp(t.year, 0, 9999);
    t.month = std::clamp(t.month, 1, 12);
    t.day = std::clamp(t.day, 1, 31);
    t.hour = std::clamp(t.hour, 0, 23);
    t.minute = std::clamp(t.minute, 0, 59);
    t.second = std::clamp(t.second, 0, 59);
  }
}

int32_t SaveChecksum(const SaveRecord& save) {
  uint32_t sum = save.reservedFlag + save.bgmOff + save.seOff;
  for (int32_t k : save.keyBinding) sum += static_cast<uint32_t>(k);
  for (int i = 0; i < 3; ++i) {
    const DateTime& t = save.savedAt[i];
    sum += save.slotUsed[i];
    sum += static_cast<uint32_t>(save.progress[i]) + static_cast<uint32_t>(save.difficulty[i]);
    sum += static_cast<uint32_t>(t.year) + static_cast<uint32_t>(t.month) +
           static_cast<uint32_t>(t.day) + static_cast<uint32_t>(t.hour) +
           static_cast<uint32_t>(t.minute) + static_cast<uint32_t>(t.second);
  }
  return static_cast<int32_t>(sum);
}

void EncodeSave(const SaveRecord& save, uint8_t out[kSaveFileSize]) {
  Put32(out, save.checksum);
  out[4] = save.reservedFlag;
  out[5] = save.bgmOff;
  out[6] = save.seOff;
  for (int i = 0; i < 4; ++i) Put32(out + 7 + 4 * i, save.keyBinding[i]);
  for (int i = 0; i < 3; ++i) {
    uint8_t* slot = out + kSlotOffset + kSlotSize * i;
    const DateTime& t = save.savedAt[i];
    slot[0] = save.slotUsed[i];
    Put32(slot + 1, save.progress[i]);
    Put32(slot + 5, save.difficulty[i]);
    const int32_t fields[6] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
    for (int k = 0; k < 6; ++k) Put32(slot + 9 + 4 * k, fields[k]);
  }
}

void DecodeSave(const uint8_t in[kSaveFileSize], SaveRecord& save) {
  save.checksum = Get32(in);
  save.reservedFlag = in[4];
  save.bgmOff = in[5];
  save.seOff = in[6];
  for (int i = 0; i < 4; ++i) save.keyBinding[i] = Get32(in + 7 + 4 * i);
  for (int i = 0; i < 3; ++i) {
    const uint8_t* slot = in + kSlotOffset + kSlotSize * i;
    save.slotUsed[i] = slot[0];
    save.progress[i] = Get32(slot + 1);
    save.difficulty[i] = Get32(slot + 5);
    DateTime& t = save.savedAt[i];
    t.year = Get32(slot + 9);
    t.month = Get32(slot + 13);
    t.day = Get32(slot + 17);
    t.hour = Get32(slot + 21);
    t.minute = Get32(slot + 25);
    t.second = Get32(slot + 29);
  }
}

void InitSave() {
  SetDefaults(SaveData);
  if (!WriteSaveFile(SaveData)) {
    ShowErrorBox("Auto Saveに失敗しました");
  } else if (onSaveWritten != nullptr) {
    onSaveWritten(-1);
  }
}

bool WriteSave(SaveRecord& save, int32_t slot) {
  if (static_cast<uint32_t>(slot) > static_cast<uint32_t>(kSettingsOnly)) {
    ShowErrorBox("Save Num Over");
    return false;
  }
  if (slot <= 2) save.savedAt[slot] = Now();
  if (!WriteSaveFile(save)) {
    ShowErrorBox("Auto Saveに失敗しました");
    return false;
  }
  if (onSaveWritten != nullptr) onSaveWritten(slot);
  return true;
}

bool LoadSave() {
  keepFileAsFound = false;
  // Without blocking: a pipe under the name must not stall the start.
  const int fd = open(kSaveFileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    InitSave();  // a first start
    return true;
  }
  // One byte more than the file should hold, to tell a long file from a good one.
  uint8_t bytes[kSaveFileSize + 1];
  ssize_t got = -1;
  struct stat st;
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    do {
      got = read(fd, bytes, sizeof bytes);
    } while (got < 0 && errno == EINTR);
  }
  if (fd >= 0) close(fd);
  if (got < 0) {
    // There but unreadable (no permission, not a plain file): the slots in it
    // may be whole, so it is left as it is and this run plays on defaults.
    SetDefaults(SaveData);
    keepFileAsFound = true;
    ShowErrorBox("Auto Saveに失敗しました");
    return true;
  }
  if (static_cast<size_t>(got) == kSaveFileSize) {
    SaveRecord read{};
    DecodeSave(bytes, read);
    if (read.checksum == SaveChecksum(read)) {
      KeepInRange(read);
      SaveData = read;
      return true;
    }
  }
  InitSave();  // every slot is lost
  ShowErrorBox("Save Fileが壊れています");
  return false;
}

int32_t GetProgress(int32_t slot, const SaveRecord& save) {
  if (!CheckSlot(slot)) return 0;
  return save.progress[slot];
}

void SetProgress(int32_t value) {
  if (!CheckSlot(currentSlot)) return;
  SaveData.progress[currentSlot] = std::clamp(value, kMinProgress, kMaxProgress);
  WriteSave(SaveData, currentSlot);
}

int32_t GetDifficulty() {
  if (!CheckSlot(currentSlot)) return 0;
  return SaveData.difficulty[currentSlot];
}

void SetDifficulty(int32_t value) {
  if (!CheckSlot(currentSlot)) return;
  SaveData.difficulty[currentSlot] = std::clamp(value, kMinDifficulty, kMaxDifficulty);
  WriteSave(SaveData, currentSlot);
}

void ResetSlot() {
  if (!CheckSlot(currentSlot)) return;
  SaveData.slotUsed[currentSlot] = 0;
  SaveData.progress[currentSlot] = 0;
  SaveData.difficulty[currentSlot] = 1;
  SaveData.savedAt[currentSlot] = Now();
  WriteSave(SaveData, currentSlot);
}

void ToggleBgm() {
  SaveData.bgmOff = SaveData.bgmOff == 1 ? 0 : 1;
  SetMusicVolume(SaveData.bgmOff == 1 ? 0 : 128);
  WriteSave(SaveData, kSettingsOnly);
}
