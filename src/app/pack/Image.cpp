/*
 * Trims, copies and converts pictures held as premultiplied ARGB words. opaqueBounds finds the
 * rectangle worth keeping, and blit copies such a rectangle into a larger picture. Encoding turns
 * the colours back to straight alpha before handing them to PngFile, while decoding lets cairo
 * deliver pixels already in the layout of Image.
 */
#include "app/pack/Image.h"

#include <algorithm>
#include <cstring>

#include <cairo.h>

#include "engine/PngFile.h"

namespace ImageOps {

PixelRect opaqueBounds(const Image& img) {
  // The bounds start inverted so that the first visible pixel sets them all; x1 still at -1 after
  // the scan means a blank picture.
  int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
  for (int y = 0; y < img.height; ++y) {
    const std::uint32_t* row = &img.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width)];
    int first = -1, last = -1;
    for (int x = 0; x < img.width; ++x) {
      if (Image::alpha(row[x]) != 0) {
        if (first < 0) first = x;
        last = x;
      }
    }
    if (first < 0) continue;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
    y0 = std::min(y0, y);
    // Rows are visited downwards, so the latest visible row is the largest and needs no max.
    y1 = y;
  }
  if (x1 < 0) return {};
  // Both ends are inclusive, hence the + 1: columns 3 to 7 are 5 wide.
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The rectangle must be at least 1 x 1 and lie within src, as only the target side is clipped.
void blit(const Image& src, const PixelRect& r, Image& dst, int x, int y, int extrude) {
  for (int dy = -extrude; dy < r.h + extrude; ++dy) {
    const int ty = y + dy;
    if (ty < 0 || ty >= dst.height) continue;
    // Clamping makes the border repeat the edge: with r.h = 10 and extrude = 1, dy runs from -1 to
    // 10, where -1 reads row 0 and 10 reads row 9.
    const int sy = r.y + std::clamp(dy, 0, r.h - 1);
    for (int dx = -extrude; dx < r.w + extrude; ++dx) {
      const int tx = x + dx;
      if (tx < 0 || tx >= dst.width) continue;
      dst.at(tx, ty) = src.at(r.x + std::clamp(dx, 0, r.w - 1), sy);
    }
  }
}

namespace {

struct ReadCursor {
  const std::string* bytes;
  std::size_t at;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* c = static_cast<ReadCursor*>(closure);
  // cairo wants exactly `length` bytes, so a short rest is an error. The position never passes the
  // end, so the subtraction cannot wrap.
  if (c->bytes->size() - c->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, c->bytes->data() + c->at, length);
  c->at += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string encodePng(const Image& img) {
  if (img.width <= 0 || img.height <= 0) return {};
  // Straight-alpha RGBA rows, as PNG stores them.
  std::vector<unsigned char> rgba(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
  for (std::size_t i = 0; i < img.pixels.size(); ++i) {
    const std::uint32_t p = img.pixels[i];
    const unsigned a = p >> 24;
    unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    // Alpha 0 would divide by zero and 255 needs no change. Otherwise the division is rounded: red
    // 64 at alpha 128 gives (16320 + 64) / 128 = 128. The min keeps a colour larger than its alpha
    // within a byte.
    if (a != 0 && a != 255) {
      r = std::min(255u, (r * 255 + a / 2) / a);
      g = std::min(255u, (g * 255 + a / 2) / a);
      b = std::min(255u, (b * 255 + a / 2) / a);
    }
    unsigned char* o = &rgba[4 * i];
    o[0] = static_cast<unsigned char>(r);
    o[1] = static_cast<unsigned char>(g);
    o[2] = static_cast<unsigned char>(b);
    o[3] = static_cast<unsigned char>(a);
  }
  return PngFile::encodeRgba(rgba.data(), img.width, img.height, static_cast<std::size_t>(img.width) * 4);
}

bool decodePng(const std::string& bytes, Image& out) {
  static const char kSig[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSig, 8) != 0) return false;
  ReadCursor cursor{&bytes, 0};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readBytes, &cursor);
  bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    cairo_surface_t* argb = s;
    // cairo loads a PNG without alpha in another format, whose top byte is not an alpha value.
    // Painting it onto an ARGB32 surface gives every pixel a proper one.
    if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
      argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
      cairo_t* cr = cairo_create(argb);
      cairo_set_source_surface(cr, s, 0, 0);
      cairo_paint(cr);
      cairo_destroy(cr);
    }
    // cairo requires a flush before the pixel memory is read directly.
    cairo_surface_flush(argb);
    out = Image(cairo_image_surface_get_width(argb), cairo_image_surface_get_height(argb));
    // The stride may be larger than width * 4, so rows are copied one at a time.
    const int stride = cairo_image_surface_get_stride(argb);
    const unsigned char* src = cairo_image_surface_get_data(argb);
    for (int y = 0; y < out.height; ++y)
      std::memcpy(&out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width)], src + static_cast<std::ptrdiff_t>(y) * stride,
                  static_cast<std::size_t>(out.width) * 4);
    // Only a separately made surface is released here; s itself is released below in every case.
    if (argb != s) cairo_surface_destroy(argb);
  }
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace ImageOps
