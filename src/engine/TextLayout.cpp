/*
 * Turns UTF-8 text into positioned glyphs and line widths. layoutText decodes the text to code
 * points, then takes it word by word, asking the caller's advance function for widths and moving a
 * pen along the current line. The process-wide metrics source is kept apart from this: installing
 * one bumps a counter, by which holders of finished layouts can tell that they are stale.
 */
#include "engine/TextLayout.h"

#include <algorithm>

namespace {

class EstimatedMetrics : public TextMetrics {
 public:
  float advance(const FontStyle&, float size, std::uint32_t cp) override {
    if (cp == ' ') return size * 0.3f;
    return isWide(cp) ? size : size * 0.6f;
  }
  float lineHeight(const FontStyle&, float size) override { return size; }
  static bool isWide(std::uint32_t cp) { return cp >= 0x2E80; }
};

EstimatedMetrics& estimate() {
  static EstimatedMetrics m;
  return m;
}

TextMetrics*& installed() {
  static TextMetrics* m = nullptr;
  return m;
}

unsigned& generation() {
  static unsigned g = 1;
  return g;
}

// A line may break before or after these (CJK ideographs, kana, hangul, full-width forms).
bool breaksAnywhere(std::uint32_t cp) { return cp >= 0x2E80 && cp <= 0xFFEF; }

}  // namespace

TextMetrics* TextMetrics::get() { return installed() ? installed() : &estimate(); }

void TextMetrics::install(TextMetrics* metrics) {
  installed() = metrics;
  ++generation();
}

unsigned TextMetrics::getGeneration() { return generation(); }

std::vector<std::uint32_t> utf8CodePoints(const std::string& s) {
  std::vector<std::uint32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length, 0 for a byte that cannot start one. For
    // C3 A9 the length is 2, the mask 0x1F leaves 3, and the loop below makes (3 << 6) | 0x29 =
    // 0xE9.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
    std::uint32_t cp = len == 1 ? c : (len > 0 ? c & (0x7F >> len) : 0);
    for (int k = 1; ok && k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Skipping one byte, not the whole sequence, keeps a good character that follows a cut one: E2
    // 82 41 gives U+FFFD twice, then 'A'.
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

TextLayout layoutText(const std::string& text, float maxLineWidth, float lineHeight,
                      const std::function<float(std::uint32_t)>& advance) {
  TextLayout out;
  out.lineHeight = lineHeight;
  const std::vector<std::uint32_t> cps = utf8CodePoints(text);
  int line = 0;
  float pen = 0;
  float lineWidth = 0;  // to the end of the last glyph placed on the line (trailing spaces excluded)
  auto newLine = [&]() {
    out.lineWidths.push_back(lineWidth);
    ++line;
    pen = 0;
    lineWidth = 0;
  };
  auto place = [&](std::uint32_t cp, float adv) {
    out.glyphs.push_back({cp, pen, line});
    pen += adv;
    lineWidth = pen;
  };
  const bool wrap = maxLineWidth > 0;
  std::size_t i = 0;
  while (i < cps.size()) {
    if (cps[i] == '\n') {
      newLine();
      ++i;
      continue;
    }
    // The spaces before a word, then the word (one CJK character is a word of its own).
    float spaces = 0;
    while (i < cps.size() && (cps[i] == ' ' || cps[i] == '\t')) spaces += advance(cps[i++]);
    std::size_t end = i;
    if (end < cps.size() && breaksAnywhere(cps[end])) {
      ++end;
    } else {
      while (end < cps.size() && cps[end] != ' ' && cps[end] != '\t' && cps[end] != '\n' && !breaksAnywhere(cps[end])) ++end;
    }
    float width = 0;
    for (std::size_t k = i; k < end; ++k) width += advance(cps[k]);
    // No word follows, so at least one space was consumed above and the loop still advances.
    if (end == i) {
      pen += spaces;  // trailing spaces: no word follows on this line
      continue;
    }
    // With a limit of 100, pen 60, spaces 10 and a word of 40 make 110, so the word moves to the
    // next line. The pen test avoids an empty line before a word that starts its line.
    if (wrap && pen > 0 && pen + spaces + width > maxLineWidth) {
      newLine();
      spaces = 0;  // a wrapped line starts with its word
    }
    pen += spaces;
    for (std::size_t k = i; k < end; ++k) {
      const float adv = advance(cps[k]);
      // A word wider than the line is broken between characters.
      if (wrap && pen > 0 && pen + adv > maxLineWidth && width > maxLineWidth) newLine();
      place(cps[k], adv);
    }
    i = end;
  }
  // The last line has no break to close it. Empty text therefore still counts as one line of width
  // 0.
  out.lineWidths.push_back(lineWidth);
  float widest = 0;
  for (float w : out.lineWidths) widest = std::max(widest, w);
  out.size = {widest, lineHeight * static_cast<float>(out.lineWidths.size())};
  return out;
}
