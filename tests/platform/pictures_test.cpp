// Picture placement and blending, checked pixel by pixel on the headless frame.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fstream>
#include <iterator>

#include "platform/kit_probe.h"
#include "support/child_run.h"
#include "support/kit_fixture.h"

namespace {

using kittest::HeadlessKit;

constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

class Pictures : public HeadlessKit {
 protected:
  // A 4 x 2 picture: a red pixel at (0, 0), the rest blue; (3, 1) pure green.
  int Marker() {
    std::vector<uint32_t> px(8, kBlue);
    px[0] = kRed;
    px[7] = kGreen;
    Png("KUVA/m.png", 4, 2, px);
    return LoadImage("KUVA\\m.png", 0);
  }
  // Screen positions of the frame's red and green pixels.
  static std::vector<std::pair<int, int>> Where(uint32_t colour) {
    std::vector<std::pair<int, int>> at;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 854; ++x)
        if (headless::Pixel(x, y) == colour) at.emplace_back(x, y);
    return at;
  }
};

TEST_F(Pictures, DrawImagePutsTheTopLeftCornerAndKeysGreen) {
  int img = Marker();
  ASSERT_GT(img, 0);
  int w = 0, h = 0;
  EXPECT_EQ(GetImageSize(img, &w, &h), 0);
  EXPECT_EQ(w * 100 + h, 402);
  DrawImage(100, 50, img, 1);
  EXPECT_EQ(headless::Pixel(100, 50), kRed);
  EXPECT_EQ(headless::Pixel(103, 50), kBlue);
  EXPECT_EQ(headless::Pixel(103, 51), kBlack);  // the key shows what lay beneath
  DrawImage(200, 50, img, 0);
  EXPECT_EQ(headless::Pixel(203, 51), kGreen);  // not keyed without the flag
}

TEST_F(Pictures, APictureLoadedAgainSharesItsPixelsButNotItsHandle) {
  const int a = Marker();
  const int b = LoadImage("KUVA\\m.png", 0);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(headless::LiveImages(), 2);
  DeleteImage(a);
  EXPECT_EQ(headless::LiveImages(), 1);
  DrawImage(100, 50, b, 1);
  EXPECT_EQ(headless::Pixel(100, 50), kRed);
  EXPECT_EQ(headless::Pixel(103, 51), kBlack);
  // Another colour key is another picture.
  SetTransparentColor(0, 0, 255);
  const int c = LoadImage("KUVA\\m.png", 0);
  DrawImage(200, 50, c, 1);
  EXPECT_EQ(headless::Pixel(201, 50), kBlack);
  EXPECT_EQ(headless::Pixel(203, 51), kGreen);
  // A new start of the kit reads a changed file anew.
  KitEnd();
  Png("KUVA/m.png", 4, 2, std::vector<uint32_t>(8, kWhite));
  ASSERT_EQ(KitInit(), 0);
  const int d = LoadImage("KUVA\\m.png", 0);
  DrawImage(300, 50, d, 1);
  EXPECT_EQ(headless::Pixel(300, 50), kWhite);
}

TEST_F(Pictures, OnlyTheVisiblePartOfAKeyedPictureIsDrawnAndItLandsInPlace) {
  // 10 x 10, green but for a white 2 x 2 square at (6, 3).
  std::vector<uint32_t> px(100, kGreen);
  for (int y = 3; y < 5; ++y)
    for (int x = 6; x < 8; ++x) px[y * 10 + x] = kWhite;
  Png("KUVA/sq.png", 10, 10, px);
  const int img = LoadImage("KUVA\\sq.png", 0);
  ASSERT_GT(img, 0);
  const uint32_t grey = 0xFF646464u;
  DrawBox(0, 0, 854, 480, grey, 1);
  DrawImage(-7, 100, img, 1);  // the square's left column falls off the frame
  EXPECT_EQ(headless::Pixel(0, 103), kWhite);
  EXPECT_EQ(headless::Pixel(1, 103), grey);
  EXPECT_EQ(headless::Pixel(0, 105), grey);
  SetBlendMode(BLEND_ALPHA, 128);
  DrawImageRotated(200, 200, 5, 5, 1.0, 0.0, img, 1, 0);
  SetBlendMode(BLEND_SUBTRACT, 255);
  DrawImage(300, 200, img, 1);
  SetBlendMode(BLEND_PLAIN, 0);
  const uint32_t mixed = headless::Pixel(201, 198);
  EXPECT_GT(mixed & 0xFF, 0x64u);
  EXPECT_LT(mixed & 0xFF, 0xFFu);
  EXPECT_EQ(headless::Pixel(202, 199), mixed);
  EXPECT_EQ(headless::Pixel(200, 198), grey);
  EXPECT_EQ(headless::Pixel(203, 198), grey);
  EXPECT_EQ(headless::Pixel(306, 203), kBlack);  // white taken off grey
  EXPECT_EQ(headless::Pixel(305, 203), grey);
  // Untransparent, the whole picture draws.
  DrawImage(400, 200, img, 0);
  EXPECT_EQ(headless::Pixel(400, 200), kGreen);
}

struct Placement {
  const char* name;
  int pivotX, pivotY;
  double scale, angle;
  int mirror;
  std::vector<std::pair<int, int>> red;  // where picture pixel (0, 0) lands
  std::pair<int, int> corner;            // where picture pixel (3, 1) lands (drawn untransparent)
};

TEST_F(Pictures, DrawImageRotatedPlacesPivotScaleAngleAndMirror) {
  int img = Marker();
  const double q = std::acos(0.0);  // a quarter turn
  const Placement cases[] = {
      {"pivot", 1, 1, 1.0, 0.0, 0, {{399, 299}}, {402, 300}},
      {"quarter turn clockwise", 0, 0, 1.0, q, 0, {{399, 300}}, {398, 303}},
      {"half turn", 0, 0, 1.0, 2 * q, 0, {{399, 299}}, {396, 298}},
      {"mirror about the pivot", 0, 0, 1.0, 0.0, 1, {{399, 300}}, {396, 301}},
      {"scale 2", 0, 0, 2.0, 0.0, 0, {{400, 300}, {401, 300}, {400, 301}, {401, 301}}, {407, 303}},
  };
  for (const Placement& c : cases) {
    SCOPED_TRACE(c.name);
    ClearScreen();
    DrawImageRotated(400, 300, c.pivotX, c.pivotY, c.scale, c.angle, img, 0, c.mirror);
    EXPECT_EQ(Where(kRed), c.red);
    EXPECT_EQ(headless::Pixel(c.corner.first, c.corner.second), kGreen);
  }
}

TEST_F(Pictures, AlphaBlendingMixesByTheParameter) {
  Png("a.png", 2, 2, std::vector<uint32_t>(4, kWhite));
  int img = LoadImage("a.png", 0);
  SetBlendMode(BLEND_ALPHA, 128);
  DrawImage(10, 10, img, 1);
  SetBlendMode(BLEND_PLAIN, 0);
  uint32_t p = headless::Pixel(10, 10);
  EXPECT_EQ(p >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 128, 1);
  // Blending 0 leaves the frame as it was; a half-transparent picture pixel
  // counts with its own alpha.
  SetBlendMode(BLEND_ALPHA, 0);
  DrawImage(20, 10, img, 1);
  SetBlendMode(BLEND_PLAIN, 0);
  EXPECT_EQ(headless::Pixel(20, 10), kBlack);
  Png("half.png", 1, 1, {0x80FFFFFFu});
  DrawImage(30, 10, LoadImage("half.png", 0), 1);
  EXPECT_NEAR(static_cast<int>(headless::Pixel(30, 10) & 0xFF), 128, 1);
}

TEST_F(Pictures, SubtractiveBlendingTakesOffScaledAndClampsAtZero) {
  // Frame grey 200; subtract (100, 250, 0) scaled by 128/255.
  DrawBox(0, 0, 854, 480, MakeColor(200, 200, 200), 1);
  Png("s.png", 16, 4, std::vector<uint32_t>(64, 0xFF64FA00u));
  int img = LoadImage("s.png", 0);
  SetBlendMode(BLEND_SUBTRACT, 128);
  DrawImage(5, 5, img, 1);
  DrawImageRotated(100, 100, 0, 0, 1.0, 0.5, img, 1, 0);  // the resampled path
  SetBlendMode(BLEND_SUBTRACT, 255);
  DrawImage(5, 20, img, 1);
  SetBlendMode(BLEND_PLAIN, 0);
  for (int x : {5, 6, 9, 20}) {  // both the vector loop and the tail
    EXPECT_EQ(headless::Pixel(x, 5), 0xFF000000u | (150u << 16) | (75u << 8) | 200u) << x;
  }
  EXPECT_EQ(headless::Pixel(5, 20), 0xFF000000u | (100u << 16) | (0u << 8) | 200u);  // green clamped at 0
  EXPECT_EQ(headless::Pixel(102, 102) >> 24, 0xFFu);
  EXPECT_EQ((headless::Pixel(102, 102) >> 8) & 0xFF, 75u);
}

TEST_F(Pictures, HandlesZeroMinusOneAndDeletedDrawNothing) {
  int img = Marker();
  ASSERT_EQ(DeleteImage(img), 0);
  EXPECT_EQ(headless::LiveImages(), 0);
  for (int h : {0, -1, img, 9999}) {
    DrawImage(0, 0, h, 1);
    DrawImageRotated(10, 10, 0, 0, 1.0, 0.3, h, 1, 1);
    EXPECT_EQ(DeleteImage(h), -1);
  }
  EXPECT_EQ(Where(kBlack).size(), 854u * 480u);
}

TEST_F(Pictures, BadOrMissingPicturesFailAndAreTraced) {
  Write("bad.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
  EXPECT_EQ(LoadImage("bad.png", 0), -1);
  EXPECT_EQ(LoadImage("none.png", 0), -1);
  ASSERT_EQ(headless::Trace().size(), 2u);
  EXPECT_EQ(headless::Trace()[0].kind, kit::TraceKind::Missing);
  EXPECT_EQ(headless::Trace()[1].path, "none.png");
}

// With or without the decode-ahead worker, and whether or not the picture
// was asked for ahead, LoadImage gives the decoded picture at once: a good
// one draws the same pixels, and a file that is there and passes the check
// but fails in the decoder fails in its LoadImage (-1, traced there), never
// later at a draw.
TEST_F(Pictures, LoadImageDecodesOrFailsAtOnceWithOrWithoutTheWorker) {
  std::vector<uint32_t> px(854 * 480, kBlue);
  px[0] = kRed;
  Png("KUVA/big.png", 854, 480, px);
  Png("KUVA/broken.png", 854, 480, px);
  std::ifstream in(dataDir + "/KUVA/broken.png", std::ios::binary);
  std::vector<uint8_t> broken((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto idat = std::search(broken.begin(), broken.end(), std::begin("IDAT"), std::end("IDAT") - 1);
  ASSERT_NE(idat, broken.end());
  idat[8] ^= 0x55;  // inside the compressed data: its checksum no longer matches
  Write("KUVA/broken.png", broken);
  const struct {
    const char* name;
    bool worker, askedAhead;
  } cases[] = {{"no worker", false, false}, {"worker, not asked ahead", true, false}, {"asked ahead", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KitEnd();
    ASSERT_EQ(KitInit(), 0);
    SetDecodeAheadEnabled(c.worker ? 1 : 0);
    if (c.askedAhead) {
      ASSERT_EQ(DecodeImageAhead("KUVA\\big.png"), 0);
      ASSERT_EQ(DecodeImageAhead("KUVA\\broken.png"), 0);
      headless::WaitDecodeAhead();
    }
    headless::ClearTrace();
    const int big = LoadImage("KUVA\\big.png", 0);
    ASSERT_GT(big, 0);
    EXPECT_EQ(LoadImage("KUVA\\broken.png", 0), -1);
    ASSERT_EQ(headless::Trace().size(), 1u);
    EXPECT_EQ(headless::Trace()[0].kind, kit::TraceKind::Missing);
    EXPECT_EQ(headless::Trace()[0].path, "KUVA\\broken.png");
    DrawImage(0, 0, big, 0);
    EXPECT_EQ(headless::Pixel(0, 0), kRed);
    EXPECT_EQ(headless::Pixel(853, 479), kBlue);
    EXPECT_EQ(headless::Trace().size(), 1u);
    EXPECT_EQ(DeleteImage(big), 0);
    EXPECT_EQ(headless::LiveImages(), 0);
  }
  SetDecodeAheadEnabled(1);
}

TEST_F(Pictures, FrameSavedAsPngReadsBackTheSame) {
  DrawBox(0, 0, 854, 480, MakeColor(10, 20, 30), 1);
  DrawImage(5, 7, Marker(), 1);
  ASSERT_TRUE(headless::SaveFramePng((dataDir + "/shot.png").c_str()));
  std::vector<uint32_t> before = headless::GrabFrame();
  ClearScreen();
  DrawImage(0, 0, LoadImage("shot.png", 0), 0);
  EXPECT_TRUE(headless::GrabFrame() == before);
}

// A frame that cannot be written whole (here a file-size limit) is reported
// as failed and leaves no half-written picture.
TEST_F(Pictures, FrameThatCannotBeSavedWholeFailsAndLeavesNoFile) {
  for (int i = 0; i < 20000; ++i) {  // noise, so the file is far above the limit
    const uint32_t v = uint32_t(i) * 2654435761u;
    DrawBox(i % 200, i / 200, i % 200 + 1, i / 200 + 1, MakeColor(v >> 8, v >> 16, v >> 24), 1);
  }
  const std::string file = dataDir + "/shot.png";
  const kittest::ChildResult r = kittest::RunInChild(
      [&](std::string& report) {
        std::signal(SIGXFSZ, SIG_IGN);
        report = headless::SaveFramePng(file.c_str()) ? "saved" : "failed";
      },
      {.fileSize = 4096});
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.report, "failed");
  EXPECT_NE(access(file.c_str(), F_OK), 0);
}

TEST_F(Pictures, BoxesFillExclusiveOfTheFarCornerOrOutline) {
  DrawBox(10, 10, 14, 13, kWhite, 1);
  EXPECT_EQ(headless::Pixel(13, 12), kWhite);
  EXPECT_EQ(headless::Pixel(14, 12), kBlack);
  EXPECT_EQ(headless::Pixel(13, 13), kBlack);
  DrawBox(20, 20, 25, 25, kWhite, 0);
  EXPECT_EQ(headless::Pixel(20, 24), kWhite);
  EXPECT_EQ(headless::Pixel(24, 22), kWhite);
  EXPECT_EQ(headless::Pixel(22, 22), kBlack);
}

}  // namespace
