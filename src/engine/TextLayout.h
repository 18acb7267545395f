#pragma once
// Lays text out in lines: glyph positions, line widths and the box, in design units. Every label is
// laid out here, so the box the game measures is the box the renderer fills. The glyph advances come
// from a metrics source: the drawing backend installs one that reads the real fonts; without one
// (headless runs) advances are estimated from the font size.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Font.h"
#include "engine/Types.h"

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // Advance of one code point and the height of one line, in design units, at a size.
  virtual float advance(const FontStyle& style, float size, std::uint32_t codePoint) = 0;
  virtual float lineHeight(const FontStyle& style, float size) = 0;

  // The installed source (an estimate when none is). The backend owns what it installs and removes
  // it (null) before destroying it.
  static TextMetrics* get();
  static void install(TextMetrics* metrics);
  // Bumped by every install: laid-out text is laid out again.
  static unsigned getGeneration();
};

struct TextGlyph {
  std::uint32_t codePoint = 0;
  float x = 0;    // pen position from the start of its line
  int line = 0;
};

struct TextLayout {
  std::vector<TextGlyph> glyphs;  // spaces and line breaks are not listed
  std::vector<float> lineWidths;
  float lineHeight = 0;
  Size size;  // widest line by the number of lines
};

// Code points of UTF-8 text; a malformed byte counts as U+FFFD.
std::vector<std::uint32_t> utf8CodePoints(const std::string& text);

// Breaks at spaces (and anywhere between CJK characters) so that no line is wider than maxLineWidth,
// when it is above 0; a word wider than that is broken between characters. "\n" always breaks.
TextLayout layoutText(const std::string& text, float maxLineWidth, float lineHeight,
                      const std::function<float(std::uint32_t)>& advance);
