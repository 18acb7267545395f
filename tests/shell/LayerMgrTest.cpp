// Screens and popups by state id: who is built when, where they sit and in which order they are drawn,
// the close-all notification, the back key and the back-layer list.
#include "support/ShellFixture.h"

#include "engine/EventDispatcher.h"
#include "engine/Sprite.h"
#include "managers/HostMessages.h"
#include "managers/Notifications.h"
#include "managers/ProxyManager.h"

namespace {

// The shell's background without the level map: what each test counts and draws are its screens and popups.
class TitleOnlyBackground : public BackgroundLayer {
 public:
  // Only kLevel is rewritten: the base class is told kGame instead, and other ids pass through
  // unchanged. The tests below that count nodes or list tags rely on this, for example the
  // expected draw order, which holds nothing from the background.
  void setState(int state) override { BackgroundLayer::setState(state == LayerState::kLevel ? LayerState::kGame : state); }
};

// Each factory registered here counts its calls, which is how a test tells a popup or screen that
// was kept from one that was built again. A test starts with kLevel already shown, so screensBuilt
// is 1 before its first line runs.
class LayerMgrTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The background is made once and then kept, so its factory has to be in place before
    // launch(). Registered later, it could come too late to be used.
    LayerMgr::registerBackground([] { return std::make_shared<TitleOnlyBackground>(); });
    LayerMgr::registerScreen(LayerState::kLevel, [this] {
      // Counted before the build, so an attempt that fails counts as well.
      ++screensBuilt;
      return createInitialised<TestScreen>();
    });
    for (int id : {LayerState::kLoginPop, LayerState::kMenuPop, LayerState::kPropPop, LayerState::kPropShopPop,
                   LayerState::kOneTO1Pop, LayerState::kTipMsgPop, LayerState::kBuyWaitPop}) {
      // The id is captured by value because the factory runs long after this loop variable is
      // gone. Capturing this ties the factory to the lifetime of the fixture, whose counters it
      // writes to.
      LayerMgr::registerPop(id, [this, id] {
        ++popsBuilt[id];
        return createInitialised<TestPop>();
      });
    }
    launch();
    runUntilLoaded();
    layers()->showLayerByState(LayerState::kLevel);
  }

  // Null when kLevel is not the shown state, so a test can use it both to reach the screen and to
  // check that there is one.
  TestScreen* screen() const { return dynamic_cast<TestScreen*>(layers()->getLayerByState(LayerState::kLevel)); }

  // Tags of the nodes tagged with a state id, in the order they are drawn.
  static std::vector<int> drawOrder() {
    std::vector<int> tags;
    // The walk starts at the root scene, so it meets popups attached to the root as well as those
    // attached to the screen. Nodes without a positive tag are skipped.
    LayerMgr::GetInstance()->getRootScene()->visitInDrawOrder([&](Node& n, int) {
      if (n.getTag() > 0) tags.push_back(n.getTag());
    });
    return tags;
  }

  // Counts open popups that listen for the close-all, at most one for each popup, because
  // hasObserver() answers yes or no. A popup registered twice would not show here; tests for that
  // use getObserverCount(). kPropPop and kBuyWaitPop are not looked at.
  int closePopObservers() const {
    int n = 0;
    for (int id : {LayerState::kLoginPop, LayerState::kMenuPop, LayerState::kPropShopPop, LayerState::kOneTO1Pop,
                   LayerState::kTipMsgPop})
      if (BasePop* p = layers()->getPopByState(id))
        n += NotificationCenter::getInstance()->hasObserver(p, Notification::kClosePop) ? 1 : 0;
    return n;
  }

  int screensBuilt = 0;
  std::map<int, int> popsBuilt;
};

}  // namespace

TEST_F(LayerMgrTest, ShowingTheShownScreenAgainRebuildsNothing) {
  TestScreen* first = screen();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getTag(), LayerState::kLevel);
  EXPECT_EQ(first->getLocalZOrder(), LayerState::kScreenOrder);
  EXPECT_EQ(layers()->getBackground()->getLocalZOrder(), LayerState::kBackgroundOrder);
  // The repeated show brings a map on purpose. The map has to be dropped with the request, and the
  // screen's own map staying empty proves that the first screen was not updated behind the same
  // pointer.
  layers()->showLayerByState(LayerState::kLevel, DataMap{{"LAYER_ID", 8}});
  EXPECT_EQ(screen(), first);
  EXPECT_EQ(screensBuilt, 1);
  EXPECT_TRUE(first->getDataMap().empty());
  // Asking for a state other than the shown one gives null, not whatever screen happens to be up.
  EXPECT_EQ(layers()->getLayerByState(LayerState::kGame), nullptr);
}

TEST_F(LayerMgrTest, ARemovedScreenIsBuiltAgainWhenShownAgain) {
  // A removed screen is not kept for reuse. The second show therefore goes through the factory
  // again: one build in SetUp and one here make the 2 expected below.
  layers()->removeLayerByState(LayerState::kLevel);
  EXPECT_EQ(layers()->getCurrentLayer(), nullptr);
  layers()->showLayerByState(LayerState::kLevel);
  EXPECT_NE(screen(), nullptr);
  EXPECT_EQ(screensBuilt, 2);
}

TEST_F(LayerMgrTest, ScreensWithoutAClassOrThatFailLeaveNoScreen) {
  // A null factory is a valid registration. The state still changes and the background still
  // follows it; only the screen is absent.
  LayerMgr::registerScreen(LayerState::kGame, nullptr);
  layers()->showLayerByState(LayerState::kGame);  // no class
  EXPECT_EQ(layers()->getCurrentState(), LayerState::kGame);
  EXPECT_EQ(layers()->getCurrentLayer(), nullptr);
  EXPECT_EQ(layers()->getBackground()->getState(), LayerState::kGame);

  struct FailingScreen : BaseLayer {
    bool init() override { return false; }
  };
  LayerMgr::registerScreen(LayerState::kMain, [] { return createInitialised<FailingScreen>(); });
  layers()->showLayerByState(LayerState::kMain);
  EXPECT_EQ(layers()->getCurrentLayer(), nullptr);
  // Two shows ended without a screen, yet one warning is expected: a null factory is taken as
  // intended, while a factory that yields nothing is reported.
  EXPECT_EQ(countWarnings("could not be built"), 1);
  // The background is made once and kept.
  EXPECT_EQ(layers()->getRootScene()->getChildrenCount(), 1u);
}

TEST_F(LayerMgrTest, APopupShownTwiceOpensOnceAndKeepsItsMaps) {
  layers()->showLayerByState(LayerState::kPropShopPop, DataMap{{"PROP_ID", 1001}});
  BasePop* pop = layers()->getPopByState(LayerState::kPropShopPop);
  ASSERT_NE(pop, nullptr);
  // The second request differs in both maps, so any merge or overwrite would show: PROP_ID has to
  // stay 1001, not 1005, and the code map has to stay empty.
  layers()->showLayerByState(LayerState::kPropShopPop, DataMap{{"PROP_ID", 1005}}, CodeMap{{"POP_ID", {{1, 2}}}});
  EXPECT_EQ(layers()->getPopByState(LayerState::kPropShopPop), pop);
  EXPECT_EQ(popsBuilt[LayerState::kPropShopPop], 1);
  EXPECT_EQ(pop->getDataMap(), (DataMap{{"PROP_ID", 1001}}));
  EXPECT_TRUE(pop->getCodeMap().empty());
  EXPECT_EQ(pop->getParent(), screen());
  // A popup belonging to a screen is its child, with its state id plus 1000 as local order. Higher
  // ids therefore cover lower ones, whichever was opened first.
  EXPECT_EQ(pop->getLocalZOrder(), LayerState::kPropShopPop + 1000);
  EXPECT_EQ(closePopObservers(), 1);
}

TEST_F(LayerMgrTest, PopupsAreDrawnByStateIdAndTheMessageBoxAboveThemAll) {
  // The opening order is deliberately not the drawing order, so the list expected below cannot
  // come from the order of the calls.
  layers()->showLayerByState(LayerState::kOneTO1Pop);
  layers()->showLayerByState(LayerState::kTipMsgPop, CodeMap{{"POP_ID", {{19, 19}}}});
  layers()->showLayerByState(LayerState::kPropShopPop);
  layers()->showLayerByState(LayerState::kMenuPop);
  EXPECT_EQ(drawOrder(), (std::vector<int>{LayerState::kLevel, LayerState::kMenuPop, LayerState::kPropShopPop,
                                           LayerState::kOneTO1Pop, LayerState::kTipMsgPop}));
  EXPECT_EQ(layers()->getPopByState(LayerState::kTipMsgPop)->getCodeMap(), (CodeMap{{"POP_ID", {{19, 19}}}}));

  // A touch anywhere is taken by the topmost popup: nothing below reacts.
  int belowTouches = 0;
  auto listener = EventListenerTouchOneByOne::create();
  // The listener counts the touch and also claims it, since the incremented count is above zero.
  // It is bound to the screen's place in the scene graph, so popups drawn above the screen get the
  // touch first.
  listener->onTouchBegan = [&](Touch*, Event*) { return ++belowTouches > 0; };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, screen());
  app.tap({320, 480});
  EXPECT_EQ(belowTouches, 0);
  layers()->removeLayerByState(LayerState::kTipMsgPop);
  layers()->removeLayerByState(LayerState::kOneTO1Pop);
  layers()->removeLayerByState(LayerState::kPropShopPop);
  layers()->removeLayerByState(LayerState::kMenuPop);
  // With all four popups gone the same tap gets through. This shows that the listener worked all
  // along and that the zero above was the popups' doing.
  app.tap({320, 480});
  EXPECT_EQ(belowTouches, 1);
}

TEST_F(LayerMgrTest, RootPopupsNeedNoScreenSurviveScreenChangesAndTheLoginPopupTakesNoMaps) {
  layers()->showLayerByState(LayerState::kMenuPop);
  layers()->showLayerByState(LayerState::kLoginPop, DataMap{{"POP_ID", 3}}, CodeMap{{"POP_ID", {{3, 3}}}});
  layers()->showLayerByState(LayerState::kTipMsgPop, DataMap{{"POP_ID", 21}});
  // Removing the screen takes kMenuPop along, because that popup is its child. The login popup and
  // the message box hang on the root scene and stay open.
  layers()->removeLayerByState(LayerState::kLevel);
  EXPECT_EQ(layers()->getPopByState(LayerState::kMenuPop), nullptr);
  BasePop* login = layers()->getPopByState(LayerState::kLoginPop);
  ASSERT_NE(login, nullptr);
  // The login popup was shown with both maps filled and must have dropped them, while the message
  // box opened in the same way keeps its POP_ID of 21.
  EXPECT_TRUE(login->getDataMap().empty());
  EXPECT_TRUE(login->getCodeMap().empty());
  EXPECT_EQ(login->getLocalZOrder(), LayerState::kRootPopOrder);
  ASSERT_NE(layers()->getPopByState(LayerState::kTipMsgPop), nullptr);
  EXPECT_EQ(layers()->getPopByState(LayerState::kTipMsgPop)->getDataValue("POP_ID", 0), 21);

  // With no screen, screen popups are not shown; removing what is not there does nothing.
  layers()->showLayerByState(LayerState::kMenuPop);
  // The count is still 1 from the first show, so the popup was not even built, rather than built
  // and thrown away.
  EXPECT_EQ(popsBuilt[LayerState::kMenuPop], 1);
  layers()->removeLayerByState(LayerState::kPropShopPop);
  layers()->showLayerByState(LayerState::kLevel);
  EXPECT_NE(layers()->getPopByState(LayerState::kLoginPop), nullptr);
}

TEST_F(LayerMgrTest, IdsThatNameNothingShowNothing) {
  // An id that is neither a screen's nor a popup's must leave the shown screen alone, which the
  // checks after the loop confirm. Compare id 3 below, which does replace it.
  for (int id : {111, 120, 126, 139, 99999}) {
    layers()->showLayerByState(id);
    EXPECT_EQ(layers()->getPopByState(id), nullptr) << id;
  }
  ASSERT_NE(screen(), nullptr);
  EXPECT_EQ(screen()->getChildrenCount(), 0u);
  EXPECT_FALSE(layers()->hasPopInMainLayer());
  // A screen id without a screen replaces the shown one with nothing.
  layers()->showLayerByState(3);
  EXPECT_EQ(layers()->getCurrentState(), 3);
  EXPECT_EQ(layers()->getCurrentLayer(), nullptr);
}

TEST_F(LayerMgrTest, TheBoosterPopupTellsTheLevelScreenWhenShownAndRemoved) {
  std::vector<std::string> posts;
  int target = 0;
  // The observer is identified by an address alone, so a local int is enough. It has to be removed
  // before the test returns, because the callback writes to the local posts.
  NotificationCenter::getInstance()->addObserver(&target, Notification::kShowProp,
                                                 [&](const std::string& p) { posts.push_back(p); });
  layers()->showLayerByState(LayerState::kPropPop);
  layers()->removeLayerByState(LayerState::kPropPop);
  // "1" is posted on showing and "0" on removal, once each and in that order.
  EXPECT_EQ(posts, (std::vector<std::string>{"1", "0"}));
  EXPECT_EQ(layers()->getPopByState(LayerState::kPropPop), nullptr);
  NotificationCenter::getInstance()->removeAllObservers(&target);
}

TEST_F(LayerMgrTest, OneCloseAllClosesEveryOpenPopupEachWithItsSlideOut) {
  for (int id : {LayerState::kMenuPop, LayerState::kPropShopPop, LayerState::kTipMsgPop}) layers()->showLayerByState(id);
  // The resting position is read after the slide-in has ended. Read earlier, startX would be a
  // point on the way and the distance checked at the end would be wrong.
  app.runSeconds(0.5);  // the panels have slid in
  std::vector<NodePtr> pops;
  std::vector<float> startX;
  for (int id : {LayerState::kMenuPop, LayerState::kPropShopPop, LayerState::kTipMsgPop}) {
    BasePop* p = layers()->getPopByState(id);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->getPanel(), nullptr);
    // These references keep the popups alive after they leave the scene, so that their counters
    // and panel positions can still be read.
    pops.push_back(p->getSharedPtr());
    startX.push_back(p->getPanel()->getPositionX());
  }
  EXPECT_EQ(closePopObservers(), 3);
  NotificationCenter::getInstance()->postNotification(Notification::kClosePop);
  // A second close-all while they slide out changes nothing.
  app.runSeconds(0.1);
  // A popup that is already closing has to ignore the notification. Otherwise its slide-out could
  // start over or its closed count reach 2.
  NotificationCenter::getInstance()->postNotification(Notification::kClosePop);
  for (const NodePtr& p : pops) {
    auto* pop = static_cast<TestPop*>(p.get());
    EXPECT_TRUE(pop->isClosing());
    EXPECT_EQ(pop->closed, 0);
    EXPECT_NE(pop->getParent(), nullptr);
  }
  // Together with the 0.1 seconds above, this makes half a second since the first close-all,
  // enough for the slide-out.
  app.runSeconds(0.4);
  for (std::size_t i = 0; i < pops.size(); ++i) {
    auto* pop = static_cast<TestPop*>(pops[i].get());
    EXPECT_EQ(pop->closed, 1);
    EXPECT_EQ(pop->getParent(), nullptr);
    // Out to the right, by one and a half panel widths.
    const Node* panel = pop->getChildren().front().get();
    // The distance is measured from the resting position: a panel 400 wide that rested at x 320
    // has to end at 920.
    EXPECT_NEAR(panel->getPositionX() - startX[i], 1.5f * panel->getContentSize().width, 0.5);
  }
  EXPECT_FALSE(layers()->hasPopInMainLayer());
  // The held references go first, so the observer count is taken when this test no longer keeps
  // any popup alive.
  pops.clear();
  EXPECT_EQ(NotificationCenter::getInstance()->getObserverCount(), 0u);
}

TEST_F(LayerMgrTest, ReopenedPopupsDoNotDoubleTheirObservers) {
  for (int round = 0; round < 3; ++round) {
    layers()->showLayerByState(LayerState::kPropShopPop);
    layers()->showLayerByState(LayerState::kPropShopPop);
    // This counts every observer in the notification centre, so a second registration by the same
    // popup would give 2.
    EXPECT_EQ(NotificationCenter::getInstance()->getObserverCount(), 1u);
    NotificationCenter::getInstance()->postNotification(Notification::kClosePop);
    app.runSeconds(0.5);
    EXPECT_EQ(layers()->getPopByState(LayerState::kPropShopPop), nullptr);
    EXPECT_EQ(NotificationCenter::getInstance()->getObserverCount(), 0u);
  }
  // Leaving a screen takes its popups and their observers along (to a screen with no class, which has none).
  LayerMgr::registerScreen(LayerState::kGame, nullptr);
  layers()->showLayerByState(LayerState::kMenuPop);
  layers()->showLayerByState(LayerState::kOneTO1Pop);
  // Both popups are still open here. They are not closed one by one but go with the screen that
  // owns them, and no observer may be left pointing at them.
  layers()->showLayerByState(LayerState::kGame);
  EXPECT_EQ(NotificationCenter::getInstance()->getObserverCount(), 0u);
}

TEST_F(LayerMgrTest, TheBackKeyReachesTheScreenOnlyWhenNoPopupIsOpen) {
  struct Case {
    int pop;  // 0: none
    int presses;
  };
  // The rows mix popups on the screen with popups on the root scene, since each kind has to hold
  // the key back. The row without a popup comes last and shows that the key works again
  // afterwards.
  for (const Case c : {Case{LayerState::kMenuPop, 0}, Case{LayerState::kBuyWaitPop, 0}, Case{LayerState::kTipMsgPop, 0},
                       Case{LayerState::kLoginPop, 0}, Case{0, 1}}) {
    // The screen lives through all rows and its count adds up, so each row compares with the value
    // at its own start.
    const int before = screen()->backPresses;
    if (c.pop) layers()->showLayerByState(c.pop);
    EXPECT_EQ(layers()->hasPopInMainLayer(), c.pop != 0);
    app.pressBack();
    // The host forwards the key as a message, answered on a later frame.
    EXPECT_EQ(screen()->backPresses, before);
    app.step();
    EXPECT_EQ(screen()->backPresses - before, c.presses) << "popup " << c.pop;
    if (c.pop) layers()->removeLayerByState(c.pop);
  }
  // Without a screen the key does nothing.
  layers()->removeLayerByState(LayerState::kLevel);
  // Sent straight to the manager, without the host's delay. There is nothing to compare: the test
  // passes if the call copes with having no screen.
  ProxyManager::GetInstance()->sendMessageToNative(ToNative::kBackKey, 0, "");
}

TEST_F(LayerMgrTest, TheBackLayerListKeepsDistinctIdsMostRecentLast) {
  EXPECT_EQ(layers()->removeBackLayerState(), 0);
  layers()->addBackLayerState(6);
  layers()->addBackLayerState(7);
  // Adding an id that is already listed moves it to the end: 6, 7, 6 leaves 7, 6. Removal then
  // takes from the end, so 6 comes out before 7.
  layers()->addBackLayerState(6);
  EXPECT_EQ(layers()->getBackLayerStates(), (std::vector<int>{7, 6}));
  EXPECT_EQ(layers()->removeBackLayerState(), 6);
  EXPECT_EQ(layers()->removeBackLayerState(), 7);
  // An empty list answers 0, so 0 cannot be used as an id in it.
  EXPECT_EQ(layers()->removeBackLayerState(), 0);
}

TEST_F(LayerMgrTest, TheBackgroundShowsTheTitlePictureBehindLoadingAndHomeOnly) {
  BackgroundLayer* background = layers()->getBackground();
  EXPECT_EQ(background->getChildByTag(BackgroundLayer::kPictureTag), nullptr);  // the map's state
  for (int state : {LayerState::kLoad, LayerState::kMain}) {
    layers()->showLayerByState(state);
    // Still one child in the second round, so going from loading to home does not stack a second
    // picture on the first.
    EXPECT_EQ(background->getChildrenCount(), 1u);
    auto* picture = dynamic_cast<Sprite*>(background->getChildByTag(BackgroundLayer::kPictureTag));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(picture->getPosition(), VisibleRect::bottom());
    // The picture has to cover the visible area in both directions with a single scale, so the
    // larger of the two ratios decides. A 640 x 960 picture on a 640 x 1136 area needs at least
    // 1136 / 960, about 1.18, and then overhangs at the sides.
    EXPECT_GE(picture->getContentSize().height * picture->getScaleY(), VisibleRect::getVisibleRect().size.height);
    EXPECT_GE(picture->getContentSize().width * picture->getScaleX(), VisibleRect::getVisibleRect().size.width);
    EXPECT_EQ(picture->getScaleX(), picture->getScaleY());
  }
  layers()->showLayerByState(LayerState::kGame);
  EXPECT_EQ(background->getChildrenCount(), 0u);
  EXPECT_EQ(background->getState(), LayerState::kGame);
}
