// The settlement after a two-colour-bomb swap (every blast wave and refill until the queue is empty) and a
// play-mode shuffle, both on full 9 x 9 boards.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "config/ChocolateCfg.h"
#include "config/TileCfg.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "managers/DataMgr.h"
#include "utils/Random.h"
#include "utils/levelparser.h"

namespace {

// Seconds handed to advanceBlastTime on each turn of the settlement loop, about 0.067.
constexpr float kWave = 1.0f / 15.0f;

// Both benchmarks share this one model. The lambda runs on the first call only, so the tables and
// the level load once, and the model lives until the program ends. It holds no pieces until
// newBoard deals them.
DataMgr& model() {
  static DataMgr* m = [] {
    Log::setSink([](LogLevel, const std::string&) {});
    FileUtils::getInstance()->setSearchPaths({std::string(SORVELLE_FIXTURES) + "/board/"});
    ChocolateCfg::GetInstance()->init("chocolate.xml");
    TileCfg::GetInstance()->init("tile.xml");
    auto* d = new DataMgr();
    d->init();
    std::string tiles = "[";
    for (int r = 0; r < 9; ++r) tiles += std::string(r ? "," : "") + "[1,1,1,1,1,1,1,1,1]";
    levelparser parser;
    // The outer bracket opened in tiles is closed by this literal, after nine rows joined by
    // commas.
    parser.loadJsonText(R"({"tiles":)" + tiles + R"(],"chocolates":[1,2,3,4,5,6],"value":20})", "bench level");
    d->loadLevel(parser.getLevelData());
    d->resetBlastQueue();
    return d;
  }();
  return *m;
}

// A fresh full board of the level start's piece creation.
void newBoard(DataMgr& m, long seed) {
  // Seeding must come before the deal, so that the board follows from the seed.
  m.seedRandom(seed);
  std::vector<Chocolate*> pieces;
  m.createInitialChocolate(pieces);
}

// A settlement uses up its board, so each iteration deals a new one from the next seed while the
// clock is paused; only the swap and the waves after it are timed.
void BM_TwoColourBombSettlement(benchmark::State& state) {
  DataMgr& m = model();
  BlastReport report;
  long seed = 1;
  int waves = 0;
  for (auto _ : state) {
    state.PauseTiming();
    newBoard(m, seed++);
    Chocolate* a = m.chocolateAtRowColumn(4, 3);
    Chocolate* b = m.chocolateAtRowColumn(4, 4);
    // Only the bomb flag is added to the base ID, so the two pieces keep their own.
    a->setChocolateID(a->getBaseID() | PieceID::kColourBomb);
    b->setChocolateID(b->getBaseID() | PieceID::kColourBomb);
    state.ResumeTiming();
    m.blastSpecialSwap(a, b, report);
    // An empty queue is not the end while timed blasts still wait, so both conditions are needed.
    // Time moves on first, then the queue takes its step.
    while (!m.isBlastListEmpty() || m.hasTimedBlasts()) {
      m.advanceBlastTime(kWave, report);
      m.stepBlastQueue(false, report);
      ++waves;
    }
    benchmark::DoNotOptimize(report.hits.data());
  }
  // kAvgIterations divides the total by the iterations, giving waves per settlement.
  state.counters["waves"] = benchmark::Counter(static_cast<double>(waves), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TwoColourBombSettlement)->Unit(benchmark::kMicrosecond);

void BM_PlayModeShuffle(benchmark::State& state) {
  DataMgr& m = model();
  std::vector<Chocolate*> list;
  long seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    newBoard(m, seed++);
    state.ResumeTiming();
    benchmark::DoNotOptimize(m.shuffle(list, false));
  }
}
BENCHMARK(BM_PlayModeShuffle)->Unit(benchmark::kMicrosecond);

}  // namespace
