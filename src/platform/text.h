// The kit's text (text.cpp): its life cycle and the face texts are drawn with.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kit {

// False when the font renderer cannot start. The face is looked for when
// text first needs it (ChosenFace), and a missing one said then.
bool TextInit();
void TextEnd();
int LiveFontCount();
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
void ForgetFontFace();  // looked for again by the next KitInit
// The face, and the whole face behind a cut one ("" for none), the next
// KitInit uses instead of the system's; face "" goes back to the system's.
void UseFaces(const std::string& face, const std::string& whole);
// Renders up to `most` of the texts asked for ahead (one every frame).
void PrepareTextsAhead(size_t most);

}  // namespace kit
