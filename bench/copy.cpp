// Copying a model for look-ahead: into a model that exists already (the way a bot looks ahead, one scratch model
// per search depth) and as a new model, on the obstacle level at its start and after ten moves.
#include <benchmark/benchmark.h>

#ifndef SORVELLE_SOURCE_DIR
#define SORVELLE_SOURCE_DIR SORVELLE_FIXTURES "/../.."
#endif
#include "../tests/support/LevelBoard.h"
#include "engine/Log.h"
#include "layers/HeadlessGame.h"

namespace {

// The obstacle level started with seed 4, then moves possible swaps picked by their place in the list.
DataMgr& game(int moves) {
  static std::map<int, std::unique_ptr<DataMgr>> games;
  std::unique_ptr<DataMgr>& g = games[moves];
  if (g) return *g;
  Log::setThreshold(LogLevel::Error);
  loadSourceTables();
  levelparser parser;
  parser.loadJsonText(obstacleLevel().json(), "bench level");
  // Played through the level-play screen; the copy is taken of the model it leaves when the board waits.
  DataMgr played;
  HeadlessGame headless(HeadlessGame::Options(), &played);
  headless.start(parser.getLevelData(), 1, 4);
  for (int i = 0; i < moves && !headless.isDecided(); ++i) {
    const std::vector<GameMove> options = headless.possibleMoves();
    if (options.empty()) break;
    headless.play(options[static_cast<std::size_t>(i * 7) % options.size()]);
  }
  g = std::make_unique<DataMgr>(played);
  return *g;
}

void BM_CopyIntoModel(benchmark::State& state) {
  const DataMgr& original = game(static_cast<int>(state.range(0)));
  DataMgr scratch(original);
  for (auto _ : state) {
    scratch = original;
    benchmark::DoNotOptimize(scratch.getGameScore());
  }
}
BENCHMARK(BM_CopyIntoModel)->Arg(0)->Arg(10);

void BM_CopyNewModel(benchmark::State& state) {
  const DataMgr& original = game(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    DataMgr copy(original);
    benchmark::DoNotOptimize(copy.getGameScore());
  }
}
BENCHMARK(BM_CopyNewModel)->Arg(0)->Arg(10);

}  // namespace
