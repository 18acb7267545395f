// The playtest: 1,000 games of a 30-move level with obstacles and creatures, played by each bot through the
// level-play screen, over every core and on one. What a designer waits for per level of a tuning run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#ifndef SORVELLE_SOURCE_DIR
// Joined to the fixtures path by literal concatenation, so SORVELLE_FIXTURES must itself be a
// string literal.
#define SORVELLE_SOURCE_DIR SORVELLE_FIXTURES "/../.."
#endif
#include "../tests/support/LevelBoard.h"
#include "app/playtest/Playtest.h"
#include "engine/Log.h"

namespace {

constexpr int kGames = 1000;

// Shared body of both bots' benchmarks. Tables and level are prepared before the loop, so the
// timing covers playAll and the short tally of its records.
void runPlaytest(benchmark::State& state, Playtest::Bot bot) {
  Log::setThreshold(LogLevel::Error);
  loadSourceTables();
  levelparser parser;
  parser.loadJsonText(obstacleLevel().json(), "bench level");
  const std::vector<Playtest::Level> levels{Playtest::makeLevel("obstacles", 1, parser.getLevelData())};
  Playtest::Options options;
  options.plays = kGames;
  options.bots = {bot};
  const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf returns -1 when it cannot tell the number of cores; one job is used then.
  options.jobs = state.range(0) == 0 ? static_cast<std::size_t>(cores > 0 ? cores : 1) : 1;
  std::int64_t moves = 0, wins = 0;
  for (auto _ : state) {
    std::vector<Playtest::LevelGames> results;
    std::string error;
    // A failed run ends the benchmark here with its message, before any counter is set.
    if (!Playtest::playAll(levels, options, results, nullptr, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    // Only one level was passed in, so the front entry holds all the games.
    for (const Playtest::GameRecord& g : results.front().games) {
      moves += static_cast<std::int64_t>(g.moves.size());
      wins += Playtest::isWon(g);
    }
    // Moves the seed on by the number of games, so a further iteration would not start from the
    // same one.
    options.seed += kGames;
  }
  state.counters["processes"] = static_cast<double>(options.jobs);
  // kIsRate divides by the elapsed time, which is wall-clock time because of UseRealTime below.
  state.counters["games_per_s"] =
      benchmark::Counter(static_cast<double>(kGames) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["moves_per_game"] =
      static_cast<double>(moves) / (static_cast<double>(kGames) * static_cast<double>(state.iterations()));
  state.counters["win_rate"] = static_cast<double>(wins) / (static_cast<double>(kGames) * static_cast<double>(state.iterations()));
}

// Argument 0: every core; 1: one process.
void BM_PlaytestRandom(benchmark::State& state) { runPlaytest(state, Playtest::Bot::Random); }
// Wall-clock time is what counts here: CPU time of this process would leave out work done in other
// processes.
BENCHMARK(BM_PlaytestRandom)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// Takes the same arguments as the random bot, so the two can be compared line by line.
void BM_PlaytestGreedy(benchmark::State& state) { runPlaytest(state, Playtest::Bot::Greedy); }
BENCHMARK(BM_PlaytestGreedy)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
