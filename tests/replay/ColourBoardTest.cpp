// The colour bitboard the match and swap queries read follows the board through whole games: every placement,
// fall, refill, hit, shuffle, creature step and copy reaches it.
#include <gtest/gtest.h>

#include <random>

#include "support/GameScene.h"

namespace {

// Plays up to moves moves, each a possible swap drawn with rng, checking the bitboard after the start and after
// every move; returns how many moves were played.
int playChecking(HeadlessGame& g, DataMgr& m, std::mt19937& rng, int moves) {
  EXPECT_TRUE(m.isColourBoardCurrent()) << "after the level start";
  int played = 0;
  for (int move = 0; move < moves && !g.isDecided(); ++move) {
    const std::vector<GameMove> options = g.possibleMoves();
    if (options.empty()) break;
    EXPECT_TRUE(g.play(options[rng() % options.size()]));
    ++played;
    EXPECT_TRUE(m.isColourBoardCurrent()) << "after move " << move;
    if (::testing::Test::HasFailure()) break;
  }
  return played;
}

using ColourBoardTest = GameScene;

TEST_F(ColourBoardTest, FollowsTheBoardThroughGamesWithEveryObstacle) {
  LevelFixture plain;
  plain.rows = std::vector<std::string>(9, ".........");
  plain.fillRandom = true;
  plain.moves = 25;
  plain.targets = {{1, 500}};
  LevelFixture fruit = plain;
  fruit.type = 3;
  fruit.tiles[{8, 3}] = 0x41;
  fruit.guides[{0, 3}] = 9;
  fruit.chocolates = {1, 2, 3, 4, 9};
  const LevelFixture levels[] = {obstacleLevel(), plain, fruit};
  int total = 0;
  for (std::size_t k = 0; k < std::size(levels); ++k) {
    for (int seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(testing::Message() << "level " << k << " seed " << seed);
      PlayedGame g = startGame(levels[k], seed);
      std::mt19937 rng(static_cast<unsigned>(seed));
      total += playChecking(*g.game, g.m(), rng, 25);
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(total, 150) << "the games should last";
}

TEST_F(ColourBoardTest, ACopyKeepsItsOwnBitboard) {
  PlayedGame g = startGame(obstacleLevel(), 7);
  std::mt19937 rng(7);
  playChecking(*g.game, g.m(), rng, 3);
  DataMgr copy(g.m());
  EXPECT_TRUE(copy.isColourBoardCurrent());
  // The copy's pieces tell the copy: a change in it leaves the original's bitboard with its own board.
  copy.detectPossibleSwaps();
  ASSERT_FALSE(copy.getPossibleSwaps().empty());
  Chocolate* moved = copy.getPossibleSwaps().front()->getChocolateA();
  moved->setCloudID(0x10);
  EXPECT_TRUE(copy.isColourBoardCurrent());
  EXPECT_TRUE(g.m().isColourBoardCurrent());
  copy.detectPossibleSwaps();
  for (const Swap* s : copy.getPossibleSwaps()) EXPECT_TRUE(s->getChocolateA() != moved && s->getChocolateB() != moved);
}

}  // namespace
