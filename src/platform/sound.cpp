// Sound effects and music: the handle tables; the device plays them.
#include "platform/sound.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/cp932.h"
#include "platform/base/device.h"
#include "platform/base/log.h"
#include "platform/base/state.h"
#include "platform/base/trace.h"
#include "platform/data_files.h"
#include "platform/kit.h"

namespace kit {
namespace {

struct Sound {
  int slot = -1;  // the device's
  std::string path;
  int volume = 255;  // as last handed to the device's mixer
};

struct SoundState {
  std::vector<Sound*> sounds;
  int live = 0;
};

SoundState& S() {
  static SoundState s;
  return s;
}

Sound* GetSound(int handle) {
  SoundState& s = S();
  if (handle < 1 || handle > static_cast<int>(s.sounds.size())) return nullptr;
  return s.sounds[handle - 1];
}

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Limits that keep one file from costing more than the whole game: an
// effect's file and what the mixer would make of it (converted to 48 kHz
// 16-bit stereo at its first play), and the music's file. The shipped
// effects are a few hundred KB at most, the music a few MB.
constexpr uint64_t kMostEffectFileBytes = uint64_t(16) << 20;
constexpr double kMostConvertedEffectBytes = 32.0 * (1 << 20);
constexpr uint32_t kLeastRate = 4000, kMostRate = 192000;
constexpr uint64_t kMostMusicFileBytes = uint64_t(64) << 20;

// Music is MP3 alone: an ID3 tag or an MPEG audio frame's sync at the start.
// Anything else (a MIDI file, a WAV) is never handed to a decoder.
bool LooksLikeMp3(const std::vector<uint8_t>& b) {
  if (b.size() >= 3 && b[0] == 'I' && b[1] == 'D' && b[2] == '3') return true;
  return b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && (b[1] & 0x06) != 0;
}

}  // namespace

// Play length of a RIFF WAVE in frames of 1/60 s, rounded up; -1 when the
// bytes are not a WAV we can read. Every chunk size is checked against the
// bytes present.
int WavFrames(const std::vector<uint8_t>& b) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return -1;
  size_t pos = 12;
  uint32_t byteRate = 0, blockAlign = 1, sampleRate = 0;
  uint64_t dataBytes = 0;
  bool haveFmt = false, haveData = false;
  while (pos + 8 <= b.size()) {
    uint32_t size = Le32(&b[pos + 4]);
    const uint8_t* body = &b[pos + 8];
    size_t avail = b.size() - pos - 8;
    if (std::memcmp(&b[pos], "fmt ", 4) == 0) {
      if (size < 16 || avail < 16) return -1;
      uint16_t channels = Le16(body + 2);
      uint32_t rate = Le32(body + 4);
      uint16_t bits = Le16(body + 14);
      // Rates and layouts no effect has: a 1 Hz file of 3 KB would become
      // a gigabyte at its first play.
      if (channels < 1 || channels > 8 || rate < kLeastRate || rate > kMostRate || bits < 1 || bits > 64) return -1;
      byteRate = Le32(body + 8);
      if (byteRate == 0) byteRate = rate * channels * ((bits + 7) / 8);
      blockAlign = std::max<uint32_t>(1, Le16(body + 12));
      sampleRate = rate;
      haveFmt = true;
    } else if (std::memcmp(&b[pos], "data", 4) == 0) {
      // A data chunk longer than the file is cut to what is there.
      dataBytes = std::min<uint64_t>(size, avail);
      haveData = true;
      break;
    }
    if (size > avail) return -1;
    pos += 8 + size + (size & 1);
  }
  if (!haveFmt || !haveData || byteRate == 0) return -1;
  // What the mixer makes of it, at 48 kHz in 16-bit stereo.
  const double converted = double(dataBytes / blockAlign) * (48000.0 / sampleRate) * 4.0;
  if (converted > kMostConvertedEffectBytes) return -1;
  uint64_t frames = (dataBytes * 60 + byteRate - 1) / byteRate;
  return static_cast<int>(std::min<uint64_t>(frames, 1u << 30));
}

void SoundInit() {}

void SoundEnd() {
  SoundState& s = S();
  for (Sound*& snd : s.sounds) {
    if (snd) {
      if (State().audio) State().audio->SoundDestroy(snd->slot);
      delete snd;
    }
    snd = nullptr;
  }
  s.sounds.clear();
  s.live = 0;
  if (State().audio) State().audio->MusicStop();
}

int LiveSoundCount() { return S().live; }

}  // namespace kit

using namespace kit;

int LoadSound(const char* path, int buffers, int) {
  Core& core = State();
  if (!path || !core.running) return -1;
  std::vector<uint8_t> bytes;
  if (!ReadWholeDataFile(path, &bytes, kMostEffectFileBytes)) return -1;
  int frames = WavFrames(bytes);
  int slot = frames < 0 ? -1 : core.audio->SoundCreate(bytes, std::max(1, std::min(buffers, 16)), frames);
  if (slot < 0) {
    TraceMissing(path);
    return -1;
  }
  auto* snd = new Sound;
  snd->slot = slot;
  snd->path = path;
  S().sounds.push_back(snd);
  ++S().live;
  return static_cast<int>(S().sounds.size());
}

int DeleteSound(int sound) {
  Sound* snd = GetSound(sound);
  if (!snd) return -1;
  State().audio->SoundDestroy(snd->slot);
  delete snd;
  S().sounds[sound - 1] = nullptr;
  --S().live;
  return 0;
}

int PlaySound(int sound, int mode, int) {
  // Plays always start at the beginning: the game only ever asks for that.
  Sound* snd = GetSound(sound);
  if (!snd) return -1;
  Trace(TraceKind::SoundStart, sound, snd->path, Cp932ToUtf8(snd->path.data(), snd->path.size()), mode);
  State().audio->SoundPlay(snd->slot, mode == 3);
  return 0;
}

int StopSound(int sound) {
  Sound* snd = GetSound(sound);
  if (!snd) return -1;
  bool was = State().audio->SoundPlaying(snd->slot);
  Trace(TraceKind::SoundStop, sound, snd->path, Cp932ToUtf8(snd->path.data(), snd->path.size()), was ? 1 : 0);
  State().audio->SoundStop(snd->slot);
  return 0;
}

int IsSoundPlaying(int sound) {
  Sound* snd = GetSound(sound);
  if (!snd) return -1;
  return State().audio->SoundPlaying(snd->slot) ? 1 : 0;
}

int SetSoundVolume(int volume, int sound) {
  Sound* snd = GetSound(sound);
  if (!snd) return -1;
  snd->volume = std::max(0, std::min(volume, 255));
  State().audio->SoundVolume(snd->slot, snd->volume);
  return 0;
}

int kit::GivenSoundVolume(int sound) {
  const Sound* snd = GetSound(sound);
  return snd ? snd->volume : -1;
}

int StartMusic(const char* path, int mode) {
  Core& core = State();
  if (!path || !core.running) return -1;
  // A new piece replaces the one playing, also when it cannot be loaded.
  core.audio->MusicStop();
  std::vector<uint8_t> bytes;
  if (!ReadWholeDataFile(path, &bytes, kMostMusicFileBytes)) return -1;
  if (!LooksLikeMp3(bytes) || !core.audio->MusicStart(std::move(bytes), mode == 3)) {
    TraceMissing(path);
    return -1;
  }
  Trace(TraceKind::MusicStart, 0, path, Cp932ToUtf8(path, std::strlen(path)), mode);
  return 0;
}

int StopMusic() {
  Core& core = State();
  if (!core.running) return -1;
  core.audio->MusicStop();
  Trace(TraceKind::MusicStop, 0, "", "", 0);
  return 0;
}

int SetMusicVolume(int volume) {
  Core& core = State();
  if (!core.running) return -1;
  volume = std::max(0, std::min(volume, 255));
  core.audio->MusicVolume(volume);
  Trace(TraceKind::MusicVolume, 0, "", "", volume);
  return 0;
}
