#pragma once
// State of the score concern of DataMgr: the running level's score, stars, combo multiplier and goals.

#include <array>
#include <vector>

// One goal of the level: collect count items of identity id (a piece identity or a goal code).
struct GoalEntry {
  int id = 0;
  int remaining = 0;
  int count = 0;
};

struct ScoreState {
  int gameScore = 0;
  int gameStar = 0;
  int comboMultiplier = 1;
  std::array<int, 3> starScores{};  // s1, s2, s3 of the level file
  int scoreBarMax = 0;              // int(s3 * 1.2)
  std::vector<GoalEntry> goals;
};
