#pragma once
// Text as data: a bitmap-font label (".fnt" file), a system-font label or a character-map label.
// The content size is measured from the font where it can be (bitmap fonts, character maps) and
// estimated from the font size otherwise.

#include <map>
#include <memory>
#include <string>

#include "engine/Node.h"

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// Glyph advances and line height of a bitmap font, read from its text ".fnt" file.
struct BitmapFontInfo {
  float lineHeight = 0;
  std::map<std::uint32_t, float> advances;
  // By file name, cached by full path; null (one log line) for a missing, unreadable or glyph-less file.
  static std::shared_ptr<const BitmapFontInfo> load(const std::string& file);
  // From the text of a ".fnt" file (a byte-order mark at its start is skipped); null when it has no glyphs.
  static std::shared_ptr<const BitmapFontInfo> parse(const std::string& text);
};

class Label : public Node {
 public:
  enum class Kind { BitmapFont, SystemFont, CharMap };

  // Null when the bitmap font file is missing or unreadable.
  static std::shared_ptr<Label> createWithBMFont(const std::string& fntFile, const std::string& text,
                                                 TextHAlignment align = TextHAlignment::Left);
  static std::shared_ptr<Label> createWithSystemFont(const std::string& text, const std::string& font, float size);
  static std::shared_ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float size);
  // Character map: a picture of equal cells starting at startChar.
  static std::shared_ptr<Label> createWithCharMap(const std::string& file, int itemWidth, int itemHeight,
                                                  int startChar);
  Label();
  const char* getTypeName() const override { return "Label"; }

  Kind getKind() const { return kind_; }
  const std::string& getString() const { return text_; }
  void setString(const std::string& text);
  const std::string& getFontName() const { return font_; }
  float getFontSize() const { return fontSize_; }
  void setFontSize(float s);
  void setAlignment(TextHAlignment h) { hAlign_ = h; }
  void setAlignment(TextHAlignment h, TextVAlignment v) { hAlign_ = h; vAlign_ = v; }
  TextHAlignment getHorizontalAlignment() const { return hAlign_; }
  TextVAlignment getVerticalAlignment() const { return vAlign_; }
  // Fixed box for wrapping; 0 x 0 for the natural size.
  void setDimensions(float w, float h);
  const Size& getDimensions() const { return dimensions_; }
  void setTextColor(const Color4B& c) { setColor({c.r, c.g, c.b}); setOpacity(c.a); }
  void enableOutline(const Color4B& c, int size) { outline_ = c; outlineSize_ = size; }
  int getOutlineSize() const { return outlineSize_; }

 private:
  void measure();

  Kind kind_ = Kind::SystemFont;
  std::string text_;
  std::string font_;
  float fontSize_ = 20;
  TextHAlignment hAlign_ = TextHAlignment::Left;
  TextVAlignment vAlign_ = TextVAlignment::Top;
  Size dimensions_;
  Color4B outline_;
  int outlineSize_ = 0;
  std::shared_ptr<const BitmapFontInfo> bmFont_;
  int itemWidth_ = 0, itemHeight_ = 0, startChar_ = 0;
};
