#include "utils/XmlDefault.h"

#include <memory>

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
  document();
  if (getOpenFlush()) writeTo(path);
}
