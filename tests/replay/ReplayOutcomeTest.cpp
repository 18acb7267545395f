// Outcomes of moves played through the level-play screen on drawn boards: won with its end bonus, out of moves,
// a bomb, an escape, no arrangement, and what happens between moves.
#include <gtest/gtest.h>

#include "support/GameScene.h"

namespace {

using ReplayOutcome = GameScene;

// The blue run on row 4, and row 7 with purple at columns 4 and 5 and (6,6): moving (6,6) down to (7,6) makes
// another.
LevelFixture twoRuns() {
  LevelFixture s = blueRunBoard(3, 5);
  s.guides[{7, 4}] = 6;
  s.guides[{7, 5}] = 6;
  s.guides[{6, 6}] = 6;
  return s;
}
const GameMove kPurpleRun{6, 6, 7, 6};

PlayedGame start(const LevelFixture& level) { return startGame(level, 1); }

TEST_F(ReplayOutcome, Outcomes) {
  struct Case {
    const char* name;
    LevelFixture level;
    std::vector<GameMove> moves;
    GameStatus status;
  };
  std::vector<Case> cases;
  {
    LevelFixture s = twoRuns();
    s.targets = {{5, 40}};
    cases.push_back({"still playing", s, {kBlueRun}, GameStatus::Playing});
  }
  {
    LevelFixture s = twoRuns();
    s.targets = {{5, 40}};
    s.moves = 1;
    cases.push_back({"out of moves", s, {kBlueRun}, GameStatus::LostMoves});
  }
  {
    LevelFixture s = twoRuns();
    s.targets = {{5, 40}};
    s.guides[{1, 0}] = 0x1002;
    s.bombs[{1, 0}] = 1;
    cases.push_back({"a bomb at 1 reaches 0", s, {kBlueRun}, GameStatus::LostBomb});
  }
  {
    LevelFixture s = twoRuns();
    s.targets = {{5, 40}};
    s.guides[{4, 3}] = 0x1005;  // the bomb is part of the run it is saved by
    s.bombs[{4, 3}] = 1;
    cases.push_back({"a bomb saved by a match in the same move", s, {kBlueRun}, GameStatus::Playing});
  }
  {
    LevelFixture s = twoRuns();
    s.targets = {{5, 40}};
    s.guides[{1, 8}] = 0x803;  // climbs to row 0 (an entrance) in the first move, escapes at the second
    cases.push_back({"an up-animal escapes", s, {kBlueRun, kPurpleRun}, GameStatus::LostAnimal});
  }
  {
    LevelFixture s = twoRuns();
    s.targets = {{5, 40}};
    s.moves = 1;
    s.guides[{1, 0}] = 0x1002;
    s.bombs[{1, 0}] = 1;
    cases.push_back({"a bomb at 0 on the last move is lost by the bomb", s, {kBlueRun}, GameStatus::LostBomb});
  }
  cases.push_back({"won", twoRuns(), {kBlueRun}, GameStatus::Won});
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    PlayedGame g = start(k.level);
    for (std::size_t i = 0; i < k.moves.size(); ++i) EXPECT_TRUE(g->play(k.moves[i])) << "move " << i;
    EXPECT_EQ(g->status(), k.status) << gameStatusName(g->status());
    if (k.status != GameStatus::Playing) {
      EXPECT_FALSE(g->play(kPurpleRun)) << "no move after the end";
    }
  }
}

TEST_F(ReplayOutcome, AnimalClimbsOnTheFirstMove) {
  LevelFixture s = twoRuns();
  s.targets = {{5, 40}};
  s.guides[{1, 8}] = 0x803;
  PlayedGame g = start(s);
  Chocolate* animal = g.m().chocolateAtRowColumn(1, 8);
  ASSERT_TRUE(animal && animal->isUpAnimal());
  ASSERT_TRUE(g->play(kBlueRun));
  EXPECT_EQ(animal->getRow(), 0);
  EXPECT_FALSE(g.m().isAnimalEscaped()) << "it does not escape in the move it arrives";
}

TEST_F(ReplayOutcome, WonLevelRunsItsEndBonus) {
  PlayedGame g = start(twoRuns());
  ASSERT_TRUE(g->play(kBlueRun));
  ASSERT_EQ(g->status(), GameStatus::Won);
  EXPECT_EQ(g.m().getGameValue(), 0) << "every left-over move was turned into a striped piece";
  EXPECT_GE(g.m().getGameScore(), 30 + 4 * 300);
  EXPECT_GE(g.m().getGameStar(), 1) << "a won level has at least one star";
  std::vector<Chocolate*> specials;
  g.m().getSpecialChocolate(specials);
  EXPECT_TRUE(specials.empty()) << "every special went off";
  EXPECT_FALSE(g.m().isEndBonusRunning());
  EXPECT_EQ(g.m().getChocolateTime(), 0);
  const auto& popups = g.layer().getRequestedPopups();
  ASSERT_FALSE(popups.empty());
  EXPECT_EQ(popups.back().first, LayerState::kGameCompletePop);
  EXPECT_EQ(std::count_if(popups.begin(), popups.end(), [](const auto& p) { return p.first == LayerState::kGameCompletePop; }),
            1) << "the level-complete popup is asked for once";
}

TEST_F(ReplayOutcome, WonOnTheLastMoveStillSetsOffTheSpecials) {
  LevelFixture s = twoRuns();
  s.moves = 1;
  s.s1 = 10, s.s2 = 20, s.s3 = 30;
  // A vertical striped piece away from the run (its colour kept, so the board is unchanged otherwise).
  s.guides[{1, 1}] = LevelFixture::fillerColour(1, 1) | 0x40;
  PlayedGame g = start(s);
  ASSERT_TRUE(g->play(kBlueRun));
  ASSERT_EQ(g->status(), GameStatus::Won);
  EXPECT_EQ(g.m().getGameValue(), 0);
  std::vector<Chocolate*> specials;
  g.m().getSpecialChocolate(specials);
  EXPECT_TRUE(specials.empty());
  EXPECT_GE(g.m().getGameScore(), 30 + 9 * 60) << "the stripe cleared its column, no 300-point pieces";
  EXPECT_LT(g.m().getGameScore(), 30 + 300 + 9 * 60 * 3);
  EXPECT_EQ(g.m().getChocolateTime(), 0);
}

TEST_F(ReplayOutcome, AnEatingAnimalEatsAtTheEndOfTheMove) {
  LevelFixture s = twoRuns();
  s.rows[1][7] = 'E';
  s.guides[{1, 8}] = 0x21;  // a red striped piece beside it, worth eating
  s.targets = {{5, 40}, {18, 1}, {1, 20}};
  PlayedGame g = start(s);
  DataMgr& m = g.m();
  Chocolate* animal = m.chocolateAtRowColumn(1, 7);
  ASSERT_TRUE(animal && animal->isEatAnimal());
  ASSERT_TRUE(g->play(kBlueRun));
  EXPECT_EQ(g->status(), GameStatus::Playing);
  EXPECT_EQ(animal->getRow(), 1);
  EXPECT_EQ(animal->getColumn(), 8) << "it stepped onto its prey's cell";
  EXPECT_EQ(m.getGoal(18)->remaining, 1) << "an eaten striped piece does not go off or count";
  EXPECT_EQ(m.getGoal(1)->remaining, 20);
  const Chocolate* filled = m.chocolateAtRowColumn(1, 7);
  ASSERT_TRUE(filled) << "the animal's old cell was refilled";
  EXPECT_TRUE(filled->canAttack() && filled->isStop());
}

TEST_F(ReplayOutcome, ABoardThatCanNeverHaveAMoveIsLost) {
  // Two cells: no run of three can ever exist, so the shuffle finds no arrangement with a move.
  LevelFixture s;
  s.rows = std::vector<std::string>(9, "#########");
  s.rows[8] = "###12####";
  s.targets = {{1, 5}};
  PlayedGame g = start(s);
  EXPECT_EQ(g->status(), GameStatus::LostNoArrangement);
  ASSERT_FALSE(g.layer().getRequestedPopups().empty());
  EXPECT_EQ(g.layer().getRequestedPopups().back(),
            (std::pair<int, DataMap>{LayerState::kGameOverPop, {{DataMapKey::kLayerID, GameLayer::kNoArrangementLayer}}}));
  const int moves = g.m().getGameValue();
  EXPECT_FALSE(g->play({8, 3, 8, 4}));
  EXPECT_EQ(g.m().getGameValue(), moves);
}

TEST_F(ReplayOutcome, FruitLeavingAtAnExitCountsAndScores) {
  LevelFixture s = twoRuns();
  s.type = 3;
  s.tiles[{8, 4}] = 0x41;  // an exit under column 4, which the blue run empties
  s.guides[{8, 4}] = 9;
  s.targets = {{9, 1}};
  PlayedGame g = start(s);
  ASSERT_TRUE(g.m().chocolateAtRowColumn(8, 4)->isFruit());
  ASSERT_TRUE(g->play(kBlueRun));
  const Chocolate* left = g.m().chocolateAtRowColumn(8, 4);
  EXPECT_TRUE(left == nullptr || !left->isFruit()) << "the fruit left the board";
  EXPECT_EQ(g.m().getGoal(9)->remaining, 0);
  EXPECT_EQ(g->status(), GameStatus::Won);
  EXPECT_GE(g.m().getGameScore(), 1000 + 30) << "the fruit's value and the run";
}

TEST_F(ReplayOutcome, BetweenMovesTracksShiftAndCloudsSpread) {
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
    PlayedGame g = start(s);
    DataMgr& m = g.m();
    const Chocolate* corner[4] = {m.chocolateAtRowColumn(7, 7), m.chocolateAtRowColumn(7, 8),
                                  m.chocolateAtRowColumn(8, 8), m.chocolateAtRowColumn(8, 7)};
    const int clouds = m.getCloudCount();
    ASSERT_TRUE(g->play(kBlueRun));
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
    EXPECT_FALSE(g->play({0, 0, 0, 2}));
    EXPECT_EQ(m.chocolateAtRowColumn(7, 8), at78);
    EXPECT_EQ(m.getCloudCount(), clouds + (k.cloud ? 1 : 0));
  }
}

TEST_F(ReplayOutcome, CascadeScoresWithTheNextComboMultiplier) {
  // Two columns and no refill (the only entrance is a cell that never empties). Moving the blue piece at (6,3)
  // right completes blue at rows 4-6 of column 4; the purple from row 3 then falls onto the two purples at the
  // bottom: 3 x 10 for the move's run, then 3 x 20 for the cascade.
  LevelFixture s;
  s.rows = {"####1####", "####3####", "####1####", "####6####", "####5####",
            "####5####", "###52####", "###16####", "###36####"};
  s.tiles[{6, 3}] = 0x11;
  s.targets = {{5, 3}};
  // No left-over move and low stars: the end bonus adds nothing.
  s.moves = 1;
  s.s1 = 10, s.s2 = 20, s.s3 = 30;
  PlayedGame g = start(s);
  ASSERT_TRUE(g->play({6, 3, 6, 4}));
  EXPECT_EQ(g.m().getGameScore(), 30 + 60);
  EXPECT_EQ(g.m().getComboMultiplier(), 1) << "reset when the turn ends";
  EXPECT_EQ(g->status(), GameStatus::Won);
  const Chocolate* bottom = g.m().chocolateAtRowColumn(8, 4);
  ASSERT_TRUE(bottom);
  EXPECT_EQ(bottom->getChocolateID(), 1) << "what stood above fell to the bottom";
}

TEST_F(ReplayOutcome, WonWithALowScoreGetsOneStar) {
  LevelFixture s = twoRuns();
  s.s1 = 100000;
  s.s2 = 200000;
  s.s3 = 300000;
  PlayedGame g = start(s);
  g->playAll({kBlueRun});
  EXPECT_EQ(g->status(), GameStatus::Won);
  EXPECT_EQ(g.m().getGameScore(), 100000);
  EXPECT_EQ(g.m().getGameStar(), 1);
}

}  // namespace
