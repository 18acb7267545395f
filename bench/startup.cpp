// Start-up to the first screen, headless: the start-up routine on a fresh install (every store and the
// stars file made) and for a returning player, and the loading screen's whole visit until it hands over.
// The desktop figure adds what the backend does before and around it: opening the window and the
// renderer, decoding the pictures the loading screen asks for, opening the audio device.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <stdlib.h>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/backend/headless/HeadlessApp.h"
#include "host/DesktopHost.h"
#include "managers/AppDelegate.h"
#include "managers/LayerMgr.h"
#include "utils/Keys.h"

namespace {

std::string makeTempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "sorvelle-bench-XXXXXX").string();
  return std::string(::mkdtemp(tmpl.data())) + "/";
}

struct Run {
  explicit Run(const std::string& writable) {
    AppDelegate::resetShell();
    FileUtils::getInstance()->setWritablePath(writable);
    Director::getInstance()->setFrameSize(1080, 1920);
    MachineInfo machine;
    host = std::make_unique<DesktopHost>(machine);
    host->install();
    app = std::make_unique<AppDelegate>(LaunchOptions{SORVELLE_ASSETS, 1});
  }
  std::unique_ptr<DesktopHost> host;
  std::unique_ptr<AppDelegate> app;
};

void quiet() {
  Log::setThreshold(LogLevel::Error);
  Keys::setFile(std::string(SORVELLE_ASSETS) + "/keys.conf");
}

// Launch until the loading screen is up (what the first frame shows).
void StartupToLoadingScreen(benchmark::State& state, bool returning) {
  quiet();
  const std::string dir = makeTempDir();
  if (returning) Run(dir).app->applicationDidFinishLaunching();  // the files of an earlier run
  for (auto _ : state) {
    state.PauseTiming();
    if (!returning) {
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
    }
    Run run(dir);
    state.ResumeTiming();
    run.app->applicationDidFinishLaunching();
    benchmark::DoNotOptimize(LayerMgr::GetInstance()->getCurrentLayer());
  }
  AppDelegate::resetShell();
  std::filesystem::remove_all(dir);
}

// Launch and every frame of the loading screen until it shows the home state (frames run back to back).
void StartupThroughLoading(benchmark::State& state) {
  quiet();
  const std::string dir = makeTempDir();
  Run(dir).app->applicationDidFinishLaunching();
  long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Run run(dir);
    HeadlessApp headless;
    state.ResumeTiming();
    run.app->applicationDidFinishLaunching();
    while (LayerMgr::GetInstance()->getCurrentState() == 5 && headless.getFrameCount() < 10000) headless.step();
    frames = static_cast<long>(headless.getFrameCount());
  }
  state.counters["frames"] = static_cast<double>(frames);
  AppDelegate::resetShell();
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK_CAPTURE(StartupToLoadingScreen, fresh_install, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartupToLoadingScreen, returning_player, true)->Unit(benchmark::kMillisecond);
BENCHMARK(StartupThroughLoading)->Unit(benchmark::kMillisecond);
