// Outcomes of replayed moves on drawn boards: won with its end bonus, out of moves, a bomb, an escape.
#include <gtest/gtest.h>

#include "support/ReplayGame.h"

namespace {

// Row 4 holds blue pieces at columns 2, 3 and 5: moving (4,5) to (4,4) makes a run of three.
// Row 7 holds purple at columns 4 and 5 and (6,6): moving (6,6) down to (7,6) makes another.
LevelFixture twoRuns() {
  LevelFixture s;
  s.rows = std::vector<std::string>(9, ".........");
  s.guides[{4, 2}] = 5;
  s.guides[{4, 3}] = 5;
  s.guides[{4, 5}] = 5;
  s.guides[{7, 4}] = 6;
  s.guides[{7, 5}] = 6;
  s.guides[{6, 6}] = 6;
  s.moves = 5;
  s.targets = {{5, 3}};
  return s;
}
const ReplayMove kBlueRun{4, 5, 4, 4};
const ReplayMove kPurpleRun{6, 6, 7, 6};

ReplayGame start(const LevelFixture& level) { return startReplay(level, 1); }

TEST(ReplayOutcome, Outcomes) {
  struct Case {
    const char* name;
    LevelFixture level;
    std::vector<ReplayMove> moves;
    ReplayStatus status;
  };
  std::vector<Case> cases;
  {
    LevelFixture s = twoRuns();
    s.targets = {{5, 40}};
    cases.push_back({"still playing", s, {kBlueRun}, ReplayStatus::Playing});
  }
  {
    LevelFixture s = twoRuns();
    s.targets = {{5, 40}};
    s.moves = 1;
    cases.push_back({"out of moves", s, {kBlueRun}, ReplayStatus::LostMoves});
  }
  {
    LevelFixture s = twoRuns();
    s.targets = {{5, 40}};
    s.guides[{1, 0}] = 0x1002;
    s.bombs[{1, 0}] = 1;
    cases.push_back({"a bomb at 1 reaches 0", s, {kBlueRun}, ReplayStatus::LostBomb});
  }
  {
    LevelFixture s = twoRuns();
    s.targets = {{5, 40}};
    s.guides[{4, 3}] = 0x1005;  // the bomb is part of the run it is saved by
    s.bombs[{4, 3}] = 1;
    cases.push_back({"a bomb saved by a match in the same move", s, {kBlueRun}, ReplayStatus::Playing});
  }
  {
    LevelFixture s = twoRuns();
    s.targets = {{5, 40}};
    s.guides[{1, 8}] = 0x803;  // climbs to row 0 (an entrance) in the first move, escapes at the second
    cases.push_back({"an up-animal escapes", s, {kBlueRun, kPurpleRun}, ReplayStatus::LostAnimal});
  }
  {
    LevelFixture s = twoRuns();
    s.targets = {{5, 40}};
    s.moves = 1;
    s.guides[{1, 0}] = 0x1002;
    s.bombs[{1, 0}] = 1;
    cases.push_back({"a bomb at 0 on the last move is lost by the bomb", s, {kBlueRun}, ReplayStatus::LostBomb});
  }
  cases.push_back({"won", twoRuns(), {kBlueRun}, ReplayStatus::Won});
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    ReplayGame g = start(k.level);
    for (std::size_t i = 0; i < k.moves.size(); ++i) EXPECT_TRUE(g.replay->play(k.moves[i])) << "move " << i;
    EXPECT_EQ(g.replay->status(), k.status) << replayStatusName(g.replay->status());
    if (k.status != ReplayStatus::Playing) {
      EXPECT_FALSE(g.replay->play(kPurpleRun)) << "no move after the end";
    }
  }
}

TEST(ReplayOutcome, AnimalClimbsOnTheFirstMove) {
  LevelFixture s = twoRuns();
  s.targets = {{5, 40}};
  s.guides[{1, 8}] = 0x803;
  ReplayGame g = start(s);
  Chocolate* animal = g.model->chocolateAtRowColumn(1, 8);
  ASSERT_TRUE(animal && animal->isUpAnimal());
  ASSERT_TRUE(g.replay->play(kBlueRun));
  EXPECT_EQ(animal->getRow(), 0);
  EXPECT_FALSE(g.model->isAnimalEscaped()) << "it does not escape in the move it arrives";
}

TEST(ReplayOutcome, WonLevelRunsItsEndBonus) {
  ReplayGame g = start(twoRuns());
  ASSERT_TRUE(g.replay->play(kBlueRun));
  ASSERT_EQ(g.replay->status(), ReplayStatus::Won);
  EXPECT_EQ(g.model->getGameValue(), 4);
  const int before = g.model->getGameScore();
  g.replay->finish();
  EXPECT_EQ(g.model->getGameValue(), 0) << "every left-over move was turned into a striped piece";
  EXPECT_GE(g.model->getGameScore(), before + 4 * 300);
  EXPECT_GE(g.model->getGameStar(), 1) << "a won level has at least one star";
  std::vector<Chocolate*> specials;
  g.model->getSpecialChocolate(specials);
  EXPECT_TRUE(specials.empty()) << "every special went off";
  EXPECT_FALSE(g.model->getBoardState().endBonusRunning);
  const int after = g.model->getGameScore();
  g.replay->finish();
  EXPECT_EQ(g.model->getGameScore(), after) << "the end bonus runs once";
}

TEST(ReplayOutcome, WonOnTheLastMoveStillSetsOffTheSpecials) {
  LevelFixture s = twoRuns();
  s.moves = 1;
  s.s1 = 10, s.s2 = 20, s.s3 = 30;
  ReplayGame g = start(s);
  // A vertical striped piece away from the run (its colour kept, so the board is unchanged otherwise).
  Chocolate* striped = g.model->chocolateAtRowColumn(1, 1);
  striped->setChocolateID(striped->getChocolateID() | 0x40);
  ASSERT_TRUE(g.replay->play(kBlueRun));
  ASSERT_EQ(g.replay->status(), ReplayStatus::Won);
  std::vector<Chocolate*> specials;
  g.model->getSpecialChocolate(specials);
  ASSERT_EQ(specials.size(), 1u);
  const int before = g.model->getGameScore();
  g.replay->finish();
  EXPECT_EQ(g.model->getGameValue(), 0);
  g.model->getSpecialChocolate(specials);
  EXPECT_TRUE(specials.empty());
  EXPECT_GE(g.model->getGameScore(), before + 9 * 60) << "the stripe cleared its column, no 300-point pieces";
  EXPECT_LT(g.model->getGameScore(), before + 300 + 9 * 60 * 3);
  EXPECT_EQ(g.model->getChocolateTime(), 0);
}

TEST(ReplayOutcome, AnEatingAnimalEatsAtTheEndOfTheMove) {
  LevelFixture s = twoRuns();
  s.rows[1][7] = 'E';
  s.guides[{1, 8}] = 0x21;  // a red striped piece beside it, worth eating
  s.targets = {{5, 40}, {18, 1}, {1, 20}};
  ReplayGame g = start(s);
  DataMgr& m = *g.model;
  Chocolate* animal = m.chocolateAtRowColumn(1, 7);
  ASSERT_TRUE(animal && animal->isEatAnimal());
  ASSERT_TRUE(g.replay->play(kBlueRun));
  EXPECT_EQ(g.replay->status(), ReplayStatus::Playing);
  EXPECT_EQ(animal->getRow(), 1);
  EXPECT_EQ(animal->getColumn(), 8) << "it stepped onto its prey's cell";
  EXPECT_EQ(m.getGoal(18)->remaining, 1) << "an eaten striped piece does not go off or count";
  EXPECT_EQ(m.getGoal(1)->remaining, 20);
  const Chocolate* filled = m.chocolateAtRowColumn(1, 7);
  ASSERT_TRUE(filled) << "the animal's old cell was refilled";
  EXPECT_TRUE(filled->canAttack() && filled->isStop());
}

TEST(ReplayOutcome, ABoardThatCanNeverHaveAMoveIsLost) {
  // Two cells: no run of three can ever exist, so the shuffle finds no arrangement with a move.
  LevelFixture s;
  s.rows = std::vector<std::string>(9, "#########");
  s.rows[8] = "###12####";
  s.targets = {{1, 5}};
  ReplayGame g = start(s);
  EXPECT_EQ(g.replay->status(), ReplayStatus::LostMoves);
  const int moves = g.model->getGameValue();
  EXPECT_FALSE(g.replay->play({8, 3, 8, 4}));
  EXPECT_EQ(g.model->getGameValue(), moves);
}

TEST(ReplayOutcome, FruitLeavingAtAnExitCountsAndScores) {
  LevelFixture s = twoRuns();
  s.type = 3;
  s.tiles[{8, 4}] = 0x41;  // an exit under column 4, which the blue run empties
  s.guides[{8, 4}] = 9;
  s.targets = {{9, 1}};
  ReplayGame g = start(s);
  ASSERT_TRUE(g.model->chocolateAtRowColumn(8, 4)->isFruit());
  ASSERT_TRUE(g.replay->play(kBlueRun));
  const Chocolate* left = g.model->chocolateAtRowColumn(8, 4);
  EXPECT_TRUE(left == nullptr || !left->isFruit()) << "the fruit left the board";
  EXPECT_EQ(g.model->getGoal(9)->remaining, 0);
  EXPECT_EQ(g.replay->status(), ReplayStatus::Won);
  EXPECT_GE(g.model->getGameScore(), 1000 + 30) << "the fruit's value and the run";
}

TEST(ReplayOutcome, BetweenMovesTracksShiftAndCloudsSpread) {
  struct Case {
    const char* name;
    bool track;
    bool cloud;
  };
  const Case cases[] = {{"track only", true, false}, {"cloud only", false, true}, {"track and cloud", true, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    LevelFixture s = twoRuns();
    s.targets = {{5, 40}};
    // A loop (7,7) -> (7,8) -> (8,8) -> (8,7) in the corner the blue run does not reach.
    if (k.track) {
      s.tracks[{7, 7}] = 7 * 9 + 8 + 1;
      s.tracks[{7, 8}] = 8 * 9 + 8 + 1;
      s.tracks[{8, 8}] = 8 * 9 + 7 + 1;
      s.tracks[{8, 7}] = 7 * 9 + 7 + 1;
    }
    if (k.cloud) s.clouds[{0, 8}] = 0x10;
    ReplayGame g = start(s);
    DataMgr& m = *g.model;
    const Chocolate* corner[4] = {m.chocolateAtRowColumn(7, 7), m.chocolateAtRowColumn(7, 8),
                                  m.chocolateAtRowColumn(8, 8), m.chocolateAtRowColumn(8, 7)};
    const int clouds = m.getCloudCount();
    ASSERT_TRUE(g.replay->play(kBlueRun));
    if (k.track) {
      EXPECT_EQ(m.chocolateAtRowColumn(7, 8), corner[0]);
      EXPECT_EQ(m.chocolateAtRowColumn(8, 8), corner[1]);
      EXPECT_EQ(m.chocolateAtRowColumn(8, 7), corner[2]);
      EXPECT_EQ(m.chocolateAtRowColumn(7, 7), corner[3]);
    }
    EXPECT_EQ(m.getCloudCount(), clouds + (k.cloud ? 1 : 0)) << "one cloud more per move";
    EXPECT_EQ(m.getLastCloudCount(), m.getCloudCount());
    // A refused move lets nothing act.
    const Chocolate* at78 = m.chocolateAtRowColumn(7, 8);
    EXPECT_FALSE(g.replay->play({0, 0, 0, 2}));
    EXPECT_EQ(m.chocolateAtRowColumn(7, 8), at78);
    EXPECT_EQ(m.getCloudCount(), clouds + (k.cloud ? 1 : 0));
  }
}

TEST(ReplayOutcome, CascadeScoresWithTheNextComboMultiplier) {
  // Two columns and no refill (the only entrance is a cell that never empties). Moving the blue piece at (6,3)
  // right completes blue at rows 4-6 of column 4; the purple from row 3 then falls onto the two purples at the
  // bottom: 3 x 10 for the move's run, then 3 x 20 for the cascade.
  LevelFixture s;
  s.rows = {"####1####", "####3####", "####1####", "####6####", "####5####",
            "####5####", "###52####", "###16####", "###36####"};
  s.tiles[{6, 3}] = 0x11;
  s.targets = {{5, 3}};
  ReplayGame g = start(s);
  ASSERT_TRUE(g.replay->play({6, 3, 6, 4}));
  EXPECT_EQ(g.model->getGameScore(), 30 + 60);
  EXPECT_EQ(g.model->getComboMultiplier(), 1) << "reset when the turn ends";
  EXPECT_EQ(g.replay->status(), ReplayStatus::Won);
  const Chocolate* bottom = g.model->chocolateAtRowColumn(8, 4);
  ASSERT_TRUE(bottom);
  EXPECT_EQ(bottom->getChocolateID(), 1) << "what stood above fell to the bottom";
}

TEST(ReplayOutcome, WonWithALowScoreGetsOneStar) {
  LevelFixture s = twoRuns();
  s.s1 = 100000;
  s.s2 = 200000;
  s.s3 = 300000;
  ReplayGame g = start(s);
  g.replay->playAll({kBlueRun});
  EXPECT_EQ(g.replay->status(), ReplayStatus::Won);
  EXPECT_EQ(g.model->getGameScore(), 100000);
  EXPECT_EQ(g.model->getGameStar(), 1);
}

}  // namespace
