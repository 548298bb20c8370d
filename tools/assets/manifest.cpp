// The manifest: every file of the default data set, by the name the game
// loads it under, with its size and its maker.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "assets.h"
#include "characters.h"
#include "scenery.h"
#include "side_moods.h"

namespace assets {
namespace {

namespace fs = std::filesystem;

// Formats n with at least two digits, padding with a zero: 5 gives "05" and 13 gives "13". The
// numbered file names below depend on this padding.
std::string Num2(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

// Collects entries in call order, so the returned manifest lists files in the order the Add
// functions register them.
struct Builder {
  std::vector<Entry> list;

  // Picks the entry's kind from the path's suffix. A path longer than four characters that ends in
  // ".bmp" becomes Bmp, as "wi_question.bmp" does; every other path becomes Png. The painter is
  // stored for later drawing, not run here.
  void Picture(const std::string& path, int w, int h, std::function<void(cairo_t*)> paint) {
    Entry e;
    e.path = path;
    e.kind = path.size() > 4 && path.compare(path.size() - 4, 4, ".bmp") == 0 ? Kind::Bmp : Kind::Png;
    e.width = w;
    e.height = h;
    e.paint = std::move(paint);
    list.push_back(std::move(e));
  }
  // Registers a non-picture file whose bytes come from make. Only AddSound's music passes a music
  // number; every other File call keeps the default 0.
  void File(const std::string& path, Kind kind, std::function<Bytes()> make, int music = 0) {
    Entry e;
    e.path = path;
    e.kind = kind;
    e.music = music;
    e.make = std::move(make);
    list.push_back(std::move(e));
  }
};

// The rows an event's five lines of text take from y 300, outline included.
constexpr double kEventShadeTop = 292, kEventShadeBottom = 470;

// Battle pictures beside the field: the numbers the reaction tables use. Each
// is an overlay or is drawn with the face side_moods.h names for it.
struct SideSet {
  const char* code;
  std::vector<int> numbers;
};
// Each number becomes a file name of the form code_bt_NN_side.png. For example, fel 2 gives
// "KUVA/PINPON/fel_bt_02_side.png". The gaps in a list, such as fel starting at 2, mean no side
// picture is made for the missing numbers.
const SideSet kSideSets[] = {
    {"wena", {1, 2, 3, 4, 5}},       {"ganth", {1}},
    {"dova", {1, 2, 3, 4, 5, 6}},    {"ribo", {1, 2, 3, 4, 5, 6}},
    {"pirm", {1, 2, 3, 4, 5}},       {"fel", {2, 3, 5, 6, 7, 8, 9}},
    {"lumbe", {1, 2, 3, 5, 6, 7, 8}}, {"xq", {1, 2, 3}},
    {"xv", {1, 2, 3}},
};

// All backgrounds are 854 by 480 except the title logo, which is 432 by 240.
void AddBackgrounds(Builder& b) {
  const std::string bg = "KUVA/BG/";
  const int W = 854, H = 480;
  b.Picture(bg + "black_back.png", W, H, [](cairo_t* cr) { PaintSolid(cr, 0, 0, 0); });
  b.Picture(bg + "white_back.png", W, H, [](cairo_t* cr) { PaintSolid(cr, 1, 1, 1); });
  b.Picture(bg + "title_bg_04.png", W, H, PaintTitleBackground);
  b.Picture(bg + "title_cledhit.png", W, H, PaintCreditCard);
  b.Picture(bg + "タイトルロゴ.png", 432, 240, PaintLogo);
  b.Picture(bg + "道中画面・背景B.png", W, H, PaintBattleBackground);
  b.Picture(bg + "kari_bg_menu.png", W, H, PaintHubRoom);
  b.Picture(bg + "cutin_kuroobi.png", W, H, PaintCutInBands);
  b.Picture(bg + "bg_cut_wena.png", W, H, [](cairo_t* cr) { PaintCutInBurst(cr, 0); });
  // bg_cut_01 to bg_cut_05 pass burst styles 1 to 5. The wena cut passes 0 and the ex cut passes
  // 6, so the seven cut-ins use styles 0 to 6.
  for (int i = 1; i <= 5; ++i)
    b.Picture(bg + "bg_cut_" + Num2(i) + ".png", W, H, [i](cairo_t* cr) { PaintCutInBurst(cr, i); });
  b.Picture(bg + "bg_cut_ex.png", W, H, [](cairo_t* cr) { PaintCutInBurst(cr, 6); });
  // The story events type over their backgrounds from y 300 (the stage-5
  // knight's event from y 40): those rows carry the text shade.
  b.Picture(bg + "bg_wena_01.png", W, H, [](cairo_t* cr) { PaintCompanionScene(cr, 1); });
  // Only bg_wena_02 and bg_wena_03 get the text shade; bg_wena_01 is painted without it.
  for (int i = 2; i <= 3; ++i)
    b.Picture(bg + "bg_wena_" + Num2(i) + ".png", W, H, [i](cairo_t* cr) {
      PaintCompanionScene(cr, i);
      TextShade(cr, kEventShadeTop, kEventShadeBottom, false);
    });
  // Makes ten scenes, bg_s1_01 to bg_s5_02. Only stage 5, version 1 gets a second shade over rows
  // 34 to 176.
  for (int s = 1; s <= 5; ++s)
    for (int v = 1; v <= 2; ++v)
      b.Picture(bg + "bg_s" + std::to_string(s) + "_" + Num2(v) + ".png", W, H, [s, v](cairo_t* cr) {
        PaintStageScene(cr, s, v);
        TextShade(cr, kEventShadeTop, kEventShadeBottom, false);
        if (s == 5 && v == 1) TextShade(cr, 34, 176, false);
      });
  b.Picture(bg + "bg_ex_01.png", W, H, [](cairo_t* cr) {
    PaintStageScene(cr, 6, 1);
    TextShade(cr, kEventShadeTop, kEventShadeBottom, false);
  });
  b.Picture(bg + "bg_over.png", W, H, [](cairo_t* cr) {
    PaintGameOver(cr);
    TextShade(cr, kEventShadeTop, kEventShadeBottom, false);
  });
  // Makes 00stage.png to 06stage.png, each paired with a point picture of the same number:
  // fourteen pictures in all.
  for (int i = 0; i <= 6; ++i) {
    b.Picture(bg + Num2(i) + "stage.png", W, H, [i](cairo_t* cr) { PaintMap(cr, i); });
    b.Picture(bg + Num2(i) + "point.png", W, H, [i](cairo_t* cr) { PaintMapPoint(cr, i); });
  }
}

void AddWidgets(Builder& b) {
  const std::string w = "KUVA/window/";
  b.Picture(w + "crsl_yubi.png", 32, 32, PaintPointer);
  b.Picture(w + "fukidasi.png", 280, 140, [](cairo_t* cr) { PaintBalloon(cr, false); });
  b.Picture(w + "fukidasi2.png", 440, 280, [](cairo_t* cr) { PaintBalloon(cr, true); });
  b.Picture(w + "ya.png", 9, 21, PaintArrow);
  b.Picture(w + "wi_question.bmp", 640, 480, PaintDialogWindow);
  b.Picture(w + "wi110_30.bmp", 110, 30, PaintAnswerHighlight);
  b.Picture(w + "START.png", 280, 90, [](cairo_t* cr) { PaintTitleButton(cr, "START"); });
  b.Picture(w + "END.png", 280, 90, [](cairo_t* cr) { PaintTitleButton(cr, "END"); });
  b.Picture(w + "frame.png", 280, 90, PaintTitleButtonFrame);
  b.Picture(w + "save_854_160.png", 854, 160, PaintSlotPanel);
  b.Picture(w + "hiduke_hitouka02.png", 198, 40, PaintDatePanel);
  b.Picture(w + "hiduke_touka02.png", 198, 40, PaintCommandItem);
  b.Picture(w + "command_hitouka02.png", 200, 360, PaintCommandColumn);
}

void AddField(Builder& b) {
  const std::string p = "KUVA/PINPON/";
  b.Picture(p + "盤面案_01.png", 854, 480, PaintBoard);
  const char colours[3] = {'r', 'g', 'b'};
  // The colour index c maps 0, 1, 2 to r, g, b. The frame is numbered from 1 in the name but
  // passed from 0, so UFO_g02 calls PaintUfo(cr, 1, 1).
  for (int c = 0; c < 3; ++c)
    for (int f = 1; f <= 3; ++f)
      b.Picture(p + "UFO_" + colours[c] + Num2(f) + ".png", 60, 60,
                [c, f](cairo_t* cr) { PaintUfo(cr, c, f - 1); });
  // Racket frame numbers are not padded: player frames run 0 to 3 and enemy frames 0 to 7.
  for (int f = 0; f <= 3; ++f)
    b.Picture(p + "racket_player_" + std::to_string(f) + ".png", 60, 60,
              [f](cairo_t* cr) { PaintRacket(cr, true, f); });
  for (int f = 0; f <= 7; ++f)
    b.Picture(p + "racket_enemy_" + std::to_string(f) + ".png", 60, 60,
              [f](cairo_t* cr) { PaintRacket(cr, false, f); });
  b.Picture(p + "PCラケット_常駐エフェクト01.png", 80, 80, [](cairo_t* cr) { PaintRing(cr, true, 0); });
  // enemy_effect_01 to enemy_effect_08 pass ring frames 0 to 7. The player's ring is a separate
  // single frame 0.
  for (int f = 1; f <= 8; ++f)
    b.Picture(p + "enemy_effect_" + Num2(f) + ".png", 80, 80, [f](cairo_t* cr) { PaintRing(cr, false, f - 1); });
  for (int f = 1; f <= 3; ++f)
    b.Picture(p + "ATフィールド_アニメ" + Num2(f) + ".png", 100, 100, [f](cairo_t* cr) { PaintAtField(cr, f - 1); });
  b.Picture(p + "wall.png", 10, 50, PaintWall);
  b.Picture(p + "sp_counter.png", 40, 28, PaintSpCounter);
  b.Picture(p + "UFO出現場所（仮）.png", 50, 50, [](cairo_t* cr) { PaintMarker(cr, true); });
  b.Picture(p + "UFO消滅場所（仮）.png", 50, 50, [](cairo_t* cr) { PaintMarker(cr, false); });
  // The overlay check comes first. Only a number that is not an overlay needs a named face, and a
  // missing face throws logic_error, which ends the whole manifest build. The codes xq and xv are
  // painted as mascots, all others as side figures.
  for (const SideSet& s : kSideSets) {
    std::string code = s.code;
    for (int n : s.numbers) {
      std::string name = p + code + "_bt_" + Num2(n) + "_side.png";
      if (IsBattleOverlay(code, n)) {
        b.Picture(name, 160, 480, [code, n](cairo_t* cr) { PaintBattleOverlay(cr, code, n, Framing::Side); });
        continue;
      }
      const SideFace* face = FindSideFace(s.code, n);
      if (!face) throw std::logic_error("no face named for " + name);
      const Mood mood = face->mood;
      if (code == "xq" || code == "xv")
        b.Picture(name, 160, 480, [code, mood](cairo_t* cr) { PaintMascot(cr, code, mood); });
      else
        b.Picture(name, 160, 480, [code, mood](cairo_t* cr) { PaintSideFigure(cr, code, mood); });
    }
  }
}

// Each cast code gets, for both _ev_ and _bt_, ten numbered figures and nine d overlays: 38
// pictures per code.
void AddCast(Builder& b) {
  const std::string c = "KUVA/CHAR/";
  for (const char* codeC : kCastCodes) {
    std::string code = codeC;
    for (const char* kind : {"_ev_", "_bt_"}) {
      bool battle = std::string(kind) == "_bt_";
      for (int n = 1; n <= 10; ++n) {
        std::string name = c + code + kind + Num2(n) + ".png";
        // Only battle pictures are checked for an overlay. Event pictures with the same number are
        // always painted as figures.
        if (battle && IsBattleOverlay(code, n))
          b.Picture(name, 854, 480, [code, n](cairo_t* cr) { PaintBattleOverlay(cr, code, n, Framing::Battle); });
        else
          b.Picture(name, 854, 480, [code, n, battle](cairo_t* cr) {
            PaintFigure(cr, code, n, battle ? Framing::Battle : Framing::Wide);
            // The events type over these figures. The battle pictures carry
            // no shade: a cut-in shows them whole, its replies sit on the
            // band's black, and the events that stand them up keep their
            // lines clear of the face (see data/PINPON).
            if (!battle) TextShade(cr, kEventShadeTop, kEventShadeBottom, true);
          });
      }
      // The overlay digit is not padded, giving names like "_ev_d3.png", unlike the two-digit
      // figure numbers.
      for (int d = 1; d <= 9; ++d)
        b.Picture(c + code + kind + "d" + std::to_string(d) + ".png", 854, 480, [code, d, battle](cairo_t* cr) {
          PaintOverlay(cr, code, d, battle ? Framing::Battle : Framing::Wide);
        });
    }
  }
  b.Picture(c + "cutin_efc_test.png", 854, 480, PaintCutInEffect);
  const std::string m = "KUVA/MENU/";
  // The hub menu uses narrower 394-wide figures: wena_01 to wena_20 plus overlays wena_d1 to
  // wena_d9.
  for (int n = 1; n <= 20; ++n)
    b.Picture(m + "wena_" + Num2(n) + ".png", 394, 480, [n](cairo_t* cr) { PaintFigure(cr, "wena", n, Framing::Hub); });
  for (int d = 1; d <= 9; ++d)
    b.Picture(m + "wena_d" + std::to_string(d) + ".png", 394, 480,
              [d](cairo_t* cr) { PaintOverlay(cr, "wena", d, Framing::Hub); });
}

// Registers 24 effects, se01 to se24, and 13 pieces, bgm01 to bgm13. Their audio is produced only
// when the callbacks run. Music entries also record their piece number.
void AddSound(Builder& b) {
  for (int n = 1; n <= 24; ++n)
    b.File("KUVA/SE/se" + Num2(n) + ".wav", Kind::Wav, [n] { return MakeEffect(n); });
  for (int n = 1; n <= 13; ++n)
    b.File("KUVA/BGM/bgm" + Num2(n) + ".mp3", Kind::Mp3, [n] { return MakeMusic(n); }, n);
}

// Reads the whole file as bytes and throws runtime_error naming the path if it cannot be opened.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Looks for event texts in textDir/MENU and textDir/PINPON. A folder that does not exist is
// skipped without error.
void AddTexts(Builder& b, const std::string& textDir) {
  for (const char* folder : {"MENU", "PINPON"}) {
    fs::path dir = fs::path(textDir) / folder;
    if (!fs::is_directory(dir)) continue;
    std::vector<fs::path> files;
    for (const auto& f : fs::directory_iterator(dir)) {
      std::string name = f.path().filename().string();
      int number = 0;
      char tail = 0;
      // Accepts only names that rebuild exactly. "event_7.txt" passes, but "event_07.txt" fails
      // because it rebuilds as "event_7.txt", and "event_7.tx" fails because sscanf fills only one
      // field.
      if (std::sscanf(name.c_str(), "event_%d.tx%c", &number, &tail) == 2 && tail == 't' &&
          name == "event_" + std::to_string(number) + ".txt")
        files.push_back(f.path());
    }
    // Sorting compares file names as text, so event_10.txt comes before event_2.txt.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      // The text is converted here, while the manifest is built, not when the file is made. The
      // data/ form of the name goes to ConvertText beside the source.
      std::string source = ReadFile(f);
      std::string shown = std::string("data/") + folder + "/" + f.filename().string();
      Bytes converted = ConvertText(source, shown);  // fails the build early
      // The lambda holds its own copy of the converted bytes and returns that same content on
      // every call. Its output goes under TOLE/ with the same folder and file name.
      b.File(std::string("TOLE/") + folder + "/" + f.filename().string(), Kind::Text,
             [converted] { return converted; });
    }
  }
}

}  // namespace

// Runs the Add steps in a fixed order, which fixes the order of the returned list. Any throw from
// a missing face, an unreadable text or a failed conversion passes to the caller, and no manifest
// is returned.
std::vector<Entry> BuildManifest(const std::string& textDir) {
  Builder b;
  AddBackgrounds(b);
  AddWidgets(b);
  AddField(b);
  AddCast(b);
  AddSound(b);
  AddTexts(b, textDir);
  return b.list;
}

}  // namespace assets
