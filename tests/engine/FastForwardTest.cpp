// The headless clock's jump: frames in which nothing but waiting and smooth motion happens pass at once, and
// every call, timer, position and counter comes out exactly as frame-by-frame stepping leaves it.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Action.h"
#include "engine/Easing.h"

namespace {

class FastForwardTest : public EngineTest {
 protected:
  // One scene of moving, waiting and repeating nodes and timers, recording every call with the tick it ran on.
  void build(std::vector<std::string>& log) {
    const std::uint64_t start = Director::getInstance()->getTickStamp();
    auto tick = [start] { return std::to_string(Director::getInstance()->getTickStamp() - start); };
    auto mark = [&log, tick](const std::string& what) { return CallFunc::create([&log, tick, what] { log.push_back(what + "@" + tick()); }); };
    NodePtr a = box(scene.get(), "a", {0, 0}, {10, 10});
    a->runAction(Sequence::create(MoveTo::create(0.7, {300, 40}), DelayTime::create(0.25), mark("a-moved"),
                                  EaseAction::create(ScaleTo::create(0.4, 2.0f), EaseType::BackOut), mark("a-scaled")));
    NodePtr b = box(scene.get(), "b", {5, 5}, {10, 10});
    b->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.3, {6, 0}), MoveBy::create(0.3, {-6, 0}),
                                                        DelayTime::create(1.1), mark("b-round"))));
    NodePtr c = box(scene.get(), "c", {0, 0}, {10, 10});
    c->runAction(Spawn::create(Repeat::create(Sequence::create(RotateBy::create(0.2, 30), mark("c-turn")), 4),
                               FadeTo::create(1.3, 40)));
    scene->scheduleOnce([&log, tick](float) { log.push_back("once@" + tick()); }, 2.5f, "once");
    scene->schedule([&log, tick](float) { log.push_back("every@" + tick()); }, 0.9f, 3, 0.4f, "every");
  }

  std::string stateOf() const {
    std::string out;
    for (const char* name : {"a", "b", "c"}) {
      const Node* n = scene->getChildByName(name);
      char buf[160];
      std::snprintf(buf, sizeof buf, "%s %.9g,%.9g s%.9g r%.9g o%d|", name, static_cast<double>(n->getPositionX()),
                    static_cast<double>(n->getPositionY()), static_cast<double>(n->getScaleX()),
                    static_cast<double>(n->getRotation()), n->getOpacity());
      out += buf;
    }
    char t[64];
    std::snprintf(t, sizeof t, "t%.17g f%llu", Director::getInstance()->getTotalTime(),
                  static_cast<unsigned long long>(Director::getInstance()->getTotalFrames()));
    return out + t;
  }
};

TEST_F(FastForwardTest, JumpsEndExactlyWhereFrameByFrameStepsEnd) {
  constexpr int kFrames = 360;
  std::vector<std::string> stepped;
  build(stepped);
  std::vector<std::string> steppedStates;
  for (int i = 0; i < kFrames; ++i) {
    app.step();
    steppedStates.push_back(stateOf());
  }

  TearDown();
  SetUp();
  std::vector<std::string> jumped;
  build(jumped);
  const std::uint64_t framesBefore = app.getFrameCount();
  long passed = 0;
  int runs = 0;
  while (passed < kFrames) {
    passed += app.advance(kFrames - passed);
    ++runs;
    // After each run frame the whole scene is as frame-by-frame stepping left it at that frame.
    ASSERT_EQ(stateOf(), steppedStates[static_cast<std::size_t>(passed - 1)]) << "frame " << passed;
  }
  EXPECT_EQ(passed, kFrames);
  EXPECT_EQ(jumped, stepped);
  EXPECT_LT(runs, kFrames / 2) << "most frames were jumped";
  EXPECT_EQ(app.getFrameCount() - framesBefore, static_cast<std::uint64_t>(kFrames));
}

TEST_F(FastForwardTest, NoJumpWhileAPerFrameUpdateRunsOrACallIsDue) {
  int updates = 0;
  Director::getInstance()->getScheduler()->scheduleUpdate([&](float) { ++updates; }, this, 0);
  NodePtr n = box(scene.get(), "n", {}, {});
  n->runAction(DelayTime::create(5.0));
  EXPECT_EQ(app.advance(100), 1) << "a per-frame update sees every frame";
  Director::getInstance()->getScheduler()->unscheduleUpdate(this);
  app.step();
  EXPECT_GT(app.advance(100), 50) << "a long wait alone is jumped";
  // A call on the next tick is never jumped over.
  bool called = false;
  n->runAction(Sequence::create(DelayTime::create(0), CallFunc::create([&] { called = true; })));
  EXPECT_EQ(app.advance(100), 1);
  EXPECT_TRUE(called);
  // With nothing at all pending, the jump stops at its limit.
  scene->removeAllChildren();
  EXPECT_EQ(app.advance(40), 40);
}

}  // namespace
