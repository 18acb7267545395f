#pragma once
// State of the leveldata concern of DataMgr: the star threshold table and the level's animal list.

#include <map>
#include <vector>

// One animal kind of the level's "animals" schedule: how many times the schedule names it. count is the
// scheduled total; remaining starts equal and is what the board model counts down as animals appear.
struct AnimalListEntry {
  int id = 0;
  int count = 0;
  int remaining = 0;
};

struct LevelDataState {
  // level -> [level, score for one star, two stars, three stars]
  std::map<int, std::vector<int>> starData;
  std::vector<AnimalListEntry> animalList;  // in order of first appearance
};
