// Inside the kit: the state every part of the kit shares. The core reaches
// the outside world through the device interfaces of platform/device/device.h
// and the few system calls of platform/system.h.
//
// The core (pictures, text, data files, random numbers, the clock, input
// state) is the same with or without a screen; a device supplies the window,
// the event pump, audio and message boxes. Two devices exist: the SDL one and
// the headless one used by tests and the headless runner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/kit.h"
#include "platform/trace.h"

namespace kit {

// Held input as the devices report it. A key, button or pad bit that went
// down at any moment since the last FlipScreen is also latched, so a press
// and release between two frames still reads as held for one frame.
struct InputState {
  uint8_t keyHeld[256] = {};
  uint8_t keyLatch[256] = {};
  // Keys latched in the frame just presented. Checks made after FlipScreen
  // (the quit check for Esc) still see them until the next ProcessMessages,
  // so a tap that the pump delivered within one frame is not lost there.
  uint8_t keyLatchPresented[256] = {};
  int mouseX = 0, mouseY = 0;
  int mouseHeld = 0, mouseLatch = 0;  // 1 left, 2 right
  int wheel = 0;                      // notches since the game last took them, up positive
  int padHeld = 0, padLatch = 0;      // pad 1, KitPadMask bits
  bool active = true;
  // Counts the times the window stopped being the active one, so a pause
  // spent waiting inside the pump is still seen by the input samplers.
  unsigned focusLosses = 0;
  bool closeRequest = false;
  bool quitRequest = false;
};

void InputKey(int code, bool down);
void InputMouseButton(int mask, bool down);
void InputWheel(int notches);
void InputPad(int mask, bool down);
void InputFocus(bool active);
void ClearInputLatches();

Device* NewHeadlessDevice();
void SystemLocalTime(KitDateTime* out);    // the machine's clock
void HeadlessLocalTime(KitDateTime* out);  // the headless clock

// The player's own choices for the window, from the game binary's command
// line; the SDL device applies them over the game's Config. Outside portable
// mode the settings file keeps the choices made while playing.
struct PlayerWindow {
  std::string settingsFile;  // window.ini; "" keeps nothing
  int fullscreen = -1;       // 1 full screen, 0 window, -1 not given
  int scale = 0;             // window of scale x 854 x 480, 0 not given
};

// Where the player's own files are kept (KitKeptFile order); "" keeps
// nothing. Set by the game binary's start outside portable mode.
struct KeptFiles {
  std::string path[2];
};

struct Core {
  Config config;
  PlayerWindow playerWindow;
  KeptFiles kept;
  bool integerScaling = false;
  Device* device = nullptr;  // owns the four below
  Screen* screen = nullptr;
  EventSource* events = nullptr;
  Clock* clock = nullptr;
  Audio* audio = nullptr;
  bool running = false;
  bool headless = false;  // device chosen for the next KitInit
  InputState input;
  int frame = 0;
  std::string dataRoot;  // native, UTF-8; "" = the working directory
  bool logEnabled = true;
  bool traceMuted = false;  // reads ahead of time leave no trace
  uint64_t openLimit = UINT64_MAX;  // the largest archive entry the next open decodes
};
Core& State();

// ---- shared helpers ----------------------------------------------------------
// The "Error" message box (on the window when the kit runs); false when no
// box could be shown (headless, no display).
bool ShowBox(const char* cp932, const std::string& utf8);
// A line on stderr ("orbelle: " and a newline added), only while the log is on.
void KitLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// While the log is off, what libraries print on stderr during the life of
// this object goes nowhere.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

std::string Cp932ToUtf8(const char* text, size_t length);
// Reads a whole data file through the data-file layer; false when it cannot
// be opened, is larger than `maxBytes` or than memory can hold. Records the
// failure in the trace.
bool ReadWholeDataFile(const char* path, std::vector<uint8_t>* out, uint64_t maxBytes = UINT64_MAX);
// The same without a trace entry.
bool ReadWholeDataFileQuietly(const char* path, std::vector<uint8_t>* out, uint64_t maxBytes = UINT64_MAX);

// Parts of the kit with their own life cycle (called by KitInit / KitEnd).
void GraphicsInit();
void GraphicsEnd();
int LiveImageCount();
// False when the font renderer cannot start. The face is looked for in the
// background; a missing face is logged when text first needs it.
bool TextInit();
// Whether texts can be drawn with the face file `path`: a plain file that
// opens as a face, has the Japanese kana and sane sizes. False with the
// reason ("is damaged or not a font face", ...).
bool FaceUsable(const std::string& path, std::string* why);
// The first usable face of JapaneseFaceCandidates(); each one passed over
// adds a line to `notes`. "" when none is usable.
std::string ChooseFace(std::vector<std::string>* notes);
// The face texts will be drawn with, chosen now if it was not yet (each
// face passed over, and none at all, said on stderr whatever the log
// switch); "" when none is usable.
const std::string& ChosenFace();
void TextEnd();
int LiveFontCount();
void SoundInit();
void SoundEnd();
int LiveSoundCount();
void DataFilesEnd();
const uint32_t* FramePixels();
void FrameAdvanced();  // the clock's frame count moved on (headless idle frames too)

// Decoding ahead (decode_ahead.cpp): pictures decoded on a worker thread
// by their picture-cache key, handed over to the LoadImage that asks for the
// same key. Game thread only.
struct DecodedPicture;
bool DecodeAheadEnabled();
bool DecodingAhead(const std::string& key);  // asked for and not yet taken
void DecodeAhead(const std::string& key, std::vector<uint8_t>&& bytes, uint32_t keyColour);
// The picture of `key` decoded ahead: waited for while the worker is at it,
// decoded here when it has not started on it. False when it was not asked
// for, or failed to decode.
bool TakeDecodedAhead(const std::string& key, DecodedPicture* out);
void DecodeAheadEnd();  // stops the worker, drops what was not taken
// Reads the files of up to `most` pictures asked for ahead and hands them to
// the worker (graphics.cpp; a few every frame).
void ReadAheadFiles(size_t most);
// Renders up to `most` of the texts asked for ahead (text.cpp; one every frame).
void PrepareTextsAhead(size_t most);
size_t PendingAheadReads();
// Pictures LoadImage found neither cached nor decoded ahead, since the kit
// started: decoded there.
int PicturesDecodedHere();

// Trace of what the game asked of the outside world.
void Trace(TraceKind kind, int handle, const std::string& path, const std::string& text, int value);
void TraceMissing(const char* path);

// ---- what the headless device's test API reads and sets (device/headless.cpp)
struct TraceLog {
  std::vector<TraceEntry> entries;
  std::function<void(const TraceEntry&)> hook;
  std::vector<std::string> boxes;
  bool failureSaid = false;  // the first failed data file since the trace was cleared (KitInit) is on stderr
};
TraceLog& Log();
std::function<void(int)>& FrameHook();  // called as each frame starts
int OpenDataFileCount();
void ForgetFontFace();  // looked for again by the next KitInit
// The face, and the whole face behind a cut one ("" for none), the next
// KitInit uses instead of the system's; face "" goes back to the system's.
void UseFaces(const std::string& face, const std::string& whole);
// Reads every picture file still to be read ahead and waits until the
// worker has decoded them all; true when some wait to be taken.
bool WaitDecodeAhead();
bool DecodingAheadNow();  // files to read or pictures to decode ahead
int PicturesDecodedByTaker();  // decoded ahead, but by LoadImage after all
int PicturesHandedOver();      // LoadImage took them decoded
bool SaveFramePng(const char* fileName);

}  // namespace kit
