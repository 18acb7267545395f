#include "engine/Label.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

// Value of "key=" in one line of a ".fnt" file.
bool fntValue(const std::string& line, const char* key, long& out) {
  const std::string k = std::string(" ") + key + "=";
  const std::size_t at = line.find(k);
  if (at == std::string::npos) return false;
  const char* begin = line.c_str() + at + k.size();
  char* end = nullptr;
  out = std::strtol(begin, &end, 10);
  return end != begin;
}

// Code points of UTF-8 text; bad bytes count as one glyph each.
std::vector<std::uint32_t> codePoints(const std::string& s) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + static_cast<std::size_t>(len) > s.size()) len = 1;
    std::uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

}  // namespace

std::shared_ptr<const BitmapFontInfo> BitmapFontInfo::load(const std::string& file) {
  static std::map<std::string, std::shared_ptr<const BitmapFontInfo>> cache;
  const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
  auto it = cache.find(path);
  if (!path.empty() && it != cache.end()) return it->second;
  std::string text;
  const FileRead read = path.empty() ? FileRead{FileRead::Status::Missing, "no such file"}
                                     : FileUtils::readPath(path, text, FileUtils::kMaxTextAssetSize);
  if (!read) {
    SV_LOGW("Label: bitmap font '%s': %s", file.c_str(), read.reason.c_str());
    return nullptr;
  }
  auto info = parse(text);
  if (!info) {
    SV_LOGW("Label: bitmap font '%s' has no glyphs", file.c_str());
    return nullptr;
  }
  cache[path] = info;
  return info;
}

std::shared_ptr<const BitmapFontInfo> BitmapFontInfo::parse(const std::string& text) {
  auto info = std::make_shared<BitmapFontInfo>();
  std::istringstream in(text.substr(FileUtils::byteOrderMarkLength(text)));
  std::string line;
  while (std::getline(in, line)) {
    line.insert(0, " ");
    long v = 0;
    if (line.rfind(" common ", 0) == 0 && fntValue(line, "lineHeight", v)) info->lineHeight = static_cast<float>(v);
    long id = 0, adv = 0;
    if (line.rfind(" char ", 0) == 0 && fntValue(line, "id", id) && fntValue(line, "xadvance", adv) && id >= 0) {
      info->advances[static_cast<std::uint32_t>(id)] = static_cast<float>(adv);
    }
  }
  if (info->lineHeight <= 0 && info->advances.empty()) return nullptr;
  return info;
}

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

std::shared_ptr<Label> Label::createWithBMFont(const std::string& fntFile, const std::string& text,
                                               TextHAlignment align) {
  auto info = BitmapFontInfo::load(fntFile);
  if (!info) return nullptr;
  auto l = std::make_shared<Label>();
  l->kind_ = Kind::BitmapFont;
  l->font_ = fntFile;
  l->bmFont_ = std::move(info);
  l->hAlign_ = align;
  l->setString(text);
  return l;
}

std::shared_ptr<Label> Label::createWithSystemFont(const std::string& text, const std::string& font, float size) {
  auto l = std::make_shared<Label>();
  l->kind_ = Kind::SystemFont;
  l->font_ = font;
  l->fontSize_ = size > 0 ? size : 20;
  l->setString(text);
  return l;
}

std::shared_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float size) {
  return createWithSystemFont(text, fontFile, size);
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

void Label::measure() {
  float lineWidth = 0, widest = 0;
  int lines = 1;
  const float estimate = fontSize_ * 0.6f;
  for (std::uint32_t cp : codePoints(text_)) {
    if (cp == '\n') {
      widest = std::max(widest, lineWidth);
      lineWidth = 0;
      ++lines;
      continue;
    }
    if (kind_ == Kind::CharMap) {
      lineWidth += static_cast<float>(itemWidth_);
    } else if (kind_ == Kind::BitmapFont && bmFont_) {
      auto it = bmFont_->advances.find(cp);
      lineWidth += it != bmFont_->advances.end() ? it->second : 0.f;
    } else {
      lineWidth += estimate;
    }
  }
  widest = std::max(widest, lineWidth);
  float lineHeight = fontSize_;
  if (kind_ == Kind::CharMap) lineHeight = static_cast<float>(itemHeight_);
  if (kind_ == Kind::BitmapFont && bmFont_) lineHeight = bmFont_->lineHeight;
  Size s{widest, lineHeight * static_cast<float>(lines)};
  if (dimensions_.width > 0) s.width = dimensions_.width;
  if (dimensions_.height > 0) s.height = dimensions_.height;
  setContentSize(s);
}
