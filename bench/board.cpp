// Match detection and the possible-swap list on full 9 x 9 boards.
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

std::string fullLevel() {
  std::string tiles = "[";
  for (int r = 0; r < 9; ++r) tiles += std::string(r ? "," : "") + "[1,1,1,1,1,1,1,1,1]";
  return R"({"tiles":)" + tiles + R"(],"chocolates":[1,2,3,4,5,6],"value":20})";
}

// A model holding a full board made by the level start's piece creation (no run of three).
DataMgr& firstBoard(long seed) {
  static DataMgr* model = [] {
    Log::setSink([](LogLevel, const std::string&) {});
    FileUtils::getInstance()->setSearchPaths({std::string(SORVELLE_FIXTURES) + "/board/"});
    ChocolateCfg::GetInstance()->init("chocolate.xml");
    TileCfg::GetInstance()->init("tile.xml");
    auto* m = new DataMgr();
    m->init();
    levelparser parser;
    parser.loadJsonText(fullLevel(), "bench level");
    m->loadLevel(parser.getLevelData());
    return m;
  }();
  model->seedRandom(seed);
  std::vector<Chocolate*> pieces;
  model->createInitialChocolate(pieces);
  return *model;
}

// Six separate runs of three on a board that has no other run: each run takes the first colour that joins no
// neighbour, so no chain is longer than three and nothing is queued on a piece.
bool addRuns(DataMgr& model) {
  struct Run {
    int r, c, dr, dc;
  };
  const Run runs[] = {{0, 3, 0, 1}, {4, 0, 0, 1}, {8, 5, 0, 1}, {0, 8, 1, 0}, {5, 4, 1, 0}, {1, 6, 1, 0}};
  std::vector<Chain*> chains;
  int placed = 0;
  for (const Run& run : runs) {
    bool ok = false;
    for (int colour = 1; colour <= 6 && !ok; ++colour) {
      std::vector<int> saved;
      for (int k = 0; k < 3; ++k) {
        Chocolate* p = model.chocolateAtRowColumn(run.r + k * run.dr, run.c + k * run.dc);
        saved.push_back(p->getChocolateID());
        p->setChocolateID(colour);
      }
      model.removeMatches(chains, true);
      ok = chains.size() == static_cast<std::size_t>(placed + 1);
      for (const Chain* c : chains) ok = ok && c->size() == 3;
      if (!ok)
        for (int k = 0; k < 3; ++k)
          model.chocolateAtRowColumn(run.r + k * run.dr, run.c + k * run.dc)->setChocolateID(saved[static_cast<std::size_t>(k)]);
    }
    if (!ok) return false;
    ++placed;
  }
  for (Chain* c : chains) model.recycleChain(c);
  return true;
}

void BM_RemoveMatchesNoRun(benchmark::State& state) {
  DataMgr& model = firstBoard(1);
  std::vector<Chain*> chains;
  for (auto _ : state) {
    model.removeMatches(chains, false);
    benchmark::DoNotOptimize(chains.data());
  }
  for (Chain* c : chains) model.recycleChain(c);
}
BENCHMARK(BM_RemoveMatchesNoRun);

void BM_RemoveMatchesWithRuns(benchmark::State& state) {
  DataMgr& model = firstBoard(2);
  if (!addRuns(model)) state.SkipWithError("could not place six separate runs");
  std::vector<Chain*> chains;
  for (auto _ : state) {
    model.removeMatches(chains, false);
    benchmark::DoNotOptimize(chains.data());
  }
  state.counters["chains"] = static_cast<double>(chains.size());
  for (Chain* c : chains) model.recycleChain(c);
}
BENCHMARK(BM_RemoveMatchesWithRuns);

void BM_DetectPossibleSwaps(benchmark::State& state) {
  DataMgr& model = firstBoard(3);
  std::size_t swaps = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(model.detectPossibleSwaps());
    swaps = model.getPossibleSwaps().size();
  }
  state.counters["swaps"] = static_cast<double>(swaps);
}
BENCHMARK(BM_DetectPossibleSwaps);

}  // namespace
