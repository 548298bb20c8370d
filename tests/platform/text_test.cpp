// Text widths and placement with the shared fonts of the game.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kit_probe.h"
#include "support/child_run.h"
#include "support/kit_fixture.h"
#include "support/run_command.h"

namespace {

using kittest::HeadlessKit;

struct FontCase {
  int size, type, edge;
};
// The eight fonts the game creates at start-up.
constexpr FontCase kFonts[] = {{12, 2, 1}, {14, 2, 1}, {16, 2, 1}, {28, 2, 1},
                               {40, 2, 1}, {52, 2, 1}, {14, 3, 2}, {28, 3, 3}};

// (This file is compiled without the game's CP932 literals: bytes are escaped.)
const char kAscii[] = "Score 12";                                // 8 half-width
const char kFull[] = "\x82\xa0\x83\x5c\x95\x5c\x82\x60";           // "あソ表Ａ": 4 full-width
const char kMixed[] = "HP\x82\xcc\x83\x5c 9";                    // "HPのソ 9": 2 full + 4 half

TEST_F(HeadlessKit, MeasureTextGivesHalfAndFullWidthsInEverySharedFont) {
  for (const FontCase& f : kFonts) {
    SCOPED_TRACE(testing::Message() << "size " << f.size << " type " << f.type);
    int font = CreateFont(f.size, 1, f.type, f.edge);
    ASSERT_GT(font, 0);
    EXPECT_EQ(MeasureText(kAscii, font), 8 * f.size / 2);
    EXPECT_EQ(MeasureText(kFull, font), 4 * f.size);
    EXPECT_EQ(MeasureText(kMixed, font), 2 * f.size + 4 * f.size / 2);
    EXPECT_EQ(MeasureText(kFull, font, 2), f.size);  // one two-byte character
    EXPECT_EQ(MeasureText("", font), 0);
  }
  EXPECT_EQ(headless::LiveFonts(), 8);
}

// Bounds of the pixels that differ from black.
struct Box {
  int x0 = 9999, y0 = 9999, x1 = -1, y1 = -1;
};
Box Inked(uint32_t only = 0) {
  Box b;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 854; ++x) {
      uint32_t p = headless::Pixel(x, y);
      if (p == 0xFF000000u || (only && p != only)) continue;
      b.x0 = std::min(b.x0, x);
      b.y0 = std::min(b.y0, y);
      b.x1 = std::max(b.x1, x);
      b.y1 = std::max(b.y1, y);
    }
  return b;
}

TEST_F(HeadlessKit, DrawTextStaysInsideItsBoxFromTheTopLeft) {
  int font = CreateFont(28, 1, 2, 1);
  const char block[] = "\x81\xa1";  // "■", a full square that fills its cell
  DrawText(100, 200, block, MakeColor(255, 255, 255), font);
  Box b = Inked();
  EXPECT_GE(b.x0, 100);
  EXPECT_GE(b.y0, 200);
  EXPECT_LT(b.x1, 100 + MeasureText(block, font));
  EXPECT_LT(b.y1, 200 + 28 + 2);
  EXPECT_LT(b.x0, 100 + 4);  // and fills most of it
  EXPECT_GT(b.x1, 100 + 28 - 5);
}

TEST_F(HeadlessKit, OutlinedTextDrawsItsEdgeColourAroundTheBody) {
  int font = CreateFont(28, 1, 3, 3);
  const char block[] = "\x81\xa1";
  const uint32_t body = MakeColor(30, 60, 255), edge = MakeColor(255, 255, 255);
  DrawText(100, 200, block, body, font, edge);
  Box inner = Inked(body), outer = Inked(edge);
  ASSERT_GE(inner.x1, 0);
  ASSERT_GE(outer.x1, 0);
  EXPECT_LT(outer.x0, inner.x0);
  EXPECT_GT(outer.x1, inner.x1);
  EXPECT_LE(inner.x0 - outer.x0, 3 + 1);
  // The same text without an edge colour argument has a black outline.
  ClearScreen();
  DrawText(100, 200, block, body, font);
  EXPECT_EQ(Inked(edge).x1, -1);
}

TEST_F(HeadlessKit, BadFontHandlesDrawAndMeasureNothing) {
  int font = CreateFont(16, 1, 2, 1);
  ASSERT_EQ(DeleteFont(font), 0);
  for (int h : {0, -1, font, 77}) {
    EXPECT_EQ(MeasureText(kAscii, h), 0);
    DrawText(10, 10, kAscii, MakeColor(255, 255, 255), h);
  }
  EXPECT_EQ(Inked().x1, -1);
  EXPECT_EQ(headless::LiveFonts(), 0);
}

TEST_F(HeadlessKit, TextPreparedAheadDrawsNothingAndThenTheSamePixels) {
  const int font = CreateFont(28, 1, 3, 3);
  const uint32_t body = MakeColor(30, 60, 255), edge = MakeColor(255, 255, 255);
  DrawText(100, 200, kMixed, body, font, edge);
  const std::vector<uint32_t> drawn = headless::GrabFrame();

  // A second kit run: the text is asked for ahead, rendered after a frame,
  // and draws the same pixels as when rendered on the spot.
  KitEnd();
  ASSERT_EQ(KitInit(), 0);
  const int again = CreateFont(28, 1, 3, 3);
  EXPECT_EQ(PrepareText(kMixed, again), 0);
  EXPECT_EQ(PrepareText(kMixed, 77), -1);
  FlipScreen();
  ClearScreen();
  EXPECT_EQ(Inked().x1, -1);  // preparing drew nothing
  DrawText(100, 200, kMixed, body, again, edge);
  EXPECT_TRUE(headless::GrabFrame() == drawn);

  // A font deleted while its text waits: the text is dropped with it.
  const int gone = CreateFont(16, 1, 2, 1);
  PrepareText(kAscii, gone);
  DeleteFont(gone);
  FlipScreen();
  EXPECT_EQ(MeasureText(kAscii, gone), 0);

  // A run that looks for the face again, as the game does at its start:
  // what is asked for before the face is known draws the same pixels, and
  // one font deleted at once takes its text along.
  KitEnd();
  headless::ForgetFontFace();
  ASSERT_EQ(KitInit(), 0);
  const int aside = CreateFont(28, 1, 3, 3);
  const int dropped = CreateFont(16, 1, 2, 1);
  PrepareText(kMixed, aside);
  PrepareText(kAscii, dropped);
  DeleteFont(dropped);
  EXPECT_EQ(MeasureText(kAscii, dropped), 0);
  ClearScreen();
  DrawText(100, 200, kMixed, body, aside, edge);
  EXPECT_TRUE(headless::GrabFrame() == drawn);
  EXPECT_EQ(headless::LiveFonts(), 1);
}

// The browser's face is cut down to the game's own characters (web/cut-face)
// with the whole face behind it. Cut here to the kana and symbols: a text
// it has is drawn as the whole face draws it; one with a kanji it lacks
// shows boxes until the whole face's file is there, then is drawn again
// with the whole face, in the same pixels as from the whole face alone.
TEST_F(HeadlessKit, ACutFaceDrawsWhatItLacksWithTheWholeFaceOnceThatIsThere) {
  const std::string whole = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
  const std::string dir = kittest::MakeTempDir();
  kittest::WriteFile(dir + "/texts/a.txt", {0x82, 0xa0});  // "あ" alone
  kittest::WriteFile(dir + "/sources/empty", {});
  const kittest::CommandResult cut = kittest::RunCommand("/usr/bin/python3 " ORBELLE_SOURCE_DIR "/web/cut-face " + whole +
                                                          " " + dir + "/cut.ttf " + dir + "/texts " + dir + "/sources 2>&1");
  ASSERT_EQ(cut.status, 0) << cut.out;
  const char kKana[] = "\x82\xa0\x83\x5c\x81\xa1 9";  // "あソ■ 9"
  const char kKanji[] = "HP\x95\x5c\x8e\xa6";          // "HP表示"
  const uint32_t body = MakeColor(30, 60, 255), edge = MakeColor(255, 255, 255);
  std::vector<int> fonts;  // a plain one and an outlined one
  auto restart = [&](const std::string& face, const std::string& behind) {
    KitEnd();
    headless::UseFaces(face, behind);
    ASSERT_EQ(KitInit(), 0);
    fonts = {CreateFont(16, 1, 2, 1), CreateFont(28, 1, 3, 3)};
  };
  auto draw = [&](const char* text) {
    ClearScreen();
    DrawText(20, 100, text, body, fonts[0], edge);
    DrawText(20, 200, text, body, fonts[1], edge);
    return headless::GrabFrame();
  };
  restart(whole, "");
  const std::vector<uint32_t> kana = draw(kKana), kanji = draw(kKanji);

  const std::string later = dir + "/whole.ttf";  // not there yet
  restart(dir + "/cut.ttf", later);
  EXPECT_TRUE(draw(kKana) == kana);
  EXPECT_FALSE(draw(kKanji) == kanji);  // boxes in place of the kanji
  EXPECT_FALSE(draw(kKanji) == kanji);  // and still, kept as they are
  kittest::RunCommand("cp " + whole + " " + later);
  EXPECT_TRUE(draw(kKanji) == kanji);   // the texts kept are drawn again
  EXPECT_EQ(MeasureText(kKanji, fonts[0]), 8 + 8 + 16 + 16);
  restart("", "");
  kittest::RemoveTree(dir);
}

// A program may leave without ending the kit, its face not looked for yet:
// it still ends instead of hanging.
TEST_F(HeadlessKit, LeavingWithoutEndingTheKitEnds) {
  MeasureText(kAscii, CreateFont(16, 1, 2, 1));  // this process's own thread is done
  const kittest::ChildResult r = kittest::RunInChild([](std::string&) {
    KitEnd();
    headless::ForgetFontFace();
    if (KitInit() == 0) std::exit(0);
  });
  EXPECT_TRUE(r.finished) << "ended by signal " << r.signal;
}

}  // namespace
