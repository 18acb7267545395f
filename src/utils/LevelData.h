#pragma once
// A level as a value: everything of a level file the game plays by, as the level reader normalised it. The
// reader produces it (levelparser::getLevelData) and one model call takes it in (DataMgr::loadLevel); the model
// keeps what it needs, so the record can be dropped, kept, or loaded into several models.

#include <array>
#include <map>
#include <utility>
#include <vector>

#include "utils/BoardGeometry.h"
#include "utils/ScheduleTable.h"

struct LevelData {
  using Grid = std::array<std::array<int, Board::kColumns>, Board::kRows>;  // [row][column], 0 where missing

  // A spawn rule of "itemratio": [identity, mode, value].
  struct SpawnRule {
    int id = 0;
    int mode = 0;
    double value = 0.0;
  };

  int type = 1;     // "type", 1..6
  int moves = 0;    // "value"
  int bombNum = 0;  // "bombnum": countdown of bombs made by refill

  Grid tiles{}, paths{}, tracks{}, bombs{}, monsters{}, locks{}, ice{}, boxes{}, clouds{}, chains{}, guides{},
      guides2{};
  std::array<std::array<int, Board::kColumns>, 2> guidesExt{};  // "guidesext": the higher row first

  bool hasGuides = false;    // the file has a "guides" grid: a tutorial may run
  bool hasTracks = false;    // the file has a "tracks" grid
  bool hasEntrance = false;  // some "tiles" value has the entrance bit (entrances are explicit)

  std::vector<int> chocolates;                  // "chocolates", in order
  std::vector<std::pair<int, int>> targets;     // "targets": [identity, count]
  std::array<int, 3> stars{};                   // "score": s1, s2, s3 (0 where missing)
  std::vector<SpawnRule> itemRatio;             // "itemratio"
  std::vector<std::vector<int>> stoneList;      // "stonelist": [category, identity, ...]
  ScheduleTable fruits;                         // "fruits": move -> fruit identity -> count
  ScheduleTable animals;                        // "animals": move -> animal identity -> count
  std::vector<int> scheduledAnimals;            // every animal identity the schedule names, in file order
};

// Star thresholds per level: level -> [level, score for one star, two stars, three stars].
using StarTable = std::map<int, std::vector<int>>;
