// Game score, stars, the score bar, best scores per level and goal counting.
#include <gtest/gtest.h>

#include "managers/BlastState.h"
#include "managers/DataMgr.h"
#include "support/LevelBoard.h"

namespace {

TEST(Stars, ThresholdsDecideTheStarCount) {
  struct Case {
    int score, stars;
  };
  // s1 = 1000, s2 = 2000, s3 = 3000.
  const Case cases[] = {{0, 0}, {999, 0}, {1000, 1}, {1999, 1}, {2000, 2}, {2999, 2}, {3000, 3}, {9000, 3}};
  for (const auto& k : cases) {
    // A fresh model per case, since addGameScore adds to what is there. The limits are inclusive:
    // 999 has no star, 1000 has one.
    DataMgr m;
    m.setStarScores(1000, 2000, 3000);
    m.addGameScore(k.score);
    EXPECT_EQ(m.getGameStar(), k.stars) << k.score;
    EXPECT_EQ(m.getGameScore(), k.score);
  }
}

TEST(Stars, ScoreBarIsFullAtS3TimesOnePointTwo) {
  DataMgr m;
  // 1001 * 1.2 is 1201.2, so the maximum is cut off to 1201. The scores below add up to exactly
  // that with 600 + 601, and the 5000 after it must not push the bar beyond full.
  m.setStarScores(100, 200, 1001);
  EXPECT_EQ(m.getScoreBarMax(), 1201);  // int(1001 * 1.2)
  EXPECT_FLOAT_EQ(m.getScorePercetage(), 0.0f);
  m.addGameScore(600);
  EXPECT_NEAR(m.getScorePercetage(), 600.0f / 1201.0f, 1e-6);
  m.addGameScore(601);
  EXPECT_FLOAT_EQ(m.getScorePercetage(), 1.0f);
  m.addGameScore(5000);
  EXPECT_FLOAT_EQ(m.getScorePercetage(), 1.0f);
}

TEST(Stars, LevelWithoutThresholdsHasNoDivisionByZero) {
  DataMgr m;
  // With a maximum of 0 the ratio has no value, so the bar is empty at score 0 and full as soon as
  // there is a score.
  EXPECT_FLOAT_EQ(m.getScorePercetage(), 0.0f);
  m.addGameScore(10);
  EXPECT_FLOAT_EQ(m.getScorePercetage(), 1.0f);
  EXPECT_EQ(m.getGameStar(), 3) << "every threshold 0 is reached";
}

// A screen that records the model's requests.
struct RecordingScreen : GameLayerSink {
  std::vector<std::pair<int, GameLayerPayload>> requests;
  void callbackForID(int id, const GameLayerPayload& payload) override { requests.emplace_back(id, payload); }
};

TEST(Score, OnlyPositiveAmountsCountAndEachAsksTheScreenOnceForARefresh) {
  DataMgr m;
  RecordingScreen screen;
  m.setGameLayer(&screen);
  m.setStarScores(10, 20, 30);
  m.addGameScore(0);
  m.addGameScore(-50);
  EXPECT_EQ(m.getGameScore(), 0);
  EXPECT_TRUE(screen.requests.empty()) << "no change, no refresh";
  m.addGameScore(25);
  ASSERT_EQ(screen.requests.size(), 1u);
  EXPECT_EQ(screen.requests[0].first, GameLayerCallback::kUpdateScore);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(screen.requests[0].second));
  EXPECT_EQ(m.getGameStar(), 2);

  // Without a screen the request is dropped; the score still counts.
  m.setGameLayer(nullptr);
  m.addGameScore(5);
  EXPECT_EQ(m.getGameScore(), 30);
  EXPECT_EQ(screen.requests.size(), 1u);
}

TEST(Score, AMatchAsksTheScreenForARefreshOnceForEveryHitThatScores) {
  LevelFixture level;
  level.rows = std::vector<std::string>(9, ".........");
  level.rows[8] = "111......";
  auto m = loadBoard(level);
  ASSERT_TRUE(m);
  struct Watch : GameLayerSink {
    DataMgr* model = nullptr;
    std::vector<int> scores;  // the game score each refresh finds
    // The score is read during the request, so it must already include the points that caused it;
    // the last reading has to equal the final score.
    void callbackForID(int id, const GameLayerPayload&) override {
      if (id == GameLayerCallback::kUpdateScore) scores.push_back(model->getGameScore());
    }
  } screen;
  // Set before the screen is attached, because the callback follows this pointer.
  screen.model = m.get();
  m->setGameLayer(&screen);
  std::vector<Chain*> chains;
  m->removeMatches(chains, false);
  ASSERT_EQ(chains.size(), 1u);
  m->addChainsToBlast(chains, true);
  BlastReport report;
  m->stepBlastQueue(false, report);
  int scoring = 0;
  // The addition binds before the comparison: a hit counts once if its piece and ice points
  // together are above 0, to match one refresh per scoring hit.
  for (const BlastHit& hit : report.hits) scoring += hit.score + hit.iceScore > 0 ? 1 : 0;
  EXPECT_EQ(scoring, 3);
  ASSERT_EQ(screen.scores.size(), 3u);
  EXPECT_EQ(screen.scores.back(), m->getGameScore());
  EXPECT_EQ(m->getGameScore(), 30) << "three pieces of a chain of three, 10 each";
}

TEST(Score, ComboMultiplierAndReset) {
  DataMgr m;
  EXPECT_EQ(m.getComboMultiplier(), 1);
  m.increaseComboMultiplier();
  m.increaseComboMultiplier();
  EXPECT_EQ(m.getComboMultiplier(), 3);
  m.resetComboMultiplier();
  EXPECT_EQ(m.getComboMultiplier(), 1);
  m.setStarScores(1, 2, 3);
  m.addGameScore(5);
  m.setGoal(0, 1, 4);
  // The reset takes the thresholds along with score and goals, as the bar's maximum of 0 shows. A
  // score of 0 then gives no star, although a threshold of 0 counts as reached once points are
  // added.
  m.resetScoreState();
  EXPECT_EQ(m.getGameScore(), 0);
  EXPECT_EQ(m.getGameStar(), 0);
  EXPECT_TRUE(m.getGoalList().empty());
  EXPECT_EQ(m.getScoreBarMax(), 0);
}

TEST(BestScores, UpdateKeepsTheBestAndReportsTheImprovement) {
  struct Step {
    int score, improvement, best;
  };
  const Step steps[] = {{500, 500, 500}, {400, 0, 500}, {500, 0, 500}, {800, 300, 800}, {0, 0, 800}};
  DataMgr m;
  // The steps share one model, so a score is measured against the best before it: 800 after 500
  // improves by 300, while 400 or an equal 500 reports 0 and changes nothing.
  for (const auto& s : steps) {
    EXPECT_EQ(m.updateScoreForLevel(12, s.score), s.improvement) << s.score;
    EXPECT_EQ(m.getScoreForLevel(12), s.best);
  }
  EXPECT_EQ(m.getScoreForLevel(13), 0);
  EXPECT_EQ(BestScoreStore::keyForLevel(12), "L12");
}

TEST(BestScores, StarsOfALevelFromTheThresholdTable) {
  struct Case {
    int best;
    std::vector<int> entry;  // empty: no entry
    int stars;
  };
  // The last three of the four numbers are the limits, inclusive as for the running score: 99 has
  // no star, 100 has one. A missing row or one with three numbers gives 0 stars even for a best of
  // 300.
  const std::vector<Case> cases = {
      {0, {7, 100, 200, 300}, 0},   {99, {7, 100, 200, 300}, 0},  {100, {7, 100, 200, 300}, 1},
      {200, {7, 100, 200, 300}, 2}, {300, {7, 100, 200, 300}, 3}, {300, {}, 0},
      {300, {7, 100, 200}, 0},
  };
  for (const auto& k : cases) {
    DataMgr m;
    if (!k.entry.empty()) m.setStarData(7, k.entry);
    if (k.best) m.updateScoreForLevel(7, k.best);
    EXPECT_EQ(m.getStarForLevel(7), k.stars) << k.best << " with " << k.entry.size() << " numbers";
  }
}

TEST(BestScores, PluggedStoreIsUsed) {
  struct CountingStore : MemoryBestScoreStore {
    // The counter lives outside the store, since the model takes over the store and it is replaced
    // further down.
    int* writes;
    explicit CountingStore(int* w) : writes(w) {}
    void setBestScore(int level, int score) override {
      ++*writes;
      MemoryBestScoreStore::setBestScore(level, score);
    }
  };
  int writes = 0;
  DataMgr m;
  m.setBestScoreStore(std::make_unique<CountingStore>(&writes));
  m.updateScoreForLevel(3, 10);
  m.updateScoreForLevel(3, 5);
  EXPECT_EQ(writes, 1);
  m.setBestScoreStore(nullptr);
  EXPECT_EQ(m.getScoreForLevel(3), 0) << "a null store falls back to an empty in-memory one";
}

TEST(Goals, LevelFileEntriesAndCounting) {
  DataMgr m;
  m.setGoal(0, 1, 3);
  m.setGoal(1, 18, 1);
  m.setGoal(0, 2, 9);  // an existing entry with a count keeps its counts
  ASSERT_EQ(m.getGoalList().size(), 2u);
  EXPECT_EQ(m.getGoalList()[0].id, 2);
  EXPECT_EQ(m.getGoalList()[0].count, 3);

  struct Step {
    int code;
    bool changed;
    int remaining2, remaining18;
  };
  const Step steps[] = {{2, true, 2, 1}, {5, false, 2, 1}, {18, true, 2, 0}, {18, false, 2, 0},
                        {2, true, 1, 0}, {2, true, 0, 0},  {2, false, 0, 0}};
  for (const auto& s : steps) {
    // True means that a goal went down. A code without a goal gives false, and so does one already
    // at 0, which stays at 0.
    EXPECT_EQ(m.countGoal(s.code), s.changed) << s.code;
    EXPECT_EQ(m.getGoal(2)->remaining, s.remaining2);
    EXPECT_EQ(m.getGoal(18)->remaining, s.remaining18);
  }
  EXPECT_TRUE(m.isGoalsComplete());
  EXPECT_EQ(m.getGoal(99), nullptr);
}

TEST(Goals, EmptyEntryTakesTheFirstCount) {
  DataMgr m;
  m.setGoal(0, 0, 0);
  EXPECT_TRUE(m.isGoalsComplete());
  // Unlike an entry that has a count, an entry with 0 takes the new count, and the goals are open
  // again.
  m.setGoal(0, 13, 6);
  EXPECT_EQ(m.getGoalList()[0].remaining, 6);
  EXPECT_FALSE(m.isGoalsComplete());
}

TEST(Goals, WhatAnEatingAnimalPrefers) {
  DataMgr m;
  m.setGoal(0, 3, 5);
  m.setGoal(1, 7, 2);
  struct Case {
    int id, kind;
  };
  // Some special bits decide without the colour: 0x101 and 0x41 get a kind though 1 is no goal.
  // Plain and 0x800 pieces need a matching goal, so 0x803 gives 4 and 0x801 gives 0. The goal on 7
  // covers 8 as well.
  const Case cases[] = {{0x103, 1}, {0x101, 1}, {0x83, 2}, {0x23, 3}, {0x41, 3}, {3, 4}, {0x803, 4},
                        {0x1003, 4}, {7, 4},    {8, 4},    {1, 0},    {0x801, 0}, {0, 0}};
  for (const auto& k : cases) EXPECT_EQ(m.checkChocolateTypeForID(k.id), k.kind) << std::hex << k.id;
}

}  // namespace
