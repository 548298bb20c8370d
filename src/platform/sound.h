// The kit's effects and music (sound.cpp): their life cycle.
#pragma once

namespace kit {

void SoundInit();
void SoundEnd();
int LiveSoundCount();
// The volume last given to effect `sound` (a kit handle), -1 for no such handle.
int GivenSoundVolume(int sound);

}  // namespace kit
