// Scene-graph behaviour: draw order, lookups, transforms, cascading and ownership.

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Action.h"

namespace {

class NodeTest : public EngineTest {
 protected:
  std::vector<std::string> drawOrder(Node* root) {
    std::vector<std::string> names;
    // Nodes without a name are left out of the list, so a test sees only the nodes it has named.
    root->visitInDrawOrder([&](Node& n, int) {
      if (!n.getName().empty()) names.push_back(n.getName());
    });
    return names;
  }
};

// Children with a negative z come before their parent and the others after it, sorted by z; equal
// values keep the order in which they were added.
TEST_F(NodeTest, DrawOrderFollowsZThenOrderOfAddition) {
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, int>> children;  // name, z in order of addition
    std::vector<std::string> expected;                 // "P" is the parent
  };
  // In the third row, c at -2 and b at -1 come first, then the parent, then d at 0 and a at 1,
  // although a was added first. In the fourth, b and d share z 1 and a and c share z 2, and each
  // pair keeps its order.
  const std::vector<Case> cases = {
      {"equal z keeps addition order", {{"a", 0}, {"b", 0}, {"c", 0}}, {"P", "a", "b", "c"}},
      {"higher z drawn later", {{"a", 5}, {"b", 1}, {"c", 3}}, {"P", "b", "c", "a"}},
      {"negative z drawn before parent", {{"a", 1}, {"b", -1}, {"c", -2}, {"d", 0}}, {"c", "b", "P", "d", "a"}},
      {"ties stable among mixed", {{"a", 2}, {"b", 1}, {"c", 2}, {"d", 1}}, {"P", "b", "d", "a", "c"}},
  };
  for (const auto& c : cases) {
    auto parent = Node::create();
    parent->setName("P");
    for (const auto& [name, z] : c.children) {
      auto child = Node::create();
      child->setName(name);
      parent->addChild(child, z);
    }
    EXPECT_EQ(drawOrder(parent.get()), c.expected) << c.label;
  }
}

TEST_F(NodeTest, ChangingZReordersAndInvisibleSubtreesAreSkipped) {
  auto parent = Node::create();
  parent->setName("P");
  auto a = box(parent.get(), "a", {}, {});
  auto b = box(parent.get(), "b", {}, {});
  box(b.get(), "b1", {}, {});
  // Raising a after both were added moves it behind b. The child b1 stays with b because z orders
  // siblings only, so a whole subtree is drawn before the next sibling starts.
  a->setLocalZOrder(3);
  EXPECT_EQ(drawOrder(parent.get()), (std::vector<std::string>{"P", "b", "b1", "a"}));
  // Hiding b also drops b1 from the walk, although b1 itself is still marked visible.
  b->setVisible(false);
  EXPECT_EQ(drawOrder(parent.get()), (std::vector<std::string>{"P", "a"}));
}

TEST_F(NodeTest, LookupsByTagAndName) {
  auto root = Node::create();
  auto panel = Node::create();
  panel->setName("Panel");
  root->addChild(panel, 0, 7);
  auto button = Node::create();
  button->setName("Button_Facebook");
  panel->addChild(button, 0, 42);

  EXPECT_EQ(root->getChildByTag(7), panel.get());
  EXPECT_EQ(root->getChildByName("Button_Facebook"), nullptr) << "direct lookup must not descend";
  EXPECT_EQ(root->findChildByName("Button_Facebook"), button.get());
  EXPECT_EQ(root->getChildByName<Node>("Button_Facebook"), nullptr);
  EXPECT_EQ(root->findChildByName<Node>("Button_Facebook"), button.get());
  // The node exists under this name but is not a scene, so the typed lookup gives null instead of
  // a wrongly cast pointer.
  EXPECT_EQ(root->findChildByName<Scene>("Button_Facebook"), nullptr) << "wrong type";
  EXPECT_EQ(root->findChildByTag(42), button.get());
  EXPECT_EQ(root->findChildByName("Missing"), nullptr);
  // The call reports whether something was removed, so repeating it gives false. The button leaves
  // together with the panel that holds it.
  EXPECT_TRUE(root->removeChildByTag(7));
  EXPECT_FALSE(root->removeChildByTag(7));
  EXPECT_EQ(root->findChildByName("Button_Facebook"), nullptr);
}

TEST_F(NodeTest, WorldAndNodeSpaceConversion) {
  struct Case {
    const char* label;
    Vec2 parentPos;
    float parentScale;
    float parentRotation;
    Vec2 childPos;
    Vec2 childAnchor;
    Vec2 local;     // point in child space
    Vec2 expected;  // the same point in world space
  };
  // With the anchor at 0.5 of a 10 by 10 child, its corner lies at 20 - 5 = 15 and 30 - 5 = 25, so
  // local (5, 5) lands on (20, 30). With scale 2, x is 100 + 2 * (10 + 1) = 122 and y is 100 + 2 *
  // 1 = 102. Positive rotation is clockwise, so 90 degrees turn (10, 0) into (0, -10).
  const std::vector<Case> cases = {
      {"translation only", {100, 50}, 1, 0, {20, 30}, {0, 0}, {0, 0}, {120, 80}},
      {"anchor shifts origin", {0, 0}, 1, 0, {20, 30}, {0.5f, 0.5f}, {5, 5}, {20, 30}},
      {"parent scale", {100, 100}, 2, 0, {10, 0}, {0, 0}, {1, 1}, {122, 102}},
      {"parent rotated 90 clockwise", {0, 0}, 1, 90, {10, 0}, {0, 0}, {0, 0}, {0, -10}},
  };
  for (const auto& c : cases) {
    auto parent = Node::create();
    parent->setPosition(c.parentPos);
    parent->setScale(c.parentScale);
    parent->setRotation(c.parentRotation);
    auto child = Node::create();
    // The anchor is a fraction of this size; without a size it would shift nothing and the anchor
    // row would prove nothing.
    child->setContentSize({10, 10});
    child->setAnchorPoint(c.childAnchor);
    child->setPosition(c.childPos);
    parent->addChild(child);
    const Vec2 world = child->convertToWorldSpace(c.local);
    EXPECT_TRUE(world.fuzzyEquals(c.expected)) << c.label << ": " << world.x << "," << world.y;
    // Converting back must undo position, anchor, scale and rotation together and return the
    // starting point.
    EXPECT_TRUE(child->convertToNodeSpace(world).fuzzyEquals(c.local)) << c.label << " (round trip)";
  }
}

TEST_F(NodeTest, HitTestAndBoundingBox) {
  auto n = box(scene.get(), "n", {100, 100}, {40, 20});
  // The node is centred on its position, so at scale 2 it covers 80 by 40 around (100, 100): x
  // from 60 to 140 and y from 80 to 120. That puts (139, 119) just inside and (141, 100) just
  // outside.
  n->setScale(2);
  const Rect bb = n->getBoundingBox();
  EXPECT_FLOAT_EQ(bb.getMinX(), 60);
  EXPECT_FLOAT_EQ(bb.getMaxY(), 120);
  EXPECT_TRUE(n->hitTest({139, 119}));
  EXPECT_FALSE(n->hitTest({141, 100}));
}

TEST_F(NodeTest, OpacityAndColourCascade) {
  auto parent = Node::create();
  auto child = Node::create();
  auto grandchild = Node::create();
  parent->addChild(child);
  child->addChild(grandchild);
  parent->setOpacity(128);
  child->setOpacity(128);
  parent->setColor({255, 0, 128});
  // Opacity multiplies down the chain: 128 * 128 / 255 is about 64, and the grandchild's own full
  // opacity changes nothing.
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
  EXPECT_EQ(grandchild->getDisplayedColor(), Color3B(255, 0, 128));
  // The switch governs what a node passes on to its children, not what it receives: the child
  // still shows 64 from its own parent, while the grandchild falls back to its own 255.
  child->setCascadeOpacityEnabled(false);
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 255) << "a non-cascading parent stops the chain";
  EXPECT_EQ(child->getDisplayedOpacity(), 64);
}

TEST_F(NodeTest, EnterAndExitCallbacksFollowTheRunningScene) {
  std::vector<std::string> log;
  auto a = Node::create();
  auto b = Node::create();
  a->addChild(b);
  a->setOnEnterCallback([&] { log.push_back("enter a"); });
  b->setOnEnterCallback([&] { log.push_back("enter b"); });
  a->setOnExitCallback([&] { log.push_back("exit a"); });
  b->setOnExitCallback([&] { log.push_back("exit b"); });
  auto detached = Node::create();
  // The new parent is not part of the running scene, so attaching to it triggers no callback.
  detached->addChild(a);
  EXPECT_TRUE(log.empty()) << "no enter off the scene";
  // A node that already has a parent cannot be added elsewhere, so it has to be taken out first.
  // As it was not running, this logs no exit.
  a->removeFromParent();
  scene->addChild(a);
  EXPECT_TRUE(a->isRunning() && b->isRunning());
  a->removeFromParent();
  EXPECT_FALSE(b->isRunning());
  // A parent enters before its children and leaves after them, so a child's callbacks run while
  // its parent is still entered.
  EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b", "exit b", "exit a"}));
}

TEST_F(NodeTest, RemovedNodeIsReleasedWhenNothingElseHoldsIt) {
  std::weak_ptr<Node> weakChild;
  std::weak_ptr<Node> weakGrandchild;
  {
    auto child = box(scene.get(), "c", {}, {});
    // The returned handle is dropped at once, so from here on only the child's own list keeps the
    // grandchild alive.
    weakGrandchild = box(child.get(), "g", {}, {});
    weakChild = child;
  }
  ASSERT_FALSE(weakChild.expired()) << "the tree holds it";
  // This second owner shows that removal detaches the node without destroying it: its parent
  // becomes null, but it lives until the handle is released, and the grandchild goes with it.
  NodePtr handle = weakChild.lock();
  scene->removeChildByName("c");
  EXPECT_FALSE(weakChild.expired()) << "a handle still holds it";
  EXPECT_EQ(handle->getParent(), nullptr);
  handle.reset();
  EXPECT_TRUE(weakChild.expired());
  EXPECT_TRUE(weakGrandchild.expired());
}

TEST_F(NodeTest, RemovingANodeInsideItsOwnCallbacksIsSafe) {
  std::weak_ptr<Node> weak;
  int calls = 0;
  {
    auto n = box(scene.get(), "n", {}, {});
    weak = n;
    // Once the block ends, only the tree owns the node, and this callback removes it from there.
    // The node must still outlive the callback, because the next line uses it. Removal with
    // cleanup also stops the sequence, so the second call never adds to the count.
    n->runAction(Sequence::create(CallFuncN::create([&](Node* self) {
                                    ++calls;
                                    self->removeFromParent();
                                    self->setPosition(5, 5);  // still valid for the rest of the callback
                                  }),
                                  CallFunc::create([&] { ++calls; })));
    // The lambda captures a plain pointer, because a shared one would make the timer an owner of
    // the node and could keep it alive.
    n->scheduleOnce([n = n.get()](float) { n->removeFromParent(); }, 0, "never");
  }
  app.runFrames(3);
  EXPECT_EQ(calls, 1) << "the sequence stops once its node is removed with cleanup";
  EXPECT_TRUE(weak.expired());

  // Removal from its own exit callback and from its own timer.
  auto m = box(scene.get(), "m", {}, {});
  std::weak_ptr<Node> weakM = m;
  m->schedule([raw = m.get()](float) { raw->removeFromParent(); }, 0, "self");
  // Dropping the handle leaves the tree as the only owner, so the timer removes the last owning
  // link while its own callback is still running.
  m.reset();
  app.runFrames(2);
  EXPECT_TRUE(weakM.expired());
}

TEST_F(NodeTest, RemovalWithoutCleanupKeepsActionsForLater) {
  auto n = box(scene.get(), "n", {0, 0}, {});
  // The move covers 60 units in one second, which is one unit per frame at 60 frames a second, so
  // 30 frames bring the node to x = 30.
  n->runAction(MoveBy::create(1.0, {60, 0}));
  app.runFrames(30);
  // Without cleanup the action is kept but does not advance while the node is off the scene. The
  // local handle keeps the node alive, and adding it back lets the remaining 30 frames carry it to
  // 60.
  n->removeFromParent(false);
  app.runFrames(30);
  EXPECT_NEAR(n->getPositionX(), 30, 0.01) << "actions hold while off the scene";
  scene->addChild(n);
  app.runFrames(30);
  EXPECT_NEAR(n->getPositionX(), 60, 0.01);

  // The first move has finished by now, so a new one is needed to give the cleanup something to
  // stop.
  n->runAction(MoveBy::create(1.0, {60, 0}));
  n->removeFromParent(true);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << "cleanup stops actions";
}

TEST_F(NodeTest, AddingAnAncestorOrAParentedChildIsRefused) {
  auto a = Node::create();
  auto b = Node::create();
  a->addChild(b);
  // Accepting this would make each node the parent of the other and turn the tree into a loop, so
  // the call leaves both as they were.
  b->addChild(a);
  EXPECT_EQ(a->getParent(), nullptr);
  auto other = Node::create();
  // Adding a child that already has a parent does not move it: b stays under a, and the new parent
  // gets nothing.
  other->addChild(b);
  EXPECT_EQ(b->getParent(), a.get());
  EXPECT_EQ(other->getChildrenCount(), 0u);
}

}  // namespace
