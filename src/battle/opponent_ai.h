// The opponent's racket: a target point by the round's mode, turned into four
// virtual direction keys.
#pragma once

#include <cstdint>

#include "battle/ufo.h"

// How the opponent picks its target, as OpponentAi::mode holds it.
namespace OpponentMode {
enum : int32_t { Patrol = 0, Chase = 1, Intercept = 2 };
}

struct OpponentAi {
  int32_t planTimer;  // Intercept: frames until the next plan
  int32_t mode;       // OpponentMode
  int32_t waypoint;   // Patrol: the current patrol point, 0..13
  int32_t targetX;    // target of the racket's centre
  int32_t targetY;
};

// The opponent's virtual direction keys for one frame, 0 or 1.
struct OpponentKeys {
  int32_t up = 0, down = 0, left = 0, right = 0;
};

void InitOpponentAi(OpponentAi& ai, int32_t mode);
void PlanOpponentTarget(OpponentAi& ai, const Ufo ufos[10], int32_t racketX);
OpponentKeys SteerOpponent(OpponentAi& ai, int32_t racketX, int32_t racketY);
