// After a win: the next level opens on the map with its animation, the player's picture walks there, the
// stars stay; the first level of a stage flies the player there by balloon. The loading screen hands a win
// over to the map the same way.
#include "layers/ScreensFixture.h"

#include "engine/NotificationCenter.h"
#include "layers/MapStages.h"
#include "managers/Notifications.h"
#include "managers/SoundNames.h"

namespace {

class MapUnlockTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    LayerMgr::registerPop(LayerState::kGameCompletePop, [] { return createInitialised<TestPop>(); });
    start();
  }

  // The map as it opens after level `won` was won for the first time.
  void openAfterWinning(int won) {
    DataMgr* model = DataMgr::GetInstance();
    setProgress(won + 1, MapStages::stageOfLevel(won + 1));
    Utils::setIntegerForKey(SettingKeys::levelScoreKey(won), 10000000);
    SessionState::GetInstance()->setNextLevelAnimation(true);
    model->setGameLevel(won);
    openMap();
  }

  static void post(const std::string& payload) {
    NotificationCenter::getInstance()->postNotification(Notification::kNextLevel, payload);
  }

  static Node* content() { return background()->getContentLayout(); }
  static Node* marker() { return content()->getChildByName(BackgroundLayer::kMarkerName); }
  static bool waiting() { return LayerMgr::GetInstance()->getPopByState(LayerState::kWaitingPop) != nullptr; }

  // Steps until the condition holds, at most the given time.
  template <class F>
  bool runUntil(F done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) app.step();
    return done();
  }
};

}  // namespace

TEST_F(MapUnlockTest, AWonLevelOpensTheNextWithItsAnimationAndKeepsItsStars) {
  openAfterWinning(7);
  ASSERT_EQ(background()->getDisplayedStage(), 1);
  Sprite* eight = background()->getLevelButton(8);
  ASSERT_NE(eight, nullptr);
  Node* avatar = background()->getAvatar();
  ASSERT_NE(avatar, nullptr);
  const float lift = background()->getButtonHeight() - 5;
  audio()->clearRequests();

  post("8|113|1");
  EXPECT_TRUE(waiting());
  ASSERT_NE(content()->getChildByName("unlock"), nullptr);
  EXPECT_FALSE(content()->getChildByName("unlock")->isVisible());
  ASSERT_NE(marker(), nullptr);
  EXPECT_FALSE(marker()->isVisible());
  // The picture starts on the level won and walks for a second.
  const Sprite* seven = background()->getLevelButton(7);
  EXPECT_EQ(avatar->getPosition(), seven->getPosition() + Vec2(0, lift));
  app.runSeconds(0.5);
  ASSERT_NE(content()->getChildByName("unlock"), nullptr);
  EXPECT_FALSE(content()->getChildByName("unlock")->isVisible());
  app.runSeconds(0.6);
  ASSERT_NE(content()->getChildByName("unlock"), nullptr);
  EXPECT_TRUE(content()->getChildByName("unlock")->isVisible());
  EXPECT_EQ(avatar->getPosition(), eight->getPosition() + Vec2(0, lift));
  EXPECT_TRUE(waiting());

  ASSERT_TRUE(runUntil([&] { return content()->getChildByName("unlock") == nullptr; }, 1));
  ASSERT_NE(marker(), nullptr);
  EXPECT_TRUE(marker()->isVisible());
  EXPECT_EQ(marker()->getPosition(), eight->getPosition());
  EXPECT_FALSE(waiting());
  EXPECT_EQ(effectsPlayed(Sound::kLevelUnlocked), 1);
  // A second later the popup the win asked for.
  EXPECT_EQ(layers()->getPopByState(LayerState::kGameCompletePop), nullptr);
  app.runSeconds(1.05);
  BasePop* next = layers()->getPopByState(LayerState::kGameCompletePop);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->getDataMap(), (DataMap{{"LAYER_ID", 1}}));

  // The stars of the level won are on the map.
  int stars = 0;
  for (const NodePtr& n : background()->getBatchNode()->getChildren())
    stars += n->getName() == "level_star" && std::abs(n->getPositionX() - seven->getPositionX()) <= 28 &&
                     n->getPositionY() < seven->getPositionY()
                 ? 1
                 : 0;
  EXPECT_EQ(stars, 3);
}

TEST_F(MapUnlockTest, ANextLevelForAnotherLevelOrWithoutTheMapDoesNothing) {
  // On the home screen the map is not built: nothing happens.
  setProgress(8, 1);
  post("8|0|0");
  EXPECT_FALSE(waiting());
  openAfterWinning(7);
  post("6|0|0");
  post("9");
  post("");
  EXPECT_FALSE(waiting());
  EXPECT_EQ(content()->getChildByName("unlock"), nullptr);
  // Missing fields read as 0: no popup follows, and no sound.
  audio()->clearRequests();
  post("8");
  ASSERT_TRUE(runUntil([&] { return !waiting(); }, 3));
  app.runSeconds(1.5);
  EXPECT_FALSE(layers()->hasPopInMainLayer());
  EXPECT_EQ(effectsPlayed(Sound::kLevelUnlocked), 0);
}

TEST_F(MapUnlockTest, WinningTheLastLevelOfAStageFliesThePlayerToTheNext) {
  openAfterWinning(50);
  // The win plays on the stage that was won, at its top, where the crystal ball is.
  EXPECT_EQ(DataMgr::GetInstance()->getCurStage(), 2);
  EXPECT_EQ(background()->getDisplayedStage(), 1);
  EXPECT_EQ(background()->getStageLayout()->getName(), "LevelBg1Layer");
  EXPECT_NEAR(background()->getScrollPercent(), 0, 0.5f);
  // As the loading screen and the result popup do: the next level becomes the game level, the flag goes.
  DataMgr::GetInstance()->setGameLevel(51);
  SessionState::GetInstance()->setNextLevelAnimation(false);
  post("51|113|1");
  EXPECT_TRUE(waiting());
  EXPECT_EQ(background()->getPendingLevel(), 51);
  ASSERT_NE(content()->getChildByName("crystal_ball"), nullptr);
  ASSERT_TRUE(runUntil([] { return LayerMgr::GetInstance()->getPopByState(LayerState::kBalloonPop) != nullptr; }, 2.2));
  EXPECT_EQ(content()->getChildByName("crystal_ball"), nullptr);
  EXPECT_EQ(effectsPlayed(Sound::kWin), 1);
  // The flight, then the loading of the new stage, then its map with 51 opening.
  ASSERT_TRUE(runUntil([] { return LayerMgr::GetInstance()->getPopByState(LayerState::kLoadingPop) != nullptr; }, 3.2));
  EXPECT_EQ(layers()->getPopByState(LayerState::kBalloonPop), nullptr);
  ASSERT_TRUE(runUntil([] { return background()->getDisplayedStage() == 2; }, 2));
  EXPECT_EQ(background()->getStageLayout()->getName(), "LevelBg2Layer");
  EXPECT_EQ(layers()->getPopByState(LayerState::kLoadingPop), nullptr);
  EXPECT_EQ(background()->getPendingLevel(), -1);
  EXPECT_NE(content()->getChildByName("unlock"), nullptr);
  EXPECT_TRUE(waiting());
  ASSERT_TRUE(runUntil([] { return !waiting(); }, 1));
  ASSERT_NE(marker(), nullptr);
  EXPECT_EQ(marker()->getPosition(), background()->getLevelButton(51)->getPosition());
  app.runSeconds(1.05);
  EXPECT_NE(layers()->getPopByState(LayerState::kGameCompletePop), nullptr);
}

TEST_F(MapUnlockTest, TheLoadingScreenHandsAWinOverToTheMap) {
  setProgress(13, 1);
  DataMgr::GetInstance()->setGameLevel(12);
  SessionState::GetInstance()->setNextLevelAnimation(true);
  layers()->showLayerByState(LayerState::kLoad, DataMap{{"LAYER_ID", LayerState::kLevel}, {"POP_ID", LayerState::kGameCompletePop},
                                                        {"POP_TYPE", 1}, {"POP_VALUE", 1}});
  runUntilLoaded();
  EXPECT_EQ(layers()->getCurrentState(), LayerState::kLevel);
  EXPECT_EQ(DataMgr::GetInstance()->getGameLevel(), 13);
  EXPECT_FALSE(SessionState::GetInstance()->isNextLevelAnimation());
  EXPECT_TRUE(waiting());
  ASSERT_TRUE(runUntil([] { return LayerMgr::GetInstance()->getPopByState(LayerState::kGameCompletePop) != nullptr; }, 4));
  ASSERT_NE(marker(), nullptr);
  EXPECT_EQ(marker()->getPosition(), background()->getLevelButton(13)->getPosition());

  // "POP_TYPE" 0: the current level's popup at once.
  layers()->removeLayerByState(LayerState::kGameCompletePop);
  layers()->showLayerByState(LayerState::kLoad, DataMap{{"LAYER_ID", LayerState::kLevel}, {"POP_ID", LayerState::kGameCompletePop},
                                                        {"POP_VALUE", 1}});
  runUntilLoaded();
  BasePop* pre = layers()->getPopByState(LayerState::kGameCompletePop);
  ASSERT_NE(pre, nullptr);
  EXPECT_EQ(pre->getDataMap(), (DataMap{{"LAYER_ID", 1}}));
}
