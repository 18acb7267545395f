// The booster table and the best scores read and write the current player's settings once connected.
#include "StoreFixture.h"
#include "config/PropCfg.h"
#include "utils/SettingKeys.h"

namespace {

class SettingsConnection : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    model.setCurrentPlayerID(SettingKeys::kDefaultPlayerID);
    saved = PropCfg::GetInstance()->getPlayerProvider();
    model.connectSettingsStores();
  }
  void TearDown() override {
    PropCfg::GetInstance()->setPlayerProvider(saved);
    StoreFixture::TearDown();
  }
  PropCfg::PlayerProvider saved;
};

TEST_F(SettingsConnection, BoosterIntroductionIsDueOnceAndRecordedInTheStore) {
  PropCfg* props = PropCfg::GetInstance();
  const int level = PropCfg::getPropOpenLevel(1005);
  ASSERT_GT(level, 0);
  Utils::setIntegerForKey(SettingKeys::kPlayMaxLevel, level - 1);
  EXPECT_FALSE(props->isFirstPropOpened(1005, true));  // not reached yet
  Utils::setIntegerForKey(SettingKeys::kPlayMaxLevel, level);
  EXPECT_TRUE(props->isFirstPropOpened(1005, false));
  EXPECT_TRUE(props->isFirstPropOpened(1005, true));
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::propOpenedKey(1005), 0), 1);
  EXPECT_FALSE(props->isFirstPropOpened(1005, true));

  // Another player has not seen it; a result on the unlock level means the booster is known.
  becomePlayer("8");
  Utils::setIntegerForKey(SettingKeys::kPlayMaxLevel, level + 1);
  Utils::setIntegerForKey(SettingKeys::levelScoreKey(level), 300);
  EXPECT_FALSE(props->isFirstPropOpened(1005, false));
  Utils::setIntegerForKey(SettingKeys::levelScoreKey(level), 0);
  EXPECT_TRUE(props->isFirstPropOpened(1005, false));
}

TEST_F(SettingsConnection, BestScoresLiveInTheCurrentStore) {
  EXPECT_EQ(model.updateScoreForLevel(5, 1200), 1200);
  EXPECT_EQ(model.updateScoreForLevel(5, 900), 0);  // only raised
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::levelScoreKey(5), 0), 1200);
  resetStores();
  EXPECT_EQ(model.getScoreForLevel(5), 1200);
  becomePlayer("9");
  EXPECT_EQ(model.getScoreForLevel(5), 0);
}

}  // namespace
