#pragma once
// The game model: board, level state and player data. One class, defined across files by concern
// (DataMgr_board.cpp, DataMgr_match.cpp, ...). Its state is grouped in plain structs, one per concern.
//
// Each concern keeps its declarations between its own section markers below.

#include "managers/LevelDataState.h"
#include "utils/Singleton.h"

class DataMgr : public Singleton<DataMgr> {
 public:
  // Tests and tools may make their own model; the game uses GetInstance().
  DataMgr() = default;

  // ==== section: board (records, pools, level start, identities, matches, swaps) ====
  // ==== end section: board ====

  // ==== section: blast (blast queue, specials, combinations) ====
  // ==== end section: blast ====

  // ==== section: refill (gravity, portals, new pieces) ====
  // ==== end section: refill ====

  // ==== section: shuffle ====
  // ==== end section: shuffle ====

  // ==== section: creatures (bombs, animals, clouds) ====
  // ==== end section: creatures ====

  // ==== section: tracks (conveyor tracks, path search) ====
  // ==== end section: tracks ====

  // ==== section: score (score, stars, goals) ====
  // ==== end section: score ====

  // ==== section: leveldata (star threshold table, animal list of the level file) ====
  // Star thresholds per level: [level, s1, s2, s3]. Filled by levelparser::initStarData.
  void clearStarData() { leveldata_.starData.clear(); }
  void setStarData(int level, std::vector<int> data) { leveldata_.starData[level] = std::move(data); }
  // The list of a level, or null when the level has none.
  const std::vector<int>* getStarDataForLevel(int level) const;
  const std::map<int, std::vector<int>>& getStarData() const { return leveldata_.starData; }

  // The level's animal list (filled by levelparser::loadAnimals): one entry per animal identity that the
  // level's schedule names; a repeated identity adds 1 to both counts of its entry.
  void clearAnimalList() { leveldata_.animalList.clear(); }
  void addAnimalToList(int id);
  // The entry of id, or null.
  AnimalListEntry* getAnimalListEntry(int id);
  std::vector<AnimalListEntry>& getAnimalList() { return leveldata_.animalList; }
  const std::vector<AnimalListEntry>& getAnimalList() const { return leveldata_.animalList; }

 private:
  LevelDataState leveldata_;

 public:
  // ==== end section: leveldata ====

  // ==== section: player (current player id, settings routing) ====
  // ==== end section: player ====

  // ==== section: inventory (boosters, coins, lives) ====
  // ==== end section: inventory ====
};
