#pragma once
// A bitmap-font text label for every screen: made from a text, from the language table by number, or
// showing a number with thousands separators.

#include <memory>
#include <string>

#include "engine/Label.h"

class StringLabel : public Label {
 public:
  StringLabel() = default;
  const char* getTypeName() const override { return "StringLabel"; }

  // Null when the font cannot be used (neither the fonts table nor a ".fnt" file knows it). Lines wrap at
  // maxLineWidth (0: only at line breaks). The image offset placed a glyph page inside a shared texture;
  // our fonts draw from their own faces, so it is accepted and has no effect.
  static std::shared_ptr<StringLabel> createWithBMFont(const std::string& fntFile, const std::string& text,
                                                       TextHAlignment align = TextHAlignment::Left,
                                                       float maxLineWidth = 0, const Vec2& imageOffset = {});
  static std::shared_ptr<StringLabel> create(const std::string& text, const std::string& fntFile);
  // The language table's text for the id ("" for an unknown id shows one space, as the table gives).
  static std::shared_ptr<StringLabel> createWithLanguageID(int languageID, const std::string& fntFile);

  // The text becomes n with thousands separators.
  void setNumber(long n);
};
