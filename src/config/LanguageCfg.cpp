/*
 * Loads texts by identity from an unencrypted file and looks them up, giving a copy of the text so
 * that later loads cannot disturb the caller.
 */
#include "config/LanguageCfg.h"

#include "config/CfgLoader.h"

bool LanguageCfg::init(const std::string& fileName) {
  using namespace XmlField;
  return CfgLoader::loadSections(fileName, false, {"languages"}, [this](const std::string&, const XmlParser::Record& r) {
    texts_[toInt(r, "id")] = toText(r, "string");
  });
}

std::string LanguageCfg::getLanguageStringForID(int id) const {
  const auto it = texts_.find(id);
  return it == texts_.end() ? std::string(" ") : it->second;
}
