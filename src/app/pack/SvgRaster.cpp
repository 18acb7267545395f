/*
 * Draws an SVG text into a pixel image at a chosen scale. render() loads the document, insists on
 * a stated size, draws it onto a cairo surface and copies the rows into the result. Load, size and
 * drawing errors come back as one line in the result.
 */
#include "app/pack/SvgRaster.h"

#include <cmath>
#include <cstring>

#include <cairo.h>
#include <librsvg/rsvg.h>

// Text in the sources is laid out by pango through fontconfig, whose caches live until the process ends and are
// never freed; the leak checker of sanitizer builds is told so, and only of that library.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// Keeps the leak checker from listing the suppressions it used when the process ends.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace SvgRaster {

namespace {

std::string oneLine(const char* text) {
  std::string s = text ? text : "unknown error";
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

Result render(const std::string& svgText, double scale) {
  Result r;
  GError* err = nullptr;
  RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svgText.data()), svgText.size(), &err);
  if (h == nullptr) {
    r.error = "not a readable SVG: " + oneLine(err ? err->message : nullptr);
    if (err) g_error_free(err);
    return r;
  }
  gdouble w = 0, hgt = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &hgt) || !(w > 0) || !(hgt > 0) || w > 8192 || hgt > 8192) {
    r.error = "the SVG must state its width and height in design units (1 to 8192)";
    g_object_unref(h);
    return r;
  }
  r.designWidth = w;
  r.designHeight = hgt;
  // Rounds up so that part pixels are kept; the small term undoes floating-point excess: 100 * 1.1
  // comes to slightly over 110 and would otherwise give 111.
  const int pw = static_cast<int>(std::ceil(w * scale - 1e-6));
  const int ph = static_cast<int>(std::ceil(hgt * scale - 1e-6));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
  cairo_t* cr = cairo_create(surface);
  // The exact size, not pw by ph, so the drawing is not stretched to the rounded-up surface.
  const RsvgRectangle viewport{0, 0, w * scale, hgt * scale};
  const gboolean drawn = rsvg_handle_render_document(h, cr, &viewport, &err);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  if (!drawn) {
    r.error = "cannot draw the SVG: " + oneLine(err ? err->message : nullptr);
    if (err) g_error_free(err);
  } else {
    r.image = Image(pw, ph);
    // Copied row by row because cairo may pad its rows beyond pw * 4 bytes.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < ph; ++y)
      std::memcpy(&r.image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(pw)], data + static_cast<std::ptrdiff_t>(y) * stride,
                  static_cast<std::size_t>(pw) * 4);
  }
  cairo_surface_destroy(surface);
  g_object_unref(h);
  return r;
}

}  // namespace SvgRaster
