// The eight shared fonts every scene draws its texts with.
#pragma once

// Creates the eight fonts of fontHandle / fontSize (state/game_state.h) and
// sets the colour key.
void CreateSharedFonts();
