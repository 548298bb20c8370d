// Small synthesis helpers shared by the effects and the music.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "assets.h"

namespace assets {

enum class Wave { Sine, Triangle, Square, Pulse25, Saw };

// phase in cycles; band-unlimited but soft enough at the pitches used.
inline double Oscillator(Wave w, double phase) {
  double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return std::sin(2 * M_PI * p);
    case Wave::Triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Square: return p < 0.5 ? 0.7 : -0.7;
    case Wave::Pulse25: return p < 0.25 ? 0.7 : -0.7;
    case Wave::Saw: return 2 * p - 1;
  }
  return 0;
}

Bytes WavFile(const std::vector<int16_t>& pcm, int rate);

}  // namespace assets
