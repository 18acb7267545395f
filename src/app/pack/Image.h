#pragma once
// A picture in memory: premultiplied ARGB, one 32-bit word per pixel, rows top to bottom (the layout cairo
// draws into and writes PNG files from).

#include <cstdint>
#include <string>
#include <vector>

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  Image() = default;
  Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0) {}
  std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
  static std::uint8_t alpha(std::uint32_t p) { return static_cast<std::uint8_t>(p >> 24); }
};

// Pixel rectangle.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

namespace ImageOps {

// Smallest rectangle holding every pixel that is not fully transparent; an empty rectangle for a blank picture.
PixelRect opaqueBounds(const Image& img);
// Copies src's rectangle r into dst with its top-left corner at (x, y), and repeats the rectangle's edge pixels
// `extrude` pixels outwards, so that filtered sampling at the frame's border never reads a neighbour.
void blit(const Image& src, const PixelRect& r, Image& dst, int x, int y, int extrude);
// PNG file bytes of the picture (straight alpha, as PNG requires). Empty on failure.
std::string encodePng(const Image& img);
// Decodes a PNG file's bytes; false when they are not a PNG.
bool decodePng(const std::string& bytes, Image& out);

}  // namespace ImageOps
