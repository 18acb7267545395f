/*
 * Keeps booster entries in file order and works out, from a fixed unlock list and the player
 * hooks, which boosters are open and which still need introducing. Loading appends, so a second
 * init without clear() doubles the list, and growth of the vector invalidates entry pointers given
 * out earlier.
 */
#include "config/PropCfg.h"

#include <cstdio>

#include "config/CfgLoader.h"
#include "utils/SettingKeys.h"

namespace {

struct Unlock {
  int level;
  int id;
};
constexpr Unlock kUnlocks[] = {{7, 1005}, {8, 1008}, {11, 1003}, {14, 1010}, {16, 1002}, {18, 1009}, {20, 1001}};

}  // namespace

bool PropCfg::init(const std::string& fileName) {
  using namespace XmlField;
  return CfgLoader::loadSections(fileName, true, {"props"}, [this](const std::string&, const XmlParser::Record& r) {
    PropInfo e;
    e.id = toInt(r, "id");
    e.name = toText(r, "name");
    e.type = toInt(r, "type");
    e.icon1 = toText(r, "icon1");
    e.icon2 = toText(r, "icon2");
    e.disable = toText(r, "disable");
    e.desc = toInt(r, "desc");
    e.title = toText(r, "title");
    entries_.push_back(std::move(e));
  });
}

const PropInfo* PropCfg::getPropInfoForID(int id) const {
  for (const auto& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

void PropCfg::getPropInfoList(std::vector<const PropInfo*>& list, int mask) const {
  for (const auto& e : entries_)
    if (e.type & mask) list.push_back(&e);
}

void PropCfg::getFirstPropIDs(int level, std::vector<int>& list) {
  for (const Unlock& u : kUnlocks)
    if (u.level == level) list.push_back(u.id);
}

int PropCfg::getPropOpenLevel(int id) {
  for (const Unlock& u : kUnlocks)
    if (u.id == id) return u.level;
  return 0;
}

// Gives the unlock level itself, not a plain yes: booster 1008 yields 8 once the highest level is
// 8 or more, and 0 before that.
int PropCfg::isPropOpened(int id) const {
  const int level = getPropOpenLevel(id);
  return level > 0 && highestLevel() >= level ? level : 0;
}

// The setting is written only after every test has passed, so a booster that is still closed never
// uses up its introduction. Calls without mark change nothing and can keep returning true.
bool PropCfg::isFirstPropOpened(int id, bool mark) {
  if (id == 1004 || id == 1011 || id == 1012) return false;
  const int level = isPropOpened(id);
  if (level == 0) return false;
  if (provider_.hasLevelResult && provider_.hasLevelResult(level)) return false;
  const std::string key = SettingKeys::propOpenedKey(id);
  if (provider_.getIntSetting && provider_.getIntSetting(key) != 0) return false;
  if (mark && provider_.setIntSetting) provider_.setIntSetting(key, 1);
  return true;
}
