/*
 * Runs the map screen as a step machine. SetUpStageSelect chooses the map, the highlight and the
 * marker's start point from hubMode; each frame StepStageSelect draws them and, while no overlay
 * is open, StepLogic moves through fade-in, highlight, walk, wait, zoom and hand-over. The marker
 * has its own three-state fade walk in StepMarker, driven by AdvanceMarker in story mode and by
 * the arrows in free mode. Destination turns the mode and the marker's point into the next scene
 * with its stage, round and event, used first to announce that scene during the wait and then to
 * set the globals on hand-over.
 */
#include "screens/stage_select.h"

#include <cstdio>
#include <cstring>

#include "platform/kit.h"
#include "save/save_data.h"
#include "screens/screen_common.h"
#include "state/game_state.h"
#include "ui/input.h"
#include "ui/sound.h"
#include "ui/widgets.h"

// Indexed by point 0..6; PlaceMarker reads them only after IsMapPoint passes.
const int32_t kMapPointX[kMapPointCount] = {730, 660, 740, 460, 195, 335, 115};
const int32_t kMapPointY[kMapPointCount] = {100, 235, 420, 355, 410, 190, 145};

namespace {

enum Direction : int32_t { NoKey = 0, UpKey, DownKey, LeftKey, RightKey };

// The path on the map: the key that walks back to point - 1 and the one that
// walks on to point + 1, by point.
constexpr Direction kBackKey[kMapPointCount] = {NoKey, UpKey, UpKey, RightKey, RightKey, DownKey, RightKey};
// The forward key at point p is the opposite of the back key at p + 1, so a walk can always be
// undone; NoKey at both ends keeps the walk inside 0..6, since Held(NoKey) is false.
constexpr Direction kForwardKey[kMapPointCount] = {DownKey, DownKey, LeftKey, LeftKey, UpKey, LeftKey, NoKey};

// NoKey and any value outside the four directions read as not held.
bool Held(Direction key) {
  switch (key) {
    case UpKey: return Input.upHeld != 0;
    case DownKey: return Input.downHeld != 0;
    case LeftKey: return Input.leftHeld != 0;
    case RightKey: return Input.rightHeld != 0;
    default: return false;
  }
}

bool IsMapPoint(int32_t point) { return point >= 0 && point < kMapPointCount; }

// The name holds up to 31 characters and snprintf cuts anything longer; "%02dpoint.png" with 3
// gives "03point.png".
void LoadNumbered(BgSprite& sprite, const char* format, int32_t number) {
  char name[32];
  snprintf(name, sizeof name, format, number);
  LoadSpriteImage(sprite, name);
}

// The map and the highlight zoom around the marker from here on.
void CentreOnMarker(StageSelectScene& s) {
  // Pivot and position of both pictures are set to the marker's coordinates, so map and highlight
  // stay aligned while MapZoom scales them.
  for (BgSprite* bg : {&s.map, &s.highlight}) {
    bg->sprite.pivotX = bg->sprite.x = s.marker.sprite.x;
    bg->sprite.pivotY = bg->sprite.y = s.marker.sprite.y;
  }
}

// Where the map leads: the scene and the stage, round and event it starts
// with.
struct MapExit {
  SceneId scene;
  int32_t stage, round, event;
};

MapExit Destination(const StageSelectScene& s) {
  const int32_t p = s.marker.point;
  // Starts from the current globals, so a mode not handled below hands over to the current scene
  // with stage, round and event unchanged.
  MapExit next{static_cast<SceneId>(sceneId), stageNo, roundNo, eventNo};
  switch (s.mode) {
    case HubMode::Story:
      // The story walk has already advanced the marker by one, so p is startPoint + 1; a
      // startPoint of 5 means stage 6.
      next.stage = p;
      next.round = 1;
      if (s.startPoint == 5) {
        next.event = 57;  // the last story stage opens with its event
        next.scene = SceneId::Event;
      } else {
        next.scene = SceneId::Battle;
      }
      break;
    case HubMode::Free:
      // The stage's story event plays first, then the match with its opponent.
      next.stage = p;
      next.round = 4;
      next.event = p;
      next.scene = SceneId::Event;
      break;
    case HubMode::Ex:
      // EX and final ignore the marker's point; final keeps eventNo as it was.
      next.stage = 6;
      next.round = 1;
      next.event = 6;
      next.scene = SceneId::Event;
      break;
    case HubMode::Final:
      next.stage = 7;
      next.round = 1;
      next.scene = SceneId::Battle;
      break;
    default:
      break;
  }
  return next;
}

void HandOver(const StageSelectScene& s) {
  // Gives the same values that MapWait announced, as MapZoom changes neither the marker nor the
  // mode.
  const MapExit next = Destination(s);
  EnterScene(next.scene);
  stageNo = next.stage;
  roundNo = next.round;
  eventNo = next.event;
}

// Black cover towards opaque; true once it is.
bool CoverStep(BgSprite& cover) {
  // The step is the cover's own fadeStep, which MapWait sets to 1 for the last stage; the clamp
  // makes the end value exactly 255 even when the step overshoots.
  cover.sprite.alpha += cover.sprite.fadeStep;
  if (cover.sprite.alpha > 254) {
    cover.sprite.alpha = 255;
    return true;
  }
  return false;
}

// HandedOver when the scene ends this frame.
StepResult StepLogic(StageSelectScene& s) {
  BgSprite& cover = s.frame.fade;
  // Cancel is consumed in every step and every mode, but only free mode turns it into leaving for
  // the hub, whatever step the map is in.
  if (Input.cancelPressed) {
    if (s.mode == HubMode::Free) s.step = MapHubFade;
    Input.cancelPressed = 0;
  }
  switch (s.step) {
    case MapFadeIn:
      // The clamp at 0 keeps a step past zero from leaving the alpha negative.
      cover.sprite.alpha -= 4;
      if (cover.sprite.alpha < 1) {
        cover.sprite.alpha = 0;
        s.step = MapHighlight;
      }
      break;
    case MapHighlight:
      // From 0 the highlight needs 64 frames (64 × 4 = 256) to reach 255; only then does story
      // mode start the marker's move.
      s.highlight.sprite.alpha += 4;
      if (s.highlight.sprite.alpha >= 255) {
        s.highlight.sprite.alpha = 255;
        if (s.mode == HubMode::Story) AdvanceMarker(s.marker);
        s.step = MapWalk;
      }
      break;
    case MapWalk:
      // Any result other than -1 means the marker is mid-move, so nothing else is done until it
      // stands still.
      if (StepMarker(s.mode, s.marker) != -1) break;
      if (s.mode == HubMode::Free) {
        // Points 0 and 6 cannot be picked in free mode.
        if (s.marker.point >= 1 && s.marker.point <= 5 && Input.decidePressed) {
          Input.decidePressed = 0;
          LoadNumbered(s.highlight, "%02dpoint.png", s.marker.point);
          // A wait of 0 ends MapWait on its first frame, as --0 gives -1.
          s.wait = 0;
          s.step = MapWait;
        }
      } else {
        // Story, EX and final modes rest 120 frames on the point before the zoom.
        s.wait = 120;
        s.step = MapWait;
      }
      break;
    case MapWait:
      if (--s.wait <= 0) {
        CentreOnMarker(s);
        if (s.marker.point == 6) {
          PlaySe(Se::MapArriveLast, 1);
          cover.sprite.fadeStep = 1;  // the last stage: a slow 255-frame fade
        } else {
          PlaySe(Se::MapArrive, 1);
        }
        s.step = MapZoom;
        // The zoom gives the next scene's pictures time to be decoded.
        const MapExit next = Destination(s);
        AnnounceScene(next.scene, next.stage, next.round, next.event);
      }
      break;
    case MapZoom:
      // The zoom lasts as long as the cover takes to turn opaque, so the slow last-stage fade also
      // zooms further.
      s.map.sprite.scale += 0.1;
      s.highlight.sprite.scale += 0.1;
      if (CoverStep(cover)) s.step = MapHandOver;
      break;
    case MapHandOver:
      // Reached one frame after the cover turns opaque, so a fully black frame is drawn before the
      // scene changes.
      HandOver(s);
      return StepResult::HandedOver;
    // Entered from StepStageSelect when EndFrame reports FrameToTitle.
    case MapTitleFade:
      if (CoverStep(cover)) s.step = MapTitleLeave;
      break;
    case MapTitleLeave:
      EnterScene(SceneId::Title);
      return StepResult::HandedOver;
    case MapHubFade:
      if (CoverStep(cover)) s.step = MapHubLeave;
      break;
    case MapHubLeave:
      EnterScene(SceneId::Hub);
      return StepResult::HandedOver;
    default:
      break;
  }
  return StepResult::Continue;
}

}  // namespace

void InitMapMarker(MapMarker& m) {
  InitSprite(m.sprite);
  snprintf(m.sprite.dir, sizeof m.sprite.dir, "%s", "KUVA\\PINPON\\");
  LoadSpriteImage(m.sprite, "racket_player_0.png");
  m.sprite.pivotX = 50;
  m.sprite.pivotY = 50;
  m.sprite.scale = 1.0;
  m.sprite.alpha = 255;
  // With a step of 51, each half of a move takes 5 frames (255 / 51).
  m.sprite.fadeStep = 51;
  m.point = 0;
  m.moveState = MarkerStill;
  m.animTimer = 180;
  m.animFrame = 0;
}

void ReleaseMapMarker(MapMarker& m) { ReleaseSprite(m.sprite); }

void PlaceMarker(MapMarker& m, int32_t point) {
  if (!IsMapPoint(point)) return;
  m.sprite.x = kMapPointX[point];
  m.sprite.y = kMapPointY[point];
}

void AdvanceMarker(MapMarker& m) {
  // Only the point and the state change here; the sprite jumps when the fade-out reaches 0.
  m.point += 1;
  m.moveState = MarkerFadingOut;
  PlaySe(Se::MapMove, 1);
}

int32_t StepMarker(int32_t mode, MapMarker& m) {
  switch (m.moveState) {
    case MarkerStill: {
      // Only free mode walks by the keys; the other modes never start a move here.
      if (mode != HubMode::Free || !IsMapPoint(m.point)) return -1;
      if (Held(kBackKey[m.point])) {
        m.point -= 1;
      } else if (Held(kForwardKey[m.point])) {
        m.point += 1;
      } else {
        return -1;
      }
      m.moveState = MarkerFadingOut;
      PlaySe(Se::MapMove, 1);
      // The new point is returned at once, so MapWalk's -1 test sees the move on the frame it
      // starts.
      return m.point;
    }
    case MarkerFadingOut:
      m.sprite.alpha -= m.sprite.fadeStep;
      // The position changes only while the marker is fully transparent, so it never shows between
      // points.
      if (m.sprite.alpha <= 0) {
        m.sprite.alpha = 0;
        m.moveState = MarkerFadingIn;
        PlaceMarker(m, m.point);
      }
      return m.point;
    default:
      // MarkerFadingIn and any other state fade back in.
      m.sprite.alpha += m.sprite.fadeStep;
      if (m.sprite.alpha >= 255) {
        m.sprite.alpha = 255;
        m.moveState = MarkerStill;
        // -1 on the frame the fade-in ends, so MapWalk can act in that same frame.
        return -1;
      }
      return m.point;
  }
}

void AnimateAndDrawMarker(MapMarker& m) {
  DrawSprite(m.sprite);
  // The picture drawn is the one loaded before, so a new picture shows from the next call. Picture
  // 0 lasts 180 calls and pictures 1..3 last 8 each: one cycle is 180 + 3 × 8 = 204 calls.
  if (--m.animTimer > 0) return;
  m.animFrame += 1;
  if (m.animFrame < 4) {
    m.animTimer = 8;
  } else {
    m.animFrame = 0;
    m.animTimer = 180;
  }
  char name[32];
  snprintf(name, sizeof name, "racket_player_%d.png", m.animFrame);
  LoadSpriteImage(m.sprite, name);
}

// Asks for the same pictures SetUpStageSelect loads in each mode: story takes the progress map and
// the next point; the other modes take map 6, with point 0 for EX and point 6 for final. Free mode
// asks for no point picture. Racket pictures 1..3 come last, as they show only after 180 frames.
void DecodeMapPicturesAhead(int32_t mode, int32_t progress) {
  char path[64];
  const auto ahead = [&path](const char* format, int32_t number) {
    // The cast makes the argument an int to match %d whatever type int32_t is.
    snprintf(path, sizeof path, format, static_cast<int>(number));
    DecodeImageAhead(path);
  };
  DecodeDialogPicturesAhead();
  ahead("KUVA\\PINPON\\racket_player_%d.png", 0);
  if (mode == HubMode::Story) {
    ahead("KUVA\\BG\\%02dstage.png", progress);
    ahead("KUVA\\BG\\%02dpoint.png", progress + 1);
  } else {
    ahead("KUVA\\BG\\%02dstage.png", 6);
    if (mode == HubMode::Ex) ahead("KUVA\\BG\\%02dpoint.png", 0);
    if (mode == HubMode::Final) ahead("KUVA\\BG\\%02dpoint.png", 6);
  }
  for (int32_t frame = 1; frame <= 3; ++frame) ahead("KUVA\\PINPON\\racket_player_%d.png", frame);
}

void SetUpStageSelect(StageSelectScene& s) {
  StopMusic();  // the map is silent
  InitSceneFrame(s.frame, FrameWithSystemMenu);
  InitBgSprite(s.map);
  InitBgSprite(s.highlight);
  InitMapMarker(s.marker);
  // The mode is read once here; later changes to hubMode do not reach this scene.
  s.mode = hubMode;
  s.startPoint = 0;
  switch (s.mode) {
    case HubMode::Story: {
      // An out-of-range slot shows "Save Num Over" and reads as progress 0.
      const int32_t t = GetProgress(currentSlot, SaveData);
      s.startPoint = t;
      s.marker.point = t;
      PlaceMarker(s.marker, t);
      LoadNumbered(s.map, "%02dstage.png", t);
      // Progress 2 loads "02stage.png" with "03point.png", the point the marker walks to.
      LoadNumbered(s.highlight, "%02dpoint.png", t + 1);
      s.highlight.sprite.alpha = 0;
      break;
    }
    case HubMode::Free:
      // The highlight gets no picture until a point is picked in MapWalk.
      PlaceMarker(s.marker, 0);
      LoadSpriteImage(s.map, "06stage.png");
      break;
    case HubMode::Ex:
      PlaceMarker(s.marker, 0);
      LoadSpriteImage(s.map, "06stage.png");
      LoadSpriteImage(s.highlight, "00point.png");
      break;
    case HubMode::Final:
      s.marker.point = 6;
      PlaceMarker(s.marker, 6);
      LoadSpriteImage(s.map, "06stage.png");
      LoadSpriteImage(s.highlight, "06point.png");
      break;
    default:
      break;
  }
  lives = 3;  // the match takes one for every lost round
  s.step = MapFadeIn;
  s.wait = 0;
}

void ReleaseStageSelect(StageSelectScene& s) {
  ReleaseSceneFrame(s.frame);
  ReleaseSprite(s.map);
  ReleaseSprite(s.highlight);
  ReleaseMapMarker(s.marker);
}

StepResult StepStageSelect(StageSelectScene& s) {
  BeginFrame(s.frame);
  DrawSprite(s.map);
  DrawSprite(s.highlight);
  AnimateAndDrawMarker(s.marker);
  // While an overlay is open, the logic stops but the map, highlight and marker are still drawn
  // and animated.
  if (s.frame.overlay == Overlay::None && StepLogic(s) != StepResult::Continue) {
    return StepResult::HandedOver;
  }
  switch (EndFrame(s.frame)) {
    case FrameQuit:
      return StepResult::Quit;
    // The system menu's return to the title goes through MapTitleFade, so the cover darkens before
    // leaving.
    case FrameToTitle:
      s.step = MapTitleFade;
      break;
    default:
      break;
  }
  return StepResult::Continue;
}

int32_t SceneStageSelect() { return RunScene(SetUpStageSelect, StepStageSelect, ReleaseStageSelect); }
