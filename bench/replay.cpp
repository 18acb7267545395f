// A 30-move game of a level with obstacles and creatures, played headless through the level-play screen from
// the first touch to the result popup (the level intro is not timed): what the replay tool, the signature and
// the bots pay per game.
#include <benchmark/benchmark.h>

#ifndef SORVELLE_SOURCE_DIR
#define SORVELLE_SOURCE_DIR SORVELLE_FIXTURES "/../.."
#endif
#include "../tests/support/LevelBoard.h"
#include "engine/Log.h"
#include "layers/HeadlessGame.h"

namespace {

// Plays up to 30 moves, each a possible swap picked by its place in the list, and lets the game run to its
// result. Returns the number of moves played.
int playGame(HeadlessGame& game) {
  int played = 0;
  for (int i = 0; i < 30 && !game.isDecided(); ++i) {
    const std::vector<GameMove> options = game.possibleMoves();
    if (options.empty()) break;
    if (game.play(options[static_cast<std::size_t>(i * 7) % options.size()])) ++played;
  }
  game.settle();
  return played;
}

void runGames(benchmark::State& state, bool jump) {
  Log::setThreshold(LogLevel::Error);
  loadSourceTables();
  levelparser parser;
  parser.loadJsonText(obstacleLevel().json(), "bench level");
  const LevelData level = parser.getLevelData();
  DataMgr model;
  std::int64_t seed = 1;
  int64_t moves = 0;
  for (auto _ : state) {
    state.PauseTiming();
    HeadlessGame::Options options;
    options.jump = jump;
    auto game = std::make_unique<HeadlessGame>(options, &model);
    game->start(level, 1, seed++ % 16);
    state.ResumeTiming();
    moves += playGame(*game);
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(moves);
  state.counters["moves_per_game"] =
      benchmark::Counter(static_cast<double>(moves) / static_cast<double>(state.iterations()));
}

void BM_GameThirtyMoves(benchmark::State& state) { runGames(state, true); }
BENCHMARK(BM_GameThirtyMoves)->Unit(benchmark::kMillisecond);

// The same games stepped frame by frame, without the clock's jumps.
void BM_GameThirtyMovesFrameByFrame(benchmark::State& state) { runGames(state, false); }
BENCHMARK(BM_GameThirtyMovesFrameByFrame)->Unit(benchmark::kMillisecond);

}  // namespace
