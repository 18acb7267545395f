/*
 * Resolves a picture name by trying a file, a loaded sprite frame and the sheet index in turn,
 * stopping at the first that answers. Each from... helper fills the PictureRef only when it
 * succeeds, so a failed attempt leaves it clean for the next. The index and the set of logged
 * names are shared by all lookups until reset is called.
 */
#include "engine/Picture.h"

#include <map>
#include <set>

#include "engine/FileUtils.h"
#include "engine/JsonUtil.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace {

struct SheetIndex {
  std::string path;  // full path the index was read from; empty when none was found
  std::map<std::string, std::string> sheetOf;
  bool read = false;
};

SheetIndex& sheetIndex() {
  static SheetIndex index;
  return index;
}

std::set<std::string>& loggedMissing() {
  static std::set<std::string> names;
  return names;
}

// The index is read again when the search paths now find another file (or none).
const SheetIndex& currentIndex() {
  SheetIndex& idx = sheetIndex();
  const std::string path = FileUtils::getInstance()->fullPathForFilename(Pictures::kSheetIndex);
  // A missing or unreadable index counts as read too, so it is not tried again on every lookup
  // while the path stays the same.
  if (idx.read && path == idx.path) return idx;
  idx = SheetIndex{};
  idx.read = true;
  idx.path = path;
  if (path.empty()) return idx;
  std::string text;
  rapidjson::Document doc;
  if (!FileUtils::getInstance()->readFile(path, text) || !JsonUtil::parseObject(text, doc, "sheet index " + path)) {
    return idx;
  }
  for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) {
    if (m->value.IsString()) idx.sheetOf[m->name.GetString()] = m->value.GetString();
  }
  return idx;
}

bool fromFile(const std::string& name, PictureRef& out) {
  FileUtils* fu = FileUtils::getInstance();
  if (fu->fullPathForFilename(name).empty()) return false;
  TexturePtr tex = TextureCache::getInstance()->addImage(name);
  if (!tex) return false;
  // A texture without a size counts as not found, so frames are still tried. Recording the name
  // here also keeps resolve from logging it a second time.
  if (tex->getContentSize().width <= 0 || tex->getContentSize().height <= 0) {
    if (loggedMissing().insert(name).second) {
      SV_LOGW("picture '%s' is damaged or not a PNG or JPEG picture; a placeholder is drawn", name.c_str());
    }
    return false;
  }
  out.kind = PictureRef::Kind::File;
  out.texture = name;
  out.size = tex->getContentSize();
  out.rect = Rect(0, 0, out.size.width, out.size.height);
  return true;
}

bool fromFrame(const SpriteFrame* f, PictureRef& out) {
  if (!f) return false;
  out.kind = PictureRef::Kind::Frame;
  out.texture = f->textureName;
  out.rect = f->rect;
  out.rotated = f->rotated;
  out.scale = f->scale;
  out.offset = f->offset;
  out.size = f->originalSize;
  return true;
}

bool fromIndex(const std::string& name, PictureRef& out) {
  const SheetIndex& idx = currentIndex();
  auto it = idx.sheetOf.find(name);
  if (it == idx.sheetOf.end()) return false;
  SpriteFrameCache* sf = SpriteFrameCache::getInstance();
  // The sheet is loaded only when one of its frames is first needed. If it turns out not to hold
  // the name, the frame is null and fromFrame reports failure.
  if (!sf->isSpriteFramesWithFileLoaded(it->second)) sf->addSpriteFramesWithFile(it->second);
  return fromFrame(sf->getSpriteFrameByName(name), out);
}

bool find(const std::string& name, Pictures::Order order, PictureRef& out) {
  if (name.empty()) return false;
  const SpriteFrame* loaded = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  if (order == Pictures::Order::FrameFirst) {
    return fromFrame(loaded, out) || fromFile(name, out) || fromIndex(name, out);
  }
  return fromFile(name, out) || fromFrame(loaded, out) || fromIndex(name, out);
}

}  // namespace

namespace Pictures {

PictureRef resolve(const std::string& name, Order order) {
  PictureRef ref;
  ref.name = name;
  if (find(name, order, ref)) return ref;
  ref = PictureRef{};
  ref.name = name;
  ref.size = kPlaceholderSize;
  // An empty name gets the placeholder without a log line.
  if (!name.empty() && loggedMissing().insert(name).second) {
    SV_LOGW("picture '%s' not found (no file, no sprite frame, not in %s); a placeholder is drawn", name.c_str(),
            kSheetIndex);
  }
  return ref;
}

// Runs the full lookup, so asking can itself load a texture or a sheet.
bool exists(const std::string& name) {
  PictureRef ref;
  return find(name, Order::FileFirst, ref);
}

void reset() {
  loggedMissing().clear();
  sheetIndex() = SheetIndex{};
}

}  // namespace Pictures
