#pragma once
// A replayed game on a drawn level: a fresh model and its replay driver after the level start.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/LevelBoard.h"
#include "managers/Replay.h"

struct ReplayGame {
  std::unique_ptr<DataMgr> model;
  std::unique_ptr<Replay> replay;
};

inline ReplayGame startReplay(const LevelFixture& level, std::int64_t seed) {
  loadSourceTables();
  ReplayGame g{std::make_unique<DataMgr>(), nullptr};
  levelparser parser;
  EXPECT_TRUE(parser.loadJsonText(level.json(), "replay test"));
  g.replay = std::make_unique<Replay>(*g.model);
  EXPECT_TRUE(g.replay->start(parser.getLevelData(), 1, seed));
  return g;
}

// Everything a replay decides, as one text: cells, score, stars, moves left, goals, status.
inline std::string snapshot(DataMgr& m, const Replay& r) {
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
  o << " status " << replayStatusName(r.status()) << " invalid";
  for (int i : r.invalidMoves()) o << ' ' << i;
  return o.str();
}

// Every possible swap of the current board, as moves, in the model's order.
inline std::vector<ReplayMove> possibleMoves(DataMgr& m) {
  std::vector<ReplayMove> out;
  m.detectPossibleSwaps();
  for (const Swap* s : m.getPossibleSwaps())
    out.push_back({s->getChocolateA()->getRow(), s->getChocolateA()->getColumn(), s->getChocolateB()->getRow(),
                   s->getChocolateB()->getColumn()});
  return out;
}
