#pragma once
// Animal schedule of the current level, filled from the level file's "animals" list.

#include "config/ScheduleTable.h"
#include "utils/Singleton.h"

class AnimalCfg : public Singleton<AnimalCfg>, private ScheduleTable {
 public:
  using ScheduleTable::InfoMap;
  AnimalCfg() = default;

  void addAnimalInfo(int key, int id, int count) { add(key, id, count); }
  InfoMap* getAnimalInfoForID(int key) { return find(key); }
  const std::map<int, InfoMap>& getAnimalInfoList() const { return list(); }
  void clearAnimalInfo() { clear(); }
};
