#pragma once
// Text: a bitmap-font label (a ".fnt" name), a system-font or TTF label, or a character-map label.
// Bitmap-font and system-font names are drawn with the face, size, fill, outline and shadow our fonts
// table gives them (Font.h). The text is laid out in lines (TextLayout.h); the content size is the
// laid-out box, or the fixed dimensions when set.

#include <map>
#include <memory>
#include <string>

#include "engine/Font.h"
#include "engine/Node.h"
#include "engine/TextLayout.h"

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// Glyph advances and line height of a bitmap font, read from its text ".fnt" file. Used to measure a
// bitmap-font name that the fonts table does not list but whose file exists.
struct BitmapFontInfo {
  float lineHeight = 0;
  std::map<std::uint32_t, float> advances;
  // By file name, cached by full path; null (one log line) for a missing, unreadable or glyph-less file.
  // Null (and one log line naming the cause, unless quiet) when the file cannot be read or has no glyphs.
  static std::shared_ptr<const BitmapFontInfo> load(const std::string& file, bool quiet = false);
  // From the text of a ".fnt" file (a byte-order mark at its start is skipped); null when it has no glyphs.
  static std::shared_ptr<const BitmapFontInfo> parse(const std::string& text);
};

class Label : public Node {
 public:
  enum class Kind { BitmapFont, SystemFont, CharMap };

  // Never null: a name that neither the fonts table nor a ".fnt" file knows is drawn in the default
  // face (one log line).
  static std::shared_ptr<Label> createWithBMFont(const std::string& fntFile, const std::string& text,
                                                 TextHAlignment align = TextHAlignment::Left);
  static std::shared_ptr<Label> createWithSystemFont(const std::string& text, const std::string& font, float size);
  static std::shared_ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float size);
  // Character map: a picture of equal cells starting at startChar.
  static std::shared_ptr<Label> createWithCharMap(const std::string& file, int itemWidth, int itemHeight,
                                                  int startChar);
  Label();
  const char* getTypeName() const override { return "Label"; }
  // Makes this label a bitmap-font label (as createWithBMFont does); false when neither the fonts table
  // nor a ".fnt" file knows the name, and the default face draws it.
  bool initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment align);

  Kind getKind() const { return kind_; }
  const std::string& getString() const { return text_; }
  void setString(const std::string& text);
  const std::string& getFontName() const { return font_; }
  // Size the text is laid out at (design units).
  float getFontSize() const { return fontSize_; }
  void setFontSize(float s);
  void setAlignment(TextHAlignment h) { hAlign_ = h; }
  void setAlignment(TextHAlignment h, TextVAlignment v) { hAlign_ = h; vAlign_ = v; }
  void setHorizontalAlignment(TextHAlignment h) { hAlign_ = h; }
  void setVerticalAlignment(TextVAlignment v) { vAlign_ = v; }
  TextHAlignment getHorizontalAlignment() const { return hAlign_; }
  TextVAlignment getVerticalAlignment() const { return vAlign_; }
  // Fixed box for wrapping; 0 x 0 for the natural size.
  void setDimensions(float w, float h);
  const Size& getDimensions() const { return dimensions_; }
  // Lines wrap at this width (0: only at line breaks); the box stays the text's own.
  void setMaxLineWidth(float w);
  float getMaxLineWidth() const { return maxLineWidth_; }
  void setTextColor(const Color4B& c) { setColor({c.r, c.g, c.b}); setOpacity(c.a); }
  // Outline and shadow set by the code replace those of the fonts table.
  void enableOutline(const Color4B& c, int size);
  int getOutlineSize() const { return static_cast<int>(style_.outline); }
  void enableShadow(const Color4B& c = {0, 0, 0, 128}, const Vec2& offset = {2, -2});
  void disableEffects();

  const FontStyle& getStyle() const { return style_; }
  // The lines of the text; laid out again when the text metrics source changed.
  const TextLayout& getLayout();
  // Character maps.
  int getItemWidth() const { return itemWidth_; }
  int getItemHeight() const { return itemHeight_; }
  int getStartChar() const { return startChar_; }

 private:
  void measure();

  Kind kind_ = Kind::SystemFont;
  std::string text_;
  std::string font_;
  float fontSize_ = 20;
  TextHAlignment hAlign_ = TextHAlignment::Left;
  TextVAlignment vAlign_ = TextVAlignment::Top;
  Size dimensions_;
  float maxLineWidth_ = 0;
  FontStyle style_;
  TextLayout layout_;
  unsigned layoutGeneration_ = 0;
  std::shared_ptr<const BitmapFontInfo> bmFont_;
  int itemWidth_ = 0, itemHeight_ = 0, startChar_ = 0;
};
