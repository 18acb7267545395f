// The popup base: its panel by pop type, the slide in and out, the lower panel, the close button, the
// backdrop and the analytics event.
#include "support/ShellFixture.h"

#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "managers/SoundNames.h"

namespace {

// Opens popups through the layer manager over a registered level screen and checks their panel,
// movement, sounds and closing. SetUp puts frames of known size into the sprite frame cache before
// any popup is built, so the expected positions can be worked out by hand. Tests open a popup with
// a factory, let time run, and look at the raw pointer they got; those that close it first take a
// shared pointer, because the layer manager lets go of a closed popup.
class BasePopTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    LayerMgr::registerScreen(LayerState::kLevel, [] { return createInitialised<TestScreen>(); });
    launch();
    runUntilLoaded();
    layers()->showLayerByState(LayerState::kLevel);
    // The panel pictures of this test: a 300 x 200 panel frame and a 60 x 60 close button.
    SpriteFrame frame;
    // The four frames share one texture name and start at the same corner; the tests rely on their
    // sizes, not on pixels.
    frame.textureName = "panels.png";
    for (const auto& [name, size] : std::vector<std::pair<std::string, Size>>{
             {BasePop::kPanelFrame, {300, 200}}, {BasePop::kButtonPanelFrame, {280, 120}},
             {BasePop::kCloseFrame, {60, 60}}, {BasePop::kClosePressedFrame, {60, 60}}}) {
      frame.name = name;
      frame.rect = Rect(0, 0, size.width, size.height);
      frame.originalSize = size;
      SpriteFrameCache::getInstance()->addSpriteFrame(frame);
    }
  }

  // Opens a popup of the given kind as state 125 and lets it slide in.
  TestPop* open(std::function<std::shared_ptr<TestPop>()> make, bool slide = true) {
    // The state is registered anew on every call, so one test can open different kinds in turn
    // under the same state.
    LayerMgr::registerPop(LayerState::kPropShopPop, [make] { return make(); });
    layers()->showLayerByState(LayerState::kPropShopPop);
    // Without this wait the caller sees the popup as it stands before its slide.
    if (slide) app.runSeconds(0.5);
    // The cast holds because the factory registered above makes nothing but TestPop. The result
    // does not own the popup.
    return static_cast<TestPop*>(layers()->getPopByState(LayerState::kPropShopPop));
  }

  static std::shared_ptr<TestPop> ofType(int type) { return createInitialised<TestPop>(type); }

  int effectsPlayed(const std::string& name) const {
    const auto played = audio()->getPlayedEffects();
    return static_cast<int>(std::count(played.begin(), played.end(), name));
  }
};

// One row of expectations for a pop type: offset raises the panel above the visible centre, inset
// lowers the close button from the panel's top edge. Rows without a panel have no offset or size
// checked, and rows without a close button have no inset checked.
struct TypeCase {
  int type;
  bool panel;
  int offset;
  bool close;
  float inset;
  Size size;
};

}  // namespace

TEST_F(BasePopTest, EachPopTypeBuildsItsPanelOffsetAndCloseButton) {
  // Pop type 3 shows the plain panel picture at its own size.
  const PictureRef plain = Pictures::resolve(BasePop::kPlainPanelPicture);
  // Row 3 takes its size from this picture, so the test stops here if it is not found.
  ASSERT_TRUE(plain.found()) << BasePop::kPlainPanelPicture << " is packed";
  const TypeCase cases[] = {
      {1, true, 0, true, 0, {300, 200}},  {2, true, 145, true, 5, {300, 200}}, {3, true, 145, true, 5, plain.size},
      {4, true, 0, true, 0, {300, 200}},  {5, true, 0, false, 0, {280, 120}},  {6, true, 0, true, 0, {300, 200}},
      {7, true, 0, true, 0, {300, 200}},  {8, false, 0, false, 0, {}},         {9, true, 0, true, 0, {300, 200}},
      {10, false, 0, false, 0, {}},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE("pop type " + std::to_string(c.type));
    TestPop* pop = open([&] { return ofType(c.type); });
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getPanel() != nullptr, c.panel);
    EXPECT_EQ(pop->getCloseMenu() != nullptr, c.close);
    if (pop->getPanel()) {
      EXPECT_EQ(pop->getOffsetY(), c.offset);
      EXPECT_EQ(pop->getPanel()->getContentSize(), c.size);
      // Slid in to the visible centre, raised by the offset.
      const Vec2 centre = VisibleRect::center();
      EXPECT_NEAR(pop->getPanel()->getPositionX(), centre.x, 0.01);
      // For type 2 the panel rests 145 above the centre; for type 1 exactly on it.
      EXPECT_NEAR(pop->getPanel()->getPositionY(), centre.y + static_cast<float>(c.offset), 0.01);
    }
    if (pop->getCloseMenu()) {
      Node* close = pop->getCloseMenu()->getChildByName("close");
      ASSERT_NE(close, nullptr);
      EXPECT_EQ(close->getAnchorPoint(), Vec2(1, 1));
      // The anchor is the button's top-right corner, so this is where that corner sits: for type
      // 2, (300, 200 - 5) = (300, 195).
      EXPECT_EQ(close->getPosition(), Vec2(c.size.width, c.size.height - c.inset));
      EXPECT_EQ(pop->getCloseMenu()->getLocalZOrder(), 2);
    }
    // The popup node is itself the backdrop, so its opacity and black colour must not cascade onto
    // the panel; the displayed values below would show it if they did.
    EXPECT_EQ(pop->getOpacity(), BasePop::kBackdropOpacity);
    EXPECT_EQ(pop->getColor(), Color3B(0, 0, 0));
    // Only the backdrop is dimmed.
    if (pop->getPanel()) {
      EXPECT_EQ(pop->getPanel()->getDisplayedOpacity(), 255);
      EXPECT_EQ(pop->getPanel()->getDisplayedColor(), Color3B(255, 255, 255));
    }
    // The next round uses the same state, so this popup has to go first.
    layers()->removeLayerByState(LayerState::kPropShopPop);
  }
}

TEST_F(BasePopTest, APopSizeStretchesTheFrameAroundItsMiddle) {
  auto* sized = open([] {
    auto p = ofType(1);
    // A height of 0 keeps the frame's own height: the panel comes out 500 wide and 200 high.
    p->setPopSize(500, 0);
    return p;
  });
  auto* frame = dynamic_cast<Scale9Sprite*>(sized->getPanel());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->getContentSize(), Size(500, 200));
  const Rect insets = frame->getCapInsets();
  // The stretched part begins at half the frame's size, (300 / 2, 200 / 2), and is 2 x 1, so the
  // borders keep their shape.
  EXPECT_EQ(insets.origin, Vec2(150, 100));
  EXPECT_EQ(insets.size, Size(2, 1));
}

TEST_F(BasePopTest, ThePanelSlidesInFromTheLeftAfterItsSoundAndTheLowerPanelRises) {
  std::shared_ptr<Node> lower;
  TestPop* pop = open(
      [&] {
        auto p = ofType(1);
        lower = Node::create();
        lower->setContentSize({640, 180});
        lower->setPosition(0, -180);
        p->addChild(lower);
        p->setLowerPanel(lower);
        return p;
      },
      false);
  ASSERT_NE(pop->getPanel(), nullptr);
  const float centreX = VisibleRect::center().x;
  // The start is one and a half panel widths left of the centre, here 450.
  EXPECT_NEAR(pop->getPanel()->getPositionX(), centreX - 1.5f * 300, 0.01);
  EXPECT_EQ(effectsPlayed(Sound::kDialogSlideIn), 1);
  app.runSeconds(0.6);
  EXPECT_NEAR(pop->getPanel()->getPositionX(), centreX, 0.01);
  EXPECT_NEAR(lower->getPositionY(), 0, 0.01);

  // Closing sends the lower panel down first, then the panel out to the right.
  const NodePtr hold = pop->getSharedPtr();
  // The raw pointer stays usable after closing because hold keeps the popup, and with it the
  // panel, alive.
  Node* panel = pop->getPanel();
  pop->clickCloseCallback(nullptr);
  app.runSeconds(0.1);
  // After 0.1 s the panel has not moved yet: it waits for the lower panel.
  EXPECT_NEAR(panel->getPositionX(), centreX, 0.01);
  app.runSeconds(0.6);
  EXPECT_NEAR(lower->getPositionY(), -180, 0.01);
  EXPECT_NEAR(panel->getPositionX(), centreX + 1.5f * 300, 0.01);
  EXPECT_EQ(pop->closed, 1);
  EXPECT_EQ(pop->getParent(), nullptr);
}

TEST_F(BasePopTest, TheCloseButtonClicksAndSendsThePanelBackToTheLeft) {
  TestPop* pop = open([] { return ofType(2); });
  const NodePtr hold = pop->getSharedPtr();
  Node* panel = pop->getPanel();
  // The button's top-right corner is the panel's, less the inset; tap just inside it.
  const Vec2 corner = panel->convertToWorldSpace({300, 195});
  // The 60 x 60 button hangs down and left from this corner, so a point 10 inside it lies on the
  // button.
  app.tap(corner - Vec2(10, 10));
  EXPECT_EQ(effectsPlayed(Sound::kButtonClick), 1);
  app.runSeconds(0.5);
  // Closed with its button the panel leaves to the left, whereas the direct callback with a null
  // sender above sent it to the right.
  EXPECT_NEAR(panel->getPositionX(), VisibleRect::center().x - 1.5f * 300, 0.01);
  EXPECT_EQ(pop->closed, 1);
  EXPECT_EQ(layers()->getPopByState(LayerState::kPropShopPop), nullptr);
}

TEST_F(BasePopTest, APopupWithItsOwnLayoutSlidesThatIn) {
  NodePtr layout;
  TestPop* pop = open([&] {
    auto p = ofType(1);
    p->setShowMainPop(false);
    layout = Node::create();
    layout->setContentSize({400, 400});
    // 600 is one and a half times the layout's width of 400, the same distance a built panel
    // starts from.
    layout->setPosition(VisibleRect::center().x - 600, 480);
    p->addChild(layout);
    p->setPanel(layout);
    return p;
  });
  EXPECT_EQ(pop->getPanel(), layout.get());
  EXPECT_EQ(pop->getCloseMenu(), nullptr);
  EXPECT_NEAR(layout->getPositionX(), VisibleRect::center().x, 0.01);
}

TEST_F(BasePopTest, APopupWithoutPanelsClosesAtOnce) {
  TestPop* pop = open([] { return ofType(8); });
  const NodePtr hold = pop->getSharedPtr();
  pop->clickCloseCallback(nullptr);
  // There is nothing to slide out, so the close is complete before any frame has run.
  EXPECT_EQ(pop->closed, 1);
  EXPECT_EQ(pop->getParent(), nullptr);
}

TEST_F(BasePopTest, APopupLogsItsAnalyticsEventWhenItOpens) {
  open([] {
    auto p = std::make_shared<TestPop>(1);
    // The event name has to be set before init(), so this popup is built by hand and not through
    // ofType().
    p->setAnalyticsEvent("coin_shop");
    return p->init() ? p : nullptr;
  });
  const auto& lines = Analytics::getInstance()->getLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "event\tcoin_shop\tpopup\t\t0"), 1);
}

TEST_F(BasePopTest, APopupMovedToAnotherParentKeepsOnePanelAndOneTouchListener) {
  TestPop* pop = open([] { return ofType(1); });
  const NodePtr hold = pop->getSharedPtr();
  Node* parent = pop->getParent();
  pop->removeFromParent(false);
  parent->addChild(hold, LayerState::kPropShopPop + 1000);
  // Entering a parent a second time must not build again; a repeat would show as a second child
  // here or a second listener below.
  EXPECT_EQ(pop->getChildrenCount(), 1u);
  EXPECT_EQ(pop->getEventListeners().size(), 1u);
}
