// Timers, per-frame updates, the frame loop switch and scene replacement.

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Action.h"

namespace {

// Steps the app frame by frame and checks on which frame timers, updates, actions and scene
// changes take effect. Callbacks note the frame number or a name, and the tests compare those
// notes with the frames expected at 1/60 s a step. Timers are identified by a target address
// together with a key, so local ints serve as owners. Work requested inside a callback, or a scene
// replacement, waits for a later step.
class SchedulerTest : public EngineTest {
 protected:
  // The count is unsigned. As an int it can be subtracted and negated, which the tests below use
  // to mark calls.
  int frame() const { return static_cast<int>(app.getFrameCount()); }
  Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
};

TEST_F(SchedulerTest, NextTickTimerNeverRunsInsideTheCurrentCall) {
  std::vector<std::string> log;
  int key = 0;
  scheduler()->scheduleOnce(
      [&](float) {
        log.push_back("outer@" + std::to_string(frame()));
        scheduler()->scheduleOnce([&](float) { log.push_back("inner@" + std::to_string(frame())); }, &key, "inner", 0);
        scheduler()->performOnNextTick([&] { log.push_back("tick@" + std::to_string(frame())); });
        log.push_back("outer done");
      },
      &key, "outer", 0);
  EXPECT_TRUE(log.empty()) << "scheduling runs nothing";
  app.step();
  // Even with a delay of 0 the inner timer and the next-tick call stay out of the running tick, so
  // "outer done" follows directly.
  EXPECT_EQ(log, (std::vector<std::string>{"outer@1", "outer done"}));
  app.step();
  EXPECT_EQ(log, (std::vector<std::string>{"outer@1", "outer done", "inner@2", "tick@2"}));
}

TEST_F(SchedulerTest, OneShotAndRepeatingTimersFireOnTheirFrames) {
  struct Case {
    const char* label;
    double interval;
    unsigned repeat;
    double delay;
    std::vector<int> expected;  // frames of the calls within 40 frames
  };
  // The expected frames follow from 60 steps a second: 0.5 s is frame 30, and 0.04 s is 2.4
  // frames, so it fires on frame 3. A repeat count of 2 means three calls. With a delay of -1 the
  // first call comes after one interval (4, 8, 12), while a delay of 0.05 s puts it on frame 3,
  // followed by steps of 6 frames (9, 15).
  const std::vector<Case> cases = {
      {"once after 0.5s", 0, 0, 0.5, {30}},
      {"once after 0", 0, 0, 0, {1}},
      {"once after 0.04s: the first tick at or after it", 0, 0, 0.04, {3}},
      {"every 1/15s, 2 repeats", 1.0 / 15, 2, -1, {4, 8, 12}},
      {"delay then every 0.1s", 0.1, 2, 0.05, {3, 9, 15}},
      {"every tick forever", 0, Scheduler::kRepeatForever, 0, {}},
  };
  for (const auto& c : cases) {
    std::vector<int> frames;
    int owner = 0;
    // The app's frame count runs on from case to case, so each case measures from its own start.
    const int start = frame();
    scheduler()->schedule([&](float) { frames.push_back(frame() - start); }, &owner, "t", c.interval, c.repeat,
                          c.delay);
    app.runFrames(40);
    // The callback refers to locals of this loop pass, so an endless timer must be gone before
    // they are destroyed.
    scheduler()->unscheduleAllForTarget(&owner);
    if (c.repeat == Scheduler::kRepeatForever) {
      EXPECT_EQ(frames.size(), 40u) << c.label;
    } else {
      EXPECT_EQ(frames, c.expected) << c.label;
    }
  }
}

TEST_F(SchedulerTest, TimersCanUnscheduleAndReplaceThemselves) {
  int owner = 0;
  int calls = 0;
  scheduler()->schedule(
      [&](float) {
        if (++calls == 3) scheduler()->unschedule("t", &owner);
      },
      &owner, "t", 0, Scheduler::kRepeatForever, 0);
  app.runFrames(10);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(scheduler()->isScheduled("t", &owner));

  std::vector<int> frames;
  scheduler()->schedule(
      [&](float) {
        frames.push_back(frame());
        // The replacement uses the key and target of the timer that is running. It must survive
        // the end of that one-shot call.
        scheduler()->scheduleOnce([&](float) { frames.push_back(-frame()); }, &owner, "r", 0.05);
      },
      &owner, "r", 0, 0, 0);
  app.runFrames(10);
  // Ten frames were spent above, so the first call is on frame 11. The replacement waits 0.05 s,
  // or 3 frames, and marks frame 14 with a minus sign.
  EXPECT_EQ(frames, (std::vector<int>{11, -14}));
}

TEST_F(SchedulerTest, NodeTimersWaitWhileTheNodeIsInactiveAndDieWithIt) {
  auto n = box(nullptr, "n", {}, {});
  int calls = 0;
  n->scheduleOnce([&](float) { ++calls; }, 0.1f, "once");
  app.runFrames(20);
  EXPECT_EQ(calls, 0) << "off the scene";
  scene->addChild(n);
  // The timer needs 0.1 s, or 6 frames. Five pass here, the paused ones do not count, and the
  // single frame after resuming completes it.
  app.runFrames(5);
  n->pause();
  app.runFrames(20);
  EXPECT_EQ(calls, 0) << "paused";
  n->resume();
  app.runFrames(1);
  EXPECT_EQ(calls, 1);

  int ticks = 0;
  n->schedule([&](float) { ++ticks; }, 0, "tick");
  app.runFrames(3);
  n->removeFromParent();  // cleanup unschedules
  n.reset();
  app.runFrames(3);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(scheduler()->getTimerCount(), 0u);
}

TEST_F(SchedulerTest, PerFrameUpdatesRunInPriorityOrder) {
  std::vector<std::string> log;
  int a = 0, b = 0, c = 0;
  scheduler()->scheduleUpdate([&](float) { log.push_back("b"); }, &b, 5);
  scheduler()->scheduleUpdate([&](float) { log.push_back("a"); }, &a, -1);
  scheduler()->scheduleUpdate([&](float) { log.push_back("c"); }, &c, 5);
  app.step();
  // Lower priorities run first, and equal ones (b and c, both 5) in the order they were added.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  scheduler()->pauseTarget(&a);
  scheduler()->unscheduleUpdate(&c);
  log.clear();
  app.step();
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

TEST_F(SchedulerTest, StoppedFrameLoopHoldsTime) {
  auto n = box(scene.get(), "n", {0, 0}, {});
  n->runAction(MoveBy::create(1.0, {60, 0}));
  app.runFrames(30);
  Director::getInstance()->stopAnimation();
  EXPECT_FALSE(app.step());
  app.runFrames(100);
  // Half of the one-second move is done. The 100 frames asked for while stopped add no time, so
  // the remaining 30 frames end exactly at 60 without a jump.
  EXPECT_NEAR(n->getPositionX(), 30, 0.01);
  Director::getInstance()->startAnimation();
  app.runFrames(30);
  EXPECT_NEAR(n->getPositionX(), 60, 0.01);
  EXPECT_DOUBLE_EQ(Director::getInstance()->getAnimationInterval(), 1.0 / 60);
}

TEST_F(SchedulerTest, ReplacedSceneExitsOnTheNextTick) {
  std::vector<std::string> log;
  scene->setOnExitCallback([&] { log.push_back("old exit"); });
  auto next = Scene::create();
  next->setOnEnterCallback([&] { log.push_back("new enter"); });
  Director::getInstance()->replaceScene(next);
  EXPECT_EQ(Director::getInstance()->getRunningScene(), scene.get());
  EXPECT_TRUE(log.empty());
  app.step();
  EXPECT_EQ(Director::getInstance()->getRunningScene(), next.get());
  // The old scene leaves before the new one enters, both within the same step.
  EXPECT_EQ(log, (std::vector<std::string>{"old exit", "new enter"}));
}

TEST_F(SchedulerTest, RunUntilIdleStopsWhenNothingIsPending) {
  auto n = box(scene.get(), "n", {}, {});
  n->runAction(Sequence::create(DelayTime::create(0.5), CallFunc::create([&] {
    n->scheduleOnce([](float) {}, 0.25f, "later");
  })));
  n->schedule([](float) {}, 0.1f, "repeating");  // does not keep the app busy
  EXPECT_FALSE(app.isIdle());
  EXPECT_TRUE(app.runUntilIdle());
  // The delay takes 30 frames and the one-shot timer it starts takes another 15, which makes 45.
  EXPECT_EQ(app.getFrameCount(), 45u);
  n->runAction(RepeatForever::create(DelayTime::create(1)));
  // An endless action is always pending, so the limit of 100 frames ends the run and the result is
  // false.
  EXPECT_FALSE(app.runUntilIdle(100));
}

TEST_F(SchedulerTest, PausedTargetHoldsTimersScheduledWhilePausedAndUpdatesReplaceThemselves) {
  int owner = 0, fired = 0, updates = 0;
  // The target is paused before it owns any timer, so the paused state has to be remembered for
  // timers added later.
  scheduler()->pauseTarget(&owner);
  scheduler()->scheduleOnce([&](float) { ++fired; }, &owner, "once", 0.0);
  app.runFrames(5);
  EXPECT_EQ(fired, 0);
  scheduler()->resumeTarget(&owner);
  app.runFrames(2);
  EXPECT_EQ(fired, 1);

  // An update that drops and re-adds itself runs once per tick, never twice in one.
  std::function<void(float)> self = [&](float) {
    ++updates;
    scheduler()->unscheduleUpdate(&owner);
    scheduler()->scheduleUpdate(self, &owner, 0);
  };
  scheduler()->scheduleUpdate(self, &owner, 0);
  app.runFrames(4);
  EXPECT_EQ(updates, 4);
}

}  // namespace
