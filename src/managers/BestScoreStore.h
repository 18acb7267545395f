#pragma once
// Where the best score of each level is kept. The game keeps it in the player's settings store under "L<level>";
// tests and tools may use the in-memory store.

#include <map>
#include <string>

#include "utils/SettingKeys.h"

class BestScoreStore {
 public:
  virtual ~BestScoreStore() = default;
  // The stored best score of level, 0 when none.
  virtual int getBestScore(int level) const = 0;
  virtual void setBestScore(int level, int score) = 0;

  // The settings key of a level's best score: "L12" for level 12.
  static std::string keyForLevel(int level) { return SettingKeys::levelScoreKey(level); }
};

class MemoryBestScoreStore : public BestScoreStore {
 public:
  int getBestScore(int level) const override {
    const auto it = scores_.find(level);
    return it == scores_.end() ? 0 : it->second;
  }
  void setBestScore(int level, int score) override { scores_[level] = score; }

 private:
  std::map<int, int> scores_;
};
