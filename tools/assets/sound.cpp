// The 24 sound effects, synthesised: 16-bit PCM, mono, 22050 Hz.
#include <cmath>
#include <vector>

#include "assets.h"
#include "synth.h"

namespace assets {
namespace {

constexpr int kRate = 22050;

struct Buffer {
  std::vector<float> s;
  explicit Buffer(double seconds) : s(size_t(seconds * kRate) + 1, 0.0f) {}
  void Add(size_t i, double v) {
    if (i < s.size()) s[i] += float(v);
  }
};

// A tone whose pitch glides from f0 to f1; attack and release in seconds.
void Tone(Buffer& b, double start, double len, double f0, double f1, Wave wave, double amp,
          double attack = 0.005, double release = 0.05, double vibrato = 0.0) {
  size_t i0 = size_t(start * kRate), n = size_t(len * kRate);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate, u = double(i) / n;
    double f = f0 * std::pow(f1 / f0, u) * (1 + vibrato * std::sin(2 * M_PI * 7 * t));
    phase += f / kRate;
    double env = std::min(1.0, t / attack) * std::min(1.0, (len - t) / release);
    b.Add(i0 + i, amp * env * Oscillator(wave, phase));
  }
}

// A struck tone with an exponential decay (bells, plucks, blips).
void Pluck(Buffer& b, double start, double f, double decay, Wave wave, double amp, double len = 0) {
  if (len <= 0) len = decay * 5;
  size_t i0 = size_t(start * kRate), n = size_t(len * kRate);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    double env = std::exp(-t / decay) * std::min(1.0, t / 0.002);
    b.Add(i0 + i, amp * env * Oscillator(wave, f * t));
  }
}

void Bell(Buffer& b, double start, double f, double decay, double amp) {
  size_t i0 = size_t(start * kRate), n = size_t(decay * 5 * kRate);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    double env = std::exp(-t / decay) * std::min(1.0, t / 0.002);
    double mod = 2.0 * std::exp(-t / (decay * 0.4)) * std::sin(2 * M_PI * f * 3.5 * t);
    b.Add(i0 + i, amp * env * std::sin(2 * M_PI * f * t + mod));
  }
}

// Filtered noise: cutoff 0..1 (one-pole low-pass), a high-pass when hp is set.
void Noise(Buffer& b, double start, double len, double amp, double cutoff, bool hp, uint64_t seed,
           double attack = 0.002) {
  Random rnd(seed);
  size_t i0 = size_t(start * kRate), n = size_t(len * kRate);
  double lp = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    double x = rnd.Range(-1, 1);
    lp += cutoff * (x - lp);
    double v = hp ? x - lp : lp;
    double env = std::min(1.0, t / attack) * std::exp(-3.0 * t / len);
    b.Add(i0 + i, amp * env * v);
  }
}

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

Buffer Design(int n) {
  switch (n) {
    case 1: {  // decide: two bright rising blips
      Buffer b(0.2);
      Pluck(b, 0, Midi(81), 0.03, Wave::Pulse25, 0.35, 0.08);
      Pluck(b, 0.05, Midi(88), 0.05, Wave::Pulse25, 0.35, 0.14);
      return b;
    }
    case 2: {  // cancel: a falling pair
      Buffer b(0.2);
      Pluck(b, 0, Midi(76), 0.03, Wave::Triangle, 0.5, 0.08);
      Pluck(b, 0.05, Midi(69), 0.05, Wave::Triangle, 0.5, 0.14);
      return b;
    }
    case 3: {  // one typed character: a tiny click
      Buffer b(0.03);
      Pluck(b, 0, 1760, 0.006, Wave::Square, 0.25, 0.03);
      return b;
    }
    case 4: {  // hover: a soft tick
      Buffer b(0.05);
      Pluck(b, 0, 2637, 0.01, Wave::Sine, 0.35, 0.05);
      return b;
    }
    case 5: {  // a heavy thud for the stories
      Buffer b(0.45);
      Tone(b, 0, 0.4, 140, 40, Wave::Sine, 0.9, 0.002, 0.3);
      Noise(b, 0, 0.25, 0.5, 0.08, false, 5);
      return b;
    }
    case 6: {  // a door chime
      Buffer b(1.4);
      Bell(b, 0, Midi(88), 0.35, 0.4);
      Bell(b, 0.35, Midi(84), 0.45, 0.4);
      return b;
    }
    case 7: {  // a dialog opens: a short swell and a bell
      Buffer b(0.5);
      Tone(b, 0, 0.12, 400, 900, Wave::Triangle, 0.25, 0.01, 0.05);
      Bell(b, 0.08, Midi(84), 0.08, 0.35);
      return b;
    }
    case 8: {  // the menu opens: an upward arpeggio
      Buffer b(0.35);
      int notes[] = {72, 76, 79, 84};
      for (int i = 0; i < 4; ++i) Pluck(b, i * 0.04, Midi(notes[i]), 0.04, Wave::Pulse25, 0.25, 0.15);
      return b;
    }
    case 9: {  // the stage banner: a short fanfare
      Buffer b(1.0);
      int notes[] = {67, 72, 76, 79};
      double at[] = {0, 0.1, 0.2, 0.3};
      for (int i = 0; i < 4; ++i)
        Tone(b, at[i], i == 3 ? 0.6 : 0.12, Midi(notes[i]), Midi(notes[i]), Wave::Saw, 0.22, 0.01,
             0.06, i == 3 ? 0.006 : 0);
      Tone(b, 0.3, 0.6, Midi(64), Midi(64), Wave::Saw, 0.12, 0.01, 0.2);
      return b;
    }
    case 10: {  // won: a bright jingle
      Buffer b(1.8);
      int notes[] = {72, 76, 79, 84, 79, 84, 88};
      double at[] = {0, 0.1, 0.2, 0.3, 0.45, 0.55, 0.7};
      for (int i = 0; i < 7; ++i)
        Tone(b, at[i], i == 6 ? 0.9 : 0.14, Midi(notes[i]), Midi(notes[i]), Wave::Pulse25, 0.2,
             0.005, 0.08, i == 6 ? 0.005 : 0);
      for (int k : {60, 64, 67}) Tone(b, 0.7, 0.9, Midi(k), Midi(k), Wave::Triangle, 0.18, 0.01, 0.5);
      return b;
    }
    case 11: {  // lost: a falling minor line
      Buffer b(1.8);
      int notes[] = {72, 70, 67, 63, 60};
      for (int i = 0; i < 5; ++i)
        Tone(b, i * 0.2, i == 4 ? 1.0 : 0.22, Midi(notes[i]), Midi(notes[i]) * (i == 4 ? 0.97 : 1),
             Wave::Triangle, 0.35, 0.01, 0.1, 0.004);
      Tone(b, 0.8, 1.0, Midi(48), Midi(46), Wave::Saw, 0.12, 0.02, 0.6);
      return b;
    }
    case 12: {  // the clock ticks: a wood block
      Buffer b(0.08);
      Pluck(b, 0, 1200, 0.012, Wave::Sine, 0.6, 0.08);
      Noise(b, 0, 0.02, 0.3, 0.5, true, 12);
      return b;
    }
    case 13: {  // the marker moves on the map: a soft step
      Buffer b(0.25);
      Pluck(b, 0, Midi(67), 0.05, Wave::Triangle, 0.45, 0.2);
      Noise(b, 0, 0.12, 0.15, 0.2, false, 13);
      return b;
    }
    case 14: {  // entering a stage: a rising sweep with sparkles
      Buffer b(1.0);
      Tone(b, 0, 0.7, 200, 1600, Wave::Saw, 0.15, 0.05, 0.2);
      for (int i = 0; i < 6; ++i) Bell(b, 0.3 + i * 0.07, Midi(84 + i * 2), 0.08, 0.12);
      return b;
    }
    case 15: {  // a UFO comes in: a warbling rise
      Buffer b(0.5);
      Tone(b, 0, 0.45, 380, 980, Wave::Sine, 0.4, 0.02, 0.1, 0.06);
      Tone(b, 0, 0.45, 760, 1960, Wave::Sine, 0.1, 0.02, 0.1, 0.06);
      return b;
    }
    case 16: {  // a UFO leaves: a warbling fall
      Buffer b(0.4);
      Tone(b, 0, 0.35, 900, 300, Wave::Sine, 0.4, 0.005, 0.1, 0.05);
      return b;
    }
    case 17: {  // a character reacts: a bubbly pop
      Buffer b(0.18);
      Tone(b, 0, 0.12, 500, 1400, Wave::Sine, 0.5, 0.002, 0.05);
      return b;
    }
    case 18: {  // the AT field flashes: a metallic zap
      Buffer b(0.3);
      size_t n = size_t(0.28 * kRate);
      for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double env = std::exp(-t / 0.07);
        double mod = 3.0 * std::sin(2 * M_PI * 1130 * t);
        b.Add(i, 0.4 * env * std::sin(2 * M_PI * (700 - 900 * t) * t + mod));
      }
      Noise(b, 0, 0.08, 0.2, 0.6, true, 18);
      return b;
    }
    case 19: {  // a charge is gained: a twinkle
      Buffer b(0.35);
      for (int i = 0; i < 3; ++i) Bell(b, i * 0.06, Midi(91 + i * 4), 0.05, 0.2);
      return b;
    }
    case 20: {  // a two-word phrase: a chord stab and shimmer
      Buffer b(0.7);
      for (int k : {72, 79}) Tone(b, 0, 0.35, Midi(k), Midi(k), Wave::Saw, 0.17, 0.005, 0.2);
      for (int i = 0; i < 4; ++i) Bell(b, 0.1 + i * 0.05, Midi(88 + i * 3), 0.06, 0.1);
      return b;
    }
    case 21: {  // a three-word phrase: a bigger chord and a run
      Buffer b(1.1);
      for (int k : {72, 76, 79, 84}) Tone(b, 0, 0.6, Midi(k), Midi(k), Wave::Saw, 0.13, 0.005, 0.35);
      for (int i = 0; i < 8; ++i) Bell(b, 0.08 + i * 0.05, Midi(84 + (i * 7) % 12 + 12 * (i / 4)), 0.07, 0.1);
      return b;
    }
    case 22: {  // the companion answers: a harp glissando
      Buffer b(0.9);
      int scale[] = {0, 2, 4, 7, 9};
      for (int i = 0; i < 10; ++i)
        Pluck(b, i * 0.035, Midi(72 + scale[i % 5] + 12 * (i / 5)), 0.18, Wave::Triangle, 0.22);
      return b;
    }
    case 23: {  // magic sparkles for the stories
      Buffer b(1.1);
      Random rnd(23);
      for (int i = 0; i < 14; ++i) Bell(b, i * 0.045, Midi(86 + rnd.Int(14)), 0.09, 0.12);
      return b;
    }
    default: {  // 24: entering the last place: a deep gong and a long rise
      Buffer b(2.2);
      Bell(b, 0, Midi(36), 0.6, 0.5);
      Bell(b, 0, Midi(48), 0.4, 0.25);
      Tone(b, 0.3, 1.6, 150, 1200, Wave::Saw, 0.1, 0.4, 0.4, 0.01);
      return b;
    }
  }
}

}  // namespace

Bytes WavFile(const std::vector<int16_t>& pcm, int rate) {
  Bytes b;
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back((v >> (8 * i)) & 255);
  };
  auto tag = [&](const char* four) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(four[i]));
  };
  uint32_t data = uint32_t(pcm.size() * 2);
  b.reserve(44 + data);
  tag("RIFF");
  put(36 + data, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(uint32_t(rate), 4);
  put(uint32_t(rate) * 2, 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(data, 4);
  for (int16_t s : pcm) put(uint16_t(s), 2);
  return b;
}

Bytes MakeEffect(int number) {
  Buffer b = Design(number);
  double peak = 1e-9;
  for (float v : b.s) peak = std::max(peak, double(std::fabs(v)));
  double gain = peak > 0.9 ? 0.9 / peak : 1.0;
  std::vector<int16_t> pcm(b.s.size());
  for (size_t i = 0; i < b.s.size(); ++i) pcm[i] = int16_t(std::lround(b.s[i] * gain * 32000.0));
  return WavFile(pcm, kRate);
}

}  // namespace assets
