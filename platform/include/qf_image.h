// Pictures the program writes itself (snapshots, a wallpaper converted from a game picture).
#pragma once

#include <cstdint>
#include <string>

namespace qf {

// A 24-bit bottom-up BMP, which every desktop reads, of width x height ARGB pixels given top
// row first; alpha is dropped. False for an empty or oversized picture.
bool EncodeBmp(const uint32_t* pixels, int width, int height, std::string& out);

}  // namespace qf
