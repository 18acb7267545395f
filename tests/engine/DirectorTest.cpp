// Design resolution policies and the visible rectangle.

#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace {

class DirectorTest : public EngineTest {};

// Each row sets a frame size and a policy over the same 640 by 960 design size, then compares the
// resulting sizes and origin in design units, not frame pixels.
TEST_F(DirectorTest, PoliciesMapTheDesignSizeOntoTheFrame) {
  struct Case {
    const char* label;
    Size frame;
    ResolutionPolicy policy;
    Size win;
    Size visible;
    Vec2 origin;
  };
  // Fixed height scales by 1024 / 960, so the width becomes 768 * 960 / 1024 = 720. Fixed width
  // scales by 1080 / 640 = 1.6875, so the height becomes 1920 / 1.6875 = 1137.78. No border takes
  // the larger of 1.6875 and 2, so only 1080 / 2 = 540 of the 640 units show, and the origin moves
  // in by (640 - 540) / 2 = 50.
  const std::vector<Case> cases = {
      {"tablet, fixed height", {768, 1024}, ResolutionPolicy::FixedHeight, {720, 960}, {720, 960}, {0, 0}},
      {"tall phone, fixed width", {1080, 1920}, ResolutionPolicy::FixedWidth, {640, 1137.7778f}, {640, 1137.7778f}, {0, 0}},
      {"exact ratio, fixed width", {640, 960}, ResolutionPolicy::FixedWidth, {640, 960}, {640, 960}, {0, 0}},
      {"show all keeps design", {1080, 1920}, ResolutionPolicy::ShowAll, {640, 960}, {640, 960}, {0, 0}},
      {"no border crops", {1080, 1920}, ResolutionPolicy::NoBorder, {640, 960}, {540, 960}, {50, 0}},
  };
  for (const auto& c : cases) {
    Director* d = Director::getInstance();
    d->setFrameSize(c.frame.width, c.frame.height);
    d->setDesignResolutionSize(640, 960, c.policy);
    EXPECT_NEAR(d->getWinSize().width, c.win.width, 0.01) << c.label;
    EXPECT_NEAR(d->getWinSize().height, c.win.height, 0.01) << c.label;
    EXPECT_NEAR(d->getVisibleSize().width, c.visible.width, 0.01) << c.label;
    EXPECT_NEAR(d->getVisibleSize().height, c.visible.height, 0.01) << c.label;
    EXPECT_TRUE(d->getVisibleOrigin().fuzzyEquals(c.origin)) << c.label;
    const Rect r = VisibleRect::getVisibleRect();
    EXPECT_TRUE(VisibleRect::rightTop().fuzzyEquals({r.getMaxX(), r.getMaxY()})) << c.label;
    // The centre has to include the origin: in the no-border row it is 50 + 540 / 2 = 320, the
    // middle of the design width, while half the visible width alone would give 270.
    EXPECT_TRUE(VisibleRect::center().fuzzyEquals({c.origin.x + c.visible.width / 2, c.origin.y + c.visible.height / 2}, 0.01f))
        << c.label;
  }
}

TEST_F(DirectorTest, VisibleRectAnchorsAndCentreOfANode) {
  Director* d = Director::getInstance();
  d->setFrameSize(768, 1024);
  // This setup makes the visible area 720 by 960 with its origin at zero, which is where the 360,
  // 480 and 720 in the expected anchors come from.
  d->setDesignResolutionSize(640, 960, ResolutionPolicy::FixedHeight);
  const std::vector<std::pair<Vec2, Vec2>> anchors = {
      {VisibleRect::left(), {0, 480}},        {VisibleRect::right(), {720, 480}},
      {VisibleRect::top(), {360, 960}},       {VisibleRect::bottom(), {360, 0}},
      {VisibleRect::center(), {360, 480}},    {VisibleRect::leftTop(), {0, 960}},
      {VisibleRect::rightTop(), {720, 960}},  {VisibleRect::leftBottom(), {0, 0}},
      {VisibleRect::rightBottom(), {720, 0}},
  };
  for (std::size_t i = 0; i < anchors.size(); ++i) {
    EXPECT_TRUE(anchors[i].first.fuzzyEquals(anchors[i].second)) << "anchor " << i;
  }
  auto n = box(nullptr, "n", {}, {30, 50});
  // The result is half the node's content size, whatever its position; a null node gives the zero
  // point.
  EXPECT_EQ(VisibleRect::centerNode(n.get()), Vec2(15, 25));
  EXPECT_EQ(VisibleRect::centerNode(nullptr), Vec2(0, 0));
}

TEST_F(DirectorTest, FramePointsConvertToDesignPoints) {
  Director* d = Director::getInstance();
  d->setFrameSize(1280, 1920);
  d->setDesignResolutionSize(640, 960, ResolutionPolicy::FixedWidth);
  // Frame points count y downwards from the top and design points count it upwards from the
  // bottom, so the frame's bottom left corner becomes the origin. The scale here is 1280 / 640 =
  // 2.
  EXPECT_TRUE(d->convertToGL({0, 1920}).fuzzyEquals({0, 0}));
  EXPECT_TRUE(d->convertToGL({640, 960}).fuzzyEquals({320, 480}));
  d->setFrameSize(0, 100);  // refused
  // A size with a zero side is dropped whole, so the valid height of 100 is not taken over either.
  EXPECT_EQ(d->getFrameSize(), Size(1280, 1920));
  d->setDesignResolutionSize(640, -1, ResolutionPolicy::ShowAll);  // refused
  EXPECT_EQ(d->getResolutionPolicy(), ResolutionPolicy::FixedWidth);
}

TEST_F(DirectorTest, ViewIsMadeOnceAskedAndGoneAfterReset) {
  Director* d = Director::getInstance();
  EXPECT_FALSE(d->hasView());
  d->createView("My Game");
  EXPECT_TRUE(d->hasView());
  EXPECT_EQ(d->getViewTitle(), "My Game");
  d->setDisplayStats(false);
  EXPECT_FALSE(d->isDisplayStats());
  d->reset();
  EXPECT_FALSE(d->hasView());
}

}  // namespace
