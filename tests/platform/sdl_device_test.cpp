// The SDL device without a display (the dummy video driver): keys, a pad
// plugged in while the game runs (a virtual controller), short presses
// between frames, the close button, starting the kit a second time, and
// sound (the dummy audio driver).
#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/kit_probe.h"
#include "support/kit_fixture.h"

namespace {

class SdlDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    kit::UseHeadlessDevice(false);
    SetWindowTitle("Orbelle device test");
    SetRunWhileInactive(1);
    ASSERT_EQ(KitInit(), 0);
    SetCloseButtonEnabled(0);
  }
  void TearDown() override {
    if (pad) SDL_JoystickClose(pad);
    if (padIndex >= 0) SDL_JoystickDetachVirtual(padIndex);
    headless::Reset();
    kit::UseHeadlessDevice(true);
  }
  static void Key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  void PlugPad() {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    d.name = "test pad";
    padIndex = SDL_JoystickAttachVirtualEx(&d);
    ASSERT_GE(padIndex, 0) << SDL_GetError();
    pad = SDL_JoystickOpen(padIndex);
    ASSERT_NE(pad, nullptr);
    ProcessMessages();  // the kit sees it arrive
  }
  SDL_Joystick* pad = nullptr;
  int padIndex = -1;
};

TEST_F(SdlDevice, KeysArriveWithTheGamesScanCodes) {
  const struct {
    SDL_Scancode sc;
    int code;
  } keys[] = {{SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_RETURN, 28}, {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_X, 45},
              {SDL_SCANCODE_C, 46},     {SDL_SCANCODE_UP, 200},    {SDL_SCANCODE_LEFT, 203}, {SDL_SCANCODE_RIGHT, 205},
              {SDL_SCANCODE_DOWN, 208}};
  for (const auto& k : keys) {
    Key(k.sc, true);
    ProcessMessages();
    EXPECT_EQ(IsKeyDown(k.code), 1) << k.code;
    Key(k.sc, false);
    FlipScreen();
    ProcessMessages();
    EXPECT_EQ(IsKeyDown(k.code), 0) << k.code;
  }
  // Down and up within one frame still reads as held until the next flip.
  Key(SDL_SCANCODE_Z, true);
  Key(SDL_SCANCODE_Z, false);
  ProcessMessages();
  EXPECT_EQ(IsKeyDown(KEY_Z), 1);
  FlipScreen();
  ProcessMessages();
  EXPECT_EQ(IsKeyDown(KEY_Z), 0);
  // The arrows lend themselves to ReadPad(4097).
  Key(SDL_SCANCODE_LEFT, true);
  ProcessMessages();
  EXPECT_EQ(ReadPad(PAD_INPUT_KEY_PAD1), PAD_LEFT);
  EXPECT_EQ(ReadPad(PAD_INPUT_1), 0);
}

TEST_F(SdlDevice, PadPluggedInWhileRunningGivesButtonsAndDirections) {
  PlugPad();
  const struct {
    int button;  // controller button, or -1 for an axis
    int axis, value;
    int mask;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_A, 0, 0, 16},
      {SDL_CONTROLLER_BUTTON_B, 0, 0, 32},
      {SDL_CONTROLLER_BUTTON_X, 0, 0, 64},
      {SDL_CONTROLLER_BUTTON_Y, 0, 0, 128},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0, 0, 256},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0, 0, 512},
      {-1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 1024},
      {-1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, 2048},
      {SDL_CONTROLLER_BUTTON_START, 0, 0, 4096},
      {SDL_CONTROLLER_BUTTON_BACK, 0, 0, 8192},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, 0, 0, PAD_UP},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 0, PAD_DOWN},
      {-1, SDL_CONTROLLER_AXIS_LEFTX, -32768, PAD_LEFT},
      {-1, SDL_CONTROLLER_AXIS_LEFTX, 32767, PAD_RIGHT},
      {-1, SDL_CONTROLLER_AXIS_LEFTY, -32768, PAD_UP},
      {-1, SDL_CONTROLLER_AXIS_LEFTX, 8000, 0},  // a light touch of the stick is nothing
  };
  for (const auto& c : cases) {
    if (c.button >= 0)
      SDL_JoystickSetVirtualButton(pad, c.button, 1);
    else
      SDL_JoystickSetVirtualAxis(pad, c.axis, static_cast<Sint16>(c.value));
    ProcessMessages();
    EXPECT_EQ(ReadPad(PAD_INPUT_1), c.mask) << c.button << " " << c.axis;
    EXPECT_EQ(ReadPad(PAD_INPUT_KEY_PAD1), c.mask);
    if (c.button >= 0)
      SDL_JoystickSetVirtualButton(pad, c.button, 0);
    else
      SDL_JoystickSetVirtualAxis(pad, c.axis, 0);
    FlipScreen();
    ProcessMessages();
    EXPECT_EQ(ReadPad(PAD_INPUT_1), 0);
  }
  // A press released before the frame looks is still seen once.
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_PumpEvents();
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
  ProcessMessages();
  EXPECT_EQ(ReadPad(PAD_INPUT_1), 16);
  FlipScreen();
  ProcessMessages();
  EXPECT_EQ(ReadPad(PAD_INPUT_1), 0);
}

TEST_F(SdlDevice, CloseButtonIsARequestAndTheKitStartsAgain) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);
  EXPECT_EQ(ProcessMessages(), 0);
  EXPECT_EQ(PollCloseRequest(1), 1);
  e = SDL_Event{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  EXPECT_EQ(ProcessMessages(), -1);
  ASSERT_EQ(KitEnd(), 0);
  ASSERT_EQ(KitInit(), 0);
  EXPECT_EQ(ProcessMessages(), 0);
  EXPECT_EQ(FlipScreen(), 0);
}

// A switch to another window and back between two frames still counts as a
// loss of focus, so the input samplers can give a held key a fresh press.
TEST_F(SdlDevice, FocusLostAndRegainedBetweenFramesIsCounted) {
  ProcessMessages();
  const unsigned before = WindowFocusLosses();
  for (Uint8 event : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
  }
  EXPECT_EQ(ProcessMessages(), 0);
  EXPECT_EQ(WindowFocusLosses(), before + 1);
  EXPECT_TRUE(IsGameWindowActive());
}

// Sound through the device on SDL's dummy audio driver (a sound device on
// any machine): sounds load, play and stop, music starts and stops, and the
// log has no "no sound".
TEST_F(SdlDevice, PlaysSoundAndMusic) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(KitEnd(), 0);
  testing::internal::CaptureStderr();
  const int started = KitInit();
  const std::string log = testing::internal::GetCapturedStderr();
  ASSERT_EQ(started, 0);
  kit::SetDataRoot(ORBELLE_DATA_DIR);
  const int sound = LoadSound("KUVA\\SE\\se01.wav", 2, 0);
  ASSERT_GT(sound, 0);
  EXPECT_EQ(PlaySound(sound, 3, 1), 0);
  EXPECT_EQ(IsSoundPlaying(sound), 1);
  EXPECT_EQ(SetSoundVolume(128, sound), 0);
  EXPECT_EQ(StartMusic("KUVA\\BGM\\bgm03.mp3", 3), 0);
  EXPECT_EQ(SetMusicVolume(0), 0);
  EXPECT_EQ(StopSound(sound), 0);
  EXPECT_EQ(IsSoundPlaying(sound), 0);
  EXPECT_EQ(StopMusic(), 0);
  EXPECT_EQ(DeleteSound(sound), 0);
  EXPECT_EQ(log.find("no sound"), std::string::npos) << log;
  if (old)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
