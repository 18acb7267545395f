// Node life across callbacks: a node or its parent dropped while one of its callbacks runs.

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Action.h"
#include "engine/EventDispatcher.h"

namespace {

// Checks what happens to timers, actions and touch listeners when the node that carries them is
// removed, moved or changed while events are being delivered. The tests build small trees under
// the fixture's scene, hand ownership to that tree, then step frames or tap and look at counters,
// logs and weak pointers. Removal with cleanup must end the callbacks, while removal without it
// must keep them.
class OwnershipTest : public EngineTest {};

TEST_F(OwnershipTest, ParentDroppedInsideChildCallbacksReleasesTheWholeBranch) {
  enum class Via { Timer, Touch, Action };
  const std::vector<std::pair<const char*, Via>> cases = {
      {"timer", Via::Timer}, {"touch", Via::Touch}, {"action", Via::Action}};
  for (const auto& [label, via] : cases) {
    auto parent = box(scene.get(), "parent", {100, 100}, {50, 50});
    auto child = box(parent.get(), "child", {25, 25}, {50, 50});
    std::weak_ptr<Node> weakParent = parent, weakChild = child;
    // The callback gets a raw pointer because a captured shared pointer would itself keep the
    // parent alive and the expiry checks below could not pass.
    Node* rawParent = parent.get();
    int calls = 0;
    auto dropParent = [&calls, rawParent] {
      ++calls;
      rawParent->removeFromParent(true);
    };
    if (via == Via::Timer) {
      child->schedule([&](float) { dropParent(); }, 0.0f, "drop");
    } else if (via == Via::Touch) {
      auto l = EventListenerTouchOneByOne::create();
      l->onTouchBegan = [&](Touch*, Event*) {
        dropParent();
        return true;
      };
      l->onTouchEnded = [&](Touch*, Event*) { ++calls; };  // the node left the scene: not called
      Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, child.get());
    } else {
      std::vector<ActionPtr> steps;
      steps.push_back(CallFunc::create(dropParent));
      // A step of one second still lies ahead when the first step drops the branch, so the
      // sequence is cut off in the middle.
      steps.push_back(MoveBy::create(1.0f, {10, 0}));
      child->runAction(RepeatForever::create(Sequence::create(std::move(steps))));
    }
    // With both local pointers gone the scene tree alone keeps the branch, so the removal inside
    // the callback releases the last owner.
    parent.reset();
    child.reset();
    if (via == Via::Touch) {
      app.tap({100, 100});
    } else {
      // A zero interval would fire on each of these frames, so a timer that survived the removal
      // would push calls above 1.
      app.runFrames(3);
    }
    EXPECT_EQ(calls, 1) << label;
    EXPECT_TRUE(weakParent.expired()) << label;
    EXPECT_TRUE(weakChild.expired()) << label;
    EXPECT_EQ(Director::getInstance()->getScheduler()->getTimerCount(), 0u) << label;
  }
}

TEST_F(OwnershipTest, NodeMovedToAnotherParentKeepsItsTimersActionsAndListeners) {
  auto first = box(scene.get(), "first", {0, 0}, {10, 10});
  auto second = box(scene.get(), "second", {0, 0}, {10, 10});
  auto moved = box(first.get(), "moved", {100, 100}, {50, 50});
  int ticks = 0, touches = 0;
  moved->schedule([&](float) { ++ticks; }, 0.0f, "tick");
  moved->runAction(MoveBy::create(1.0f, {60, 0}));
  auto l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [&](Touch*, Event*) {
    ++touches;
    return true;
  };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, moved.get());
  // Passing false skips the cleanup that would end the timer, action and listener. The local
  // pointer keeps the node alive while it has no parent.
  moved->removeFromParent(false);
  second->addChild(moved);
  EXPECT_EQ(moved->getParent(), second.get());
  app.runFrames(30);
  // The tap lands far from the node, which is near x 130 by now. The handler does no hit test of
  // its own, so it still counts the touch.
  app.tap({0, 0});
  EXPECT_GE(ticks, 29);
  EXPECT_EQ(touches, 1);
  EXPECT_EQ(moved->getNumberOfRunningActions(), 1u);
  // 60 units a second over 30 frames of 1/60 s is 30 units, so 100 becomes 130. The tolerance of 2
  // is two frames of travel.
  EXPECT_NEAR(moved->getPosition().x, 130.0f, 2.0f);
}

TEST_F(OwnershipTest, ListenersAddedOrRemovedDuringATouchWaitForTheNextOne) {
  auto* dispatcher = Director::getInstance()->getEventDispatcher();
  auto below = box(scene.get(), "below", {100, 100}, {50, 50});
  auto top = box(scene.get(), "top", {100, 100}, {50, 50});
  std::vector<std::string> log;
  auto make = [&](const std::string& name) {
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&log, name](Touch*, Event*) {
      log.push_back(name);
      return false;
    };
    return l;
  };
  auto lower = make("below");
  dispatcher->addEventListenerWithSceneGraphPriority(lower, below.get());
  auto late = make("late");
  auto upper = EventListenerTouchOneByOne::create();
  upper->onTouchBegan = [&](Touch*, Event*) {
    log.push_back("top");
    if (log.size() == 1) {
      dispatcher->removeEventListener(lower);  // not asked any more, this touch included
      dispatcher->addEventListenerWithSceneGraphPriority(late, top.get());  // from the next touch on
    }
    return false;
  };
  // The top box was added after the one below it, so its listener is asked first and can remove
  // the lower one before its turn comes.
  dispatcher->addEventListenerWithSceneGraphPriority(upper, top.get());
  app.tap({100, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"top"}));
  log.clear();
  app.tap({100, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"top", "late"}));
}

}  // namespace
