// The faces the characters beside the field can show. Each reaction row names
// the face its picture must have; the data-set generator draws every one of
// those pictures from the face named for it, so a remark and its picture
// cannot drift apart unnoticed.
#pragma once

enum class Mood {
  Rest,         // at ease: the picture between reactions
  Cheerful,     // open smile: things go well
  Smug,         // half-closed eyes and a smirk: taunting, sure of winning
  Mischievous,  // a wink and a grin: teasing
  Determined,   // stern brows and a grin: fired up
  Startled,     // wide eyes and an open mouth
  Hurt,         // squeezed eyes and a sweat drop: just took a hit
  Worried,      // lowered brows, a frown and sweat: in trouble
  Teary,        // squeezed eyes and tears
  Fierce,       // angry brows, gritted teeth and an anger mark
};

constexpr const char* MoodName(Mood m) {
  switch (m) {
    case Mood::Rest: return "rest";
    case Mood::Cheerful: return "cheerful";
    case Mood::Smug: return "smug";
    case Mood::Mischievous: return "mischievous";
    case Mood::Determined: return "determined";
    case Mood::Startled: return "startled";
    case Mood::Hurt: return "hurt";
    case Mood::Worried: return "worried";
    case Mood::Teary: return "teary";
    case Mood::Fierce: return "fierce";
  }
  return "?";
}
