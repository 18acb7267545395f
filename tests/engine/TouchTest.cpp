// Touch dispatch order, swallowing, the dispatch switch, node life and the back key.

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/EventDispatcher.h"

namespace {

// Drives finger and key input through the app and checks which listeners heard it and in what
// order. Tests stack boxes at the same point, attach listeners with listen and compare the whole
// log, so an extra or missing call fails as surely as a wrong order. The log keeps growing, so a
// test clears it between gestures.
class TouchTest : public EngineTest {
 protected:
  EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

  // A listener on a node that logs "<name>:<phase>" and claims touches inside the node.
  std::shared_ptr<EventListenerTouchOneByOne> listen(const NodePtr& node, bool claims, bool swallow) {
    auto l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // The callbacks hold a raw pointer because the node owns its listener. A shared pointer here
    // would make a cycle, and neither would ever be freed.
    Node* raw = node.get();
    // The entry is written before the claim is decided, so "began" means the listener was asked,
    // not that it took the touch. "moved" and "ended" appear only after a claim.
    l->onTouchBegan = [this, raw, claims](Touch* t, Event*) {
      log.push_back(raw->getName() + ":began");
      return claims && raw->hitTest(t->getLocation());
    };
    l->onTouchMoved = [this, raw](Touch*, Event*) { log.push_back(raw->getName() + ":moved"); };
    l->onTouchEnded = [this, raw](Touch*, Event*) { log.push_back(raw->getName() + ":ended"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, raw);
    return l;
  }

  std::vector<std::string> log;
};

// No listener claims or swallows here, so one tap asks every node and the log shows the complete
// order. For "z beats order", a is added first but has z 2 against b's 1, so a is on top and is
// asked first.
TEST_F(TouchTest, TopmostNodeIsAskedFirst) {
  struct Case {
    const char* label;
    std::vector<std::tuple<std::string, int, std::string>> nodes;  // name, z, parent ("" = scene)
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"later sibling on top", {{"a", 0, ""}, {"b", 0, ""}}, {"b:began", "a:began"}},
      {"z beats order", {{"a", 2, ""}, {"b", 1, ""}}, {"a:began", "b:began"}},
      {"child above its parent", {{"p", 0, ""}, {"c", 0, "p"}, {"q", 0, ""}}, {"q:began", "c:began", "p:began"}},
      {"negative z child below its parent", {{"p", 0, ""}, {"c", -1, "p"}}, {"p:began", "c:began"}},
  };
  for (const auto& c : cases) {
    auto root = Layer::create();
    scene->addChild(root);
    std::map<std::string, NodePtr> made;
    for (const auto& [name, z, parent] : c.nodes) {
      // A parent has to be listed before its child. Looking up a name not yet made would insert an
      // empty pointer, and box would be handed null.
      Node* into = parent.empty() ? root.get() : made[parent].get();
      made[name] = box(into, name, {100, 100}, {50, 50}, z);
      listen(made[name], false, false);
    }
    log.clear();
    app.tap({100, 100});
    EXPECT_EQ(log, c.expected) << c.label;
    // Takes the case's nodes off the scene, so that their listeners do not answer the next case's
    // tap.
    root->removeFromParent();
  }
}

TEST_F(TouchTest, SwallowedTouchDoesNotReachNodesBelow) {
  auto below = box(scene.get(), "below", {100, 100}, {50, 50});
  auto above = box(scene.get(), "above", {100, 100}, {50, 50});
  listen(below, true, true);
  auto top = listen(above, true, true);
  // One step gives one "moved". The box below would claim if asked, so its absence from the log
  // comes from the swallowing alone.
  app.swipe({100, 100}, {110, 100}, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"above:began", "above:moved", "above:ended"}));

  log.clear();
  // The flag is changed on a listener already registered and counts from the next touch. Both
  // nodes now claim, and each phase runs through both, top first, before the next phase starts.
  top->setSwallowTouches(false);
  app.tap({100, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"above:began", "below:began", "above:ended", "below:ended"}))
      << "both claim, neither is cut off";

  log.clear();
  app.tap({10, 10});  // outside both: asked, nobody claims, no end
  EXPECT_EQ(log, (std::vector<std::string>{"above:began", "below:began"}));
}

TEST_F(TouchTest, DisabledDispatchDeliversNothing) {
  auto n = box(scene.get(), "n", {100, 100}, {50, 50});
  auto l = listen(n, true, true);
  int keys = 0;
  auto k = EventListenerKeyboard::create();
  k->onKeyReleased = [&](KeyCode, Event*) { ++keys; };
  dispatcher()->addEventListenerWithSceneGraphPriority(k, n.get());

  dispatcher()->setEnabled(false);
  // The touch and the key have listeners on the same node, so one switch is shown to silence both
  // kinds of event.
  app.tap({100, 100});
  app.pressBack();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(keys, 0);

  dispatcher()->setEnabled(true);
  app.touchDown({100, 100});
  // The switch goes off between down and up. The listener has claimed the touch but gets no end,
  // so it must not rely on one to tidy up; the dispatcher still forgets the touch, as the count of
  // 0 shows.
  dispatcher()->setEnabled(false);
  app.touchUp({100, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"n:began"})) << "an end while off is dropped";
  dispatcher()->setEnabled(true);
  EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);

  l->setEnabled(false);
  log.clear();
  app.tap({100, 100});
  EXPECT_TRUE(log.empty()) << "a disabled listener hears nothing";
}

TEST_F(TouchTest, AListenerThatHearsWhileOffGetsOnlyTheBeginningsOfTouches) {
  auto below = box(scene.get(), "below", {100, 100}, {50, 50});
  auto plain = box(scene.get(), "plain", {100, 100}, {50, 50});
  auto hearing = box(scene.get(), "hearing", {100, 100}, {50, 50});
  // The three boxes cover the same spot, and hearing, added last, is on top. Only the middle one
  // lacks the flag, and it is also the only one that swallows.
  listen(below, true, false)->setHearsWhileOff(true);
  listen(plain, true, true);
  auto l = listen(hearing, true, false);
  l->setHearsWhileOff(true);

  dispatcher()->setEnabled(false);
  app.touchDown({100, 100});
  app.touchMove({110, 100});
  app.touchUp({110, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"hearing:began", "below:began"}))
      << "the plain listener between them hears nothing and swallows nothing; no move or end follows";
  EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u) << "the touch is not followed";

  log.clear();
  hearing->setVisible(false);
  app.tap({100, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"below:began"})) << "a hidden node's listener hears nothing";

  log.clear();
  hearing->setVisible(true);
  dispatcher()->setEnabled(true);
  // Going down the stack, hearing claims without swallowing, then plain claims and swallows, so
  // below is not asked although its flag is still set.
  app.tap({100, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"hearing:began", "plain:began", "hearing:ended", "plain:ended"}))
      << "with the dispatch on it is an ordinary listener";
}

TEST_F(TouchTest, ListenersFollowTheirNodesVisibilityAndLife) {
  auto parent = box(scene.get(), "parent", {100, 100}, {50, 50});
  auto child = box(parent.get(), "child", {25, 25}, {50, 50});
  listen(child, true, true);
  parent->setVisible(false);
  app.tap({100, 100});
  EXPECT_TRUE(log.empty()) << "hidden ancestor";
  parent->setVisible(true);
  // The local pointers keep both nodes and the listener alive here, so the silence comes from
  // being off the scene, not from destruction.
  parent->removeFromParent();
  app.tap({100, 100});
  EXPECT_TRUE(log.empty()) << "off the scene";

  // Held weakly so that the test does not keep the listener alive itself. It expires only if the
  // dispatcher holds no owning pointer either.
  std::weak_ptr<EventListener> weakListener = child->getEventListeners().front();
  parent.reset();
  child.reset();
  EXPECT_TRUE(weakListener.expired()) << "the listener dies with its node";
}

TEST_F(TouchTest, NodeRemovedInsideItsOwnTouchCallback) {
  std::weak_ptr<Node> weak;
  {
    auto n = box(scene.get(), "n", {100, 100}, {50, 50});
    weak = n;
    auto l = EventListenerTouchOneByOne::create();
    Node* raw = n.get();
    l->onTouchBegan = [raw, this](Touch*, Event*) {
      raw->removeFromParent();
      log.push_back(raw->getName() + " removed");  // still alive for the rest of the call
      // Claiming the touch matters: without a claim no end would be due anyway, and the missing
      // "ended" would prove nothing.
      return true;
    };
    l->onTouchEnded = [this](Touch*, Event*) { log.push_back("ended"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, raw);
  }
  app.tap({100, 100});
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(log, (std::vector<std::string>{"n removed"})) << "no end for a node that left the scene";
}

TEST_F(TouchTest, NodeBelowDestroyedByATopListenerIsNotAsked) {
  std::weak_ptr<Node> weakBelow;
  {
    auto below = box(scene.get(), "below", {100, 100}, {50, 50});
    listen(below, true, true);
    weakBelow = below;
  }
  auto top = box(scene.get(), "top", {100, 100}, {50, 50});
  auto l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [this](Touch*, Event*) {
    scene->removeChildByName("below");  // the last holder lets go mid-dispatch
    log.push_back("top:began");
    // Neither claims nor swallows, so below would be next in line. Its silence can only come from
    // having been destroyed after the touch began.
    return false;
  };
  dispatcher()->addEventListenerWithSceneGraphPriority(l, top.get());
  app.tap({100, 100});
  EXPECT_TRUE(weakBelow.expired());
  EXPECT_EQ(log, (std::vector<std::string>{"top:began"}));
}

TEST_F(TouchTest, FixedPrioritiesSurroundTheSceneGraph) {
  auto n = box(scene.get(), "node", {100, 100}, {50, 50});
  listen(n, false, false);
  // Registers a listener that logs its priority and lets the touch pass, so that one tap reaches
  // the entire chain. The dispatcher keeps these listeners alive itself, which is why most callers
  // drop the returned pointer.
  auto fixed = [&](int priority) {
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this, priority](Touch*, Event*) {
      log.push_back("fixed" + std::to_string(priority));
      return false;
    };
    dispatcher()->addEventListenerWithFixedPriority(l, priority);
    return l;
  };
  // The priorities are registered out of order, so the expected log can only come from sorting:
  // negative ones before the scene graph, positive ones after it. Zero is refused.
  auto late = fixed(10);
  fixed(-5);
  fixed(1);
  fixed(-50);
  auto refused = EventListenerTouchOneByOne::create();
  dispatcher()->addEventListenerWithFixedPriority(refused, 0);
  EXPECT_FALSE(refused->isRegistered());
  app.tap({100, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"fixed-50", "fixed-5", "node:began", "fixed1", "fixed10"}));
  dispatcher()->removeEventListener(late);
  log.clear();
  app.tap({100, 100});
  EXPECT_EQ(log.back(), "fixed1");
}

TEST_F(TouchTest, BackKeyIsASeparateEventThatCanStopPropagation) {
  auto under = box(scene.get(), "under", {}, {});
  auto over = box(scene.get(), "over", {}, {});
  std::vector<std::string> keys;
  auto keyListener = [&](const NodePtr& n, bool stop) {
    auto k = EventListenerKeyboard::create();
    // The name and the stop flag are copied because the parameters are gone by the time a key
    // arrives; only keys is shared by reference.
    k->onKeyReleased = [&keys, name = n->getName(), stop](KeyCode code, Event* e) {
      keys.push_back(name + (code == KeyCode::Back ? ":back" : ":other"));
      if (stop) e->stopPropagation();
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(k, n.get());
  };
  keyListener(under, false);
  keyListener(over, false);
  // This touch listener would log if the back key were sent out as a touch, which gives the empty
  // log its meaning.
  listen(over, true, true);
  app.pressBack();
  EXPECT_EQ(keys, (std::vector<std::string>{"over:back", "under:back"}));
  EXPECT_TRUE(log.empty()) << "the back key is no touch";
  keys.clear();
  // Added last, so it is on top and hears the key first. Stopping there keeps it from over and
  // under, which both heard the previous press.
  auto stopper = box(scene.get(), "stopper", {}, {});
  keyListener(stopper, true);
  app.pressBack();
  EXPECT_EQ(keys, (std::vector<std::string>{"stopper:back"}));
}

}  // namespace
