// The few places the kit reaches the operating system itself rather than
// through SDL or a device: memory for pixels, the worker's priority, and
// where the font face is. Everything else in the kit's core is portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// Memory for pixels: FreePixelMemory gives back what AllocatePixelMemory
// gave, null included. Any thread.
uint32_t* AllocatePixelMemory(size_t bytes);
void FreePixelMemory(uint32_t* pixels);

// The calling thread runs behind the game's (the decode-ahead worker).
void LowerThisThreadsPriority();

// How many of the display's pixels make one of the window's points: the
// scaling the player chose for that display on Windows (1.5 at 150 %, read
// from SDL once its video is started), 1 elsewhere. The window's sizes the
// game picks and keeps (854 by 480, --scale, window.ini) are points, so the
// window covers as much of a 150 % screen as of a 100 % one, drawn in the
// screen's own pixels.
double PixelsPerPoint(int display);

// The file of the face texts are drawn with: the packaged IPAGothic file,
// else what the font configuration finds for IPAGothic or any Japanese
// face; "" when there is none.
std::string FindJapaneseFace();
// Every face file texts could be drawn with, best first: the packaged
// IPAGothic file, then what the font configuration knows of IPAGothic and
// of any Japanese face; a damaged first choice leaves the others to try.
// Without `beyondPackaged` the packaged file alone when it is there (the
// font configuration, 10 to 15 ms to read, is not looked at).
std::vector<std::string> JapaneseFaceCandidates(bool beyondPackaged);

// Where that face is cut down to the game's own characters (the browser),
// the file of the whole face, which texts with any other character are
// drawn with; "" where the face is whole. The file is there only once it is
// all there: FetchWholeFace asks for it.
std::string WholeFacePath();
void FetchWholeFace();

}  // namespace kit
