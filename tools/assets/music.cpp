// The thirteen pieces of music: a small deterministic band (lead, pad,
// arpeggio, bass, drums) plays generated tunes in whole bars, in sections
// that change (two themes, a bridge in another colour over a lighter beat,
// the themes again with a harmony and open cymbals), mastered bright and
// to one loudness (-16 LUFS). Every note is
// written modulo the loop length, so tails ring on into the start and the
// loop has no seam; the MP3 carries the encoder's delay and padding in its
// info frame so that decoders trim them and loop without a gap.
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "assets.h"
#include "synth.h"

namespace assets {
namespace {

constexpr int kRate = 32000;

enum class Lead { Pulse, Square, Saw, Triangle, Bell, Pluck };
enum class Bass { Eighths, RootFifth, Walking, Long, Off };
enum class Drums { None, Soft, Pop, Rock, March, Fast, Shaker };

struct Piece {
  int bpm;
  int root;          // MIDI note of the key's tonic near middle C
  int mode;          // 0 major, 1 natural minor, 2 dorian, 3 harmonic minor, 4 mixolydian
  int progA[4];      // scale degrees, one chord per two bars
  int progB[4];
  Lead lead;
  Bass bass;
  Drums drums;
  bool arp;
  bool echo;
  double swing;      // 0..0.3 of a sixteenth on the off-beats
  uint64_t seed;
};

// bgm01 title, 02 hub, 03 the last battles, 04 prologue, 05 tender event,
// 06 staff roll, 07 stage rounds, 08..11 the bosses of stages 1 to 4,
// 12 tense event, 13 stage rounds of the later stages.
const Piece kPieces[13] = {
    {104, 62, 0, {0, 5, 3, 4}, {3, 4, 2, 5}, Lead::Bell, Bass::RootFifth, Drums::Soft, true, true, 0.0, 101},
    {92, 65, 0, {0, 3, 4, 0}, {5, 3, 1, 4}, Lead::Pluck, Bass::Long, Drums::Shaker, true, true, 0.15, 202},
    {164, 60, 3, {0, 5, 3, 4}, {0, 6, 5, 4}, Lead::Saw, Bass::Eighths, Drums::Fast, true, true, 0.0, 303},
    {76, 57, 1, {0, 5, 2, 6}, {3, 0, 5, 4}, Lead::Triangle, Bass::Long, Drums::None, true, true, 0.0, 404},
    {70, 64, 1, {0, 3, 6, 2}, {5, 3, 4, 4}, Lead::Pluck, Bass::Long, Drums::None, true, true, 0.0, 505},
    {108, 67, 0, {0, 4, 5, 3}, {3, 4, 0, 4}, Lead::Pulse, Bass::RootFifth, Drums::Pop, true, true, 0.1, 606},
    {140, 60, 0, {0, 5, 3, 4}, {3, 4, 2, 5}, Lead::Square, Bass::Eighths, Drums::Pop, false, true, 0.0, 707},
    {150, 62, 4, {0, 6, 3, 0}, {3, 6, 4, 4}, Lead::Saw, Bass::Eighths, Drums::Rock, false, true, 0.0, 808},
    {132, 62, 2, {0, 3, 0, 6}, {2, 3, 4, 4}, Lead::Pulse, Bass::Walking, Drums::Pop, true, true, 0.2, 909},
    {156, 69, 0, {0, 3, 4, 0}, {5, 3, 4, 4}, Lead::Square, Bass::RootFifth, Drums::March, true, false, 0.0, 1010},
    {138, 59, 3, {0, 3, 5, 4}, {0, 5, 1, 4}, Lead::Triangle, Bass::Eighths, Drums::Rock, true, true, 0.0, 1111},
    {96, 61, 1, {0, 1, 0, 6}, {5, 4, 3, 4}, Lead::Triangle, Bass::Eighths, Drums::Soft, true, true, 0.0, 1212},
    {148, 58, 0, {0, 4, 5, 3}, {5, 3, 0, 4}, Lead::Pulse, Bass::Eighths, Drums::Rock, true, true, 0.0, 1313},
};

const int kModes[5][7] = {
    {0, 2, 4, 5, 7, 9, 11}, {0, 2, 3, 5, 7, 8, 10}, {0, 2, 3, 5, 7, 9, 10},
    {0, 2, 3, 5, 7, 8, 11}, {0, 2, 4, 5, 7, 9, 10},
};

double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

int Bars(const Piece& p) {
  // whole eight-bar sections, about a minute, never outside 45..90 seconds
  double bar = 240.0 / p.bpm;
  int bars = int(std::lround(66.0 / bar / 8.0)) * 8;
  if (bars < 8) bars = 8;
  while (bars * bar > 90) bars -= 8;
  while (bars * bar < 45) bars += 8;
  return bars;
}

struct Song {
  const Piece& p;
  size_t step;  // samples per sixteenth
  size_t length;
  std::vector<float> mix;

  Song(const Piece& piece, int bars)
      : p(piece), step(size_t(std::lround(kRate * 15.0 / piece.bpm))),
        length(step * 16 * size_t(bars)), mix(length, 0.0f) {}

  void Add(size_t at, double v) { mix[at % length] += float(v); }

  size_t At(int sixteenth) const {
    size_t t = size_t(sixteenth) * step;
    if (sixteenth % 2 == 1) t += size_t(p.swing * double(step));
    return t;
  }

  // Scale degree (any integer) to a MIDI note in the octave of `base`.
  int Note(int degree, int base) const {
    const int* m = kModes[p.mode];
    int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    int idx = degree - oct * 7;
    return base + oct * 12 + m[idx];
  }

  // decay: seconds for the struck voices (bell, pluck) to fall by 1/e
  void Voice(size_t start, double seconds, double hz, Lead kind, double amp, double decay = 0.3) {
    size_t n = size_t(seconds * kRate);
    double release = 0.06;
    size_t total = n + size_t(release * kRate);
    bool struck = kind == Lead::Bell || kind == Lead::Pluck;
    if (struck) total = size_t(std::min(seconds + 0.9, decay * 4.5) * kRate);
    double lp = 0;
    // struck voices: envelopes and the partials advance by recurrence
    double fall = std::exp(-1.0 / (decay * kRate)), modFall = std::exp(-1.0 / (0.2 * kRate));
    double env = 1.0, modEnv = 2.2, click = 1.0;
    const double clickFall = std::exp(-1.0 / (0.04 * kRate));
    for (size_t i = 0; i < total; ++i) {
      double t = double(i) / kRate;
      double v;
      switch (kind) {
        case Lead::Bell: {
          double mod = modEnv * std::sin(2 * M_PI * hz * 2.0 * t);
          // a glassy fourth partial that dies first
          v = env * std::min(1.0, t / 0.003) *
              (std::sin(2 * M_PI * hz * t + mod) + 0.3 * click * std::sin(2 * M_PI * hz * 4.0 * t));
          env *= fall;
          modEnv *= modFall;
          click *= clickFall;
          break;
        }
        case Lead::Pluck: {
          double p = hz * t;
          double second = Oscillator(Wave::Triangle, 2 * p);
          // the pick's bright attack: a saw that fades within 40 ms
          v = env * std::min(1.0, t / 0.003) *
              (0.75 * Oscillator(Wave::Triangle, p) + 0.25 * second + 0.4 * click * Oscillator(Wave::Saw, p));
          env *= fall;
          click *= clickFall;
          break;
        }
        default: {
          double env = std::min(1.0, t / 0.012);
          if (t > seconds) env *= std::max(0.0, 1.0 - (t - seconds) / release);
          else env *= 0.75 + 0.25 * std::exp(-t / 0.1);
          double vib = t > 0.18 ? 0.004 * std::sin(2 * M_PI * 5.5 * t) : 0.0;
          Wave w = kind == Lead::Pulse ? Wave::Pulse25
                   : kind == Lead::Square ? Wave::Square
                   : kind == Lead::Saw ? Wave::Saw
                                       : Wave::Triangle;
          double raw = Oscillator(w, hz * t * (1 + vib));
          // a reed in the triangle, so the soft lead still speaks clearly
          if (w == Wave::Triangle) raw = 0.8 * raw + 0.25 * Oscillator(Wave::Saw, hz * t * (1 + vib));
          lp += 0.8 * (raw - lp);  // only the harshest edge off the raw waves
          v = env * lp;
        }
      }
      Add(start + i, amp * v);
    }
  }

  void Pad(size_t start, size_t len, const int* notes, int count, double amp) {
    double lp[8] = {0}, hz[8] = {0};
    for (int k = 0; k < count && k < 8; ++k) hz[k] = MidiHz(notes[k]);
    size_t rel = size_t(0.25 * kRate);
    for (size_t i = 0; i < len + rel; ++i) {
      double t = double(i) / kRate;
      double env = std::min(1.0, t / 0.25);
      if (i > len) env *= 1.0 - double(i - len) / rel;
      double sum = 0;
      for (int k = 0; k < count; ++k) {
        double raw = 0.5 * Oscillator(Wave::Saw, hz[k] * t * 1.003) + 0.5 * Oscillator(Wave::Saw, hz[k] * t * 0.997);
        lp[k] += 0.2 * (raw - lp[k]);
        sum += lp[k];
      }
      Add(start + i, amp * env * sum);
    }
  }

  void BassNote(size_t start, double seconds, int note, double amp) {
    double hz = MidiHz(note);
    size_t n = size_t((seconds + 0.03) * kRate);
    double lp = 0;
    for (size_t i = 0; i < n; ++i) {
      double t = double(i) / kRate;
      double env = std::min(1.0, t / 0.005) * (t > seconds ? std::max(0.0, 1 - (t - seconds) / 0.03) : 1.0);
      env *= 0.7 + 0.3 * std::exp(-t / 0.08);
      double raw = 0.6 * Oscillator(Wave::Triangle, hz * t) + 0.4 * Oscillator(Wave::Square, hz * t);
      lp += 0.25 * (raw - lp);
      Add(start + i, amp * env * lp);
    }
  }

  void Kick(size_t start, double amp) {
    size_t n = size_t(0.18 * kRate);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
      double t = double(i) / kRate;
      double f = 45 + 110 * std::exp(-t / 0.03);
      phase += f / kRate;
      double beater = 0.35 * std::exp(-t / 0.004) * std::sin(2 * M_PI * 1800 * t);
      Add(start + i, amp * (std::exp(-t / 0.06) * std::sin(2 * M_PI * phase) + beater));
    }
  }

  void Snare(size_t start, double amp, uint64_t seed) {
    Random rnd(seed);
    size_t n = size_t(0.15 * kRate);
    double lp = 0;
    for (size_t i = 0; i < n; ++i) {
      double t = double(i) / kRate;
      double x = rnd.Range(-1, 1);
      lp += 0.5 * (x - lp);
      double v = 0.8 * (x - lp * 0.8) * std::exp(-t / 0.05) + 0.4 * std::sin(2 * M_PI * 185 * t) * std::exp(-t / 0.03);
      Add(start + i, amp * v);
    }
  }

  void Hat(size_t start, double amp, double len, uint64_t seed) {
    Random rnd(seed);
    size_t n = size_t(len * kRate);
    double lp = 0;
    for (size_t i = 0; i < n; ++i) {
      double t = double(i) / kRate;
      double x = rnd.Range(-1, 1);
      lp += 0.6 * (x - lp);
      Add(start + i, amp * (x - lp) * std::exp(-t / (len * 0.3)));
    }
  }
};

// One-bar rhythms for the tune: start and length in sixteenths.
struct Rhythm {
  int count;
  int at[8];
  int len[8];
};
const Rhythm kRhythms[] = {
    {4, {0, 4, 8, 12}, {4, 4, 4, 4}},
    {3, {0, 6, 8}, {6, 2, 8}},
    {5, {0, 4, 6, 8, 12}, {4, 2, 2, 4, 4}},
    {6, {0, 2, 4, 8, 10, 12}, {2, 2, 4, 2, 2, 4}},
    {2, {0, 8}, {8, 8}},
    {4, {0, 3, 6, 8}, {3, 3, 2, 8}},
    {7, {0, 2, 4, 6, 8, 10, 12}, {2, 2, 2, 2, 2, 2, 4}},
    {3, {0, 4, 8}, {4, 4, 8}},
};

struct Melody {
  std::vector<int> at, len, degree;
};

// A section of eight bars over a four-chord progression (two bars a chord):
// bars 4..7 answer bars 0..3 with the same rhythm and a new ending.
Melody MakeSection(const Piece& p, const int* prog, Random& rnd, bool busy) {
  Melody m;
  int rhythms[4];
  for (int& r : rhythms) r = rnd.Int(busy ? 8 : 5) + (busy ? 0 : 0);
  int deg = 7 + prog[0];  // start on the chord's root, an octave up
  std::vector<int> first;
  for (int bar = 0; bar < 8; ++bar) {
    const Rhythm& r = kRhythms[rhythms[bar % 4]];
    int chord = prog[(bar / 2) % 4];
    for (int k = 0; k < r.count; ++k) {
      bool strong = r.at[k] % 8 == 0;
      if (bar >= 4 && bar < 7 && !first.empty()) {
        // the answer repeats the opening's contour
        size_t idx = m.degree.size() - first.size();
        if (idx < first.size()) deg = first[idx] + (bar == 6 ? 1 : 0);
      } else if (strong) {
        // a chord tone near the last note
        int options[3] = {chord, chord + 2, chord + 4};
        int best = deg, bestDist = 99;
        for (int o : options)
          for (int oct = 0; oct <= 14; oct += 7) {
            int c = o + oct;
            int d = std::abs(c - deg) + rnd.Int(3);
            if (d < bestDist) bestDist = d, best = c;
          }
        deg = best;
      } else {
        int moves[] = {-2, -1, -1, 1, 1, 2, 0};
        deg += moves[rnd.Int(7)];
      }
      if (bar == 7 && k == r.count - 1) deg = 7 + (p.mode == 0 || p.mode == 4 ? 0 : 0);
      if (deg < 3) deg += 2;
      if (deg > 14) deg -= 3;
      m.at.push_back(bar * 16 + r.at[k]);
      m.len.push_back(r.len[k]);
      m.degree.push_back(deg);
      if (bar < 4) first.push_back(deg);
    }
  }
  return m;
}

// The sections of a piece: the two themes, a bridge over a third
// progression in another colour, and the themes again, fuller.
enum class Role { A, B, Bridge, A2, B2 };

std::vector<Role> Form(int sections) {
  switch (sections) {
    case 1: return {Role::A};
    case 2: return {Role::A, Role::B};
    case 3: return {Role::A, Role::B, Role::Bridge};
    case 4: return {Role::A, Role::B, Role::Bridge, Role::A2};
    case 5: return {Role::A, Role::B, Role::Bridge, Role::A2, Role::B2};
    default: {
      std::vector<Role> f = {Role::A, Role::B, Role::A2, Role::Bridge, Role::A2, Role::B2};
      while (int(f.size()) < sections) f.push_back(f.size() % 2 ? Role::B2 : Role::A2);
      return f;
    }
  }
}

// The bridge's voice: another colour than the piece's own lead.
Lead BridgeLead(Lead l) {
  switch (l) {
    case Lead::Bell: return Lead::Pluck;
    case Lead::Pluck: return Lead::Bell;
    case Lead::Saw: return Lead::Square;
    default: return Lead::Bell;
  }
}

double LeadAmp(Lead l) {
  switch (l) {
    case Lead::Saw: return 0.15;
    case Lead::Square: return 0.16;
    case Lead::Bell: return 0.22;
    case Lead::Pluck: return 0.24;
    default: return 0.2;
  }
}

// One-pole low-pass coefficient for a corner frequency.
double Pole(double hz) { return 1.0 - std::exp(-2 * M_PI * hz / kRate); }

// A biquad run round the loop: a first pass settles its state on the loop's
// end, so the start joins the end without a click.
struct Biquad {
  double b0, b1, b2, a1, a2;
  void RunRound(const std::vector<float>& in, std::vector<double>& out) const {
    out.assign(in.size(), 0.0);
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < in.size(); ++i) {
        double x = in[i], y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        if (pass == 1) out[i] = y;
      }
  }
};

// Integrated loudness (LUFS) of the loop: K-weighting, 400 ms blocks every
// 100 ms, the absolute gate at -70 and the relative one 10 LU under.
double Loudness(const std::vector<float>& mix) {
  double k = std::tan(M_PI * 1681.974450955533 / kRate), q = 0.7071752369554196;
  double vh = std::pow(10.0, 3.999843853973347 / 20), vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1 + k / q + k * k;
  Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
               2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
  k = std::tan(M_PI * 38.13547087602444 / kRate), q = 0.5003270373238773;
  a0 = 1 + k / q + k * k;
  Biquad high{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
  std::vector<double> a, b;
  shelf.RunRound(mix, a);
  std::vector<float> mid(a.begin(), a.end());
  high.RunRound(mid, b);
  size_t n = size_t(0.4 * kRate), hop = n / 4;
  std::vector<double> blocks;
  for (size_t at = 0; at + n <= b.size(); at += hop) {
    double sum = 0;
    for (size_t i = at; i < at + n; ++i) sum += b[i] * b[i];
    blocks.push_back(sum / double(n));
  }
  auto gated = [&](double floor) {
    double sum = 0;
    int count = 0;
    for (double ms : blocks)
      if (-0.691 + 10 * std::log10(ms + 1e-20) > floor) sum += ms, ++count;
    return count ? -0.691 + 10 * std::log10(sum / count) : -70.0;
  };
  return gated(gated(-70.0) - 10.0);
}

std::vector<float> Render(int number) {
  const Piece& p = kPieces[number - 1];
  int bars = Bars(p);
  Song s(p, bars);
  Random rnd(p.seed);
  bool busy = p.bpm >= 120;
  Melody a = MakeSection(p, p.progA, rnd, busy);
  Melody b = MakeSection(p, p.progB, rnd, busy);
  // the bridge: IV I vi V in the major keys, VI VII i v in the minor ones
  const bool major = p.mode == 0 || p.mode == 4;
  const int progC[4] = {major ? 3 : 5, major ? 0 : 6, major ? 5 : 0, 4};
  Melody c = MakeSection(p, progC, rnd, busy);
  double stepSec = double(s.step) / kRate;
  int drumSeed = 0;
  const std::vector<Role> form = Form(bars / 8);
  for (int sec = 0; sec < bars / 8; ++sec) {
    const Role role = form[size_t(sec)];
    const bool isB = role == Role::B || role == Role::B2, bridge = role == Role::Bridge;
    const bool full = role == Role::A2 || role == Role::B2;
    const int* prog = bridge ? progC : (isB ? p.progB : p.progA);
    const Melody& m = bridge ? c : (isB ? b : a);
    const Lead lead = bridge ? BridgeLead(p.lead) : p.lead;
    const int leadBase = p.root + (lead == Lead::Bell ? 12 : 0);
    const double leadAmp = LeadAmp(lead) * (bridge ? 0.7 : 1.0);  // the bridge sits back
    int base = sec * 8 * 16;
    // slow pieces open with the band alone, the tune coming in later
    bool tune = !(sec == 0 && p.bpm < 80 && bars / 8 > 2);
    if (tune) {
      for (size_t i = 0; i < m.at.size(); ++i) {
        int note = s.Note(m.degree[i], leadBase);
        double len = m.len[i] * stepSec * 0.92;
        s.Voice(s.At(base + m.at[i]), len, MidiHz(note), lead, leadAmp);
        if (p.echo) s.Voice(s.At(base + m.at[i] + 3), len, MidiHz(note), lead, leadAmp * 0.3);
        // the themes' return: a third above in A2, a bell an octave up in B2
        if (role == Role::A2)
          s.Voice(s.At(base + m.at[i]), len, MidiHz(s.Note(m.degree[i] + 2, leadBase)), lead, leadAmp * 0.45);
        if (role == Role::B2)
          s.Voice(s.At(base + m.at[i]), len, MidiHz(note + (lead == Lead::Bell ? 0 : 12)), Lead::Bell, 0.1, 0.25);
      }
    }
    for (int bar = 0; bar < 8; ++bar) {
      int chord = prog[(bar / 2) % 4];
      int at = base + bar * 16;
      int pad[3] = {s.Note(chord, p.root), s.Note(chord + 2, p.root), s.Note(chord + 4, p.root)};
      if (bar % 2 == 0) s.Pad(s.At(at), s.step * 32, pad, 3, bridge ? 0.036 : 0.03);
      // arpeggio, an octave over the pad; the bridge and the return always have one
      if (p.arp || bridge || full) {
        int pattern[4] = {0, 2, 4, 7};
        int every = busy ? 2 : 1;
        for (int k = 0; k < 16; k += every) {
          int n = s.Note(chord + pattern[(k / every) % 4], p.root + 12);
          s.Voice(s.At(at + k), stepSec * 0.8, MidiHz(n), Lead::Pluck, p.arp ? 0.07 : 0.05, 0.14);
          // without drums a celesta doubles it on the beats, an octave up
          if (p.drums == Drums::None && k % 4 == 0)
            s.Voice(s.At(at + k), stepSec * 2, MidiHz(n + 12), Lead::Bell, 0.05, 0.3);
        }
      }
      // bass: lighter under the bridge
      int rootNote = s.Note(chord, p.root - 24);
      double bassAmp = bridge ? 0.14 : 0.2;
      switch (p.bass) {
        case Bass::Eighths:
          for (int k = 0; k < 16; k += 2)
            s.BassNote(s.At(at + k), stepSec * 1.7, k == 14 && bar % 2 ? s.Note(chord + 4, p.root - 24) : rootNote, bassAmp);
          break;
        case Bass::RootFifth:
          for (int k = 0; k < 4; ++k)
            s.BassNote(s.At(at + k * 4), stepSec * 3.5, k % 2 ? s.Note(chord + 4, p.root - 24) : rootNote, bassAmp);
          break;
        case Bass::Walking: {
          int walk[4] = {0, 2, 4, 5};
          for (int k = 0; k < 4; ++k)
            s.BassNote(s.At(at + k * 4), stepSec * 3.5, s.Note(chord + walk[k], p.root - 24), bassAmp);
          break;
        }
        case Bass::Long:
          s.BassNote(s.At(at), stepSec * 15, rootNote, bassAmp * 0.7);
          break;
        case Bass::Off:
          break;
      }
      // drums: kick, snare, closed (x) and open (o) hats on sixteen steps
      const char* kick = "";
      const char* snare = "";
      const char* hat = "";
      switch (p.drums) {
        case Drums::None: break;
        case Drums::Soft: kick = "x.......x......."; hat = "..x...x...x...x."; break;
        case Drums::Shaker: hat = "x.x.x.x.x.x.x.x."; kick = "x..............."; break;
        case Drums::Pop: kick = "x.....x.x......."; snare = "....x.......x..."; hat = "x.x.x.x.x.x.x.x."; break;
        case Drums::Rock: kick = "x.x...x.x.x...x."; snare = "....x.......x..."; hat = "x.x.x.x.x.x.x.x."; break;
        case Drums::March: kick = "x...x...x...x..."; snare = "..x...x.x.x...xx"; hat = "x.x.x.x.x.x.x.x."; break;
        case Drums::Fast: kick = "x..x..x.x..x..x."; snare = "....x.......x.x."; hat = "xxxxxxxxxxxxxxxx"; break;
      }
      if (bridge && p.drums != Drums::None) {
        // the bridge drops to a lighter beat: kick on one, a rim on three, hats
        kick = "x...............";
        snare = p.drums == Drums::Soft || p.drums == Drums::Shaker ? "" : "........x.......";
        hat = "x.x.x.x.x.x.x.x.";
      } else if (full && p.drums != Drums::None) {
        hat = p.drums == Drums::Fast ? "xxoxxxoxxxoxxxox" : "x.o.x.o.x.o.x.o.";
      }
      for (int k = 0; k < 16; ++k) {
        if (kick[0] && kick[k] == 'x') s.Kick(s.At(at + k), 0.42);
        if (snare[0] && snare[k] == 'x') s.Snare(s.At(at + k), bridge ? 0.14 : 0.3, ++drumSeed);
        if (hat[0] && hat[k] != '.') {
          bool open = hat[k] == 'o';
          double len = open ? 0.14 : (p.drums == Drums::Shaker ? 0.06 : 0.035);
          s.Hat(s.At(at + k), open ? 0.14 : 0.2, len, ++drumSeed);
        }
      }
      if (bar == 7 && !bridge && p.drums != Drums::None && p.drums != Drums::Soft && p.drums != Drums::Shaker)
        for (int k = 12; k < 16; ++k) s.Snare(s.At(at + k), 0.22, ++drumSeed);  // fill into the next section
      // a cymbal opens each section of the return
      if (full && bar == 0 && p.drums != Drums::None) s.Hat(s.At(at), 0.16, 0.9, ++drumSeed);
    }
  }
  // The master: the rumble under 30 Hz out, the air over 2 kHz up, both run
  // round the loop; then the level set to -16 LUFS and the
  // peaks that rise over it rounded off under -2.9 dBFS (the encoder's
  // ripple stays under -1).
  std::vector<float>& mix = s.mix;
  const double lowPole = Pole(2000), subPole = Pole(30), boomPole = Pole(140);
  // split round the loop into what lies under and over about 2 kHz, the
  // boom under 140 Hz taken down by 3 dB on the way
  std::vector<float> under(mix.size()), over(mix.size());
  double low = 0, sub = 0, boom = 0, energyUnder = 0, energyOver = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < mix.size(); ++i) {
      double x = mix[i];
      sub += subPole * (x - sub);
      x -= sub;
      boom += boomPole * (x - boom);
      x -= 0.3 * boom;
      low += lowPole * (x - low);
      under[i] = float(low), over[i] = float(x - low);
      if (pass == 1) energyUnder += low * low, energyOver += (x - low) * (x - low);
    }
  // The air is raised until it holds about a quarter of the energy, by 4
  // to 11 dB: the darker the band, the more.
  const double share = 0.25;
  double lift = std::sqrt(share * energyUnder / ((1 - share) * std::max(energyOver, 1e-12)));
  lift = std::clamp(lift, 1.6, 3.5);
  std::vector<float> eq(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) eq[i] = float(under[i] + lift * over[i]);
  double gain = std::pow(10.0, (-16.0 - Loudness(eq)) / 20);
  const double knee = 0.5, ceiling = 0.72;
  for (size_t i = 0; i < mix.size(); ++i) {
    double v = eq[i] * gain, m = std::fabs(v);
    if (m > knee) m = knee + (ceiling - knee) * std::tanh((m - knee) / (ceiling - knee));
    mix[i] = float(v < 0 ? -m : m);
  }
  return mix;
}

}  // namespace

long MusicLoopSamples(int number, int* rate) {
  const Piece& p = kPieces[number - 1];
  *rate = kRate;
  return long(size_t(std::lround(kRate * 15.0 / p.bpm)) * 16 * size_t(Bars(p)));
}

double MusicSeconds(int number) {
  const Piece& p = kPieces[number - 1];
  size_t step = size_t(std::lround(kRate * 15.0 / p.bpm));
  return double(step * 16 * size_t(Bars(p))) / kRate;
}

Bytes MakeMusic(int number) {
  std::vector<float> pcm = Render(number);
  lame_global_flags* lame = lame_init();
  if (!lame) throw std::runtime_error("lame_init failed");
  lame_set_num_channels(lame, 1);
  lame_set_in_samplerate(lame, kRate);
  lame_set_out_samplerate(lame, kRate);
  lame_set_mode(lame, MONO);
  // Variable bit rate, about 53 kbit/s on average for these pieces: the
  // plain passages take fewer bits than the busy ones. Over 12 kHz lies
  // only the cymbals' sizzle: cut there, at quality 7, the thirteen bright
  // pieces take 5.8 MB, no more in the archive than the duller mix took at
  // quality 6 (7.0 MB uncut at 6); the web download stays as it was.
  lame_set_VBR(lame, vbr_default);
  lame_set_VBR_quality(lame, 7.0f);
  lame_set_lowpassfreq(lame, 12000);
  lame_set_quality(lame, 7);
  lame_set_bWriteVbrTag(lame, 1);  // the info frame with delay and padding
  lame_set_write_id3tag_automatic(lame, 0);
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    throw std::runtime_error("lame_init_params failed");
  }
  Bytes out;
  std::vector<unsigned char> buf(pcm.size() * 5 / 4 + 7200 + 16384);
  const size_t chunk = 1152 * 64;
  for (size_t at = 0; at < pcm.size(); at += chunk) {
    int n = int(std::min(chunk, pcm.size() - at));
    int got = lame_encode_buffer_ieee_float(lame, pcm.data() + at, pcm.data() + at, n, buf.data(),
                                            int(buf.size()));
    if (got < 0) throw std::runtime_error("MP3 encoding failed");
    out.insert(out.end(), buf.begin(), buf.begin() + got);
  }
  int got = lame_encode_flush(lame, buf.data(), int(buf.size()));
  if (got < 0) throw std::runtime_error("MP3 encoding failed");
  out.insert(out.end(), buf.begin(), buf.begin() + got);
  size_t tag = lame_get_lametag_frame(lame, buf.data(), buf.size());
  if (tag > 0 && tag <= out.size()) std::memcpy(out.data(), buf.data(), tag);
  lame_close(lame);
  return out;
}

}  // namespace assets
