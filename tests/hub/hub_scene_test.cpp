// The hub driven frame by frame: the column by progress, every item's talk
// and action, the two questions, comments, touches, idle talks and shakes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "hub_test_support.h"
#include "platform/kit_probe.h"
#include "save/save_data.h"
#include "state/game_state.h"
#include "ui/input.h"

namespace {

using HubSceneTest = HubKitTest;

// Collects one balloon row into a string, stopping at the first cell whose ch is 0. Each code is
// narrowed to char, so cells 'a', 'b', 0, 'c' give "ab".
std::string Row(const Balloon& b, int row) {
  std::string s;
  for (const BalloonCell& c : b.cells[row]) {
    if (c.ch == 0) break;
    s.push_back(static_cast<char>(c.ch));
  }
  return s;
}

// Linear search for an exact match; false on an empty vector.
bool Contains(const std::vector<std::string>& v, const std::string& s) {
  for (const std::string& x : v)
    if (x == s) return true;
  return false;
}

// Each case pairs a progress value with whether the proposal and EX items are shown and with the
// solve item's label: progress 4 hides both, 5 shows only EX, and 6 and 7 show both. Items 0 to 4
// are shown in every case.
TEST_F(HubSceneTest, ColumnFollowsProgress) {
  struct Case {
    int32_t progress;
    bool proposal, ex;
    const char* solveLabel;
  };
  const Case cases[] = {
      {4, false, false, "    異変を解決しに行く"},
      {5, false, true, "           想起"},
      {6, true, true, "           想起"},
      {7, true, true, "           想起"},
  };
  for (const Case& c : cases) {
    HubScene& s = EnterHub(c.progress);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(HubItemShown(s, i));
    EXPECT_EQ(HubItemShown(s, ProposalItem), c.proposal) << c.progress;
    EXPECT_EQ(HubItemShown(s, ExItem), c.ex) << c.progress;
    EXPECT_STREQ(s.items[SolveItem].label, c.solveLabel);
    // Every item's sprite keeps its slot whether shown or not, for example item 2 at y 210.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(s.items[i].sprite.y, 110 + 50 * i);
  }
  // These label checks read the record left by the last case, at progress 7.
  EXPECT_STREQ(hub_->items[DifficultyItem].label, "      難易度を変える");
  EXPECT_STREQ(hub_->items[ProposalItem].label, "     ポルメ！！");
  EXPECT_STREQ(hub_->items[ExItem].label, "       EXステージ");

  // A hidden item is neither hovered nor clicked.
  HubScene& s = EnterHub(4);
  FinishTalk();
  // (130, 430) falls on item 6, the EX item, which progress 4 hides. A zero result, no comment key
  // and no talk show that it took neither the hover nor the click.
  EXPECT_EQ(ClickAt(130, 430), 0);
  Step();
  EXPECT_EQ(s.commentKey, NoComment);
  EXPECT_EQ(s.talkNo, 0);
}

// Each item's click starts its talk; the action waits for the talk's end.
TEST_F(HubSceneTest, EveryItemTalksThenActs) {
  // talk is the event number the click loads, state is the hubState reached once that talk ends,
  // and mode is the hubMode a map item must set.
  struct Case {
    int32_t progress;
    int item;
    int32_t talk;
    int32_t state;
    int32_t mode;  // -1: not a map item
  };
  const Case cases[] = {
      {0, SolveItem, 103, HubMapFadeOut, HubMode::Story},
      {5, SolveItem, 105, HubMapFadeOut, HubMode::Free},
      {6, ProposalItem, 109, HubMapFadeOut, HubMode::Final},
      {5, ExItem, 115, HubMapFadeOut, HubMode::Ex},
      {0, DifficultyItem, 111, HubDifficulty, -1},
      {0, KeyConfigItem, 117, HubKeyConfig, -1},
  };
  for (const Case& c : cases) {
    // A written talk runs for a while, where a missing one ends within a couple of frames. That
    // gives the 15 frames below in which the menu must not act yet.
    WriteTalk(c.talk, "@w020");
    HubScene& s = EnterHub(c.progress);
    FinishTalk();
    // An impossible value, so the later check proves the item itself set hubMode.
    hubMode = 99;
    // Clicks land 20 pixels below each sprite's top (110 + 50 * item); the difficulty item, for
    // example, is clicked at y 180.
    ClickAt(130, 130 + 50 * c.item);
    EXPECT_EQ(s.talkNo, c.talk);
    for (int i = 0; i < 15; ++i) Step();
    EXPECT_EQ(s.hubState, HubMenu) << c.talk;
    EXPECT_TRUE(StepUntil([&] { return s.hubState == c.state; }, 30)) << c.talk;
    if (c.mode < 0) continue;
    EXPECT_EQ(hubMode, c.mode);
    // Map items fade out and then end the scene with result 1 and scene 4 queued.
    EXPECT_TRUE(StepUntil([&] { return lastResult_ == 1; }, 100));
    EXPECT_EQ(sceneId, 4);
  }
}

// Each answer is clicked one frame after the question opens. "No" closes the overlay, puts the
// pointer back on the title item and starts no talk. "Yes" starts talk 113, fades out and returns
// 1 with scene 2.
TEST_F(HubSceneTest, TitleQuestion) {
  HubScene& s = EnterHub(0);
  FinishTalk();
  ClickAt(130, 280);
  EXPECT_EQ(s.frame.overlay, HubOverlay::HubTitleDialog);
  Step();
  ClickAt(484, 275);  // no
  EXPECT_EQ(s.frame.overlay, Overlay::None);
  ExpectPointerAt(130, 280);
  EXPECT_EQ(s.talkNo, 0);

  ClickAt(130, 280);
  Step();
  ClickAt(370, 275);  // yes
  EXPECT_EQ(s.talkNo, 113);
  EXPECT_TRUE(StepUntil([&] { return s.hubState == HubTitleFadeOut; }, 10));
  EXPECT_TRUE(StepUntil([&] { return lastResult_ == 1; }, 100));
  EXPECT_EQ(sceneId, 2);
}

TEST_F(HubSceneTest, QuitQuestion) {
  HubScene& s = EnterHub(0);
  FinishTalk();
  ClickAt(130, 330);
  EXPECT_EQ(s.frame.overlay, HubOverlay::HubQuitDialog);
  MoveTo(400, 400);
  Step();
  // The extra step afterwards shows that the right click only answered; in the menu a right click
  // opens the system menu a frame later.
  RightClick();  // a right click answers no
  EXPECT_EQ(s.frame.overlay, Overlay::None);
  ExpectPointerAt(130, 330);
  Step();
  EXPECT_EQ(s.frame.overlay, Overlay::None);  // the right click opened no menu

  WriteTalk(119, "@w010");
  ClickAt(130, 330);
  Step();
  ClickAt(370, 275);
  EXPECT_EQ(s.talkNo, 119);
  int frames = 0;
  while (Step() == 0 && frames < 50) ++frames;
  EXPECT_EQ(lastResult_, -1);
  EXPECT_GE(frames, 10);
}

TEST_F(HubSceneTest, ArrivalWithNewGameFlagIsTalk100) {
  // The flag is set before the restart, and StartKit leaves it alone; the arrival then picks talk
  // 100 with the idle counter at 180.
  newGameFlag = 1;
  StartKit({2026, 2, 14, 23, 0, 0});
  HubScene& s = EnterHub(3);
  EXPECT_EQ(s.talkNo, 100);
  EXPECT_EQ(s.idleTimer, 180);
}

TEST_F(HubSceneTest, IdleTalkComesEvery180QuietFrames) {
  HubScene& s = EnterHub(0);
  FinishTalk();
  // Two rounds show that the counter restarts after each idle talk. Talk 200 comes exactly on the
  // 180th quiet frame and, having no file, ends two frames later.
  for (int round = 0; round < 2; ++round) {
    int frames = 0;
    while (s.talkNo == 0 && frames < 300) {
      Step();
      ++frames;
    }
    EXPECT_EQ(frames, 180);
    EXPECT_EQ(s.talkNo, 200);
    Step();
    Step();  // the missing talk ends
    EXPECT_EQ(s.talkNo, 0);
  }
  // The counter stands while the pointer rests on an item.
  MoveTo(130, 180);
  for (int i = 0; i < 400; ++i) Step();
  EXPECT_EQ(s.talkNo, 0);
}

TEST_F(HubSceneTest, TouchZonesPickTheirTalks) {
  HubScene& s = EnterHub(0);
  FinishTalk();
  const int centres[5][2] = {{632, 202}, {622, 122}, {620, 50}, {605, 400}, {560, 280}};
  const int talks[5] = {270, 260, 250, 290, 280};
  // centres and talks run in parallel: a click at centres[z] must start talks[z], for example
  // (632, 202) starting 270.
  for (int z = 0; z < 5; ++z) {
    headless::ClearTrace();
    ClickAt(centres[z][0], centres[z][1]);
    EXPECT_EQ(s.talkNo, talks[z]) << z;
    FinishTalk();
  }
  // Entering a zone is silent.
  for (int e : EffectsPlayed()) EXPECT_NE(e, 4);
}

TEST_F(HubSceneTest, CommentOpensHoldsAndCloses) {
  HubScene& s = EnterHub(5);
  FinishTalk();
  MoveTo(130, 430);  // the EX stage item
  Step();
  EXPECT_EQ(s.commentKey, ExComment);
  headless::ClearTrace();
  // The balloon fades in over five frames: below 255 for four steps, then opaque on the fifth.
  for (int i = 0; i < 4; ++i) {
    Step();
    EXPECT_LT(s.talk.balloon.sprite.alpha, 255) << i;
  }
  Step();
  EXPECT_EQ(s.talk.balloon.sprite.alpha, 255);
  // The empty data folder makes the portrait load fail, so the trace names the picture the comment
  // asked for.
  EXPECT_TRUE(Contains(MissingPaths(), "KUVA\\MENU\\wena_11.png"));
  const ItemComment* c = FindItemComment(ExComment);
  EXPECT_EQ(Row(s.talk.balloon, 1), c->lines[0]);
  EXPECT_EQ(Row(s.talk.balloon, 2), c->lines[1]);
  for (int i = 0; i < 100; ++i) Step();
  // Still 2 after 100 more frames: an open comment holds for as long as the pointer stays on its
  // item.
  EXPECT_EQ(s.talk.commentState, 2);

  headless::ClearTrace();
  MoveTo(427, 470);
  // It then takes one more frame to reach state 3 with the other portrait, and five more to reach
  // state 0 with the balloon transparent and emptied.
  Step();  // the comment learns that its item was left
  Step();
  EXPECT_TRUE(Contains(MissingPaths(), "KUVA\\MENU\\wena_01.png"));
  EXPECT_EQ(s.talk.commentState, 3);
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(s.talk.commentState, 0);
  EXPECT_EQ(s.talk.balloon.sprite.alpha, 0);
  EXPECT_EQ(Row(s.talk.balloon, 1), "");
}

TEST_F(HubSceneTest, ClickDuringCommentStartsTheTalk) {
  WriteTalk(111, "@w030");
  HubScene& s = EnterHub(0);
  FinishTalk();
  MoveTo(130, 180);
  for (int i = 0; i < 10; ++i) Step();
  // By now the comment is open and held; the click must start the item's talk 111 rather than be
  // taken by the comment.
  ASSERT_EQ(s.talk.commentState, 2);
  ClickAt(130, 180);
  EXPECT_EQ(s.talkNo, 111);
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_EQ(s.talk.commentState, 2);  // not advanced while the talk runs
  EXPECT_TRUE(StepUntil([&] { return s.hubState == HubDifficulty; }, 30));
}

TEST_F(HubSceneTest, DatePanelSoundsAndCommentsBehindAnOverlay) {
  HubScene& s = EnterHub(0);
  FinishTalk();
  MoveTo(400, 470);
  RightClick();
  Step();
  // The system menu opens one frame after the right click, as in RightClickAndKeysInTheMenu.
  ASSERT_EQ(s.frame.overlay, Overlay::SystemMenu);
  headless::ClearTrace();
  MoveTo(100, 30);
  // Entering the date panel plays effect 4 once even behind the menu, and the date comment follows
  // a step later.
  Step();
  const std::vector<int> effects = EffectsPlayed();
  EXPECT_EQ(std::count(effects.begin(), effects.end(), 4), 1);
  Step();
  EXPECT_EQ(s.commentKey, DateComment);
  for (int i = 0; i < 6; ++i) Step();
  EXPECT_EQ(s.talk.commentState, 2);
  EXPECT_EQ(s.frame.overlay, Overlay::SystemMenu);
  // Staying on the panel does not sound again.
  headless::ClearTrace();
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_TRUE(EffectsPlayed().empty());
}

TEST_F(HubSceneTest, ShakeRunsOutBeforeTheMenuComesBack) {
  WriteTalk(270, "@cx");
  HubScene& s = EnterHub(0);
  FinishTalk();
  const int32_t x0 = s.background.sprite.x;
  // (632, 202) is the zone whose talk is 270, written here as "@cx".
  ClickAt(632, 202);
  ASSERT_EQ(s.talkNo, 270);
  Step();  // loads
  Step();  // "@c": the long shake starts
  EXPECT_NE(s.background.sprite.x, x0);
  // The talk is over long before the shake; the column stays locked and the
  // idle counter waits until the shake has run out.
  ClickAt(130, 180);
  EXPECT_EQ(s.talkNo, 0);
  EXPECT_EQ(s.idleTimer, 180);
  EXPECT_TRUE(StepUntil([&] { return s.background.shakeTimer == -1; }, 30));
  EXPECT_EQ(s.background.sprite.x, x0);
  EXPECT_EQ(s.idleTimer, 180);
  EXPECT_EQ(s.hubState, HubMenu);
}

TEST_F(HubSceneTest, RightClickAndKeysInTheMenu) {
  HubScene& s = EnterHub(0);
  FinishTalk();
  MoveTo(400, 470);
  RightClick();
  // The menu appears only on the frame after the release.
  EXPECT_EQ(s.frame.overlay, Overlay::None);
  Step();
  EXPECT_EQ(s.frame.overlay, Overlay::SystemMenu);
  ClickAt(427, 435);  // back to the game
  EXPECT_EQ(s.frame.overlay, Overlay::None);

  // The arrow keys steer the pointer 5 pixels a frame.
  MoveTo(100, 100);
  headless::Apply(headless::KeyDown, KEY_RIGHT);
  headless::Apply(headless::KeyDown, KEY_DOWN);
  // Four frames with both keys held move the pointer 4 × 5 = 20 pixels each way. The keys are up
  // before the fifth step, so that frame adds nothing.
  for (int i = 0; i < 4; ++i) Step();
  headless::Apply(headless::KeyUp, KEY_RIGHT);
  headless::Apply(headless::KeyUp, KEY_DOWN);
  Step();
  ExpectPointerAt(120, 120);
}

}  // namespace

namespace {

// Every picture the hub and a talk load is freed when the scene ends.
TEST_F(HubSceneTest, ReleasesEveryPicture) {
  // The talk file has no .png names of its own, so the first pass only gathers, through the
  // missing trace, every picture path the hub and this talk ask for.
  WriteTalk(270, "@rs@m_05@d_d3x@@@re@m_07");
  auto playOnce = [&] {
    EnterHub(0);
    FinishTalk();
    ClickAt(632, 202);
    // Repeated clicks at the resting point, which lies off every item and zone, give the zone
    // talk's frames time to pass.
    for (int i = 0; i < 30; ++i) ClickAt(427, 470);
    MoveTo(130, 180);
    for (int i = 0; i < 10; ++i) Step();
  };
  playOnce();
  const std::vector<std::string> missing = MissingPaths();
  ASSERT_FALSE(missing.empty());
  // The current frame is saved as a real PNG; its bytes are then written under every failed
  // picture path, leaving the text and music paths out.
  ASSERT_TRUE(headless::SaveFramePng((root_ + "/picture.png").c_str()));
  std::ifstream in(root_ + "/picture.png", std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const std::string& path : missing)
    if (path.size() > 4 && path.substr(path.size() - 4) != ".txt" && path.substr(path.size() - 4) != ".mp3")
      WriteDataFile(path, png);

  // Restarts the kit, first releasing the previous hub, so that the second pass loads pictures
  // that now exist.
  StartKit({2026, 3, 10, 12, 0, 0});
  playOnce();
  for (const std::string& p : MissingPaths())
    EXPECT_TRUE(p.find(".txt") != std::string::npos || p.find(".mp3") != std::string::npos) << p;
  EXPECT_GT(headless::LiveImages(), 15);  // the quit question's own load when it first opens
  EXPECT_EQ(hub_->portrait.sprite.image > 0 && hub_->portrait.overlayImage > 0, true);
  // The hub is released by hand and marked not set up, so TearDown does not release it a second
  // time. Zero live images then shows the release freed every picture, the portrait's two
  // included.
  ReleaseHub(*hub_);
  hubSetUp_ = false;
  EXPECT_EQ(headless::LiveImages(), 0);
}

}  // namespace
