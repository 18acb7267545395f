// The renderer's walk: draw order, world transforms, cascaded opacity and colour, clipping.

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/ClippingNode.h"
#include "engine/RenderVisitor.h"

namespace {

// Records a walk of the draw tree so that tests can compare it with an expected order. The walk
// calls the visitor for nodes and for the start and end of clips. Node visits go to both lists,
// clip marks only to the event list, so the latter shows nesting while the entries keep a copy of
// each node's draw state.
struct Recorder : NodeVisitor {
  struct Entry {
    std::string name;
    DrawState state;
  };
  std::vector<Entry> entries;
  std::vector<std::string> events;
  void visitNode(Node& n, const DrawState& s) override {
    entries.push_back({n.getName(), s});
    events.push_back(n.getName());
  }
  void beginClip(ClippingNode& c, Node* stencil, const DrawState&) override {
    // The stencil may be null, which is written as an empty name after the comma.
    events.push_back("clip(" + c.getName() + "," + (stencil ? stencil->getName() : "") + ")");
  }
  void endClip(ClippingNode& c) override { events.push_back("/clip(" + c.getName() + ")"); }
  // Gives the first entry of that name or null. The pointer refers into the vector, so it must not
  // be used after another node is recorded.
  const Entry* find(const std::string& name) const {
    for (const auto& e : entries) {
      if (e.name == name) return &e;
    }
    return nullptr;
  }
};

class RenderTest : public EngineTest {};

TEST_F(RenderTest, WalkGivesDrawOrderTransformsAndCascades) {
  auto root = Node::create();
  root->setName("root");
  auto parent = box(root.get(), "parent", {100, 100}, {0, 0});
  parent->setAnchorPoint({0, 0});
  parent->setScale(2);
  parent->setOpacity(128);
  parent->setColor({255, 128, 0});
  auto child = box(parent.get(), "child", {10, 0}, {0, 0}, 1);
  child->setAnchorPoint({0, 0});
  child->setOpacity(128);
  auto under = box(parent.get(), "under", {}, {}, -1);
  auto hidden = box(root.get(), "hidden", {}, {});
  hidden->setVisible(false);
  box(hidden.get(), "hiddenChild", {}, {});

  Recorder r;
  walkDrawTree(*root, r);
  // The child with z order -1 comes before its own parent. The hidden node is skipped together
  // with its child.
  EXPECT_EQ(r.events, (std::vector<std::string>{"root", "under", "parent", "child"}));
  for (std::size_t i = 0; i < r.entries.size(); ++i) EXPECT_EQ(r.entries[i].state.drawIndex, i);
  const auto* c = r.find("child");
  ASSERT_NE(c, nullptr);
  // The point (1,1) moves by the child's (10,0) to (11,1), doubles to (22,2) and moves by the
  // parent's (100,100) to (122,102).
  EXPECT_TRUE(c->state.world.apply({1, 1}).fuzzyEquals({122, 102}));
  // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.
  EXPECT_EQ(c->state.opacity, 64);
  EXPECT_EQ(c->state.color, Color3B(255, 128, 0));
  parent->setCascadeOpacityEnabled(false);
  Recorder r2;
  walkDrawTree(*root, r2);
  // With the cascade off, the child keeps its own 128.
  EXPECT_EQ(r2.find("child")->state.opacity, 128);
}

TEST_F(RenderTest, ClippingWrapsChildrenAndCarriesTheStencil) {
  auto root = Node::create();
  root->setName("root");
  auto stencil = Node::create();
  stencil->setName("stencil");
  auto clip = ClippingNode::create(stencil);
  clip->setName("clip");
  clip->setInverted(true);
  clip->setAlphaThreshold(0.5f);
  root->addChild(clip);
  box(clip.get(), "inside", {}, {});
  box(root.get(), "after", {}, {});
  Recorder r;
  walkDrawTree(*root, r);
  // The clipping node itself is visited inside its clip, and the sibling added later comes after
  // the clip has ended.
  EXPECT_EQ(r.events, (std::vector<std::string>{"root", "clip(clip,stencil)", "clip", "inside", "/clip(clip)", "after"}));
  EXPECT_EQ(r.find("inside")->state.clipDepth, 1);
  EXPECT_EQ(r.find("after")->state.clipDepth, 0);

  // The stencil lives and dies with the clipping node's place in the scene.
  scene->addChild(root);
  EXPECT_TRUE(stencil->isRunning());
  root->removeFromParent();
  EXPECT_FALSE(stencil->isRunning());
}

}  // namespace
