// The player's own preferences: how loud the music and the effects are, how
// fast text comes, whether it reads on by itself, what skipping may skip and
// how the window scales the picture. They belong to the installation, not to
// a save slot, and are kept apart from SAVE.SYS (which holds the music and
// effects switches, as always) in the kit's preferences file:
//
//   [settings]
//   music=100        0..100, in steps of 10
//   effects=100      0..100
//   text_speed=1     0 slow, 1 normal (a character every second frame), 2 fast, 3 at once
//   auto=0           1: a line waiting for the player reads on by itself
//   skip_unread=0    1: skipping goes on through lines never read
//   integer_scale=0  1: the window shows the frame at whole multiples
//
// Every default is the game as it always played. A damaged file is read as
// far as it is good: an unknown key or a bad value leaves that default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum TextSpeed : int32_t { TextSlow = 0, TextNormal = 1, TextFast = 2, TextInstant = 3 };

struct Preferences {
  int32_t musicLevel = 100;   // percent of the full volume
  int32_t effectsLevel = 100;
  int32_t textSpeed = TextNormal;
  int32_t autoAdvance = 0;
  int32_t skipUnread = 0;
  int32_t integerScale = 0;
  bool operator==(const Preferences&) const = default;
};

extern Preferences Prefs;

constexpr int32_t kLevelStep = 10;

// The file's text and back. Parsing keeps the defaults of what it cannot use.
std::string FormatPreferences(const Preferences& prefs);
Preferences ParsePreferences(const char* text, size_t length);

// Reads the kept file into Prefs (defaults when there is none) and applies
// what the kit needs (the window's scaling). Called once at start-up.
void LoadPreferences();
// Writes Prefs to the kept file (nothing where the game keeps none).
void SavePreferences();
// The music and effect volumes the levels and the switches of SAVE.SYS give,
// set in the mixer at once (the switches win: off is silent at any level).
void ApplySoundLevels();
// The volume SetMusicVolume is given for the music: 0 while switched off,
// else 128 scaled by the level.
int32_t MusicVolume();
