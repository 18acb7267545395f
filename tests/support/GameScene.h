#pragma once
// Games played headless through the level-play screen on small drawn levels: a fresh engine and shell for every
// test, a model of the test's own, and the headless game that touches moves in.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "layers/HeadlessGame.h"
#include "managers/AppDelegate.h"
#include "support/LevelBoard.h"

struct PlayedGame {
  std::unique_ptr<DataMgr> model;
  std::unique_ptr<HeadlessGame> game;
  HeadlessGame* operator->() const { return game.get(); }
  DataMgr& m() const { return *model; }
  GameLayer& layer() const { return *game->layer(); }
};

// Blue pieces on row 4 at columns 2, 3 and 5 of a board of filler colours that never line up: moving (4,5) to
// (4,4) makes a run of three. The goal: blue pieces.
inline LevelFixture blueRunBoard(int blueGoal = 30, int moves = 20) {
  LevelFixture s;
  s.rows = std::vector<std::string>(9, ".........");
  s.guides[{4, 2}] = 5;
  s.guides[{4, 3}] = 5;
  s.guides[{4, 5}] = 5;
  s.targets = {{5, blueGoal}};
  s.moves = moves;
  return s;
}
inline const GameMove kBlueRun{4, 5, 4, 4};

// Options that keep the trace of the turn's steps.
inline HeadlessGame::Options tracedGame() {
  HeadlessGame::Options options;
  options.trace = true;
  return options;
}

// Starts level (as level number `number`) with seed; the board then waits for the first move.
inline PlayedGame startGame(const LevelFixture& level, std::int64_t seed, HeadlessGame::Options options = {},
                            int number = 1) {
  loadSourceTables();
  PlayedGame g{std::make_unique<DataMgr>(), nullptr};
  g.game = std::make_unique<HeadlessGame>(options, g.model.get());
  levelparser parser;
  EXPECT_TRUE(parser.loadJsonText(level.json(), "game test"));
  EXPECT_TRUE(g.game->start(parser.getLevelData(), number, seed));
  return g;
}

// Each test starts from a fresh engine and shell and leaves none behind.
class GameScene : public ::testing::Test {
 protected:
  void SetUp() override { AppDelegate::resetShell(); }
  void TearDown() override { AppDelegate::resetShell(); }
};

// Everything a game decides, as one text: cells, score, stars, moves left, goals, status, refused moves.
inline std::string snapshot(const DataMgr& m, const std::string& status) {
  std::ostringstream o;
  for (int row = 0; row < 9; ++row) {
    for (int c = 0; c < 9; ++c) {
      const Chocolate* p = m.chocolateAtRowColumn(row, c);
      const CTile* t = m.tileAtRowColumn(row, c);
      if (!t) {
        o << " --";
        continue;
      }
      o << ' ' << std::hex << (p ? p->getChocolateID() : 0) << '/' << (p ? p->getLockID() : 0) << '/'
        << (p ? p->getChainID() : 0) << '/' << (p ? p->getCloudID() : 0) << '/' << t->getIDInfo().getLockID()
        << std::dec;
    }
    o << '\n';
  }
  o << "score " << m.getGameScore() << " stars " << m.getGameStar() << " moves " << m.getGameValue();
  for (const auto& g : m.getGoalList()) o << " goal " << g.id << ':' << g.remaining;
  o << " status " << status;
  return o.str();
}

inline std::string snapshot(const PlayedGame& g) {
  std::string s = snapshot(*g.model, gameStatusName(g->status())) + " invalid";
  for (const auto& r : g->refusals()) s += " " + std::to_string(r.index) + ":" + r.reason;
  return s;
}
