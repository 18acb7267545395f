#pragma once
// The level map table ("level.xml"): positions and kinds of the level buttons ("levels") and of the map
// decorations ("yuans", whose identity / 100000 names the map stage they belong to).

#include <map>
#include <string>
#include <vector>

#include "utils/Singleton.h"

struct LevelInfo {
  int id = 0;
  int x = 0;
  int y = 0;
  int type = 0;
};

class LevelCfg : public Singleton<LevelCfg> {
 public:
  LevelCfg() = default;
  bool init(const std::string& fileName = "level.xml");
  void clear();

  const LevelInfo* getLevelInfoForID(int id) const;
  // Every "levels" entry, in identity order.
  void getLevelInfoList(std::vector<const LevelInfo*>& list) const;
  // The "yuans" entries whose identity / 100000 equals k, in identity order.
  void getLevelYuanInfoList(std::vector<const LevelInfo*>& list, int k) const;
  std::size_t getLevelCount() const { return levels_.size(); }

 private:
  std::map<int, LevelInfo> levels_;
  std::map<int, LevelInfo> yuans_;
};
