// Skeletal effects at the board's busiest moments, with the packed animations and atlases: 30 effects at
// once; two colour bombs swapped (the swirl and orbs, 15 lightnings and hits, 48 removals, 15 new specials);
// and every pool of the fixed table busy at once (as above with 15 rays and 15 bombs besides). Stepped
// headless (the animations posed, nothing drawn) and drawn with the software renderer at 540 x 810. Each
// effect sits over a board cell at its own moment; BENCH_ROT=1 turns them too, BENCH_ONLY=NAME (and
// BENCH_ANIM) times 30 of one kind.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/game/Showcase.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/Skeleton.h"
#include "engine/Texture.h"
#include "engine/backend/sdl/SdlApp.h"
#include "engine/backend/sdl/SdlRenderer.h"

namespace {

struct Effect {
  const char* name;
  const char* animation;
  int count;
  float scale;
};

const std::vector<Effect> kThirty = {{"jibenxiaochu", "jibenxiaochu", 12, 0.90789473f},
                                     {"hengxiangxiaochu", "hengxiangxiaochu", 4, 0.90789473f},
                                     {"baozha", "baozha", 4, 1.f},
                                     {"shengcheng", "shengcheng", 4, 0.90789473f},
                                     {"dianliu", "7", 3, 1.f},
                                     {"jizhong01", "jizhong01", 3, 0.90789473f}};
// Two colour bombs swapped: their swirl and orbs, lightning to and hits on 15 targets, the board's pieces
// removed and new specials made.
const std::vector<Effect> kTwoColourBombs = {{"tiantianquanduixiao", "tiantianquanduixiao", 1, 0.90789473f},
                                             {"tiantianquan_guangqiu", "tiantianquan_guangqiu", 3, 0.90789473f},
                                             {"dianliu", "7", 15, 1.f},
                                             {"jizhong01", "jizhong01", 15, 0.90789473f},
                                             {"jibenxiaochu", "jibenxiaochu", 48, 0.90789473f},
                                             {"shengcheng", "shengcheng", 15, 0.90789473f}};
const std::vector<Effect> kEveryPool = {{"jibenxiaochu", "jibenxiaochu", 48, 0.90789473f},
                                        {"hengxiangxiaochu", "hengxiangxiaochu", 15, 0.90789473f},
                                        {"baozha", "baozha", 15, 1.f},
                                        {"shengcheng", "shengcheng", 15, 0.90789473f},
                                        {"dianliu", "7", 15, 1.f},
                                        {"jizhong01", "jizhong01", 15, 0.90789473f},
                                        {"tiantianquanduixiao", "tiantianquanduixiao", 1, 0.90789473f},
                                        {"tiantianquan_guangqiu", "tiantianquan_guangqiu", 3, 0.90789473f}};

struct Moment {
  explicit Moment(const std::vector<Effect>& effects) {
    Log::setThreshold(LogLevel::Error);
    Director::getInstance()->reset();
    FileUtils::getInstance()->setSearchPaths({SORVELLE_ASSETS});
    Pictures::reset();
    SkeletonAnimation::clearCache();
    app = std::make_unique<SdlApp>(SdlOptions::offscreenOf(540, 810));
    app->init();
    showcase::setUpView();
    scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    int i = 0;
    for (const Effect& e : effects) {
      for (int k = 0; k < e.count; ++k, ++i) {
        auto s = SkeletonAnimation::create(std::string(e.name) + ".json", std::string(e.name) + ".atlas", e.scale);
        if (!s) continue;
        // Over the board's cells, each at its own moment of its animation (looping, so the moment lasts).
        s->setPosition(44 + static_cast<float>(i % 9) * 69, 160 + static_cast<float>((i / 9) % 9) * 76.26316f);
        if (std::getenv("BENCH_ROT")) s->setRotation(static_cast<float>((i * 40) % 360));
        s->setAnimation(0, e.animation, true);
        s->update(s->getAnimationDuration(e.animation) * static_cast<float>((i * 7) % 10) / 10.f);
        scene->addChild(s);
        animations.push_back(s);
      }
    }
    app->stepFrames(2);
  }
  ~Moment() {
    Director::getInstance()->reset();
    TextureCache::getInstance()->removeAllTextures();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    SkeletonAnimation::clearCache();
  }
  std::unique_ptr<SdlApp> app;
  std::shared_ptr<Scene> scene;
  std::vector<std::shared_ptr<SkeletonAnimation>> animations;
};

const std::vector<Effect>& effectsOf(int which) {
  static std::vector<Effect> only;
  if (const char* name = std::getenv("BENCH_ONLY")) {
    only = {{name, std::getenv("BENCH_ANIM") ? std::getenv("BENCH_ANIM") : name, 30, 0.90789473f}};
    return only;
  }
  return which == 0 ? kThirty : which == 1 ? kTwoColourBombs : kEveryPool;
}

void BM_EffectsSteppedHeadless(benchmark::State& state) {
  Moment m(effectsOf(static_cast<int>(state.range(0))));
  for (auto _ : state) Director::getInstance()->mainLoop(1.0 / 60);
  state.counters["animations"] = static_cast<double>(m.animations.size());
}
// 0: 30 effects; 1: two colour bombs swapped; 2: every pool of the fixed table busy at once.
BENCHMARK(BM_EffectsSteppedHeadless)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_EffectsSteppedAndDrawn(benchmark::State& state) {
  Moment m(effectsOf(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    Director::getInstance()->mainLoop(1.0 / 60);
    m.app->draw();
  }
  const auto& st = m.app->getRenderer().getStats();
  state.counters["animations"] = static_cast<double>(m.animations.size());
  state.counters["draw_calls"] = st.drawCalls;
  state.counters["quads"] = st.quads;
}
BENCHMARK(BM_EffectsSteppedAndDrawn)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_CreateFromLoadedFile(benchmark::State& state) {
  Moment m({});
  SkeletonAnimation::create("baozha.json", "baozha.atlas");
  for (auto _ : state) benchmark::DoNotOptimize(SkeletonAnimation::create("baozha.json", "baozha.atlas"));
}
BENCHMARK(BM_CreateFromLoadedFile)->Unit(benchmark::kMicrosecond);

}  // namespace
