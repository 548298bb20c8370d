// Scene 4: the map of the story's seven points with the animated racket
// marker. Story mode walks the marker to the next point by itself; free mode
// lets the player walk the path with the arrows and pick a stage with Z (X
// leaves for the hub); the EX and final modes lead to stages 6 and 7. The
// screen then zooms into the marker while fading to black and hands over to
// the match or to the stage's story event.
#pragma once

#include <cstdint>

#include "ui/frame.h"
#include "ui/sprite.h"

constexpr int32_t kMapPointCount = 7;
// Where the marker stands on each point.
extern const int32_t kMapPointX[kMapPointCount];
extern const int32_t kMapPointY[kMapPointCount];

enum MarkerMove : int32_t { MarkerStill = 0, MarkerFadingOut = 1, MarkerFadingIn = 2 };

struct MapMarker {
  Sprite sprite;      // "KUVA\PINPON\racket_player_N.png", pivot (50, 50), fadeStep 51
  int32_t point;      // 0..6
  int32_t moveState;  // MarkerMove
  int32_t animTimer;  // frames until the next animation picture
  int32_t animFrame;  // 0..3
};

void InitMapMarker(MapMarker& marker);
void ReleaseMapMarker(MapMarker& marker);
// Puts the marker on a point (0..6; other values leave it where it is).
void PlaceMarker(MapMarker& marker, int32_t point);
// Starts the move to the next point (Se::MapMove).
void AdvanceMarker(MapMarker& marker);
// One frame of the marker's walk: fades out, jumps to the new point, fades
// back in. When it stands still in free mode, the held back or forward key of
// its point starts a move (back wins). Returns the point while it moves, -1
// when it is still.
int32_t StepMarker(int32_t hubMode, MapMarker& marker);
// Draws the marker and steps its racket animation: picture 0 for 180
// frames, then 1, 2, 3 for 8 frames each.
void AnimateAndDrawMarker(MapMarker& marker);

enum MapStep : int32_t {
  MapFadeIn = 0,
  MapHighlight = 1,
  MapWalk = 2,
  MapWait = 3,
  MapZoom = 4,
  MapHandOver = 5,
  MapTitleFade = 12,
  MapTitleLeave = 13,
  MapHubFade = 22,
  MapHubLeave = 23,
};

struct StageSelectScene {
  SceneFrame frame;     // overlays and the system menu; frame.fade is the black cover
  BgSprite map;         // "NNstage.png"
  BgSprite highlight;   // "NNpoint.png": the point about to be played
  MapMarker marker;
  int32_t mode;         // hubMode at entry
  int32_t startPoint;   // story mode: the point the walk starts from
  int32_t step;         // MapStep
  int32_t wait;         // frames left in MapWait
};

// Stops the music, builds the map for hubMode and sets lives to 3.
void SetUpStageSelect(StageSelectScene& scene);

// The pictures the map sets up with in `mode` (hubMode) at story progress
// `progress`, decoded in the background for a set-up a while later.
void DecodeMapPicturesAhead(int32_t mode, int32_t progress);
// One frame; HandedOver with sceneId and the stage set.
StepResult StepStageSelect(StageSelectScene& scene);
void ReleaseStageSelect(StageSelectScene& scene);

// The scene function of the scene loop (RunScene of the frame cycle).
int32_t SceneStageSelect();
