#pragma once
// The game model: board, level state and player data. One class, defined across files by concern
// (DataMgr_board.cpp, DataMgr_match.cpp, ...). Its state is grouped in plain structs, one per concern.
//
// Each concern keeps its declarations between its own section markers below.

#include "managers/LevelDataState.h"
#include "managers/ScoreState.h"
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
  int getGameScore() const { return score_.gameScore; }
  int getGameStar() const { return score_.gameStar; }
  void setGameStar(int star) { score_.gameStar = star; }
  // Adds a positive amount to the score, recomputes the stars and asks the screen to refresh the score.
  void addGameScore(int amount);
  // Score 0, stars 0, combo 1, thresholds 0, goals emptied (level start and reset).
  void resetScoreState();
  void setStarScores(int s1, int s2, int s3);
  const std::array<int, 3>& getStarScores() const { return score_.starScores; }
  int getScoreBarMax() const { return score_.scoreBarMax; }
  void calcStars();
  float getScorePercetage() const;
  int getComboMultiplier() const { return score_.comboMultiplier; }
  void resetComboMultiplier() { score_.comboMultiplier = 1; }
  void increaseComboMultiplier() { ++score_.comboMultiplier; }

  // Best scores per level, kept by the store (in memory unless the game plugs in the settings store).
  void setBestScoreStore(std::unique_ptr<BestScoreStore> store);
  BestScoreStore& getBestScoreStore() { return *score_.bestScores; }
  int getScoreForLevel(int level) const;
  // Stores score when it beats the best score of level; returns the improvement, else 0.
  int updateScoreForLevel(int level, int score);
  // Stars of the best score by the star threshold table; 0 without a best score or a table entry.
  int getStarForLevel(int level) const;

  // Goals. setGoal follows the level file: an existing entry takes the new identity and, when its goal count
  // was 0, both counts; index past the end appends.
  void clearGoals() { score_.goals.clear(); }
  void setGoal(std::size_t index, int id, int count);
  std::vector<GoalEntry>& getGoalList() { return score_.goals; }
  const std::vector<GoalEntry>& getGoalList() const { return score_.goals; }
  // The goal of identity id, or null.
  const GoalEntry* getGoal(int id) const;
  // Counts one reported item: the first goal of that identity loses one unless it is at 0. Returns whether a goal
  // changed.
  bool countGoal(int code);
  // True when no goal has a remaining count above 0.
  bool isGoalsComplete() const;
  // Whether id is the identity of a goal (base 8 counts for a goal on 7).
  bool isGoalIdentity(int baseId) const;
  // What a piece of this identity is worth to an eating animal: 1 colour bomb, 2 bomb special, 3 striped,
  // 4 a goal piece, else 0.
  int checkChocolateTypeForID(int id) const;

  // Times the screen was asked to refresh the score (callback 1); read by tests and the replay driver.
  int getScoreRefreshCount() const { return scoreRefreshCount_; }

 private:
  ScoreState score_;
  int scoreRefreshCount_ = 0;

 public:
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
