// The headless harness: virtual clock, lookups and the text dump of the tree.

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Action.h"

namespace {

class HeadlessTest : public EngineTest {};

TEST_F(HeadlessTest, ClockAdvancesOnlyByFrames) {
  EXPECT_DOUBLE_EQ(app.getClock().now(), 0);
  app.runSeconds(0.5);
  EXPECT_EQ(app.getFrameCount(), 30u);
  EXPECT_NEAR(app.getClock().now(), 0.5, 1e-9);
  EXPECT_NEAR(Director::getInstance()->getTotalTime(), 0.5, 1e-9);
  Director::getInstance()->setAnimationInterval(1.0 / 30);
  app.runSeconds(1.0);
  EXPECT_EQ(app.getFrameCount(), 60u);
  Director::getInstance()->setAnimationInterval(-1);  // refused
  EXPECT_DOUBLE_EQ(Director::getInstance()->getAnimationInterval(), 1.0 / 30);
}

TEST_F(HeadlessTest, DumpListsTheTreeInDrawOrder) {
  scene->setName("Main");
  auto panel = box(scene.get(), "Panel", {10, 20}, {100, 50}, 2);
  auto back = box(scene.get(), "Back", {0, 0}, {640, 960}, -1);
  back->setVisible(false);
  auto star = box(panel.get(), "", {1.5f, 2}, {8, 8});
  star->setTag(7);
  star->setOpacity(128);
  star->runAction(DelayTime::create(1));
  const std::string expected =
      "Scene name=\"Main\" z=0 pos=(0,0) size=(640,960)\n"
      "  Node name=\"Back\" z=-1 pos=(0,0) size=(640,960) hidden\n"
      "  Node name=\"Panel\" z=2 pos=(10,20) size=(100,50)\n"
      "    Node tag=7 z=0 pos=(1.5,2) size=(8,8) opacity=128 actions=1\n";
  EXPECT_EQ(app.dumpTree(), expected);
  EXPECT_EQ(app.findByTag(7), star.get());
  EXPECT_EQ(app.findByName("Main"), scene.get());
  EXPECT_EQ(app.findByName("Nobody"), nullptr);
  EXPECT_EQ(HeadlessApp::dumpTree(nullptr), "");
}

}  // namespace
