/*
 * Keeps two process-wide caches: textures by the name they were asked for, and sprite frames by
 * frame name. For a texture, the name is resolved to a path and the size is parsed from the first
 * bytes of the file; no pixels are decoded here. Asynchronous loads end in the same addImage call,
 * made on a later tick. Sheets are JSON texts whose frames go into one shared map, with a list of
 * names per sheet so that they can be removed together, and a generation counter tells renderers
 * to drop cached lookups.
 */
#include "engine/Texture.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/JsonUtil.h"
#include "engine/Log.h"

namespace {
PixelFormat gDefaultFormat = PixelFormat::Auto;
}

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat f) { gDefaultFormat = f; }
PixelFormat Texture2D::getDefaultAlphaPixelFormat() { return gDefaultFormat; }

TextureCache* TextureCache::getInstance() {
  // Allocated once and not deleted, so it stays usable while other static objects are destroyed at
  // exit.
  static TextureCache* instance = new TextureCache();
  return instance;
}

bool TextureCache::readPngSize(const std::string& bytes, Size& out) {
  static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 24 bytes reach the end of the height: 8 of signature, 4 of chunk length, 4 of chunk type, then
  // two big-endian 32-bit sizes at 16 and 20.
  if (bytes.size() < 24 || !std::equal(kSig, kSig + 8, reinterpret_cast<const unsigned char*>(bytes.data()))) {
    return false;
  }
  if (bytes.compare(12, 4, "IHDR") != 0) return false;
  auto be32 = [&](std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
  };
  const std::uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > 65536 || h > 65536) return false;
  out = {static_cast<float>(w), static_cast<float>(h)};
  return true;
}

bool TextureCache::readImageSize(const std::string& bytes, Size& out) {
  if (readPngSize(bytes, out)) return true;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
  // JPEG: walk the segments up to a start-of-frame marker, which holds the size.
  std::size_t at = 2;
  // The furthest byte read below is at + 8, so this bound covers a whole frame header up to its
  // width.
  while (at + 9 < n) {
    if (p[at] != 0xFF) return false;
    const unsigned marker = p[at + 1];
    // A marker may be preceded by extra FF fill bytes; step over them one at a time.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    const std::size_t len = (std::size_t{p[at + 2]} << 8) | p[at + 3];
    // C4, C8 and CC lie in this range but do not start a frame, so their bytes must not be read as
    // a size.
    const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      // After the marker and length comes one byte of sample precision, then the height, and the
      // width last.
      const unsigned h = (unsigned{p[at + 5]} << 8) | p[at + 6];
      const unsigned w = (unsigned{p[at + 7]} << 8) | p[at + 8];
      if (w == 0 || h == 0) return false;
      out = {static_cast<float>(w), static_cast<float>(h)};
      return true;
    }
    // The length counts its own two bytes, so less than 2 means damaged data. A segment at 2 with
    // length 16 puts the next marker at 20.
    if (len < 2) return false;
    at += 2 + len;
  }
  return false;
}

TexturePtr TextureCache::addImage(const std::string& name) {
  if (name.empty()) return nullptr;
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  FileUtils* fu = FileUtils::getInstance();
  const std::string path = fu->fullPathForFilename(name);
  if (path.empty()) {
    SV_LOGW("TextureCache: picture '%s' not found", name.c_str());
    return nullptr;
  }
  // The size stands in the header: a large picture is not read whole for it, unless a JPEG keeps it
  // behind a long preamble.
  Size size;
  std::string bytes;
  constexpr std::size_t kHeader = 64 * 1024;
  bool read = fu->readFilePrefix(path, kHeader, bytes);
  // A prefix of exactly kHeader bytes may be cut short, so the whole file is tried. A shorter one
  // already holds the entire file, and reading again would not help.
  if (read && !readImageSize(bytes, size) && bytes.size() == kHeader) read = static_cast<bool>(fu->readFile(path, bytes));
  if (read && !readImageSize(bytes, size)) {
    SV_LOGD("TextureCache: size of '%s' unknown (not a PNG or JPEG)", name.c_str());
  }
  // Made even when the size is unknown, which then keeps its default value. The format is fixed
  // here; a later change of the default does not reach this texture.
  auto tex = std::make_shared<Texture2D>(path, name, size, gDefaultFormat);
  textures_[name] = tex;
  return tex;
}

void TextureCache::addImageAsync(const std::string& name, std::function<void(Texture2D*)> callback) {
  ++pendingAsync_;
  auto finish = [this, name, callback = std::move(callback)] {
    // Counted down before the callback, so a callback that asks for the pending count no longer
    // sees its own load.
    if (pendingAsync_ > 0) --pendingAsync_;
    TexturePtr tex = addImage(name);
    if (callback) callback(tex.get());
  };
  // An empty path stands for both a cached and a missing picture. Neither needs decoding, so both
  // skip the loader but still answer on a later tick.
  const std::string path = textures_.count(name) ? std::string() : FileUtils::getInstance()->fullPathForFilename(name);
  if (!asyncLoader_ || path.empty()) {
    Director::getInstance()->getScheduler()->performOnNextTick(std::move(finish));
    return;
  }
  // The decoded flag is not used: addImage decides whether the callback gets a texture or null.
  asyncLoader_->load(path, [finish = std::move(finish)](bool) { finish(); });
}

TexturePtr TextureCache::getTextureForKey(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(const Texture2D* texture) {
  std::erase_if(textures_, [texture](const auto& kv) { return kv.second.get() == texture; });
}

void TextureCache::removeTextureForKey(const std::string& name) { textures_.erase(name); }

void TextureCache::removeUnusedTextures() {
  // A count of 1 is the map's own reference. Weak pointers do not keep a texture here.
  std::erase_if(textures_, [](const auto& kv) { return kv.second.use_count() == 1; });
}

void TextureCache::removeAllTextures() { textures_.clear(); }

// ---- sprite frames ----

SpriteFrameCache* SpriteFrameCache::getInstance() {
  static SpriteFrameCache* instance = new SpriteFrameCache();
  return instance;
}

std::string SpriteFrameCache::sheetFileFor(const std::string& name) {
  const std::string ext = ".plist";
  // "ui.plist" becomes "ui.json"; a name that is just the extension is returned unchanged.
  if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) {
    return name.substr(0, name.size() - ext.size()) + ".json";
  }
  return name;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& name) { return addSpriteFramesWithFile(name, {}); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& name, const std::string& textureFile) {
  // Keyed by the name as given, so a second call with another textureFile returns true without
  // reloading.
  if (isSpriteFramesWithFileLoaded(name)) return true;
  const std::string file = sheetFileFor(name);
  std::string text;
  if (const FileRead read = FileUtils::getInstance()->readFile(file, text, FileUtils::kMaxTextAssetSize); !read) {
    SV_LOGW("SpriteFrameCache: sheet '%s': %s", file.c_str(), read.reason.c_str());
    return false;
  }
  return addSpriteFramesFromText(text, name, file, textureFile);
}

bool SpriteFrameCache::addSpriteFramesFromText(const std::string& text, const std::string& name,
                                               const std::string& file, const std::string& textureFile) {
  rapidjson::Document doc;
  if (!JsonUtil::parseObject(text, doc, "sheet " + file)) return false;
  std::string texture = textureFile.empty() ? JsonUtil::getString(doc, "texture") : textureFile;
  const auto slash = file.rfind('/');
  // "ui.png" named in "sheets/ui.json" becomes "sheets/ui.png". A picture named by the caller is
  // taken as it stands.
  if (textureFile.empty() && texture.find('/') == std::string::npos && slash != std::string::npos) {
    texture = file.substr(0, slash + 1) + texture;
  }
  auto framesIt = doc.FindMember("frames");
  if (texture.empty() || framesIt == doc.MemberEnd() || !framesIt->value.IsObject()) {
    SV_LOGE("SpriteFrameCache: sheet '%s' lacks \"texture\" or \"frames\"", file.c_str());
    return false;
  }
  // Sheets drawn at more pixels than design units say how many; sizes and offsets stay in design units.
  double scale = JsonUtil::getNumber(doc, "scale", 1.0);
  // Written as a negated range so that NaN is refused too.
  if (!(scale > 0 && scale <= 16)) {
    SV_LOGW("SpriteFrameCache: sheet '%s' has a bad \"scale\"; 1 is used", file.c_str());
    scale = 1;
  }
  std::vector<std::string> names;
  for (auto m = framesIt->value.MemberBegin(); m != framesIt->value.MemberEnd(); ++m) {
    if (!m->value.IsObject()) continue;
    SpriteFrame f;
    f.name = m->name.GetString();
    f.textureName = texture;
    f.rect = JsonUtil::getRect(m->value, "frame", {});
    f.rotated = JsonUtil::getBool(m->value, "rotated", false);
    f.offset = JsonUtil::getVec2(m->value, "offset", {});
    f.scale = static_cast<float>(scale);
    // Without a source size the frame counts as untrimmed: 200 by 100 pixels at scale 2 gives 100
    // by 50.
    f.originalSize = JsonUtil::getSize(m->value, "sourceSize", {f.rect.size.width / f.scale, f.rect.size.height / f.scale});
    names.push_back(f.name);
    // A frame of the same name from an earlier sheet is replaced.
    frames_[f.name] = f;
  }
  // This entry also marks the sheet as loaded, so it is written even when the sheet has no frames.
  framesByFile_[name] = std::move(names);
  ++generation_;
  return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& name) const {
  return framesByFile_.count(name) != 0;
}

void SpriteFrameCache::addSpriteFrame(const SpriteFrame& frame) {
  frames_[frame.name] = frame;
  ++generation_;
}

const SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  auto it = frames_.find(name);
  // Points into the map: adding other frames leaves it valid, removing this one does not.
  return it == frames_.end() ? nullptr : &it->second;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& name) {
  auto it = framesByFile_.find(name);
  if (it == framesByFile_.end()) return;
  for (const auto& f : it->second) frames_.erase(f);
  framesByFile_.erase(it);
  ++generation_;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
  frames_.erase(name);
  ++generation_;
}

void SpriteFrameCache::removeSpriteFrames() {
  frames_.clear();
  // Without this the sheets would still count as loaded and could not be read again.
  framesByFile_.clear();
  ++generation_;
}
