#pragma once
// Fruit schedule of the current level, filled from the level file's "fruits" list.

#include "config/ScheduleTable.h"
#include "utils/Singleton.h"

class FruitCfg : public Singleton<FruitCfg>, private ScheduleTable {
 public:
  using ScheduleTable::InfoMap;
  FruitCfg() = default;

  void addFruitInfo(int key, int id, int count) { add(key, id, count); }
  InfoMap* getFruitInfoForID(int key) { return find(key); }
  const std::map<int, InfoMap>& getFruitInfoList() const { return list(); }
  void clearFruitInfo() { clear(); }
};
