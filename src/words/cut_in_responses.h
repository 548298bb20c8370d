// The companion's and the opponents' answers to scored phrases: one row per
// phrase, read by the cut-in when a phrase arrives.
#pragma once

#include <cstdint>

enum Responder : int32_t {
  RespWena = 0,
  RespGanth,
  RespDova,
  RespRibo,
  RespPirm,
  RespFel,
  RespLumbe,
  ResponderCount
};

// What the responder fixes for every one of its answers.
struct ResponderStyle {
  const char* fileCode;    // "wena", "ganth", ...: pictures are "<code>_bt_NN.png"
  const char* background;  // in KUVA\BG
  const char* overlayB;    // drawn subtractively; "" for none
};

struct CutInResponse {
  int32_t phrase;
  Responder who;
  const char* portrait;  // picture number, "01"
  const char* overlayA;  // picture number ("05", "d4"), "" for none
  int32_t lines;         // reply lines, 1 or 2
  bool flag;             // sets the match's phrase event flag
  const char* reply1;
  const char* reply2;  // "" when the reply has one line
};

const ResponderStyle& StyleOfResponder(Responder who);

// The row for a phrase number, or nullptr when the phrase has none (the
// reveal ability's 1 among them: those get the generic cut-in).
const CutInResponse* FindCutInResponse(int32_t phrase);

// Every row, in phrase order (for tests and the data-set check).
const CutInResponse* CutInResponses(int32_t* count);
