// The event scene: one piece of the story, told with a background, a
// character picture and white text typed over both.
#pragma once

#include <cstdint>

#include "events/event_player.h"
#include "ui/frame.h"
#include "ui/sprite.h"

enum EventState : int32_t {
  EventFadeIn = 0,
  EventRun = 1,
  EventFadeOut = 2,
  EventExit = 3,
  EventTitleFadeOut = 12,
  EventTitleExit = 13,
};

struct EventScene {
  int32_t eventNo;
  uint8_t longFade;     // 1: the closing fade moves the curtain by 1 a frame
  int32_t eventState;
  SceneFrame frame;     // overlays and the system menu
  BgSprite curtain;     // the fade layer, black, fadeStep 4; the text can fade it too
  BgSprite background;
  EventFigure figure;
  EventText text;
  BacklogView backlogView;  // while the overlay is Overlay::Backlog
};

// Chooses the background, the figure's pictures and the text origin for an
// event number.
void SelectEventPictures(int32_t eventNo, BgSprite& background, EventText& text,
                         EventFigure& figure);

// The background picture ("KUVA\BG\" name) of an event with pictures of
// its own; nullptr for a number that gets the placeholder.
const char* EventBackgroundName(int32_t eventNo);
// The figure's first picture (a suffix such as "_05.png"; "" for none until
// the text loads one).
const char* EventFigureName(int32_t eventNo);

// Stops the music and builds the scene for the global eventNo.
void SetUpEventScene(EventScene& scene);

// The pictures event `eventNo` sets up with, decoded in the background (the
// kit's DecodeImageAhead), for a set-up a while later.
void DecodeEventPicturesAhead(int32_t eventNo);
// One frame; HandedOver with sceneId set.
StepResult StepEventScene(EventScene& scene);
// Frees what the scene still holds (safe after a step returned nonzero).
void ReleaseEventScene(EventScene& scene);

// The scene function of the scene loop (RunScene of the frame cycle).
int32_t SceneEvent();
