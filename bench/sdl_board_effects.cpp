// The level-play screen at its heaviest moment: two colour bombs swapped on a full board, every removal, ray and
// hit of the combination drawing from its pool and the floating scores rising. One frame of it stepped and drawn
// with the software renderer at 540 x 810, and stepped alone (headless, no drawing). The frame timed is the one
// with the most effects playing at once; the game is replayed up to it before each timed frame.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#ifndef SORVELLE_SOURCE_DIR
#define SORVELLE_SOURCE_DIR SORVELLE_FIXTURES "/../.."
#endif
#include "../tests/support/LevelBoard.h"
#include "../tests/support/TestAnimations.h"
#include "app/game/Showcase.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/Texture.h"
#include "engine/backend/sdl/SdlApp.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "layers/HeadlessGame.h"
#include "managers/AppDelegate.h"

namespace {

LevelFixture twoColourBombs() {
  LevelFixture s;
  s.rows = std::vector<std::string>(9, ".........");
  s.fillRandom = true;
  s.guides[{4, 3}] = 0x100 | 1;
  s.guides[{4, 4}] = 0x100 | 3;
  s.targets = {{1, 100000}};
  s.moves = 30;
  return s;
}

struct Scene {
  std::unique_ptr<DataMgr> model = std::make_unique<DataMgr>();
  std::unique_ptr<HeadlessGame> game;
  // Started and swapped; `frames` frames stepped after the swap.
  void start(const LevelData& level, int frames) {
    game.reset();
    HeadlessGame::Options options;
    options.jump = false;
    game = std::make_unique<HeadlessGame>(options, model.get());
    game->start(level, 1, 5);
    // The finger only: the frames after it are stepped here, not settled.
    GameLayer* layer = game->layer();
    game->app().swipe(layer->cellToWorld(4, 3), layer->cellToWorld(4, 4));
    if (layer->getSwapResponse() != GameLayer::SwapResponse::Swapped) std::fprintf(stderr, "bench: the swap was refused\n");
    for (int i = 0; i < frames; ++i) game->app().step();
  }
  std::size_t busy() const { return game->layer()->getLiveEffectCount(); }
};

LevelData level() {
  loadSourceTables();
  levelparser parser;
  parser.loadJsonText(twoColourBombs().json(), "bench level");
  return parser.getLevelData();
}

// The frame after the swap with the most effects playing.
int heaviestFrame(Scene& scene, const LevelData& data) {
  scene.start(data, 0);
  int best = 0;
  std::size_t most = 0;
  for (int f = 1; f < 240; ++f) {
    scene.game->app().step();
    if (scene.busy() > most) most = scene.busy(), best = f;
  }
  return best;
}

void heaviestMoment(benchmark::State& state, bool draw) {
  Log::setThreshold(LogLevel::Error);
  AppDelegate::resetShell();
  usePackedAnimations();
  std::unique_ptr<SdlApp> sdl;
  if (draw) {
    sdl = std::make_unique<SdlApp>(SdlOptions::offscreenOf(540, 810));
    sdl->init();
    showcase::setUpView();
  }
  const LevelData data = level();
  Scene scene;
  const int frame = heaviestFrame(scene, data);
  std::size_t effects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene.start(data, frame - 1);
    if (draw) sdl->draw();  // what the previous frame showed is in the renderer's caches, as in play
    state.ResumeTiming();
    scene.game->app().step();
    if (draw) sdl->draw();
    state.PauseTiming();
    effects = scene.busy();
    state.ResumeTiming();
  }
  state.counters["frame_after_swap"] = frame;
  state.counters["effects_requested"] = static_cast<double>(scene.game->layer()->getPlayedEffects().size());
  state.counters["score"] = scene.model->getGameScore();
  state.counters["effects_playing"] = static_cast<double>(effects);
  if (draw) {
    const auto& st = sdl->getRenderer().getStats();
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["quads"] = st.quads;
    state.counters["nodes"] = st.nodes;
  }
  scene.game.reset();
  AppDelegate::resetShell();
  TextureCache::getInstance()->removeAllTextures();
}

void BM_TwoColourBombsFrameDrawn(benchmark::State& state) { heaviestMoment(state, true); }
BENCHMARK(BM_TwoColourBombsFrameDrawn)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_TwoColourBombsFrameStepped(benchmark::State& state) { heaviestMoment(state, false); }
BENCHMARK(BM_TwoColourBombsFrameStepped)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
