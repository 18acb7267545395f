// The level map: what it builds for the stored stage and play-max level, where it scrolls, what a touch on a
// level button does, and what it makes of bad stored values and a missing map picture.
#include "layers/ScreensFixture.h"

#include "layers/CoinLifeNode.h"
#include "layers/LevelLayer.h"
#include "layers/MapStages.h"
#include "managers/SoundNames.h"

namespace {

class MapTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    start();
  }

  static std::vector<int> openLevels() {
    std::vector<int> tags;
    for (const NodePtr& c : background()->getBatchNode()->getChildren())
      if (c->getName() == "level_button") tags.push_back(c->getTag());
    return tags;
  }

  static int count(const std::string& name) { return static_cast<int>(named(background()->getContentLayout(), name).size()); }

  static Node* marker() { return background()->getContentLayout()->getChildByName(BackgroundLayer::kMarkerName); }

  // A level button, made sure to be open and on the screen.
  Sprite* onScreen(int level) {
    Sprite* b = background()->getLevelButton(level);
    EXPECT_NE(b, nullptr) << level;
    if (!b) return nullptr;
    const Vec2 at = centreOf(b);
    EXPECT_TRUE(VisibleRect::getVisibleRect().containsPoint(at)) << "level " << level << " at " << at.x << "," << at.y;
    return b;
  }
};

}  // namespace

TEST_F(MapTest, TheMapShowsTheStoredStageAndPlayMaxLevel) {
  struct Case {
    int playMax, stage;
    const char* layout;
    int firstOpen, lastOpen;  // 0: none open
    int locked;
    bool decorated;
    float scroll;  // percent from the top; negative: the play-max level in view
  };
  const Case cases[] = {
      {1, 1, "LevelBg1Layer", 1, 1, 49, true, -1},
      {73, 2, "LevelBg2Layer", 51, 73, 27, true, -1},
      {60, 1, "LevelBg1Layer", 1, 50, 0, true, 0},         // a finished stage opens at its top
      {50, 2, "LevelBg2_1Layer", 0, 0, 0, false, 100},     // not reached yet: no button, from the bottom
      {151, 4, "LevelBg4Layer", 151, 151, 0, false, -1},   // the game-cleared button alone
      {150, 4, "LevelBg4_1Layer", 0, 0, 0, false, 100},
      {150, 5, "LevelBg5_1Layer", 0, 0, 0, false, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " with play-max " + std::to_string(c.playMax));
    layers()->showLayerByState(LayerState::kMain);
    setProgress(c.playMax, c.stage);
    openMap();
    BackgroundLayer* map = background();
    ASSERT_TRUE(map->isMapBuilt());
    EXPECT_EQ(map->getDisplayedStage(), c.stage);
    EXPECT_EQ(map->getStageLayout()->getName(), c.layout);
    std::vector<int> expected;
    for (int l = c.firstOpen; c.firstOpen && l <= c.lastOpen; ++l) expected.push_back(l);
    std::vector<int> open = openLevels();
    std::sort(open.begin(), open.end());
    EXPECT_EQ(open, expected);
    EXPECT_EQ(count("locked_level"), c.locked);
    EXPECT_EQ(count("decoration") > 0, c.decorated);
    const bool cleared = c.firstOpen == 151;
    EXPECT_EQ(count("level_number"), cleared ? 0 : static_cast<int>(expected.size()));
    if (c.scroll >= 0) {
      EXPECT_NEAR(map->getScrollPercent(), c.scroll, 0.5f);
    } else {
      onScreen(c.playMax);
    }
    // The marker stands on the level to play, when it is on this stage.
    if (c.lastOpen == c.playMax) {
      ASSERT_NE(marker(), nullptr);
      EXPECT_EQ(marker()->getPosition(), map->getLevelButton(c.playMax)->getPosition());
    } else {
      EXPECT_EQ(marker(), nullptr);
    }
  }
}

TEST_F(MapTest, EarnedStarsHangUnderTheirButtonsAndTheLevelInfoPlacesEveryButton) {
  setProgress(5, 1);
  // Scores far above every star line: three stars on level 2, none on level 3 (never won).
  Utils::setIntegerForKey(SettingKeys::levelScoreKey(2), 10000000);
  openMap();
  const Sprite* two = background()->getLevelButton(2);
  ASSERT_NE(two, nullptr);
  const LevelInfo* info = LevelCfg::GetInstance()->getLevelInfoForID(2);
  EXPECT_EQ(two->getPosition(), Vec2(static_cast<float>(info->x), static_cast<float>(info->y)));
  std::vector<Vec2> stars;
  for (const NodePtr& n : background()->getBatchNode()->getChildren())
    if (n->getName() == "level_star") stars.push_back(n->getPosition());
  ASSERT_EQ(stars.size(), 3u);
  const float h = background()->getButtonHeight();
  const Vec2 b = two->getPosition();
  EXPECT_EQ(stars[0], Vec2(b.x, b.y - h / 2 + 3));
  EXPECT_EQ(stars[1], Vec2(b.x - 28, b.y - h / 2 + 8));
  EXPECT_EQ(stars[2], Vec2(b.x + 28, b.y - h / 2 + 8));
}

TEST_F(MapTest, ShowingTheMapTwiceRebuildsNothing) {
  setProgress(12, 1);
  openMap();
  Node* content = background()->getContentLayout();
  Node* button = background()->getLevelButton(12);
  BaseLayer* screen = layers()->getCurrentLayer();
  const std::size_t observers = NotificationCenter::getInstance()->getObserverCount();
  layers()->showLayerByState(LayerState::kLevel);
  app.step();
  EXPECT_EQ(background()->getContentLayout(), content);
  EXPECT_EQ(background()->getLevelButton(12), button);
  EXPECT_EQ(layers()->getCurrentLayer(), screen);
  EXPECT_EQ(NotificationCenter::getInstance()->getObserverCount(), observers);
  // Leaving and coming back builds it afresh, and the map's observers are not doubled.
  layers()->showLayerByState(LayerState::kMain);
  openMap();
  EXPECT_NE(background()->getContentLayout(), nullptr);
  EXPECT_TRUE(NotificationCenter::getInstance()->hasObserver(background(), Notification::kNextLevel));
  EXPECT_EQ(NotificationCenter::getInstance()->getObserverCount(), observers);
}

TEST_F(MapTest, ALockedLevelDoesNothingAndAnOpenOneStartsFromItsButton) {
  setProgress(5, 1);
  LayerMgr::registerPop(LayerState::kGameCompletePop, [] { return createInitialised<TestPop>(); });
  openMap();
  DataMgr* model = DataMgr::GetInstance();
  model->setGameLevel(0);
  Node* locked = nullptr;
  for (const NodePtr& n : background()->getBatchNode()->getChildren())
    if (n->getTag() == -6) locked = n.get();
  ASSERT_NE(locked, nullptr);
  audio()->clearRequests();
  tap(locked);
  app.runFrames(2);
  EXPECT_EQ(model->getGameLevel(), 0);
  EXPECT_FALSE(layers()->hasPopInMainLayer());
  EXPECT_EQ(effectsPlayed(Sound::kButtonClick), 0);

  // A drag that carries the map away from a button is no tap.
  Sprite* four = onScreen(4);
  app.swipe(centreOf(four), centreOf(four) + Vec2{0, 200}, 8);
  app.runFrames(2);
  EXPECT_FALSE(layers()->hasPopInMainLayer());
  EXPECT_EQ(four->getScale(), 1);

  // A tap: the click, the level loaded and its pre-level popup.
  four = onScreen(4);
  tap(four);
  app.step();
  EXPECT_EQ(effectsPlayed(Sound::kButtonClick), 1);
  EXPECT_EQ(model->getGameLevel(), 4);
  EXPECT_GT(model->getGameMoves(), 0);
  BasePop* pre = layers()->getPopByState(LayerState::kGameCompletePop);
  ASSERT_NE(pre, nullptr);
  EXPECT_EQ(pre->getDataMap(), (DataMap{{"LAYER_ID", 1}}));
  EXPECT_EQ(four->getScale(), 1);
}

TEST_F(MapTest, ALevelButtonOpensThePreLevelPopupOfItsLevel) {
  setProgress(3, 1);
  openMap();
  tap(onScreen(2));
  app.step();
  auto* pop = dynamic_cast<BasePop*>(layers()->getPopByState(LayerState::kGameCompletePop));
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->getDataValue(DataMapKey::kLayerID, 0), 1) << "the pre-level form";
  EXPECT_EQ(layers()->getCurrentState(), LayerState::kLevel);
  DataMgr* model = DataMgr::GetInstance();
  EXPECT_EQ(model->getGameLevel(), 2);
  EXPECT_GT(model->getGameValue(), 0) << "the level's file was loaded: its moves are known";
  EXPECT_FALSE(model->getGoalList().empty());
}

TEST_F(MapTest, WithoutThePreLevelPopupTheButtonStartsTheLevelOrSaysItCannot) {
  setProgress(3, 1);
  openMap();
  LayerMgr::registerPop(LayerState::kGameCompletePop, nullptr);
  // With no level screen registered the player is told, and stays on the map.
  LayerMgr::registerScreen(LayerState::kGame, nullptr);
  tap(onScreen(2));
  app.step();
  EXPECT_EQ(openMessage(), TipCode::kUnavailable);
  EXPECT_EQ(layers()->getCurrentState(), LayerState::kLevel);
  layers()->removeLayerByState(LayerState::kTipMsgPop);

  LayerMgr::registerScreen(LayerState::kGame, [] { return createInitialised<TestScreen>(); });
  tap(onScreen(2));
  app.step();
  EXPECT_EQ(layers()->getCurrentState(), LayerState::kGame);
  EXPECT_EQ(DataMgr::GetInstance()->getGameLevel(), 2);
  // The board was dealt: pieces stand on it.
  int pieces = 0;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) pieces += DataMgr::GetInstance()->chocolateAtRowColumn(r, c) ? 1 : 0;
  EXPECT_GT(pieces, 20);
}

TEST_F(MapTest, TheGameClearedButtonOpensTheClearedGamePopup) {
  setProgress(151, 4);
  openMap();
  Sprite* cleared = onScreen(151);
  tap(cleared);
  app.step();
  EXPECT_NE(layers()->getPopByState(LayerState::kGameClearedPop), nullptr);
  EXPECT_EQ(openMessage(), 0);
  layers()->removeLayerByState(LayerState::kGameClearedPop);
  // Without its class the player is told so.
  LayerMgr::registerPop(LayerState::kGameClearedPop, nullptr);
  tap(cleared);
  app.step();
  EXPECT_EQ(openMessage(), TipCode::kUnavailable);
}

TEST_F(MapTest, StoredProgressOutOfRangeIsClampedWithOneLine) {
  struct Case {
    int playMax, stage;
    int wantPlayMax, wantStage;
  };
  for (const Case c : {Case{999, 9, 151, 5}, Case{-3, 0, 1, 1}, Case{0, -7, 1, 1}}) {
    SCOPED_TRACE(std::to_string(c.playMax) + " " + std::to_string(c.stage));
    layers()->showLayerByState(LayerState::kMain);
    warnings.clear();
    setProgress(c.playMax, c.stage);
    openMap();
    DataMgr* model = DataMgr::GetInstance();
    EXPECT_EQ(background()->getDisplayedStage(), c.wantStage);
    EXPECT_EQ(model->getPlayMaxLevel(), c.wantPlayMax);
    EXPECT_EQ(model->getCurStage(), c.wantStage);
    // Rewritten, so the line is not repeated.
    EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kPlayMaxLevel, 0), c.wantPlayMax);
    EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kStageIndex, 0), c.wantStage);
    EXPECT_EQ(countWarnings("stored PML"), c.playMax == c.wantPlayMax ? 0 : 1);
    EXPECT_EQ(countWarnings("stored SI"), c.stage == c.wantStage ? 0 : 1);
  }
}

TEST_F(MapTest, AMissingMapPictureIsDrawnAsThePlaceholder) {
  FileUtils::getInstance()->addSearchPath(std::string(SORVELLE_FIXTURES) + "/layers", true);
  setProgress(3, 1);
  openMap();
  auto* picture = dynamic_cast<Sprite*>(background()->getStageLayout()->getChildByName("Sprite_1"));
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->isPlaceholder());
  EXPECT_EQ(picture->getContentSize(), Size(640, 1400));
  EXPECT_EQ(countWarnings("no_such_map.jpg"), 1);
  // The rest of the map stands as it would.
  EXPECT_NE(background()->getLevelButton(3), nullptr);
  EXPECT_NE(marker(), nullptr);
}

TEST_F(MapTest, TheStageArrowsFollowTheStageAndLoadTheNeighbour) {
  setProgress(73, 2);
  openMap();
  auto* screen = dynamic_cast<LevelLayer*>(layers()->getLayerByState(LayerState::kLevel));
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(screen->getButton("Left"), nullptr);
  EXPECT_TRUE(screen->getButton("Left")->isVisible());
  EXPECT_TRUE(screen->getButton("Right")->isVisible());
  tap(screen->getButton("Left"));
  EXPECT_NE(layers()->getPopByState(LayerState::kLoadingPop), nullptr);
  for (int i = 0; i < 60 && layers()->getPopByState(LayerState::kLoadingPop); ++i) app.step();
  EXPECT_EQ(layers()->getPopByState(LayerState::kLoadingPop), nullptr);
  EXPECT_EQ(DataMgr::GetInstance()->getCurStage(), 1);
  EXPECT_EQ(background()->getDisplayedStage(), 1);
  EXPECT_FALSE(screen->getButton("Left")->isVisible());
  EXPECT_EQ(openLevels().size(), 50u);
  // Stage 5 is as far as the arrows go.
  setProgress(73, 4);
  tap(screen->getButton("Right"));
  for (int i = 0; i < 60 && layers()->getPopByState(LayerState::kLoadingPop); ++i) app.step();
  EXPECT_EQ(DataMgr::GetInstance()->getCurStage(), 5);
  EXPECT_FALSE(screen->getButton("Right")->isVisible());
  EXPECT_EQ(background()->getStageLayout()->getName(), "LevelBg5_1Layer");
}

TEST_F(MapTest, AFlickGlidesTheMapOnAndATouchStopsIt) {
  setProgress(25, 1);
  openMap();
  ui::ScrollView* scroll = background()->getScrollView();
  const float before = scroll->getInnerContainerPosition().y;
  // A quick drag of 150 units over three frames, let go.
  const Vec2 from{320, 300};
  app.touchDown(from);
  for (int i = 1; i <= 3; ++i) {
    app.step();
    app.touchMove(from + Vec2{0, 50.f * static_cast<float>(i)});
  }
  app.touchUp(from + Vec2{0, 150});
  const float released = scroll->getInnerContainerPosition().y;
  EXPECT_NEAR(released - before, 150, 0.5f);
  app.runFrames(10);
  const float glided = scroll->getInnerContainerPosition().y;
  EXPECT_GT(glided, released + 50);
  app.runSeconds(3);
  EXPECT_EQ(scroll->getGlideVelocity(), Vec2());
  const float stopped = scroll->getInnerContainerPosition().y;
  app.runFrames(5);
  EXPECT_EQ(scroll->getInnerContainerPosition().y, stopped);
}

TEST_F(ScreensTest, OnAScreenWiderThanTheMapTheMapFillsItsWidth) {
  launch({768, 1024});  // 4:3: the height is fixed, the visible area is wider than the map
  runUntilLoaded();
  setProgress(30, 1);
  layers()->showLayerByState(LayerState::kLevel);
  app.step();
  const Rect visible = VisibleRect::getVisibleRect();
  ASSERT_GT(visible.size.width, 640);
  Node* layout = background()->getStageLayout();
  const Vec2 left = layout->convertToWorldSpace({0, 0});
  const Vec2 right = layout->convertToWorldSpace({layout->getContentSize().width, 0});
  EXPECT_LE(left.x, visible.getMinX() + 0.5f);
  EXPECT_GE(right.x, visible.getMaxX() - 0.5f);
  // The buttons grew with it and the level to play is still in the middle of the screen.
  Sprite* level = background()->getLevelButton(30);
  ASSERT_NE(level, nullptr);
  EXPECT_NEAR(centreOf(level).y, visible.getMidY(), 1);

  // The coin and life bar is centred on the screen too, as wide a margin at its right as at its left.
  auto* screen = dynamic_cast<LevelLayer*>(layers()->getCurrentLayer());
  ASSERT_NE(screen, nullptr);
  Node* bar = screen->getCoinLife();
  Node* back = bar->getChildByName("back");
  Node* addLife = bar->getChildByName("addlife");
  ASSERT_NE(back, nullptr);
  ASSERT_NE(addLife, nullptr);
  const float leftMargin = back->convertToWorldSpace({0, 0}).x - visible.getMinX();
  const float rightMargin = visible.getMaxX() - addLife->convertToWorldSpace({addLife->getContentSize().width, 0}).x;
  EXPECT_GT(leftMargin, 0);
  EXPECT_NEAR(leftMargin, rightMargin, 6);
}

TEST_F(ScreensTest, TheSignOfTheLandsToComeIsClearOfTheCoinAndLifeBar) {
  launch({768, 1024});  // the map drawn larger: the tightest fit under the bar
  runUntilLoaded();
  struct Case {
    int playMax;
    int stage;
  };
  for (const Case c : {Case{151, 4}, Case{120, 4}, Case{151, 5}}) {
    SCOPED_TRACE("stage " + std::to_string(c.stage) + " at level " + std::to_string(c.playMax));
    setProgress(c.playMax, c.stage);
    layers()->showLayerByState(LayerState::kMain);
    app.step();
    layers()->showLayerByState(LayerState::kLevel);
    app.step();
    auto* screen = dynamic_cast<LevelLayer*>(layers()->getCurrentLayer());
    ASSERT_NE(screen, nullptr);
    Node* bar = screen->getCoinLife()->getChildByName("coin_life_bar");
    Node* sign = background()->getStageLayout()->getChildByName("Image_Sign");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(sign, nullptr);
    const float signTop = sign->convertToWorldSpace({0, sign->getContentSize().height}).y;
    const float signFoot = sign->convertToWorldSpace({0, 0}).y;
    EXPECT_LT(signTop, bar->convertToWorldSpace({0, 0}).y);
    EXPECT_GT(signFoot, VisibleRect::getVisibleRect().getMinY());
  }
}
