// The faces of the cut-in portraits ("<code>_bt_NN.png") and the marks of the
// layers laid over them ("<code>_bt_dN.png" and the numbered battle overlays).
//
// Every answer of the cut-in table says its line with a feeling, named here by
// phrase number. Each portrait is drawn with one face and each layer with one
// mark; a face or a mark lists the feelings it can carry. One portrait often
// serves answers of different feelings, so its face is chosen to carry all of
// them. The data-set test holds every answer's portrait and layer to the
// feeling of its line.
#pragma once

#include <cstdint>
#include <cstring>

namespace assets {

// How an answer's line sounds.
enum class Feeling {
  Calm,       // composed, gentle
  Pleased,    // glad, delighted
  Proud,      // boasting, sure of herself
  Playful,    // teasing, flirting, wheedling
  Shy,        // bashful and glad
  Scolding,   // admonishing, reproving
  Angry,      // offended, protesting, shouting back
  Sulky,      // miffed, pouting
  Flustered,  // embarrassed, caught off guard
  Startled,   // surprised, shocked
  Bemused,    // taken aback, a little puzzled
  Sad,        // hurt, whimpering, dismayed
  Roaring,    // a mock-fierce monster roar
};

constexpr uint32_t Bit(Feeling f) { return 1u << static_cast<int>(f); }
template <typename... F>
constexpr uint32_t Feelings(F... f) {
  return (Bit(f) | ... | 0u);
}

constexpr const char* FeelingName(Feeling f) {
  switch (f) {
    case Feeling::Calm: return "calm";
    case Feeling::Pleased: return "pleased";
    case Feeling::Proud: return "proud";
    case Feeling::Playful: return "playful";
    case Feeling::Shy: return "shy";
    case Feeling::Scolding: return "scolding";
    case Feeling::Angry: return "angry";
    case Feeling::Sulky: return "sulky";
    case Feeling::Flustered: return "flustered";
    case Feeling::Startled: return "startled";
    case Feeling::Bemused: return "bemused";
    case Feeling::Sad: return "sad";
    case Feeling::Roaring: return "roaring";
  }
  return "?";
}

// The faces a cut-in portrait is drawn with (characters.cpp draws them).
enum class CutFace {
  Composed,     // soft eyes, a gentle smile
  Chiding,      // brows up, mouth open mid-word: speaking her mind
  Haughty,      // half-lidded, a small smile, a faint blush
  Exasperated,  // a strained smile: eyes shut, stern brows, a sweat drop
  Defiant,      // stern brows, shouting with a fang
  Elated,       // bright eyes, a wide smile, blushing
  Fangs,        // stern brows and a toothy grin: a playful threat
  Huffy,        // angled brows, a wobbly mouth, blushing hard
  Bellowing,    // angry brows, mouth wide open
  Tantrum,      // squeezed teary eyes, angry brows, mouth wide open
  Cheerful,     // open eyes, an open smile
  Winking,      // a wink and an open smile
  Delighted,    // eyes closed in joy, an open smile, blushing
  Protesting,   // wide eyes, angled brows, mouth open
  Pleading,     // big eyes, upturned brows, a small open mouth
  Ooh,          // wide eyes, a round open mouth
  Cool,         // half-lidded, level brows, a flat mouth
  Wistful,      // looking away with a soft sad smile
  WrySmile,     // half-lidded with a crooked smile
  Affectionate, // eyes closed, a gentle smile, blushing
  Amused,       // half-lidded, a soft smile
  Reproving,    // half-lidded, stern brows, a pout
  Demure,       // looking away, blushing, a small smile
  Sweet,        // eyes closed, a small smile, blushing
  Pouting,      // puffed cheek, a pout, blushing
  Smirking,     // a wink and a smirk
  Smug,         // half-lidded and grinning
  Fluster,      // squeezed eyes, a wobbly mouth, blushing hard, sweat
};

struct CutFaceInfo {
  CutFace face;
  const char* name;
  uint32_t carries;  // Feelings()
};

namespace cut_in_faces {
using enum Feeling;
inline constexpr CutFaceInfo kCutFaces[] = {
    {CutFace::Composed, "composed", Feelings(Calm, Pleased, Proud, Shy)},
    {CutFace::Chiding, "chiding", Feelings(Calm, Scolding, Angry, Sulky, Flustered)},
    {CutFace::Haughty, "haughty", Feelings(Pleased, Proud, Scolding, Flustered)},
    {CutFace::Exasperated, "exasperated", Feelings(Scolding, Angry)},
    {CutFace::Defiant, "defiant", Feelings(Proud, Angry, Flustered)},
    {CutFace::Elated, "elated", Feelings(Pleased, Proud, Playful, Shy)},
    {CutFace::Fangs, "fangs", Feelings(Playful, Roaring)},
    {CutFace::Huffy, "huffy", Feelings(Angry, Sulky, Flustered)},
    {CutFace::Bellowing, "bellowing", Feelings(Angry, Roaring)},
    {CutFace::Tantrum, "tantrum", Feelings(Angry, Sad, Roaring)},
    {CutFace::Cheerful, "cheerful", Feelings(Pleased, Proud)},
    {CutFace::Winking, "winking", Feelings(Pleased, Proud, Playful)},
    {CutFace::Delighted, "delighted", Feelings(Pleased, Proud, Playful, Shy)},
    {CutFace::Protesting, "protesting", Feelings(Angry, Startled)},
    {CutFace::Pleading, "pleading", Feelings(Playful, Sad)},
    {CutFace::Ooh, "ooh", Feelings(Playful, Startled)},
    {CutFace::Cool, "cool", Feelings(Calm, Scolding)},
    {CutFace::Wistful, "wistful", Feelings(Calm, Sad)},
    {CutFace::WrySmile, "wry smile", Feelings(Playful, Scolding)},
    {CutFace::Affectionate, "affectionate", Feelings(Calm, Pleased, Shy)},
    {CutFace::Amused, "amused", Feelings(Calm, Pleased, Proud, Playful)},
    {CutFace::Reproving, "reproving", Feelings(Scolding, Flustered)},
    {CutFace::Demure, "demure", Feelings(Calm, Pleased, Proud, Shy, Scolding, Flustered, Bemused)},
    {CutFace::Sweet, "sweet", Feelings(Pleased, Playful, Shy)},
    {CutFace::Pouting, "pouting", Feelings(Playful, Sulky, Flustered)},
    {CutFace::Smirking, "smirking", Feelings(Playful, Proud)},
    {CutFace::Smug, "smug", Feelings(Proud, Playful)},
    {CutFace::Fluster, "fluster", Feelings(Flustered, Startled)},
};
}  // namespace cut_in_faces
using cut_in_faces::kCutFaces;

inline const CutFaceInfo& InfoOf(CutFace f) { return kCutFaces[static_cast<int>(f)]; }

// The marks a layer over a cut-in portrait is drawn with.
enum class CutMark {
  Blush,       // hatched cheeks
  FaintBlush,  // a light pink on the cheeks
  FlusterMarks,  // hatched cheeks and flying sweat drops
  Sweat,       // one big sweat drop
  Anger,       // the cross-shaped vein
  Tears,
  Sparkles,
  Gloom,       // lines hanging over the head
  Hearts,
  Surprise,    // "!?"
  Shock,       // lines round the head
  RoarLines,   // jagged shout lines from the mouth
  Emphasis,    // short bright lines flying from the head
  Quiver,      // small wobble lines and a drop
  SighPuff,    // a puff of breath and a light blush
  Twinkle,     // little hearts and notes
  Heartbeat,   // hearts and sparkles round the head
};

struct CutMarkInfo {
  CutMark mark;
  const char* name;
  uint32_t carries;
};

namespace cut_in_marks {
using enum Feeling;
inline constexpr CutMarkInfo kCutMarks[] = {
    {CutMark::Blush, "blush", Feelings(Pleased, Proud, Playful, Shy, Angry, Sulky, Flustered, Startled)},
    {CutMark::FaintBlush, "faint blush",
     Feelings(Calm, Pleased, Proud, Playful, Shy, Scolding, Flustered, Sad)},
    {CutMark::FlusterMarks, "fluster marks", Feelings(Shy, Angry, Sulky, Flustered, Startled)},
    {CutMark::Sweat, "sweat", Feelings(Flustered, Startled, Bemused, Sad)},
    {CutMark::Anger, "anger mark", Feelings(Angry, Flustered, Roaring)},
    {CutMark::Tears, "tears", Feelings(Sad)},
    {CutMark::Sparkles, "sparkles", Feelings(Pleased, Proud, Playful, Shy)},
    {CutMark::Gloom, "gloom", Feelings(Sad)},
    {CutMark::Hearts, "hearts", Feelings(Pleased, Playful, Shy)},
    {CutMark::Surprise, "surprise", Feelings(Flustered, Startled)},
    {CutMark::Shock, "shock", Feelings(Startled)},
    {CutMark::RoarLines, "roar lines", Feelings(Angry, Roaring)},
    {CutMark::Emphasis, "emphasis", Feelings(Pleased, Proud, Angry, Flustered, Startled)},
    {CutMark::Quiver, "quiver", Feelings(Playful, Flustered, Startled, Sad)},
    {CutMark::SighPuff, "sigh", Feelings(Pleased, Playful, Shy, Scolding, Flustered)},
    {CutMark::Twinkle, "twinkle", Feelings(Pleased, Playful, Shy)},
    {CutMark::Heartbeat, "heartbeat", Feelings(Pleased, Playful, Shy)},
};
}  // namespace cut_in_marks
using cut_in_marks::kCutMarks;

inline const CutMarkInfo& InfoOf(CutMark m) { return kCutMarks[static_cast<int>(m)]; }

// The portraits the cut-in table shows, by number, and the face of each.
struct PortraitFace {
  int number;  // 0: none
  CutFace face;
};
struct CutInPortraits {
  const char* code;
  PortraitFace faces[8];
};

namespace cut_in_portraits {
using enum CutFace;
inline constexpr CutInPortraits kCutInPortraits[] = {
    {"wena", {{1, Composed}, {2, Chiding}, {3, Haughty}, {4, Exasperated}}},
    {"ganth", {{2, Defiant}, {3, Fluster}, {5, Tantrum}, {6, Smug}}},
    {"dova", {{1, Elated}, {2, Fangs}, {3, Huffy}, {4, Bellowing}, {5, Tantrum}, {6, Smug}}},
    {"ribo", {{1, Cheerful}, {2, Winking}, {3, Delighted}, {4, Protesting}, {5, Huffy}}},
    {"pirm", {{1, Winking}, {2, Pleading}, {3, Ooh}, {4, Delighted}}},
    {"fel", {{1, Cool}, {2, Wistful}, {3, WrySmile}, {4, Affectionate}, {5, Amused}, {6, Reproving}, {7, Demure}}},
    {"lumbe", {{1, Winking}, {2, Sweet}, {3, Pouting}, {5, Smirking}, {6, Delighted}, {7, Fluster}}},
};
}  // namespace cut_in_portraits
using cut_in_portraits::kCutInPortraits;

// A layer over a portrait: "dN" or a two-digit battle overlay number.
struct LayerMark {
  const char* layer;  // nullptr: none
  CutMark mark;
};
struct CutInLayers {
  const char* code;
  LayerMark marks[6];
};

// The layers drawn with another mark than the story overlay of the same name
// (see MarkOfLayer), and the numbered battle overlays the cut-ins lay over a
// portrait.
namespace cut_in_layers {
using enum CutMark;
inline constexpr CutInLayers kCutInLayers[] = {
    {"wena", {{"05", FlusterMarks}}},
    {"dova", {{"d2", FlusterMarks}, {"d4", RoarLines}}},
    {"ribo", {{"d4", Emphasis}, {"06", FlusterMarks}}},
    {"pirm", {{"d3", Quiver}, {"d4", Sparkles}, {"05", Heartbeat}}},
    {"fel", {{"d1", FaintBlush}, {"d3", Sweat}, {"d4", FaintBlush}, {"09", SighPuff}}},
    {"lumbe", {{"d3", Twinkle}, {"d4", Hearts}}},
};
inline constexpr CutMark kStoryMarks[9] = {Blush, Sweat, Anger, Tears, Sparkles, Gloom, Hearts, Surprise, Shock};
}  // namespace cut_in_layers
using cut_in_layers::kCutInLayers;

// The mark of a layer of `code` in the cut-ins; false when the cut-ins have
// no such layer. Story overlays "d1".."d9" keep their own marks unless the
// table above names another.
inline bool MarkOfLayer(const char* code, const char* layer, CutMark* mark) {
  for (const CutInLayers& c : kCutInLayers) {
    if (std::strcmp(c.code, code) != 0) continue;
    for (const LayerMark& m : c.marks)
      if (m.layer && std::strcmp(m.layer, layer) == 0) {
        *mark = m.mark;
        return true;
      }
  }
  if (layer[0] == 'd' && layer[1] >= '1' && layer[1] <= '9' && layer[2] == 0) {
    *mark = cut_in_layers::kStoryMarks[layer[1] - '1'];
    return true;
  }
  return false;
}

// The face portrait `number` of `code` is drawn with; nullptr when the
// cut-ins do not show it.
inline const PortraitFace* FindPortraitFace(const char* code, int number) {
  for (const CutInPortraits& c : kCutInPortraits) {
    if (std::strcmp(code, c.code) != 0) continue;
    for (const PortraitFace& f : c.faces)
      if (number > 0 && f.number == number) return &f;
  }
  return nullptr;
}

// How each answer sounds, by phrase number.
struct AnswerFeeling {
  int phrase;
  Feeling feeling;
};

namespace cut_in_answers {
using enum Feeling;
inline constexpr AnswerFeeling kAnswerFeelings[] = {
    // the companion
    {10, Calm}, {13, Calm}, {17, Pleased}, {26, Calm}, {36, Proud}, {54, Proud}, {60, Pleased},
    {116, Shy},
    {15, Scolding}, {29, Flustered}, {37, Scolding}, {44, Angry}, {85, Calm}, {86, Scolding},
    {88, Calm}, {92, Flustered}, {100, Sulky},
    {11, Scolding}, {24, Proud}, {45, Scolding}, {53, Flustered}, {90, Pleased}, {99, Proud},
    {108, Flustered}, {117, Proud}, {123, Proud}, {137, Flustered}, {141, Scolding},
    {18, Scolding}, {107, Scolding}, {154, Angry}, {157, Angry},
    // the stage-1 opponent
    {27, Angry}, {30, Flustered}, {38, Proud}, {61, Angry}, {62, Angry}, {63, Proud}, {64, Proud},
    {91, Angry}, {93, Angry}, {101, Angry}, {124, Proud}, {125, Proud}, {162, Angry}, {163, Angry},
    // the stage-2 opponent
    {66, Proud}, {67, Pleased}, {68, Playful}, {94, Pleased}, {110, Shy}, {118, Shy}, {139, Proud},
    {164, Pleased}, {65, Roaring}, {47, Flustered}, {69, Angry}, {19, Roaring}, {20, Roaring},
    {39, Angry}, {70, Angry}, {126, Roaring}, {102, Sad}, {127, Roaring}, {165, Sad}, {28, Proud},
    {31, Proud}, {55, Proud}, {72, Proud},
    // the stage-3 opponent
    {32, Pleased}, {56, Pleased}, {73, Proud}, {129, Pleased}, {143, Playful}, {172, Pleased},
    {95, Shy}, {119, Pleased}, {158, Proud}, {40, Startled}, {71, Angry}, {140, Angry}, {170, Angry},
    {48, Flustered}, {103, Flustered}, {111, Flustered}, {147, Angry}, {166, Angry}, {171, Angry},
    // the stage-4 opponent
    {74, Playful}, {104, Playful}, {41, Sad}, {173, Playful}, {21, Playful}, {50, Startled},
    {113, Startled}, {33, Pleased}, {57, Shy}, {96, Shy}, {120, Pleased}, {174, Playful},
    {175, Playful},
    // the stage-5 opponent
    {77, Scolding}, {42, Sad}, {79, Playful}, {105, Scolding}, {152, Playful}, {34, Pleased},
    {51, Playful}, {155, Pleased}, {159, Pleased}, {161, Pleased}, {179, Proud}, {180, Proud},
    {181, Playful}, {121, Flustered}, {132, Scolding}, {149, Scolding}, {58, Shy}, {97, Flustered},
    {114, Flustered}, {134, Proud}, {144, Bemused}, {146, Pleased}, {151, Scolding},
    // the EX-stage opponent
    {23, Playful}, {98, Playful}, {183, Playful}, {35, Pleased}, {43, Playful}, {59, Playful},
    {82, Playful}, {80, Playful}, {81, Flustered}, {106, Sulky}, {135, Sulky}, {156, Sulky},
    {153, Playful}, {184, Playful}, {52, Playful}, {122, Playful}, {136, Pleased}, {115, Flustered},
};
}  // namespace cut_in_answers
using cut_in_answers::kAnswerFeelings;

inline const AnswerFeeling* FindAnswerFeeling(int phrase) {
  for (const AnswerFeeling& a : kAnswerFeelings)
    if (a.phrase == phrase) return &a;
  return nullptr;
}

}  // namespace assets
