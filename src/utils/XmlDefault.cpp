#include "utils/XmlDefault.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "utils/PlayerDefault.h"

namespace {
std::unique_ptr<XmlDefault>& instance() {
  static std::unique_ptr<XmlDefault> store;
  return store;
}
}  // namespace

XmlDefault::XmlDefault() : SettingsStore(kRootName, KeyKind::Xml) {}

XmlDefault* XmlDefault::getInstance() {
  auto& store = instance();
  if (!store) {
    store.reset(new XmlDefault());
    store->document();
  }
  return store.get();
}

void XmlDefault::destroyInstance() { instance().reset(); }

std::string XmlDefault::computePath() { return FileUtils::getInstance()->getWritablePath() + kFileName; }

void XmlDefault::copyDataForID(const std::string& id) {
  if (id.empty()) return;
  const std::string path = PlayerDefault::pathForID(id);
  if (path.empty()) return;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    // That player's own progress is there already; the device's copy must not replace it.
    SV_LOGW("player file %s exists; the device progress is not copied over it", path.c_str());
    return;
  }
  // The copy is that player's store from now on, so it is encrypted for the player store's reader.
  if (getOpenFlush()) writeDocument(path, *document(), KeyKind::XmlPlayer);
}
