/*
 * Encodes RGBA pixels to PNG in memory by giving libpng a write callback that appends to a string.
 * The string and the row table belong to encodeRgba, while the write itself runs in pngWriteAll,
 * where libpng's error jump lands.
 */
#include "engine/PngFile.h"

#include <png.h>

#include <vector>

namespace {

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Memory needs no flushing, but a null callback would make libpng use its stdio one, which takes
// the io pointer for a FILE.
void pngFlush(png_structp) {}

// libpng reports errors by longjmp: only plain values live in this frame.
bool pngWriteAll(png_structp png, png_infop info, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

}  // namespace

namespace PngFile {

std::string encodeRgba(const std::uint8_t* rgba, int width, int height, std::size_t stride) {
  // The stride may exceed the row, as with padded rows, but not fall short: a width of 100 needs
  // at least 400 bytes.
  if (rgba == nullptr || width <= 0 || height <= 0 || stride < static_cast<std::size_t>(width) * 4) return {};
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    // libpng only reads the rows it writes.
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(rgba + static_cast<std::size_t>(y) * stride);
  }
  png_set_write_fn(png, &out, pngWrite, pngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB | PNG_FILTER_UP);
  const bool ok = pngWriteAll(png, info, rows.data());
  png_destroy_write_struct(&png, &info);
  // A failed write may have left part of a file in the string.
  if (!ok) out.clear();
  return out;
}

}  // namespace PngFile
