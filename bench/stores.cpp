// Settings store costs: every immediate write re-encrypts and atomically rewrites the whole file, which is why
// multi-key steps use batch mode.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <stdlib.h>

#include "engine/FileUtils.h"
#include "managers/DataMgr.h"
#include "utils/Keys.h"
#include "utils/PlayerDefault.h"
#include "utils/Utils.h"
#include "utils/XmlDefault.h"

namespace {

// A device store in a fresh folder, filled with keys like a player's progress (150 level scores and more).
class StoreSetup {
 public:
  // Points the writable path at a fresh folder before dropping both store singletons, so nothing
  // loaded by an earlier benchmark is carried into this one.
  explicit StoreSetup(int keys) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "sorvelle-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer it is given, hence the mutable tmpl.data().
    dir_ = ::mkdtemp(tmpl.data());
    Keys::setFile(std::string(SORVELLE_FIXTURES) + "/../../assets/keys.conf");
    FileUtils::getInstance()->setWritablePath(dir_);
    XmlDefault::destroyInstance();
    PlayerDefault::destroyInstance();
    model_.routeSettingsToPlayer();
    model_.initPlayerData();
    // The batch lives until the constructor ends, so it closes before any timing starts. With 200
    // keys the loop writes L1 = 100 up to L200 = 20000.
    Utils::Batch batch;
    for (int i = 1; i <= keys; ++i) Utils::setIntegerForKey("L" + std::to_string(i), i * 100);
  }
  // The singletons go before their folder does. The error_code overload keeps a failed removal
  // from throwing out of a destructor.
  ~StoreSetup() {
    XmlDefault::destroyInstance();
    PlayerDefault::destroyInstance();
    Utils::setCurrentPlayerID("");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  DataMgr& model() { return model_; }

 private:
  std::string dir_;
  DataMgr model_;
};

void BM_ImmediateWrite(benchmark::State& state) {
  StoreSetup setup(static_cast<int>(state.range(0)));
  int v = 0;
  // The value changes on every pass, so no write repeats what the key already holds.
  for (auto _ : state) Utils::setIntegerForKey("GC", ++v);
  state.SetLabel(std::to_string(state.range(0)) + " keys");
}
BENCHMARK(BM_ImmediateWrite)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_BatchOfTenWrites(benchmark::State& state) {
  StoreSetup setup(static_cast<int>(state.range(0)));
  int v = 0;
  for (auto _ : state) {
    // One iteration is ten writes and a single flush, so the reported time is for the group of
    // ten.
    Utils::setOpenFlush(false);
    for (int i = 0; i < 10; ++i) Utils::setIntegerForKey("K" + std::to_string(i), ++v);
    Utils::flush(1);
  }
  state.SetLabel(std::to_string(state.range(0)) + " keys");
}
BENCHMARK(BM_BatchOfTenWrites)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_ReadKey(benchmark::State& state) {
  StoreSetup setup(200);
  // L199 exists because the setup wrote 200 keys; the read finds 19900, not the default.
  for (auto _ : state) benchmark::DoNotOptimize(Utils::getIntegerForKey("L199", 0));
}
BENCHMARK(BM_ReadKey);

void BM_MergeAfterUpload(benchmark::State& state) {
  StoreSetup setup(200);
  for (auto _ : state) {
    // Queuing an increment of 1 for each prop id and raising the in-flight flag are untimed
    // preparation; the clock covers uploadGameDataComplete alone.
    state.PauseTiming();
    for (int item = DataMgr::kFirstPropID; item <= DataMgr::kLastPropID; ++item)
      setup.model().addIncrementForID(item, 1);
    setup.model().setUploadInFlight(true);
    state.ResumeTiming();
    setup.model().uploadGameDataComplete();
  }
}
BENCHMARK(BM_MergeAfterUpload)->Unit(benchmark::kMicrosecond);

void BM_OpenStore(benchmark::State& state) {
  StoreSetup setup(200);
  for (auto _ : state) {
    // Without this, getInstance would hand back the store already in memory. The time therefore
    // includes tearing the old one down and one read.
    XmlDefault::destroyInstance();
    benchmark::DoNotOptimize(XmlDefault::getInstance()->getIntegerForKey("L1", 0));
  }
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMicrosecond);

}  // namespace
