#pragma once
// State of the leveldata concern of DataMgr: the star threshold table, the level's fruit and animal schedules
// and its animal list.

#include <map>
#include <memory>
#include <vector>

#include "utils/LevelData.h"
#include "utils/ScheduleTable.h"

// One animal kind of the level's "animals" schedule: how many times the schedule names it. count is the
// scheduled total; remaining starts equal and is what the board model counts down as animals appear.
struct AnimalListEntry {
  int id = 0;
  int count = 0;
  int remaining = 0;
};

struct LevelDataState {
  // Shared by copies of the model and never changed in place: a change makes a new table.
  std::shared_ptr<const StarTable> starData = std::make_shared<const StarTable>();
  ScheduleTable fruitSchedule;   // counted down as fruit enters the board
  ScheduleTable animalSchedule;  // counted down as up-animals appear
  std::vector<AnimalListEntry> animalList;  // in order of first appearance
};
