/*
 * Measures text and keeps the resulting lines and box for bitmap-font, system-font and
 * character-map labels. The create functions choose the font source and size; new text, sizes and
 * wrapping widths then go through measure, which picks a source of glyph widths, calls layoutText
 * and sets the content size. The widths come from a fixed cell, from the advances of a parsed
 * ".fnt" file or from the shared TextMetrics. Each layout is stamped with the TextMetrics
 * generation, and getLayout measures again when that stamp is out of date.
 */
#include "engine/Label.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

// Value of "key=" in one line of a ".fnt" file.
bool fntValue(const std::string& line, const char* key, long& out) {
  // The leading space makes the key match a whole word, so "x" is not found inside "max=". In "
  // char id=65 xadvance=17" the key "id" gives 65, as strtol stops at the next space.
  const std::string k = std::string(" ") + key + "=";
  const std::size_t at = line.find(k);
  if (at == std::string::npos) return false;
  const char* begin = line.c_str() + at + k.size();
  char* end = nullptr;
  out = std::strtol(begin, &end, 10);
  return end != begin;
}

constexpr float kDefaultBitmapSize = 28;

}  // namespace

std::shared_ptr<const BitmapFontInfo> BitmapFontInfo::load(const std::string& file, bool quiet) {
  static std::map<std::string, std::shared_ptr<const BitmapFontInfo>> cache;
  const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
  auto it = cache.find(path);
  if (!path.empty() && it != cache.end()) return it->second;
  std::string text;
  const FileRead read = path.empty() ? FileRead{FileRead::Status::Missing, "no such file"}
                                     : FileUtils::readPath(path, text, FileUtils::kMaxTextAssetSize);
  if (!read) {
    if (!quiet) SV_LOGW("Label: bitmap font '%s': %s", file.c_str(), read.reason.c_str());
    return nullptr;
  }
  auto info = parse(text);
  if (!info) {
    if (!quiet) SV_LOGW("Label: bitmap font '%s' has no glyphs", file.c_str());
    return nullptr;
  }
  // Only successes are stored: a file that failed is tried again on the next call, while a loaded
  // one is not read again.
  cache[path] = info;
  return info;
}

std::shared_ptr<const BitmapFontInfo> BitmapFontInfo::parse(const std::string& text) {
  auto info = std::make_shared<BitmapFontInfo>();
  std::istringstream in(text.substr(FileUtils::byteOrderMarkLength(text)));
  std::string line;
  while (std::getline(in, line)) {
    // The added space lets the first word be matched with a space on both sides, so " char " does
    // not take a "chars count=95" line for a glyph.
    line.insert(0, " ");
    long v = 0;
    if (line.rfind(" common ", 0) == 0 && fntValue(line, "lineHeight", v)) info->lineHeight = static_cast<float>(v);
    long id = 0, adv = 0;
    // Negative ids are dropped because the cast would turn them into huge code points. A repeated
    // id keeps its last advance.
    if (line.rfind(" char ", 0) == 0 && fntValue(line, "id", id) && fntValue(line, "xadvance", adv) && id >= 0) {
      info->advances[static_cast<std::uint32_t>(id)] = static_cast<float>(adv);
    }
  }
  // A file with a line height but no usable char line is still accepted.
  if (info->lineHeight <= 0 && info->advances.empty()) return nullptr;
  return info;
}

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

std::shared_ptr<Label> Label::createWithBMFont(const std::string& fntFile, const std::string& text,
                                               TextHAlignment align) {
  auto l = std::make_shared<Label>();
  l->initWithBMFont(fntFile, text, align);
  return l;
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment align) {
  kind_ = Kind::BitmapFont;
  font_ = fntFile;
  FontTable* table = FontTable::getInstance();
  const bool listed = table->has(fntFile);
  // Only an unknown name is logged (once), by the table.
  bmFont_ = listed ? nullptr : BitmapFontInfo::load(fntFile, true);
  style_ = bmFont_ ? table->find("") : table->find(fntFile);
  if (bmFont_) {
    fontSize_ = bmFont_->lineHeight > 0 ? bmFont_->lineHeight : kDefaultBitmapSize;
  } else {
    fontSize_ = style_.size > 0 ? style_.size : kDefaultBitmapSize;
  }
  hAlign_ = align;
  setString(text);
  return listed || bmFont_ != nullptr;
}

std::shared_ptr<Label> Label::createWithSystemFont(const std::string& text, const std::string& font, float size) {
  auto l = std::make_shared<Label>();
  l->kind_ = Kind::SystemFont;
  l->font_ = font;
  l->style_ = FontTable::getInstance()->find(font);
  // The caller's size comes first, then the table's, then 20: size 0 with a table size of 24 gives
  // 24.
  l->fontSize_ = size > 0 ? size : (l->style_.size > 0 ? l->style_.size : 20);
  l->setString(text);
  return l;
}

std::shared_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float size) {
  auto l = createWithSystemFont(text, fontFile, size);
  // A font file that the table does not list is drawn as it is.
  if (!l->style_.known && fontFile.size() > 4 && fontFile.find('.') != std::string::npos) {
    l->style_.face = fontFile;
    // createWithSystemFont has already measured with the style from the table, so the new face
    // needs a second pass.
    l->measure();
  }
  return l;
}

std::shared_ptr<Label> Label::createWithCharMap(const std::string& file, int itemWidth, int itemHeight,
                                                int startChar) {
  if (itemWidth <= 0 || itemHeight <= 0) return nullptr;
  auto l = std::make_shared<Label>();
  l->kind_ = Kind::CharMap;
  l->font_ = file;
  l->itemWidth_ = itemWidth;
  l->itemHeight_ = itemHeight;
  l->startChar_ = startChar;
  l->measure();
  return l;
}

void Label::setString(const std::string& text) {
  // Generation 0 is the state before the first measure, so the first call goes on even when the
  // text is empty.
  if (text == text_ && layoutGeneration_ != 0) return;
  text_ = text;
  measure();
}

void Label::setFontSize(float s) {
  if (s > 0) fontSize_ = s;
  measure();
}

void Label::setDimensions(float w, float h) {
  dimensions_ = {std::max(0.f, w), std::max(0.f, h)};
  measure();
}

void Label::setMaxLineWidth(float w) {
  maxLineWidth_ = std::max(0.f, w);
  measure();
}

void Label::enableOutline(const Color4B& c, int size) {
  style_.outlineColor = c;
  style_.outline = static_cast<float>(std::max(0, size));
}

void Label::enableShadow(const Color4B& c, const Vec2& offset) {
  style_.shadow = true;
  style_.shadowColor = c;
  style_.shadowOffset = offset;
}

void Label::disableEffects() {
  style_.outline = 0;
  style_.shadow = false;
}

const TextLayout& Label::getLayout() {
  // Measuring here can change the content size too, not only the lines.
  if (layoutGeneration_ != TextMetrics::getGeneration()) measure();
  return layout_;
}

void Label::measure() {
  layoutGeneration_ = TextMetrics::getGeneration();
  // A fixed width wins over the maximum: with 200 and 300 set, lines wrap at 200 and the box is
  // 200 wide. With only the maximum of 300, the box keeps the width of the laid-out lines.
  const float wrap = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
  if (kind_ == Kind::CharMap) {
    const float w = static_cast<float>(itemWidth_);
    layout_ = layoutText(text_, wrap, static_cast<float>(itemHeight_), [w](std::uint32_t) { return w; });
  } else if (bmFont_) {
    const auto info = bmFont_;
    layout_ = layoutText(text_, wrap, info->lineHeight, [info](std::uint32_t cp) {
      auto it = info->advances.find(cp);
      // A character the font does not list takes up no width.
      return it != info->advances.end() ? it->second : 0.f;
    });
  } else {
    TextMetrics* m = TextMetrics::get();
    const FontStyle& st = style_;
    const float size = fontSize_;
    layout_ = layoutText(text_, wrap, m->lineHeight(st, size),
                         [m, &st, size](std::uint32_t cp) { return m->advance(st, size, cp); });
  }
  Size s = layout_.size;
  if (dimensions_.width > 0) s.width = dimensions_.width;
  if (dimensions_.height > 0) s.height = dimensions_.height;
  setContentSize(s);
}
