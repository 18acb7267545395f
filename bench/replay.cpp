// A 30-move game replayed headless on a level with obstacles and creatures.
#include <benchmark/benchmark.h>

#ifndef SORVELLE_SOURCE_DIR
#define SORVELLE_SOURCE_DIR SORVELLE_FIXTURES "/../.."
#endif
#include "../tests/support/LevelBoard.h"
#include "engine/Log.h"
#include "managers/Replay.h"

namespace {

// Plays one game: the level start, then up to 30 moves, each a possible swap picked by its position in the
// model's list. Returns the number of moves played.
int playGame(DataMgr& model, const LevelData& level, std::int64_t seed) {
  Replay replay(model);
  if (!replay.start(level, 1, seed)) return 0;
  int played = 0;
  for (int i = 0; i < 30 && replay.status() == ReplayStatus::Playing; ++i) {
    model.detectPossibleSwaps();
    const auto& swaps = model.getPossibleSwaps();
    if (swaps.empty()) break;
    const Swap* s = swaps[static_cast<std::size_t>(i * 7) % swaps.size()];
    if (replay.play({s->getChocolateA()->getRow(), s->getChocolateA()->getColumn(), s->getChocolateB()->getRow(),
                     s->getChocolateB()->getColumn()}))
      ++played;
  }
  replay.finish();
  return played;
}

void BM_ReplayThirtyMoves(benchmark::State& state) {
  Log::setThreshold(LogLevel::Error);
  loadSourceTables();
  levelparser parser;
  parser.loadJsonText(obstacleLevel().json(), "bench level");
  const LevelData level = parser.getLevelData();
  DataMgr model;
  std::int64_t seed = 1;
  int64_t moves = 0;
  for (auto _ : state) moves += playGame(model, level, seed++ % 16);
  state.SetItemsProcessed(moves);
  state.counters["moves_per_game"] =
      benchmark::Counter(static_cast<double>(moves) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ReplayThirtyMoves)->Unit(benchmark::kMillisecond);

}  // namespace
