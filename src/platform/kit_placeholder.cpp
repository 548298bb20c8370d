// Placeholder kit: every operation does nothing. Replaced by the real kit.
#include "platform/kit.h"

// Each function returns 0 without touching its arguments or any state, so the game links and runs
// with no window, sound or data.
int SetScreenMode(int, int, int, int) { return 0; }
int SetWindowed(int) { return 0; }
int SetWindowTitle(const char*) { return 0; }
int SetRunWhileInactive(int) { return 0; }
int SetKitLogEnabled(int) { return 0; }
// KitInit and KitEnd both report success, though no device opens.
int KitInit() { return 0; }
int KitEnd() { return 0; }
int SetDrawTarget(int) { return 0; }
int SetCloseButtonEnabled(int) { return 0; }
int SetTransparentColor(int, int, int) { return 0; }
// ProcessMessages never returns -1, so no quit request reaches the game.
int ProcessMessages() { return 0; }
int PollCloseRequest(int) { return 0; }
int ClearScreen() { return 0; }
int FlipScreen() { return 0; }
// LoadImage, CreateFont, LoadSound and OpenDataFile all hand back 0 as their handle.
int LoadImage(const char*, int) { return 0; }
int DeleteImage(int) { return 0; }
// Sizes are left unwritten, and callers keep whatever their variables held.
int GetImageSize(int, int*, int*) { return 0; }
int DrawImage(int, int, int, int) { return 0; }
int DrawImageRotated(int, int, int, int, double, double, int, int, int) { return 0; }
int SetBlendMode(int, int) { return 0; }
uint32_t MakeColor(int, int, int) { return 0; }
int DrawBox(int, int, int, int, uint32_t, int) { return 0; }
int CreateFont(int, int, int, int) { return 0; }
int DeleteFont(int) { return 0; }
int SetDefaultFontSize(int) { return 0; }
int SetDefaultFontThickness(int) { return 0; }
int DrawText(int, int, const char*, uint32_t, int, uint32_t) { return 0; }
int MeasureText(const char*, int, int) { return 0; }
int LoadSound(const char*, int, int) { return 0; }
int DeleteSound(int) { return 0; }
int PlaySound(int, int, int) { return 0; }
int StopSound(int) { return 0; }
int IsSoundPlaying(int) { return 0; }
int SetSoundVolume(int, int) { return 0; }
int StartMusic(const char*, int) { return 0; }
int StopMusic() { return 0; }
int SetMusicVolume(int) { return 0; }
// No key, pad bit or mouse button ever reads as down.
int IsKeyDown(int) { return 0; }
int ReadPad(int) { return 0; }
int ReadMouseButtons() { return 0; }
int GetMousePosition(int*, int*) { return 0; }
int SetMousePosition(int, int) { return 0; }
int ShowMouseCursor(int) { return 0; }
// Reports success but leaves *out as it was.
int GetLocalDateTime(KitDateTime*) { return 0; }
int SeedRandom(int) { return 0; }
// Always 0, the bottom of the range Random draws from.
int Random(int) { return 0; }
int SetArchiveExtension(const char*) { return 0; }
int SetArchiveKey(const char*) { return 0; }
int SetArchiveEnabled(int) { return 0; }
int OpenDataFile(const char*) { return 0; }
int ReadDataByte(int) { return 0; }
size_t ReadData(int, void*, size_t) { return 0; }
int64_t SeekDataFile(int, int64_t, int) { return 0; }
int64_t TellDataFile(int) { return 0; }
int64_t DataFileSize(int) { return 0; }
int IsDataFileEnd(int) { return 0; }
int CloseDataFile(int) { return 0; }
void ShowErrorBox(const char*) {  }
// The one non-zero answer: the window always counts as active.
bool IsGameWindowActive() { return true; }
