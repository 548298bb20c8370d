// The script interpreter: pace, commands of both players, waits, timed steps
// and the end of a script.
#include <string>
#include <vector>

#include "event_test_support.h"
#include "events/event_player.h"
#include "platform/kit_probe.h"
#include "ui/input.h"
#include "ui/sound.h"

namespace {

std::string RowText(const Balloon& balloon, int row) {
  std::string s;
  for (int col = 0; col < 50 && balloon.cells[row][col].ch != 0; ++col) {
    s.push_back(static_cast<char>(balloon.cells[row][col].ch));
  }
  return s;
}

class ScriptPlayerTest : public EventKitTest {
 protected:
  void SetUp() override {
    EventKitTest::SetUp();
    InitEventText(et);
    InitEventFigure(figure);
    InitBgSprite(background);
    InitBgSprite(curtain);
    curtain.sprite.alpha = 0;
    snprintf(figure.sprite.dir, sizeof figure.sprite.dir, "%s", "KUVA\\CHAR\\wena_ev");
    InitBalloon(talkBalloon);
    InitSprite(portrait);
    snprintf(portrait.dir, sizeof portrait.dir, "%s", "KUVA\\MENU\\");
  }
  void TearDown() override {
    ReleaseEventText(et);
    ReleaseEventFigure(figure);
    ReleaseBalloon(talkBalloon);
    EventKitTest::TearDown();
  }

  bool EventFrame() { return RunEventText(et, 1, figure, background, curtain); }
  bool TalkFrame() {
    return RunTalkScript(talk, talkBalloon, portrait, portraitOverlay, background, 100);
  }
  // Runs event frames until the state changes away from `state`; the count.
  int FramesIn(int32_t state) {
    int frames = 0;
    while (et.script.state == state && frames < 1000) {
      EventFrame();
      ++frames;
    }
    return frames;
  }

  EventText et;
  EventFigure figure;
  BgSprite background;
  BgSprite curtain;
  ScriptText talk;
  Balloon talkBalloon;
  Sprite portrait;
  int32_t portraitOverlay = 0;
};

TEST_F(ScriptPlayerTest, TypesTwoBytesOnEverySecondFrameThenEndsAndResets) {
  PrepareScript(et.script, "ABCDE");
  const std::vector<std::string> typed = {"AB", "AB", "ABCD", "ABCD", "ABCDE"};
  for (const std::string& expected : typed) {
    EXPECT_FALSE(EventFrame());
    EXPECT_EQ(RowText(et.balloon, 0), expected);
  }
  EXPECT_EQ(et.balloon.cells[0][0].r, 255);  // the event player types in white
  // The last byte was the first of its frame, so the end is found in the
  // same frame and reported on the next call.
  EXPECT_EQ(et.script.state, ScriptEnded);
  EXPECT_TRUE(EventFrame());
  EXPECT_EQ(et.script.state, ScriptLoad);
  EXPECT_EQ(et.script.length, 0);
  EXPECT_EQ(et.script.pos, 0);
  EXPECT_EQ(et.script.textColour, 0);
}

TEST_F(ScriptPlayerTest, CommandsBetweenTextBytesActAtOnce) {
  PrepareScript(et.script, "A@l@cB@nC");
  EventFrame();
  EXPECT_EQ(RowText(et.balloon, 0), "A");
  EXPECT_EQ(RowText(et.balloon, 1), "B");
  EXPECT_EQ(background.shakeTimer, 18);  // long shake started in the same frame
  EventFrame();  // off frame: the page command acts, the text behind it waits
  EXPECT_EQ(RowText(et.balloon, 0), "");
  EXPECT_EQ(RowText(et.balloon, 1), "");
  EventFrame();
  EXPECT_EQ(RowText(et.balloon, 0), "C");
  EXPECT_EQ(RowText(et.balloon, 1), "");
}

TEST_F(ScriptPlayerTest, PageWaitShowsTheMarkerUntilAClickOrTheDecideKey) {
  for (int useKey = 0; useKey < 2; ++useKey) {
    SCOPED_TRACE(useKey ? "decide key" : "left click");
    ClearBalloonText(et.balloon);
    PrepareScript(et.script, "A@@B");
    EventFrame();
    EventFrame();
    EventFrame();
    EXPECT_EQ(RowText(et.balloon, 0), "A");
    EXPECT_EQ(et.balloon.showArrow, 1);
    EXPECT_EQ(et.script.pos, 1);
    (useKey ? Input.decidePressed : Input.mouseLeftClick) = 1;
    EventFrame();  // consumes the flag; the frame ends there
    EXPECT_EQ(Input.decidePressed, 0);
    EXPECT_EQ(Input.mouseLeftClick, 0);
    EXPECT_EQ(et.balloon.showArrow, 0);
    EXPECT_EQ(et.script.pos, 3);
    EXPECT_EQ(RowText(et.balloon, 0), "A");
    EventFrame();
    EventFrame();
    EXPECT_EQ(RowText(et.balloon, 0), "AB");
  }
}

TEST_F(ScriptPlayerTest, CommandIsFoundInsideADoubleByteCharacter) {
  // An ideographic space (81 40) right before "@@": its second byte and the
  // first '@' form the page wait, and the second '@' is typed afterwards.
  PrepareScript(et.script, "\x81\x40@@");
  EventFrame();
  EXPECT_EQ(et.balloon.showArrow, 1);
  EXPECT_EQ(RowText(et.balloon, 0), "\x81");
  Input.mouseLeftClick = 1;
  EventFrame();
  EventFrame();
  EventFrame();
  EXPECT_EQ(RowText(et.balloon, 0), "\x81@");
}

// The pictures decoded ahead as a script is read are the ones its commands
// load: commands are found at every byte, inside a double-byte character
// too, and the bytes of a command's arguments are never a command.
TEST_F(ScriptPlayerTest, PicturesDecodedAheadAreTheOnesItsCommandsLoad) {
  SetDecodeAheadEnabled(1);
  const struct {
    const char* script;
    std::vector<std::string> loads;  // after the figure's dir, ".png" dropped
  } cases[] = {
      {"\x81@m_a1", {"_a1"}},               // a lead byte, then the command
      {"\x81\x81\x81@d_d2", {"_d2"}},     // three lead bytes in a row
      {"\x83\x81@e_d3@m_a4", {"_d3", "_a4"}},
      {"@w@m_a5@m_a6", {"_a6"}},             // "@m_" is the wait's argument
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    for (const std::string& name : c.loads) {
      kittest::WritePng(root_, "KUVA/CHAR/wena_ev" + name + ".png", 2, 2, std::vector<uint32_t>(4, 0xFF0000FFu));
    }
    WriteEventText(1, c.script);
    headless::ClearTrace();
    EventFrame();  // reads the script and asks for its pictures ahead
    headless::WaitDecodeAhead();
    const int decoded = headless::PicturesDecoded(), handedOver = headless::PicturesHandedOver();
    bool ended = false;
    for (int frame = 0; frame < 100 && !ended; ++frame) ended = EventFrame();
    ASSERT_TRUE(ended);
    EXPECT_EQ(MissingPaths(), std::vector<std::string>{});
    EXPECT_EQ(headless::PicturesDecoded() - decoded, 0) << "loaded without being decoded ahead";
    EXPECT_EQ(headless::PicturesHandedOver() - handedOver, static_cast<int>(c.loads.size()));
  }
}

TEST_F(ScriptPlayerTest, WaitCountsFramesFromItsDigits) {
  struct Case {
    const char* script;
    int frames;
  } cases[] = {{"@w000", 1}, {"@w010", 10}, {"@w060", 60}, {"@w 5x", 5}, {"@wabc", 1},
               {"@w-09", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    PrepareScript(et.script, std::string(c.script) + "A");
    EventFrame();
    EXPECT_EQ(et.script.state, ScriptWait);
    EXPECT_EQ(FramesIn(ScriptWait), c.frames);
    EXPECT_EQ(et.script.state, ScriptRun);
    EXPECT_EQ(RowText(et.balloon, 0), "");  // text resumes only on a later frame
  }
}

TEST_F(ScriptPlayerTest, TimedStepsTakeTheirFrames) {
  // White layer step 128, figure 2, curtain 4.
  struct Case {
    const char* script;
    int32_t state;
    int frames;
  } cases[] = {
      {"@ho", ScriptWhiteIn, 2},    {"@hx", ScriptWhiteOut, 2},  {"@fo", ScriptFigureOut, 128},
      {"@fi", ScriptFigureIn, 128}, {"@bo", ScriptCurtainIn, 64}, {"@bc", ScriptCurtainOut, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    PrepareScript(et.script, c.script);
    EventFrame();
    EXPECT_EQ(et.script.state, c.state);
    EXPECT_EQ(et.script.pos, 3);
    EXPECT_EQ(FramesIn(c.state), c.frames);
    EXPECT_EQ(et.script.state, ScriptRun);
  }
  EXPECT_EQ(et.white.sprite.alpha, 0);
  EXPECT_EQ(figure.sprite.alpha, 255);
  EXPECT_EQ(curtain.sprite.alpha, 0);
}

TEST_F(ScriptPlayerTest, ShortShakeOnlyForTheEventPlayer) {
  PrepareScript(et.script, "@csA");
  EventFrame();
  EXPECT_EQ(background.shakeTimer, 6);  // 8 frames, the first already done
  EXPECT_EQ(figure.shakeTimer, 6);
  EXPECT_EQ(RowText(et.balloon, 0), "A");

  // The talk player shakes the long way and types the "s".
  PrepareScript(talk, "@csA");
  TalkFrame();
  EXPECT_EQ(background.shakeTimer, 18);
  EXPECT_EQ(RowText(talkBalloon, 0), "sA");
}

TEST_F(ScriptPlayerTest, EachPlayerTypesTheCommandsItDoesNotKnow) {
  struct Case {
    const char* script;
    bool eventPlayer;
  } cases[] = {
      {"@rs", true},  {"@rx", true},  {"@n", false},   {"@ho", false},
      {"@bo", false}, {"@fo", false}, {"@e_d1", false}, {"@gs", false}, {"@z", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Balloon& balloon = c.eventPlayer ? et.balloon : talkBalloon;
    ScriptText& script = c.eventPlayer ? et.script : talk;
    ClearBalloonText(balloon);
    PrepareScript(script, c.script);
    for (int i = 0; i < 12; ++i) c.eventPlayer ? EventFrame() : TalkFrame();
    EXPECT_EQ(RowText(balloon, 0), c.script);
  }
}

TEST_F(ScriptPlayerTest, TalkBalloonOpensAndClosesInFiveFrames) {
  PrepareScript(talk, "@rsA@rx");
  TalkFrame();
  EXPECT_EQ(talk.state, ScriptOpenBalloon);
  for (int i = 0; i < 5; ++i) TalkFrame();
  EXPECT_EQ(talk.state, ScriptRun);
  EXPECT_EQ(talkBalloon.sprite.alpha, 255);
  TalkFrame();  // off frame
  TalkFrame();  // types A, then "@rx" starts closing
  EXPECT_EQ(talk.state, ScriptCloseBalloon);
  EXPECT_EQ(RowText(talkBalloon, 0), "A");
  EXPECT_EQ(talkBalloon.cells[0][0].r, 0);  // talk text is black
  for (int i = 0; i < 5; ++i) TalkFrame();
  EXPECT_EQ(talk.state, ScriptRun);
  EXPECT_EQ(RowText(talkBalloon, 0), "");
  EXPECT_FALSE(TalkFrame());
  EXPECT_TRUE(TalkFrame());
}

TEST_F(ScriptPlayerTest, PictureCommandsBuildTheirNames) {
  headless::ClearTrace();
  PrepareScript(et.script, "@m_05@d_d3@e_d2");
  EventFrame();
  EXPECT_EQ(MissingPaths(), (std::vector<std::string>{"KUVA\\CHAR\\wena_ev_05.png",
                                                     "KUVA\\CHAR\\wena_ev_d3.png",
                                                     "KUVA\\CHAR\\wena_ev_d2.png"}));
  EXPECT_EQ(figure.sprite.image, -1);
  EXPECT_EQ(figure.overlay1, -1);
  EXPECT_EQ(figure.overlay2, -1);
  EXPECT_EQ(figure.overlay2On, 1);

  PrepareScript(et.script, "@md@dd@ed");
  EventFrame();
  EXPECT_EQ(figure.sprite.image, 0);
  EXPECT_EQ(figure.overlay1, 0);
  EXPECT_EQ(figure.overlay2, 0);
  EXPECT_EQ(figure.overlay2On, 0);

  headless::ClearTrace();
  PrepareScript(talk, "@m_02@d_d4@md@dd");
  TalkFrame();
  EXPECT_EQ(MissingPaths(), (std::vector<std::string>{"KUVA\\MENU\\wena_02.png",
                                                     "KUVA\\MENU\\wena_d4.png",
                                                     "KUVA\\MENU\\wena_01.png"}));
  EXPECT_EQ(portraitOverlay, 0);
}

TEST_F(ScriptPlayerTest, EffectsAndMusic) {
  kittest::WriteWav(root_, "KUVA/SE/se05.wav", 100);  // a tiny effect 5
  LoadSoundEffects();
  headless::ClearTrace();

  PrepareScript(et.script, "@s05@sxx@g07@gs");
  EventFrame();
  int effects = 0;
  bool musicAsked = false;
  bool musicStopped = false;
  for (const headless::TraceEntry& e : headless::Trace()) {
    if (e.kind == headless::TraceKind::SoundStart) {
      ++effects;
      EXPECT_EQ(e.path, "KUVA\\SE\\se05.wav");
    }
    if ((e.kind == headless::TraceKind::MusicStart || e.kind == headless::TraceKind::Missing) &&
        e.path == "KUVA\\BGM\\bgm07.mp3") {
      musicAsked = true;
    }
    if (e.kind == headless::TraceKind::MusicStop && musicAsked) musicStopped = true;
  }
  EXPECT_EQ(effects, 1);
  EXPECT_TRUE(musicAsked);
  EXPECT_TRUE(musicStopped);
}

TEST_F(ScriptPlayerTest, CommandCutShortByTheEndEndsTheScript) {
  const char* scripts[] = {"AB@w0", "AB@s1", "AB@g1", "AB@m_0", "AB@d_d", "AB@e", "AB@h", "AB@f"};
  for (const char* s : scripts) {
    SCOPED_TRACE(s);
    ClearBalloonText(et.balloon);
    PrepareScript(et.script, s);
    EXPECT_FALSE(EventFrame());
    EXPECT_EQ(RowText(et.balloon, 0), "AB");
    EXPECT_FALSE(EventFrame());
    EXPECT_EQ(et.script.state, ScriptEnded);
    EXPECT_EQ(RowText(et.balloon, 0), "AB");
    EXPECT_TRUE(EventFrame());
  }
  // A lone '@' at the end is only text.
  ClearBalloonText(et.balloon);
  PrepareScript(et.script, "A@");
  EventFrame();
  EXPECT_EQ(RowText(et.balloon, 0), "A@");
}

TEST_F(ScriptPlayerTest, MissingFileEndsOnTheSecondCallAndEventZeroAtOnce) {
  EXPECT_TRUE(RunEventText(et, 0, figure, background, curtain));
  EXPECT_EQ(et.script.state, ScriptLoad);
  EXPECT_FALSE(RunEventText(et, 98, figure, background, curtain));
  EXPECT_EQ(et.script.state, ScriptEnded);
  EXPECT_TRUE(RunEventText(et, 98, figure, background, curtain));
}

TEST_F(ScriptPlayerTest, LoadsOnTheFirstCallAndTypesOnTheNext) {
  WriteEventText(3, "ab\r\ncd");
  EXPECT_FALSE(RunEventText(et, 3, figure, background, curtain));
  EXPECT_EQ(et.script.state, ScriptRun);
  EXPECT_EQ(RowText(et.balloon, 0), "");
  RunEventText(et, 3, figure, background, curtain);
  EXPECT_EQ(RowText(et.balloon, 0), "ab");
  EXPECT_EQ(RowText(et.balloon, 1), "");
  RunEventText(et, 3, figure, background, curtain);
  RunEventText(et, 3, figure, background, curtain);
  EXPECT_EQ(RowText(et.balloon, 1), "cd");
}

}  // namespace
