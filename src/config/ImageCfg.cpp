/*
 * Loads image names into a map keyed by identity and looks them up; loading again overwrites
 * repeated identities and keeps the others until clear().
 */
#include "config/ImageCfg.h"

#include "config/CfgLoader.h"

bool ImageCfg::init(const std::string& fileName) {
  using namespace XmlField;
  return CfgLoader::loadSections(fileName, true, {"images"}, [this](const std::string&, const XmlParser::Record& r) {
    ImageInfo& e = entries_[toInt(r, "id")];
    e.id = toInt(r, "id");
    e.name = toText(r, "name");
  });
}

const ImageInfo* ImageCfg::getImageInfoForID(int id) const {
  const auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : &it->second;
}
