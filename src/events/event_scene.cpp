// Scene 6: plays story event `eventNo`, raises the slot's story progress where
// the event closes a stage, and hands over to the next scene.
#include "events/event_scene.h"

#include <cstdio>
#include <memory>

#include "events/read_lines.h"
#include "platform/kit.h"
#include "save/save_data.h"
#include "state/game_state.h"
#include "ui/input.h"
#include "ui/widgets.h"

namespace {

struct EventPictures {
  int32_t events[3];       // the event numbers of the row (0 = unused)
  const char* figureDir;
  const char* background;
  const char* figurePicture;  // "" = none until the text loads one
  int32_t textY;
};

const EventPictures kPictures[] = {
    {{1}, "KUVA\\CHAR\\ganth_bt", "bg_s1_01.png", "_01.png", 300},
    {{2}, "KUVA\\CHAR\\dova_bt", "bg_s2_01.png", "", 300},
    {{3}, "KUVA\\CHAR\\ribo_bt", "bg_s3_01.png", "_01.png", 300},
    {{4}, "KUVA\\CHAR\\pirm_bt", "bg_s4_01.png", "_01.png", 300},
    {{5}, "KUVA\\CHAR\\fel_bt", "bg_s5_01.png", "_01.png", 40},
    {{6}, "KUVA\\CHAR\\lumbe_bt", "bg_ex_01.png", "", 300},
    {{7}, "KUVA\\CHAR\\wena_ev", "bg_over.png", "_07.png", 300},
    // The stage-2 opponent after her match: cross when beaten on time, touched
    // by the phrase, in tears when beaten outright.
    {{12}, "KUVA\\CHAR\\dova_ev", "bg_s2_02.png", "_05.png", 300},
    {{22}, "KUVA\\CHAR\\dova_ev", "bg_s2_02.png", "_08.png", 300},
    {{32}, "KUVA\\CHAR\\dova_ev", "bg_s2_02.png", "_07.png", 300},
    {{13}, "KUVA\\CHAR\\ribo_ev", "bg_s3_02.png", "_03.png", 300},  // "時間切れ！？"
    {{23}, "KUVA\\CHAR\\ribo_ev", "bg_s3_02.png", "_02.png", 300},
    {{33}, "KUVA\\CHAR\\ribo_ev", "bg_s3_02.png", "_03.png", 300},
    {{14}, "KUVA\\CHAR\\pirm_ev", "bg_s4_02.png", "_02.png", 300},
    {{24}, "KUVA\\CHAR\\pirm_ev", "bg_s4_02.png", "_03.png", 300},
    {{34}, "KUVA\\CHAR\\pirm_ev", "bg_s4_02.png", "_01.png", 300},
    {{15, 25, 35}, "KUVA\\CHAR\\fel_ev", "bg_s5_02.png", "_02.png", 300},
    {{31}, "KUVA\\CHAR\\ganth_ev", "bg_s1_02.png", "_01.png", 300},
    {{36}, "KUVA\\CHAR\\lumbe_bt", "bg_ex_01.png", "_07.png", 300},
    {{37}, "KUVA\\CHAR\\wena_ev", "bg_wena_03.png", "_04.png", 300},
    {{47}, "KUVA\\CHAR\\wena_ev", "bg_wena_02.png", "_01.png", 300},
    // The ending: her quiet lines over the town, told with her story
    // pictures (the battle pictures stand in a shouting burst).
    {{57}, "KUVA\\CHAR\\wena_ev", "bg_s5_01.png", "_01.png", 300},
    // The last stage lost: the mansion's garden, where the match was played.
    {{67}, "KUVA\\CHAR\\wena_ev", "bg_wena_03.png", "", 300},
};
// Any number not in the table: the placeholder background, no figure.
const EventPictures kOtherPictures = {{0}, "KUVA\\CHAR\\wena_ev", "道中画面・背景B.png", "", 300};

const EventPictures* RowOf(int32_t eventNo) {
  for (const EventPictures& row : kPictures) {
    for (int32_t n : row.events) {
      if (n != 0 && n == eventNo) return &row;
    }
  }
  return nullptr;
}

const EventPictures& PicturesFor(int32_t eventNo) {
  const EventPictures* row = RowOf(eventNo);
  return row != nullptr ? *row : kOtherPictures;
}

void RaiseProgressTo(int32_t value) {
  if (GetProgress(currentSlot, SaveData) < value) SetProgress(value);
}

// Events 1 to 6 lead into a match whose stage and round the sender set.
bool LeadsToMatch(int32_t event) { return event >= 1 && event <= 6; }

// The events that close a stage lead to the stage map, with the progress
// they earn; -1 for the others.
int32_t MapProgressAfter(int32_t event) {
  if ((event >= 12 && event <= 14) || (event >= 22 && event <= 24) || (event >= 31 && event <= 34)) {
    return stageNo;
  }
  if (event == 15 || event == 25 || event == 35) return 5;
  return -1;
}

// Where the story goes after the event, and the progress it has earned.
void HandOver(int32_t event) {
  if (LeadsToMatch(event)) {
    EnterScene(SceneId::Battle);  // the match: the sender set the stage and round
  } else if (const int32_t progress = MapProgressAfter(event); progress >= 0) {
    RaiseProgressTo(progress);
    EnterScene(SceneId::StageMap);
    if (event == 15 || event == 25 || event == 35) eventNo = 57;  // the stage map then leads to the ending
  } else if (event == 36 || event == 37) {
    RaiseProgressTo(stageNo);
    EnterScene(SceneId::Title);
  } else if (event == 47) {
    EnterScene(SceneId::Title);
  } else if (event == 57) {
    EnterScene(SceneId::StaffRoll);
  } else {
    EnterScene(SceneId::Splash);
  }
}

void DrawEventLayers(const EventScene& s) {
  DrawSprite(s.background);
  DrawSprite(s.figure.sprite);
  DrawEventFigure(s.figure);
  DrawEventText(s.text);
  DrawSprite(s.text.white);
}

// The backlog opens over a running event (wheel up, Page Up, pad button 5)
// and, closed, leaves the event where it stood.
void RunEventBacklog(EventScene& s) {
  RunBacklogOverlay(s.frame.overlay, s.backlogView, s.text.script.log, s.eventState == EventRun);
}

}  // namespace

const char* EventBackgroundName(int32_t eventNo) {
  const EventPictures* row = RowOf(eventNo);
  return row != nullptr ? row->background : nullptr;
}

const char* EventFigureName(int32_t eventNo) { return PicturesFor(eventNo).figurePicture; }

void SelectEventPictures(int32_t eventNo, BgSprite& background, EventText& text,
                         EventFigure& figure) {
  const EventPictures& row = PicturesFor(eventNo);
  snprintf(figure.sprite.dir, sizeof figure.sprite.dir, "%s", row.figureDir);
  LoadSpriteImage(background, row.background);
  // With no picture of its own the figure stays empty until the text loads
  // one; the bare prefix names no file, so it is not asked for.
  if (row.figurePicture[0] != '\0') LoadSpriteImage(figure.sprite, row.figurePicture);
  text.textX = 40;
  text.textY = row.textY;
  switch (eventNo) {
    case 1:
    case 5:
      figure.sprite.alpha = 0;  // the text fades the figure in
      break;
    case 4:
      figure.sprite.alpha = 0;
      SetFigureDark(figure);
      break;
    case 36:
      SetFigureOverlay2(figure, "_08.png");
      break;
    case 37:
      text.white.sprite.fadeStep = 1;  // a slow white flash
      break;
    default:
      break;
  }
}

void DecodeEventPicturesAhead(int32_t eventNo) {
  // In the order the set-up loads them, then what the event's text shows.
  const EventPictures& row = PicturesFor(eventNo);
  char path[160];
  DecodeDialogPicturesAhead();
  for (const char* common : {"KUVA\\BG\\white_back.png", "KUVA\\window\\fukidasi.png",
                             "KUVA\\window\\ya.png"}) {
    DecodeImageAhead(common);
  }
  snprintf(path, sizeof path, "KUVA\\BG\\%s", row.background);
  DecodeImageAhead(path);
  if (row.figurePicture[0] != '\0') {
    snprintf(path, sizeof path, "%s%s", row.figureDir, row.figurePicture);
    DecodeImageAhead(path);
  }
  const char* layer = eventNo == 4 ? "_06.png" : eventNo == 36 ? "_08.png" : nullptr;
  if (layer != nullptr) {
    snprintf(path, sizeof path, "%s%s", row.figureDir, layer);
    DecodeImageAhead(path);
  }
  DecodeEventScriptPicturesAhead(eventNo, row.figureDir);
}

void SetUpEventScene(EventScene& s) {
  StopMusic();  // every event starts in silence; its text starts the music
  s.eventNo = eventNo;
  s.longFade = eventNo >= 10 ? 1 : 0;
  InitSceneFrame(s.frame, FrameWithSystemMenu);
  s.frame.drawFadeLayer = 0;  // the curtain below is the fade layer
  InitBgSprite(s.curtain);
  LoadSpriteImage(s.curtain, "black_back.png");
  s.curtain.sprite.alpha = 255;
  s.curtain.sprite.fadeStep = 4;
  InitBgSprite(s.background);
  InitEventFigure(s.figure);
  InitEventText(s.text);
  SelectEventPictures(s.eventNo, s.background, s.text, s.figure);
  s.eventState = EventFadeIn;
}

void ReleaseEventScene(EventScene& s) {
  SaveReadLines();  // what was read before the player left the event
  ReleaseSceneFrame(s.frame);
  ReleaseSprite(s.curtain);
  ReleaseSprite(s.background);
  ReleaseEventFigure(s.figure);
  ReleaseEventText(s.text);
}

StepResult StepEventScene(EventScene& s) {
  BeginFrame(s.frame);
  const bool open = s.frame.overlay != Overlay::None;
  if (!open) {
    switch (s.eventState) {
      case EventFadeIn:
        if (FadeOutStep(s.curtain)) {
          s.eventState = EventRun;
          if (s.eventNo == 47) s.curtain.sprite.fadeStep = 1;
        }
        break;
      case EventFadeOut:
        if (FadeInStep(s.curtain)) s.eventState = EventExit;
        break;
      case EventExit:
        HandOver(s.eventNo);
        return StepResult::HandedOver;
      case EventTitleFadeOut:
        if (FadeInStep(s.curtain)) s.eventState = EventTitleExit;
        break;
      case EventTitleExit:
        EnterScene(SceneId::Title);
        return StepResult::HandedOver;
      default:
        break;
    }
  }
  DrawEventLayers(s);
  if (s.eventState == EventRun) {
    // A shake already running goes on behind an open overlay.
    if (s.background.shakeTimer != -1) ShakeBg(s.background, 0);
    if (s.figure.shakeTimer != -1) ShakeFigure(s.figure, 0);
    if (!open && RunEventText(s.text, s.eventNo, s.figure, s.background, s.curtain)) {
      s.eventState = EventFadeOut;
      if (s.longFade == 1) s.curtain.sprite.fadeStep = 1;
      // The next scene's pictures are decoded while the curtain falls: the
      // match's,
      if (LeadsToMatch(s.eventNo)) AnnounceScene(SceneId::Battle, stageNo, roundNo, s.eventNo);
      // The map's, with the progress the event earns.
      const int32_t progress = MapProgressAfter(s.eventNo);
      if (progress >= 0) AnnounceScene(SceneId::StageMap, progress, roundNo, s.eventNo);
      // The staff roll's, after the last event.
      if (s.eventNo == 57) AnnounceScene(SceneId::StaffRoll, stageNo, roundNo, s.eventNo);
    }
  }
  if (s.frame.overlay == Overlay::None) DrawSprite(s.curtain);
  if (s.eventState == EventRun) DrawTextModeMark(s.text.script);
  RunEventBacklog(s);
  switch (EndFrame(s.frame)) {
    case FrameQuit:
      return StepResult::Quit;
    case FrameToTitle:
      s.eventState = EventTitleFadeOut;
      break;
    default:
      break;
  }
  return StepResult::Continue;
}

int32_t SceneEvent() { return RunScene(SetUpEventScene, StepEventScene, ReleaseEventScene); }
