// SAVE.SYS: the settings and the three save slots, and the automatic save.
//
// SaveData is the one in-memory mirror of the file; it is written whole each
// time anything in it changes. File layout (122 bytes, little-endian, no
// padding):
//   0  int32 checksum      4 reservedFlag   5 bgmOff   6 seOff
//   7  int32 keyBinding[4] (decide 7, cancel 11, special 15, start 19)
//   23, 56, 89: slot 0, 1, 2, 33 bytes each:
//      +0 slotUsed  +1 int32 progress  +5 int32 difficulty
//      +9 savedAt: int32 year, month, day, hour, minute, second
// The checksum is the wrap-around 32-bit sum of every other field taken as
// its integer value.
//
// A save is written to a temporary file beside the file (beside the file a
// linked SAVE.SYS points to), flushed to the disk and renamed over it, so a
// failed or interrupted write leaves the previous file whole. A folder that
// takes no new file gets the save written in place. A SAVE.SYS that is
// read-only, not a plain file, or was unreadable at start-up is never
// replaced: each save then fails with its message.
//
// No save is lost to a damaged file: each save, once written, is copied to
// "SAVE.SYS.bak" the same way; a damaged SAVE.SYS found at start is copied
// aside as "SAVE.SYS.damaged-YYYYMMDD-HHMMSS" before anything replaces it,
// and the backup, when whole, takes its place.
#pragma once

#include <cstddef>
#include <cstdint>

struct DateTime {
  int32_t year, month, day, hour, minute, second;
};

struct SaveRecord {
  int32_t checksum;
  uint8_t reservedFlag;  // kept as read, counted in the checksum, else unused
  uint8_t bgmOff;        // 1 = music muted
  uint8_t seOff;         // 1 = effects muted
  int32_t keyBinding[4]; // pad button masks: decide, cancel, special, start
  uint8_t slotUsed[3];
  int32_t progress[3];    // story progress 0..7
  int32_t difficulty[3];  // 0 Easy, 1 Normal, 2 Hard, 3 Lunatic
  DateTime savedAt[3];
};

// The pad buttons a new save binds to decide, cancel, special and start.
constexpr int32_t kDefaultKeyBinding[4] = {16, 32, 64, 4096};

// The one save record of the game.
extern SaveRecord SaveData;

constexpr size_t kSaveFileSize = 122;
extern const char* const kSaveFileName;    // "SAVE.SYS"
extern const char* const kBackupFileName;  // "SAVE.SYS.bak"

// Reads SAVE.SYS into SaveData. A missing file is created with defaults
// (returns true, no message). A damaged one (checksum mismatch or wrong
// length) is first copied aside under its dated name; then, when
// SAVE.SYS.bak is whole, SAVE.SYS is written anew as the backup's bytes, the
// game goes on from it, "Save Fileが壊れていたため、バックアップから復元しま
// した" is shown, and it returns true. Without a whole backup (a damaged one
// is copied aside as well) the file is reset to defaults and rewritten,
// "Save Fileが壊れています" is shown, and it returns false. A file that is there but cannot be read is
// left untouched for the whole run: defaults in memory, "Auto Saveに失敗しま
// した", true. Fields of a good file are brought into range (KeepInRange).
bool LoadSave();

// Ranges of the slot fields; SetProgress and SetDifficulty clamp to them too.
constexpr int32_t kMinProgress = 0, kMaxProgress = 7;
constexpr int32_t kMinDifficulty = 0, kMaxDifficulty = 3;
// Every field out of its range brought back in: a sound switch other than 1
// is on (0); a key binding that is not exactly one pad button (16..8192) gets
// its default; a slot flag other than 0 is 1; progress, difficulty and each
// date field are clamped to the nearest end of their range (0..7, 0..3, year
// 0..9999, month 1..12, day 1..31, hour 0..23, minute and second 0..59).
// reservedFlag is kept as read.
void KeepInRange(SaveRecord& save);
// Every field to its default, all slots stamped with now, file written.
void InitSave();
// The slot argument of WriteSave that writes the settings alone, stamping no
// slot.
constexpr int32_t kSettingsOnly = 3;

// slot 0..2 stamps that slot's savedAt with now first; kSettingsOnly writes
// the settings without stamping; above 3 shows "Save Num Over" and writes nothing. A write
// that fails shows "Auto Saveに失敗しました" and returns false.
bool WriteSave(SaveRecord& save, int32_t slot);
int32_t SaveChecksum(const SaveRecord& save);

// Hook for the headless runner: called after each successful write of the
// file with the slot argument of WriteSave (kSettingsOnly for settings; -1 for the
// defaults written by InitSave). Null in the game.
extern void (*onSaveWritten)(int32_t slot);

// The 122 bytes of the file for `save` (with its checksum field as it is), and
// the reverse. Used by the loader and writer; handy for tests.
void EncodeSave(const SaveRecord& save, uint8_t out[kSaveFileSize]);
void DecodeSave(const uint8_t in[kSaveFileSize], SaveRecord& save);

// Slot accessors on currentSlot (GetProgress takes the slot). An index outside
// 0..2 shows "Save Num Over" and changes nothing (getters return 0). The
// setters write the file, stamping the slot.
int32_t GetProgress(int32_t slot, const SaveRecord& save);
void SetProgress(int32_t value);
int32_t GetDifficulty();
void SetDifficulty(int32_t value);
// Empties currentSlot (used 0, progress 0, difficulty 1, stamped) and writes.
void ResetSlot();
// Flips bgmOff, sets the music volume (128 on, 0 off), writes the settings.
void ToggleBgm();
