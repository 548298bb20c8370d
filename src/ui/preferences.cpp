/*
 * Turns the global Prefs record into the text of the kept preferences file and back, then applies
 * it to the kit's scaling and the mixer. One table of keys, member pointers and ranges drives both
 * formatting and parsing. LoadPreferences parses into Prefs, SavePreferences writes Prefs out, and
 * the volume functions combine Prefs with the switches of SaveData.
 */
#include "ui/preferences.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/kit.h"
#include "save/save_data.h"
#include "ui/sound.h"

Preferences Prefs;

namespace {

// The file holds a handful of short lines; anything longer is not ours.
constexpr size_t kMaxPreferencesBytes = 4096;

// One preference: its key in the file, the member it fills, and the inclusive range a value must
// fall in to be taken.
struct Field {
  const char* key;
  int32_t Preferences::*value;
  int32_t low, high;
};
const Field kFields[] = {
    {"music", &Preferences::musicLevel, 0, 100},
    {"effects", &Preferences::effectsLevel, 0, 100},
    {"text_speed", &Preferences::textSpeed, TextSlow, TextInstant},
    {"auto", &Preferences::autoAdvance, 0, 1},
    {"skip_unread", &Preferences::skipUnread, 0, 1},
    {"integer_scale", &Preferences::integerScale, 0, 1},
};

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

}  // namespace

std::string FormatPreferences(const Preferences& prefs) {
  std::string text = "[settings]\n";
  for (const Field& f : kFields) text += std::string(f.key) + "=" + std::to_string(prefs.*(f.value)) + "\n";
  return text;
}

Preferences ParsePreferences(const char* text, size_t length) {
  Preferences prefs;
  const std::string all(text, length);
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    const std::string line = Trim(all.substr(start, end - start));
    start = end + 1;
    const size_t eq = line.find('=');
    // Section headers are skipped without being checked, so a known key is taken under any
    // section.
    if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[' || eq == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    char* stop = nullptr;
    // strtol must use up the whole value: "50%" or "abc" leaves *stop on a character, and the line
    // is ignored.
    const long n = std::strtol(value.c_str(), &stop, 10);
    if (value.empty() || *stop != '\0') continue;
    for (const Field& f : kFields) {
      // An out-of-range value keeps the default rather than clamping, so music=150 stays 100. A
      // key given twice ends with its last valid value.
      if (key == f.key && n >= f.low && n <= f.high) prefs.*(f.value) = static_cast<int32_t>(n);
    }
  }
  return prefs;
}

void LoadPreferences() {
  char bytes[kMaxPreferencesBytes];
  const int64_t n = ReadKeptFile(KEPT_PREFERENCES, bytes, sizeof bytes);
  // A negative count from ReadKeptFile means no file, and Prefs gets the defaults.
  Prefs = n >= 0 ? ParsePreferences(bytes, static_cast<size_t>(n)) : Preferences{};
  SetIntegerScaling(Prefs.integerScale);
}

void SavePreferences() {
  const std::string text = FormatPreferences(Prefs);
  WriteKeptFile(KEPT_PREFERENCES, text.data(), text.size());
}

// The level scales 128 with integer division: level 70 gives 128 * 70 / 100 = 89.
int32_t MusicVolume() { return SaveData.bgmOff == 1 ? 0 : 128 * Prefs.musicLevel / 100; }

void ApplySoundLevels() {
  SetMusicVolume(MusicVolume());
  // Level 50 gives 255 * 50 / 100 = 127 for each of the 24 effect handles.
  for (int32_t n = 0; n < 24; ++n) SetSoundVolume(255 * Prefs.effectsLevel / 100, seHandle[n]);
}
