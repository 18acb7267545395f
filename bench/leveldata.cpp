// Reading level files and tables: what a level start and the start-up table load cost.
#include <benchmark/benchmark.h>

#include <string>

#include "config/ChocolateCfg.h"
#include "config/TileCfg.h"
#include "engine/FileUtils.h"
#include "managers/DataMgr.h"
#include "utils/Keys.h"
#include "utils/levelparser.h"

namespace {

void useAssets() {
  static const bool done = [] {
    FileUtils::getInstance()->setSearchPaths({SORVELLE_ASSETS, std::string(SORVELLE_ASSETS) + "/config"});
    Keys::setFile(std::string(SORVELLE_ASSETS) + "/keys.conf");
    return true;
  }();
  (void)done;
}

// Decrypt, parse and normalise one packed level (1: a designed tutorial board; 145: a large one, with a belt,
// boxes, chains and clouds).
void BM_LoadLevelFile(benchmark::State& state) {
  useAssets();
  levelparser parser;
  const int level = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(parser.loadJsonForLevel(level));
}
BENCHMARK(BM_LoadLevelFile)->Arg(1)->Arg(145);

void BM_LoadChocolateAndTileTables(benchmark::State& state) {
  useAssets();
  for (auto _ : state) {
    ChocolateCfg chocolates;
    TileCfg tiles;
    benchmark::DoNotOptimize(chocolates.init());
    benchmark::DoNotOptimize(tiles.init());
  }
}
BENCHMARK(BM_LoadChocolateAndTileTables);

}  // namespace
