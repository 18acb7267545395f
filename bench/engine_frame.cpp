// One frame of 2,000 nodes, each running a sequence of actions.

#include <benchmark/benchmark.h>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/backend/headless/HeadlessApp.h"

namespace {

// Builds one scene of range(0) nodes, each repeating its own sequence, then times single steps of
// a headless app. The director is reset before and after, so no scene carries over from or to
// another benchmark.
void BM_FrameOf2000NodesWithSequences(benchmark::State& state) {
  Director* d = Director::getInstance();
  d->reset();
  auto scene = Scene::create();
  d->runWithScene(scene);
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    auto n = Node::create();
    // Fills rows of 640: node 1999 lands at x 79, y 3.
    n->setPosition(static_cast<float>(i % 640), static_cast<float>(i / 640));
    scene->addChild(n, i % 5);
    // Never-ending so every measured frame does the same work.
    n->runAction(RepeatForever::create(Sequence::create(
        MoveBy::create(0.5, {10, 0}), EaseAction::create(ScaleTo::create(0.25, 1.2f), EaseType::BackOut),
        DelayTime::create(0.1), FadeTo::create(0.2, 128), CallFunc::create([] {}),
        MoveBy::create(0.5, {-10, 0}), ScaleTo::create(0.25, 1.0f), FadeTo::create(0.2, 255))));
  }
  HeadlessApp app;
  // One step goes untimed, which keeps first-frame work out of the measurement.
  app.step();
  for (auto _ : state) app.step();
  // Counts one item per node and frame, so the rate reads as nodes per second.
  state.SetItemsProcessed(state.iterations() * count);
  d->reset();
}

}  // namespace

BENCHMARK(BM_FrameOf2000NodesWithSequences)->Arg(2000)->Unit(benchmark::kMicrosecond);
