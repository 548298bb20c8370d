// The game kit: everything the game asks of the machine it runs on.
//
// Game code includes this header and nothing from SDL, pixman or the OS.
// Conventions shared by every operation:
//  - handles (pictures, fonts, sounds, data files) are int32; for pictures,
//    fonts and sounds 0 means "none yet" and -1 "failed"; drawing or playing
//    0 or -1 does nothing and is not an error;
//  - texts are zero-terminated CP932 byte strings;
//  - coordinates are pixels of the 854 x 480 back buffer, origin top left;
//  - data paths are CP932 with backslashes, relative to the data root (the
//    working directory unless the program set another: kit::SetDataRoot)
//    ("KUVA\\BG\\bg01.png"); archives are looked up first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/kit_types.h"  // the frame size, KitKey, KitPadMask, KitDateTime

// ---- set-up and end -------------------------------------------------------
int SetScreenMode(int width, int height, int colourBits, int refreshRate);
int SetWindowed(int windowed);
int SetWindowTitle(const char* title);
int SetRunWhileInactive(int run);
int SetKitLogEnabled(int enabled);
int KitInit();  // 0 on success, -1 on failure
int KitEnd();
int SetDrawTarget(int target);  // -2: the back buffer
int SetCloseButtonEnabled(int enabled);
int SetTransparentColor(int r, int g, int b);  // applies to pictures loaded afterwards

// ---- frame ----------------------------------------------------------------
// 0, or -1 when the system asks the program to end (reported once per
// request). While the window is inactive and the game does not run inactive,
// waits for it to become active again.
int ProcessMessages();
int PollCloseRequest(int clear);     // 1 when the close button was pressed since the last poll
int ClearScreen();
// Presents the frame and paces the game at 60 frames per second. Input that
// went down since the previous flip reads as held until this one, so a press
// and release between two frames is never lost.
int FlipScreen();

// ---- pictures -------------------------------------------------------------
// A handle, or -1 when the file is missing, unreadable or not a picture we
// take (reported as missing here). A picture decoded ahead is taken here; any
// other is decoded here.
int LoadImage(const char* path, int flags);
int DeleteImage(int image);
int GetImageSize(int image, int* width, int* height);  // 0, or -1 for a bad handle
int DrawImage(int x, int y, int image, int transparent);
// (x, y) is where the pivot lands; scale 1.0 is natural size; angle in radians,
// clockwise on screen; mirror flips horizontally about the pivot.
int DrawImageRotated(int x, int y, int pivotX, int pivotY, double scale, double angle,
                     int image, int transparent, int mirror);
// How pictures, boxes and text are put onto the frame (SetBlendMode).
// A picture's own alpha always counts; the colour key counts with the
// transparent flag.
enum KitBlendMode : int {
  BLEND_PLAIN = 0,     // drawn as it is; param unused
  BLEND_ALPHA = 1,     // mixed in at opacity param, 0..255
  BLEND_ADD = 2,       // the picture scaled by param/255 added to the frame, clamped at 255
  BLEND_SUBTRACT = 3,  // the picture scaled by param/255 subtracted from the frame, clamped at 0
};
// Applies to everything drawn afterwards; another mode reads as BLEND_PLAIN.
int SetBlendMode(int mode, int param);
uint32_t MakeColor(int r, int g, int b);
// Box from (x1, y1) inclusive to (x2, y2) exclusive; fill 0 draws the outline only.
int DrawBox(int x1, int y1, int x2, int y2, uint32_t colour, int fill);

// Decoding ahead: the picture at `path` is decoded in the background, so
// that a LoadImage of it later (same path, data root and colour key) finds it
// decoded. Nothing the game sees changes: that LoadImage gives the same
// picture at the same moment, and a file that is missing or broken is
// reported by it as before. Give it a while (a fade, a zoom) before the scene
// that loads the picture. 0, or -1 when decoding ahead is off.
int DecodeImageAhead(const char* path);
// The same with the file read at once, not with the next frames' reads: for
// the first scene, which is set up before there is any frame.
int DecodeImageAheadNow(const char* path);
// On unless ORBELLE_DECODE_AHEAD=0 is in the environment. Off, every picture
// is decoded inside the LoadImage that loads it.
int SetDecodeAheadEnabled(int enabled);

// ---- text -----------------------------------------------------------------
// type 2: smoothed; type 3: smoothed with an outline of edgeSize pixels.
int CreateFont(int size, int thickness, int type, int edgeSize);
int DeleteFont(int font);
int SetDefaultFontSize(int size);
int SetDefaultFontThickness(int thickness);
// Top-left of the text at (x, y); edgeColour is used by outlined fonts, whose
// outline of edgeSize pixels surrounds the glyphs (reaching edgeSize pixels
// left of and above (x, y)). Font handles 0 and -1 draw nothing.
int DrawText(int x, int y, const char* text, uint32_t colour, int font, uint32_t edgeColour = 0);
// Width in pixels that DrawText uses: the glyphs' advance, the same with or
// without an outline (IPAGothic: half-width characters size / 2, full-width
// size). length -1 measures up to the terminator.
int MeasureText(const char* text, int font, int length = -1);
// Asks for `text` to be rendered into the kit's text cache ahead, one text
// after each frame, so that its first DrawText costs no more than any other:
// a scene asks for the texts of its first frame ahead, as for its pictures.
// Draws nothing. 0, or -1 for no such font.
int PrepareText(const char* text, int font);

// ---- sound ----------------------------------------------------------------
int LoadSound(const char* path, int buffers, int unionHandle);  // WAV; handle or -1
int DeleteSound(int sound);
int PlaySound(int sound, int mode, int fromStart);  // mode 1 once in background, 3 loop
int StopSound(int sound);
int IsSoundPlaying(int sound);  // 1 playing, 0 not, -1 bad handle
int SetSoundVolume(int volume, int sound);  // 0..255
int StartMusic(const char* path, int mode);  // MP3; mode 3 loops; 0 or -1
int StopMusic();
int SetMusicVolume(int volume);  // 0..255; 0 keeps the piece running silently

// ---- input (the keys and pad bits: KitKey and KitPadMask) --------------------
enum KitPadInput : int {
  PAD_INPUT_1 = 1,        // pad 1 alone
  PAD_INPUT_KEY_PAD1 = 4097,  // keyboard arrows and pad 1 together
};
int IsKeyDown(int scanCode);           // 1 held, 0 not
int ReadPad(int input);                // mask of KitPadMask bits
int ReadMouseButtons();                // 1 left, 2 right
// Notches the mouse wheel turned since the last call: positive away from
// the player (up), negative towards (down).
int TakeMouseWheel();
int GetMousePosition(int* x, int* y);  // frame pixels
int SetMousePosition(int x, int y);
int ShowMouseCursor(int show);

// ---- time and chance ------------------------------------------------------
int GetLocalDateTime(KitDateTime* out);
int SeedRandom(int seed);
int Random(int n);  // uniform 0..n inclusive; fixed sequence for a seed

// ---- data files -----------------------------------------------------------
int SetArchiveExtension(const char* extension);
int SetArchiveKey(const char* key);  // nullptr: no key
int SetArchiveEnabled(int enabled);
int OpenDataFile(const char* path);  // handle > 0, or 0 on failure; at most 512 open
int ReadDataByte(int file);          // next byte, or 255 at the end of the file
size_t ReadData(int file, void* buffer, size_t size);  // bytes read
enum KitSeek : int { SEEK_FROM_START = 0, SEEK_FROM_CURRENT = 1, SEEK_FROM_END = 2 };
int64_t SeekDataFile(int file, int64_t offset, int origin);  // new position, clamped
int64_t TellDataFile(int file);
int64_t DataFileSize(int file);
int IsDataFileEnd(int file);
int CloseDataFile(int file);
// Up to `size` bytes from the start of a data file, without a handle and
// without a trace entry when it cannot be read: for looking ahead (which
// pictures a script will show). Bytes read, or -1.
int64_t PeekDataFile(const char* path, void* buffer, size_t size);

// ---- the player's own files ------------------------------------------------
// Small files the game keeps per installation beside SAVE.SYS, never inside
// it: the player's preferences (beside the window settings) and the lines
// they have read (in the save folder). In portable mode, and for the headless
// runner unless it is asked to, nothing is kept: reads find no file and
// writes do nothing.
enum KitKeptFile : int { KEPT_PREFERENCES = 0, KEPT_READ_LINES = 1 };
// Up to `size` bytes of the file; bytes read, or -1 when there is no such
// file, it cannot be read or nothing is kept. A file longer than `size`
// reads as `size` + 1 bytes' worth: -2.
int64_t ReadKeptFile(int kind, void* buffer, size_t size);
// Replaces the file whole (as SAVE.SYS is replaced) and makes it last; 0,
// 1 when nothing is kept, -1 when it could not be written.
int WriteKeptFile(int kind, const void* bytes, size_t size);

// ---- the window ------------------------------------------------------------
// 1: the frame is shown at a whole multiple of its size (sharp pixels, a
// wider black border); 0: scaled to fit the window. Desktop builds only; 0,
// or -1 where the frame is scaled by someone else (the web page).
int SetIntegerScaling(int on);

// ---- operating system -----------------------------------------------------
// The modal "Error" message box with an OK button, owned by the game window.
void ShowErrorBox(const char* text);
// True when the game's window is the active one (always true when headless
// unless the script took the focus away).
bool IsGameWindowActive();
// Makes the files just written in the working directory last: in the
// browser they are copied to its persistent storage (0, or -1 when it
// refused them); elsewhere the file system keeps them already (0).
int SyncSavedFiles();
// How many times the window has stopped being the active one. The game pauses
// inside ProcessMessages while another window is active, so no frame runs in
// that time; a change of this count tells the input samplers that one passed.
unsigned WindowFocusLosses();
// 1 once the system has asked the game to end (SIGTERM or SIGINT, where the
// game binary catches them): the game ends as on the quit question's "yes".
int EndRequested();
