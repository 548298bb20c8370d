#include "save/save_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kit.h"
#include "platform/save_folder.h"
#include "state/game_state.h"

SaveRecord SaveData;
const char* const kSaveFileName = "SAVE.SYS";
const char* const kBackupFileName = "SAVE.SYS.bak";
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

// Writes SaveData-shaped `save` (checksum recomputed) as the whole file,
// replaced through a temporary file of this copy's own, so a failed or
// interrupted write (full disk, size limit, power cut) leaves the previous
// file whole. An existing file that is not a plain file the player may write
// is kept, and the write fails.
// Once SAVE.SYS is replaced, the same bytes replace SAVE.SYS.bak, the copy a
// damaged SAVE.SYS is taken back from at the next start. The backup is kept
// as well as it can be: a folder that takes no new file has none, and the
// save does not fail for it.
bool WriteSaveFile(SaveRecord& save) {
  save.checksum = SaveChecksum(save);
  uint8_t bytes[kSaveFileSize];
  EncodeSave(save, bytes);
  if (keepFileAsFound) return false;
  if (save_folder::ReplaceFile(kSaveFileName, bytes, sizeof bytes) != save_folder::WriteResult::kWritten) return false;
  save_folder::ReplaceFile(kBackupFileName, bytes, sizeof bytes);
  return SyncSavedFiles() == 0;
}

// A whole, checked save file: 122 bytes whose checksum is right.
bool DecodeGoodFile(const std::string& bytes, SaveRecord* out) {
  if (bytes.size() != kSaveFileSize) return false;
  uint8_t raw[kSaveFileSize];
  std::memcpy(raw, bytes.data(), sizeof raw);
  SaveRecord loaded{};
  DecodeSave(raw, loaded);
  if (loaded.checksum != SaveChecksum(loaded)) return false;
  *out = loaded;
  return true;
}

// A damaged file is never lost: its bytes (up to the first MiB; a save is
// 122) are copied beside it as "NAME.damaged-YYYYMMDD-HHMMSS" (with "-2",
// "-3"... when that name is taken) before anything replaces it.
void KeepDamagedCopy(const char* name) {
  std::string bytes;
  if (save_folder::ReadSmallFile(name, (size_t(1) << 20) - 1, &bytes) != save_folder::ReadResult::kRead) return;
  const DateTime t = Now();
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, ".damaged-%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  for (int n = 1; n <= 100; ++n) {
    const std::string copy = std::string(name) + stamp + (n == 1 ? "" : "-" + std::to_string(n));
    const save_folder::WriteResult r = save_folder::WriteNewFile(copy, bytes.data(), bytes.size());
    if (r != save_folder::WriteResult::kKept) return;  // written, or the folder takes none
  }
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
  // One byte more than the file should hold is read, to tell a long file
  // from a good one; a pipe under the name does not stall the start.
  std::string bytes;
  const save_folder::ReadResult read = save_folder::ReadSmallFile(kSaveFileName, kSaveFileSize, &bytes);
  if (read == save_folder::ReadResult::kMissing) {
    InitSave();  // a first start
    return true;
  }
  if (read == save_folder::ReadResult::kUnreadable) {
    // There but unreadable (no permission, not a plain file): the slots in it
    // may be whole, so it is left as it is and this run plays on defaults.
    SetDefaults(SaveData);
    keepFileAsFound = true;
    ShowErrorBox("Auto Saveに失敗しました");
    return true;
  }
  SaveRecord loaded{};
  if (DecodeGoodFile(bytes, &loaded)) {
    KeepInRange(loaded);
    SaveData = loaded;
    return true;
  }
  // Damaged: the file is kept aside first, then the last save written (the
  // backup) takes its place when it is whole.
  KeepDamagedCopy(kSaveFileName);
  std::string backup;
  if (save_folder::ReadSmallFile(kBackupFileName, kSaveFileSize, &backup) == save_folder::ReadResult::kRead &&
      DecodeGoodFile(backup, &loaded)) {
    // SAVE.SYS becomes the backup's very bytes; the fields are brought into
    // range in memory only, as for any file read.
    const bool restored = save_folder::ReplaceFile(kSaveFileName, backup.data(), backup.size()) ==
                              save_folder::WriteResult::kWritten &&
                          SyncSavedFiles() == 0;
    KeepInRange(loaded);
    SaveData = loaded;
    ShowErrorBox("Save Fileが壊れていたため、バックアップから復元しました");
    if (!restored) ShowErrorBox("Auto Saveに失敗しました");
    return true;
  }
  if (save_folder::ReadSmallFile(kBackupFileName, 0, &backup) == save_folder::ReadResult::kRead)
    KeepDamagedCopy(kBackupFileName);  // a damaged backup is kept too before the reset replaces it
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
