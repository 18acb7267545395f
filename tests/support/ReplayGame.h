#pragma once
// A replayed game on a drawn level: a fresh model and its replay driver after the level start.

#include <memory>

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
