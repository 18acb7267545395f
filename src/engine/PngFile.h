#pragma once
// PNG files from pixels in memory: the pack step's sheets and pictures and the game's screen captures are
// written by this one encoder (libpng).

#include <cstddef>
#include <cstdint>
#include <string>

namespace PngFile {

// The PNG file bytes of straight-alpha RGBA rows, top row first, `stride` bytes from one row to the next.
// Quick settings (zlib level 3, sub and up filters): files a tenth larger than at the slowest settings,
// decoded just as fast. Empty on failure.
std::string encodeRgba(const std::uint8_t* rgba, int width, int height, std::size_t stride);

}  // namespace PngFile
