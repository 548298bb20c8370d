// The game's desktop icon, drawn from the data set's own pictures.
#pragma once

#include <string>
#include <vector>

#include "assets.h"

namespace assets {

// Writes DIR/NxN/orbelle.png for N = 48, 64, 128 and 256. Returns 0, or
// throws std::runtime_error naming what failed.
int WriteIcons(const std::vector<Entry>& all, const std::string& dir);

}  // namespace assets
