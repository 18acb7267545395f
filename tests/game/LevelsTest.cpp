// Packaged levels played through the level-play screen by a simple player, move after move until the level is
// decided: whatever the board does, each between-moves event happens at most once a move, no turn ends while
// its cascade still blasts, at most one result is asked for, the board always comes to rest, and a board that
// waits for a move has one.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "support/GameScene.h"

namespace {

using Levels = GameScene;

std::string readLevel(int level) {
  std::ifstream in(std::string(SORVELLE_SOURCE_DIR) + "/assets/levels/Level_" + std::to_string(level) + ".json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool isResult(int state) {
  return state == LayerState::kOutMovesPop || state == LayerState::kGameCompletePop ||
         state == LayerState::kNoMoreTime || state == LayerState::kNoMoreGrid || state == LayerState::kGameOverPop;
}

TEST_F(Levels, EachLevelPlaysItsMovesOnceAndComesToOneResult) {
  std::map<GameStatus, int> outcomes;
  // Every third level keeps the sanitizer build quick and still meets every kind of board.
  for (int level = 3; level <= Board::kLevelCount; level += 3) {
    SCOPED_TRACE("level " + std::to_string(level));
    AppDelegate::resetShell();
    loadSourceTables();
    PlayedGame g{std::make_unique<DataMgr>(), nullptr};
    HeadlessGame::Options options = tracedGame();
    options.settleLimit = 300;
    g.game = std::make_unique<HeadlessGame>(options, g.model.get());
    levelparser parser;
    ASSERT_TRUE(parser.loadJsonText(readLevel(level), "packaged level"));
    ASSERT_TRUE(g->start(parser.getLevelData(), level, level));
    for (int i = 0; i < 80 && !g->isDecided(); ++i) {
      const std::vector<GameMove> moves = g->possibleMoves();
      ASSERT_FALSE(moves.empty()) << "the board waits with no move to play, move " << i;
      g->play(moves[static_cast<std::size_t>(i * 7 + level) % moves.size()]);
    }
    g->settle();
    ASSERT_NE(g->status(), GameStatus::Stuck);
    ++outcomes[g->status()];
    // Per move, from its touch to the next: one cloud spread, one track shift, one creatures' turn at most.
    int move = -1, clouds = 0, shifts = 0, creatures = 0;
    const auto check = [&] {
      EXPECT_LE(clouds, 1) << "clouds, move " << move;
      EXPECT_LE(shifts, 1) << "track shifts, move " << move;
      EXPECT_LE(creatures, 1) << "creatures' turns, move " << move;
    };
    for (const std::string& line : g->traceLines()) {
      if (line.find("touch ") != std::string::npos) {
        check();
        clouds = shifts = creatures = 0;
        ++move;
      }
      clouds += line.find("  cloud ") != std::string::npos;
      shifts += line.find("  trackShift") != std::string::npos;
      creatures += line.find("  creatures") != std::string::npos;
    }
    check();
    // Once a turn has ended, only what comes after it blasts: a between-moves event, the shuffle, the end bonus.
    // A blast with none of them started means the turn ended while its cascade still ran.
    bool ended = false;
    for (const std::string& line : g->traceLines()) {
      for (const char* step : {"  touch ", "  trackShift", "  creatures", "  animateRearrangeChocolate",
                               "  animateChocolateTime", "  startChocolateTime"})
        if (line.find(step) != std::string::npos) ended = false;
      if (line.find("  beginNextTurn") != std::string::npos) ended = true;
      EXPECT_FALSE(ended && line.find("  blastItemList") != std::string::npos) << line;
    }
    int results = 0;
    for (const auto& [state, data] : g.layer().getRequestedPopups()) results += isResult(state);
    EXPECT_LE(results, 1);
  }
  // The simple player wins some levels and loses others in each way the levels can be lost.
  EXPECT_GT(outcomes[GameStatus::Won], 0);
  EXPECT_GT(outcomes[GameStatus::LostMoves], 0);
  EXPECT_GT(outcomes[GameStatus::LostBomb], 0);
}

}  // namespace
