/*
 * Loads two record lists of the same shape into separate maps and lists them back in identity
 * order. Because the maps are separate, one identity may appear in both sections without a clash.
 * Returned pointers lead into the maps and end with clear().
 */
#include "config/LevelCfg.h"

#include "config/CfgLoader.h"

bool LevelCfg::init(const std::string& fileName) {
  using namespace XmlField;
  return CfgLoader::loadSections(fileName, true, {"levels", "yuans"},
                                 [this](const std::string& section, const XmlParser::Record& r) {
                                   auto& table = section == "levels" ? levels_ : yuans_;
                                   LevelInfo& e = table[toInt(r, "id")];
                                   e.id = toInt(r, "id");
                                   e.x = toInt(r, "x");
                                   e.y = toInt(r, "y");
                                   e.type = toInt(r, "type");
                                 });
}

void LevelCfg::clear() {
  levels_.clear();
  yuans_.clear();
}

const LevelInfo* LevelCfg::getLevelInfoForID(int id) const {
  const auto it = levels_.find(id);
  return it == levels_.end() ? nullptr : &it->second;
}

void LevelCfg::getLevelInfoList(std::vector<const LevelInfo*>& list) const {
  for (const auto& [id, e] : levels_) list.push_back(&e);
}

// Integer division drops the last five digits: identity 300012 belongs to k = 3, and identities
// below 100000 to k = 0.
void LevelCfg::getLevelYuanInfoList(std::vector<const LevelInfo*>& list, int k) const {
  for (const auto& [id, e] : yuans_)
    if (id / 100000 == k) list.push_back(&e);
}
