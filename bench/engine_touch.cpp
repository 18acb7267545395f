// One touch (began and ended) dispatched through 500 node listeners.

#include <benchmark/benchmark.h>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"

namespace {

// Builds a scene of rows whose nodes each carry a touch listener, then times a began and ended
// pair sent straight to the dispatcher, with no app or frame step between.
void BM_TouchThrough500Listeners(benchmark::State& state) {
  Director* d = Director::getInstance();
  d->reset();
  auto scene = Scene::create();
  d->runWithScene(scene);
  const int count = static_cast<int>(state.range(0));
  int asked = 0;
  // A board-like tree: 50 rows of 10 nodes, each with a listener that declines (the worst case:
  // every listener is asked).
  for (int r = 0; r < count / 10; ++r) {
    auto row = Node::create();
    scene->addChild(row, r % 3);
    for (int c = 0; c < 10; ++c) {
      auto n = Node::create();
      n->setContentSize({60, 60});
      n->setPosition(static_cast<float>(c * 64), static_cast<float>(r * 16));
      row->addChild(n, c % 2);
      auto l = EventListenerTouchOneByOne::create();
      l->setSwallowTouches(true);
      Node* raw = n.get();
      l->onTouchBegan = [raw, &asked](Touch* t, Event*) {
        ++asked;
        // The width is 60, so the first test is false, hitTest is not evaluated and the touch is
        // declined.
        return raw->getContentSize().width < 0 && raw->hitTest(t->getLocation());
      };
      d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, raw);
    }
  }
  EventDispatcher* ed = d->getEventDispatcher();
  for (auto _ : state) {
    ed->dispatchTouchBegan(0, {320, 480});
    ed->dispatchTouchEnded(0, {320, 480});
  }
  benchmark::DoNotOptimize(asked);
  // Listener calls per touch: 500 when each of the 500 listeners is asked once.
  state.counters["listeners"] = static_cast<double>(asked) / static_cast<double>(state.iterations());
  // The callbacks hold a reference to the local asked, so the reset comes while it still exists.
  d->reset();
}

}  // namespace

BENCHMARK(BM_TouchThrough500Listeners)->Arg(500)->Unit(benchmark::kMicrosecond);
