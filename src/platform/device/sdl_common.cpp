/*
 * Implements the SDL device layer that SdlDeviceBase's subclasses share. StartSdl runs first, then
 * the subclass opens its window, then StartInputAndSound opens the pads and the mixer;
 * StopInputAndSound undoes that before the subclass closes. Each Pump drains SDL's queue through
 * Handle, which writes keys, buttons, wheel, focus and quit or close requests into State().input,
 * waits while the game is inactive, and then samples the pointer and pad 1. Effects live in
 * reusable slots indexed by handle, each with its own range of mixer channels, and are converted
 * from WAV at their first play. Music plays from bytes the class keeps until the music is stopped.
 */
#include "platform/device/sdl_common.h"

#include <time.h>

#include <ctime>
#include <utility>

#include "platform/base/log.h"
#include "platform/base/state.h"
#include "platform/base/system.h"
#include "platform/device/sdl.h"

namespace kit {
namespace {

// Keyboard scan codes as the game numbers them.
int KeyCode(SDL_Scancode sc) {
  // SDL numbers the digits 1..9 and F1..F10 consecutively, so each range maps by offset:
  // SDL_SCANCODE_5 gives 2 + 4 = 6, and F3 gives 59 + 2 = 61. The 0 key, F11 and F12 fall outside
  // those game runs, so the switch lists them.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return 2 + (sc - SDL_SCANCODE_1);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) return 59 + (sc - SDL_SCANCODE_F1);
  switch (sc) {
    case SDL_SCANCODE_ESCAPE: return 1;
    case SDL_SCANCODE_0: return 11;
    case SDL_SCANCODE_MINUS: return 12;
    case SDL_SCANCODE_EQUALS: return 13;
    case SDL_SCANCODE_BACKSPACE: return 14;
    case SDL_SCANCODE_TAB: return 15;
    case SDL_SCANCODE_Q: return 16;
    case SDL_SCANCODE_W: return 17;
    case SDL_SCANCODE_E: return 18;
    case SDL_SCANCODE_R: return 19;
    case SDL_SCANCODE_T: return 20;
    case SDL_SCANCODE_Y: return 21;
    case SDL_SCANCODE_U: return 22;
    case SDL_SCANCODE_I: return 23;
    case SDL_SCANCODE_O: return 24;
    case SDL_SCANCODE_P: return 25;
    case SDL_SCANCODE_LEFTBRACKET: return 26;
    case SDL_SCANCODE_RIGHTBRACKET: return 27;
    case SDL_SCANCODE_RETURN: return 28;
    case SDL_SCANCODE_LCTRL: return 29;
    case SDL_SCANCODE_A: return 30;
    case SDL_SCANCODE_S: return 31;
    case SDL_SCANCODE_D: return 32;
    case SDL_SCANCODE_F: return 33;
    case SDL_SCANCODE_G: return 34;
    case SDL_SCANCODE_H: return 35;
    case SDL_SCANCODE_J: return 36;
    case SDL_SCANCODE_K: return 37;
    case SDL_SCANCODE_L: return 38;
    case SDL_SCANCODE_SEMICOLON: return 39;
    case SDL_SCANCODE_APOSTROPHE: return 40;
    case SDL_SCANCODE_GRAVE: return 41;
    case SDL_SCANCODE_LSHIFT: return 42;
    case SDL_SCANCODE_BACKSLASH: return 43;
    case SDL_SCANCODE_Z: return 44;
    case SDL_SCANCODE_X: return 45;
    case SDL_SCANCODE_C: return 46;
    case SDL_SCANCODE_V: return 47;
    case SDL_SCANCODE_B: return 48;
    case SDL_SCANCODE_N: return 49;
    case SDL_SCANCODE_M: return 50;
    case SDL_SCANCODE_COMMA: return 51;
    case SDL_SCANCODE_PERIOD: return 52;
    case SDL_SCANCODE_SLASH: return 53;
    case SDL_SCANCODE_RSHIFT: return 54;
    case SDL_SCANCODE_KP_MULTIPLY: return 55;
    case SDL_SCANCODE_LALT: return 56;
    case SDL_SCANCODE_SPACE: return 57;
    case SDL_SCANCODE_CAPSLOCK: return 58;
    case SDL_SCANCODE_F11: return 87;
    case SDL_SCANCODE_F12: return 88;
    case SDL_SCANCODE_KP_ENTER: return 156;
    case SDL_SCANCODE_RCTRL: return 157;
    case SDL_SCANCODE_RALT: return 184;
    case SDL_SCANCODE_HOME: return 199;
    case SDL_SCANCODE_UP: return 200;
    case SDL_SCANCODE_PAGEUP: return 201;
    case SDL_SCANCODE_LEFT: return 203;
    case SDL_SCANCODE_RIGHT: return 205;
    case SDL_SCANCODE_END: return 207;
    case SDL_SCANCODE_DOWN: return 208;
    case SDL_SCANCODE_PAGEDOWN: return 209;
    case SDL_SCANCODE_INSERT: return 210;
    case SDL_SCANCODE_DELETE: return 211;
    // A key without a game code gives -1, which is still passed to InputKey.
    default: return -1;
  }
}

// Pad button n (1..10) of the game and the controller's button behind it.
int PadButtonBit(int button) {
  // Unlisted buttons give 0, so SyncPad's OR ignores them. Bits 10 and 11 are not used here;
  // SyncPad sets them from the trigger axes.
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return 1 << 4;
    case SDL_CONTROLLER_BUTTON_B: return 1 << 5;
    case SDL_CONTROLLER_BUTTON_X: return 1 << 6;
    case SDL_CONTROLLER_BUTTON_Y: return 1 << 7;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 1 << 8;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 1 << 9;
    case SDL_CONTROLLER_BUTTON_START: return 1 << 12;
    case SDL_CONTROLLER_BUTTON_BACK: return 1 << 13;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PAD_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PAD_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PAD_RIGHT;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PAD_UP;
    default: return 0;
  }
}

// SDL's stick axes run from -32768 to 32767 and its trigger axes from 0 to 32767, so 16384 is half
// of either travel.
constexpr int kStickThreshold = 16384;    // half way
constexpr int kTriggerThreshold = 16384;  // half pulled

}  // namespace

bool SdlDeviceBase::StartSdl() {
  // With this hint off, closing the last window sends only SDL_WINDOWEVENT_CLOSE instead of
  // SDL_QUIT, and Handle turns that into a quit request or a close request by the game's setting.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // SIGINT and SIGTERM are the game's own (launch::CatchEndSignals): they
  // end it, where SDL would turn them into a quit request and its question.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The pad is read whatever window is active; the game itself ignores
  // input while it is not (and a button held across the switch stays
  // known).
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // Windows: the window in the display's own pixels, per monitor (as the
  // programs' manifest asks too), its sizes in pixels: the game scales
  // them itself (PixelsPerPoint), and the frame into the window as at any
  // size. (Elsewhere SDL reads neither.)
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "0");
  // Only video, events and timer start here. Controllers and audio start later, in
  // StartInputAndSound, where a failure does not stop the game.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    KitLog("cannot start the video system: %s", SDL_GetError());
    return false;
  }
  return true;
}

void SdlDeviceBase::StartInputAndSound() {
  // Key presses then arrive as key events only; Handle reads no text input events.
  SDL_StopTextInput();
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    // Only joysticks that SDL recognises as game controllers are opened, and the order they open
    // in decides which is pad 1.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) AddPad(i);
  }
  // The mixer opens at 44100 Hz, native-order signed 16-bit, stereo, with 1024-sample buffers.
  // audio_ stays false if either step fails, and every sound and music call then does bookkeeping
  // only.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) {
    audio_ = true;
    Mix_Init(MIX_INIT_MP3);
  } else {
    KitLog("no sound: %s", SDL_GetError());
  }
}

void SdlDeviceBase::StopInputAndSound() {
  if (audio_) {
    MusicStop();
    for (SoundSlot& s : sounds_)
      if (s.chunk) Mix_FreeChunk(s.chunk);
    Mix_CloseAudio();
    Mix_Quit();
  }
  // Slots are dropped even without audio, so Valid rejects every old handle afterwards.
  sounds_.clear();
  audio_ = false;
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
}

int SdlDeviceBase::Pump() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
  InputState& in = State().input;
  // Pump waits here while the window is inactive, unless the config lets the game run. It leaves
  // once in.active is set again, a quit is requested or an end signal arrives. Each wait lasts at
  // most 100 ms, so EndSignalled is checked at least that often.
  while (!in.active && !State().config.runWhileInactive && !in.quitRequest && !EndSignalled()) {
    // The game pauses while another window is active: wait for events and
    // keep the window's picture fresh.
    if (SDL_WaitEventTimeout(&e, 100)) Handle(e);
    while (SDL_PollEvent(&e)) Handle(e);
    Show(lastPixels_);
  }
  SyncPointer();
  SyncPad();
  return 0;
}

void SdlDeviceBase::LocalTime(KitDateTime* out) { SystemLocalTime(out); }

void SdlDeviceBase::ShowCursor(bool show) {
  // The cursor state is cached so that SDL is called only on a change, and only once a window
  // exists.
  if (window_ && show != cursorShown_) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    cursorShown_ = show;
  }
}

// The first argument is unused. The UTF-8 text goes into an error box, parented to the window if
// there is one; the result is true when SDL showed it.
bool SdlDeviceBase::ShowMessage(const char*, const std::string& utf8) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", utf8.c_str(), window_) == 0;
}

void SdlDeviceBase::TitleChanged() {
  if (window_) SDL_SetWindowTitle(window_, State().config.title.c_str());
}

bool SdlDeviceBase::Valid(int slot) const {
  return slot >= 0 && slot < static_cast<int>(sounds_.size()) && sounds_[slot].used;
}

// The frames argument is unused. Without audio the slot is still marked used and its handle is
// valid, but it keeps no bytes and no channels, so it never plays.
int SdlDeviceBase::SoundCreate(const std::vector<uint8_t>& wav, int buffers, int) {
  SoundSlot s;
  s.used = true;
  if (audio_) s.wav = wav;
  // Each effect reserves its own consecutive channels, up to 1024 in all. For example, buffers 4
  // and then 2 give channels 0..3 and 4..5, for a total of 6. Past the limit the effect gets no
  // range, and SoundPlay lets the mixer pick a channel.
  if (audio_ && totalChannels_ + buffers <= 1024) {
    s.firstChannel = totalChannels_;
    s.channels = buffers;
    totalChannels_ += buffers;
    Mix_AllocateChannels(totalChannels_);
  }
  // The first unused slot is reused, so after SoundDestroy(1) the next create returns 1; if none
  // is free, the vector grows by one.
  size_t i = 0;
  while (i < sounds_.size() && sounds_[i].used) ++i;
  if (i == sounds_.size()) sounds_.emplace_back();
  sounds_[i] = s;
  return static_cast<int>(i);
}

void SdlDeviceBase::SoundDestroy(int slot) {
  if (!Valid(slot)) return;
  SoundStop(slot);
  if (sounds_[slot].chunk) Mix_FreeChunk(sounds_[slot].chunk);
  // The channels are not given back, so totalChannels_ only ever grows.
  sounds_[slot] = SoundSlot{};  // its channels stay allocated, unused
}

void SdlDeviceBase::SoundPlay(int slot, bool loop) {
  // Converted decodes the WAV at the first play; a slot without a chunk returns here silently.
  if (!Valid(slot) || !Converted(sounds_[slot])) return;
  SoundSlot& s = sounds_[slot];
  int channel = -1;
  if (s.channels > 0) {
    // The first idle channel in the range is used. If none is idle, channels are taken in turn and
    // whatever plays there is halted: with 3 channels all busy and nextChannel 0, firstChannel is
    // taken and nextChannel moves to 1.
    for (int i = 0; i < s.channels && channel < 0; ++i)
      if (!Mix_Playing(s.firstChannel + i)) channel = s.firstChannel + i;
    if (channel < 0) {
      // Every buffer busy: take them in turn.
      channel = s.firstChannel + s.nextChannel;
      s.nextChannel = (s.nextChannel + 1) % s.channels;
      Mix_HaltChannel(channel);
    }
  }
  // Channel -1 lets the mixer choose any free channel. A loop count of -1 repeats forever and 0
  // plays once.
  Mix_PlayChannel(channel, s.chunk, loop ? -1 : 0);
}

void SdlDeviceBase::SoundStop(int slot) {
  if (!Valid(slot)) return;
  const SoundSlot& s = sounds_[slot];
  // Only the slot's own range is halted, so a slot without a range halts nothing.
  for (int i = 0; i < s.channels; ++i) Mix_HaltChannel(s.firstChannel + i);
}

bool SdlDeviceBase::SoundPlaying(int slot) {
  if (!Valid(slot)) return false;
  const SoundSlot& s = sounds_[slot];
  for (int i = 0; i < s.channels; ++i)
    if (Mix_Playing(s.firstChannel + i)) return true;
  return false;
}

void SdlDeviceBase::SoundVolume(int slot, int volume) {
  if (!Valid(slot)) return;
  sounds_[slot].volume = volume;
  // Game volumes of 0..255 scale to the mixer's 0..128: 255 gives 128 and 128 gives 64. If there
  // is no chunk yet, Converted applies the stored volume later.
  if (sounds_[slot].chunk) Mix_VolumeChunk(sounds_[slot].chunk, volume * MIX_MAX_VOLUME / 255);
}

// The effect's chunk, converted from its WAV bytes at its first play (a
// WAV the mixer cannot read stays silent, as without a sound device).
Mix_Chunk* SdlDeviceBase::Converted(SoundSlot& s) {
  // Returns the existing chunk, or null when no bytes are left (there is no audio, or an earlier
  // attempt used them up).
  if (s.chunk || s.wav.empty()) return s.chunk;
  {
    QuietStderr quiet;  // decoder warnings obey the log switch
    SDL_RWops* rw = SDL_RWFromConstMem(s.wav.data(), static_cast<int>(s.wav.size()));
    // A freesrc of 1 makes the loader close rw whether or not it succeeds.
    s.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  }
  // The bytes are freed after the attempt either way, so a WAV that failed to load is not tried
  // again.
  std::vector<uint8_t>().swap(s.wav);
  // A volume of -1 means none was set, and the chunk keeps the mixer's default.
  if (s.chunk && s.volume >= 0) Mix_VolumeChunk(s.chunk, s.volume * MIX_MAX_VOLUME / 255);
  return s.chunk;
}

bool SdlDeviceBase::MusicStart(std::vector<uint8_t>&& bytes, bool loop) {
  MusicStop();
  // Without audio, any non-empty piece counts as started.
  if (!audio_) return !bytes.empty();
  // SDL_RWFromConstMem reads the bytes in place and the loaded music may keep reading them while
  // it plays. They therefore live in musicBytes_, and MusicStop clears them only after it frees
  // the music.
  musicBytes_ = std::move(bytes);
  QuietStderr quiet;  // decoder warnings obey the log switch
  SDL_RWops* rw = SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size()));
  music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
  // On a load failure the bytes are dropped and false is returned; the previous piece has already
  // been stopped.
  if (!music_) {
    musicBytes_.clear();
    return false;
  }
  Mix_VolumeMusic(musicVolume_ * MIX_MAX_VOLUME / 255);
  Mix_PlayMusic(music_, loop ? -1 : 1);
  return true;
}

void SdlDeviceBase::MusicStop() {
  if (music_) {
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
  }
  musicBytes_.clear();
}

void SdlDeviceBase::MusicVolume(int volume) {
  // Volume 0 keeps the piece running at its position.
  musicVolume_ = volume;
  if (audio_) Mix_VolumeMusic(volume * MIX_MAX_VOLUME / 255);
}

void SdlDeviceBase::AddPad(int index) {
  // index is a device index, either at start-up or from SDL_CONTROLLERDEVICEADDED.
  if (!SDL_IsGameController(index)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(index);
  if (pad) pads_.push_back(pad);
}

void SdlDeviceBase::RemovePad(SDL_JoystickID id) {
  for (size_t i = 0; i < pads_.size(); ++i) {
    // Removal events carry the joystick's instance id, not its device index, so each open pad's id
    // is compared. When pad 1 is removed, the next pad opened becomes pad 1.
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[i])) == id) {
      SDL_GameControllerClose(pads_[i]);
      pads_.erase(pads_.begin() + static_cast<long>(i));
      return;
    }
  }
}

bool SdlDeviceBase::IsPad1(SDL_JoystickID id) const {
  return !pads_.empty() && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[0])) == id;
}

// Pad 1's held buttons and directions (d-pad or left stick).
void SdlDeviceBase::SyncPad() {
  // The mask is rebuilt from the current state on each Pump. padHeld is replaced, while padLatch
  // only gains bits here; with no pad, padHeld becomes 0.
  InputState& in = State().input;
  int mask = 0;
  if (!pads_.empty()) {
    SDL_GameController* p = pads_[0];
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
      if (SDL_GameControllerGetButton(p, static_cast<SDL_GameControllerButton>(b))) mask |= PadButtonBit(b);
    int lx = SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTX);
    int ly = SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTY);
    // A stick past half way sets the same bit as the d-pad: lx -20000 adds PAD_LEFT, and lx 10000
    // adds nothing. SDL's y axis is negative upward.
    if (lx <= -kStickThreshold) mask |= PAD_LEFT;
    if (lx >= kStickThreshold) mask |= PAD_RIGHT;
    if (ly <= -kStickThreshold) mask |= PAD_UP;
    if (ly >= kStickThreshold) mask |= PAD_DOWN;
    if (SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_TRIGGERLEFT) >= kTriggerThreshold) mask |= 1 << 10;
    if (SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) >= kTriggerThreshold) mask |= 1 << 11;
  }
  in.padHeld = mask;
  in.padLatch |= mask;
}

void SdlDeviceBase::Handle(const SDL_Event& e) {
  InputState& in = State().input;
  switch (e.type) {
    case SDL_QUIT: in.quitRequest = true; break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          // With the close button enabled, closing the window ends the game; otherwise only
          // closeRequest is set.
          if (State().config.closeButtonEnabled)
            in.quitRequest = true;
          else
            in.closeRequest = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: InputFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: InputFocus(false); break;
        case SDL_WINDOWEVENT_EXPOSED: Show(lastPixels_); break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
      // Auto-repeat is dropped, so a held key gives a single press.
      if (e.key.repeat) break;
      // Alt+Enter toggles full screen and never reaches the game as a Return press, though the
      // Return key-up still does.
      if (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
        ToggleFullScreen();
        break;
      }
      InputKey(KeyCode(e.key.keysym.scancode), true);
      break;
    case SDL_KEYUP: InputKey(KeyCode(e.key.keysym.scancode), false); break;
    case SDL_MOUSEMOTION: PointerMoved(); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int mask = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
      if (mask) InputMouseButton(mask, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports a reversed y, so negating it keeps one sign for each physical
      // direction.
      const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      InputWheel(notches);
      break;
    }
    // For added devices, which is a device index; for removed ones it is an instance id, matching
    // AddPad and RemovePad.
    case SDL_CONTROLLERDEVICEADDED: AddPad(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: RemovePad(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
      // Latched at once, so a press released before the frame samples
      // still counts.
      if (IsPad1(e.cbutton.which)) in.padLatch |= PadButtonBit(e.cbutton.button);
      break;
    default: break;
  }
}

void SystemLocalTime(KitDateTime* out) {
  // tm_year counts from 1900 and tm_mon from 0, hence the corrections: tm_mon 0 becomes month 1.
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  *out = KitDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace kit
