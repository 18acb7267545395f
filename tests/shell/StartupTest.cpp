// Start-up to the first screen, the resolution policy, the settings repairs at start-up, and the trips to
// the background and back.
#include "support/ShellFixture.h"

#include "config/ResourceCfg.h"
#include "layers/LoadLayer.h"
#include "managers/AudioMgr.h"
#include "managers/Notifications.h"
#include "managers/SoundNames.h"
#include "managers/DataMgr.h"
#include "managers/HostMessages.h"
#include "managers/SessionState.h"
#include "utils/SettingKeys.h"
#include "utils/Utils.h"
#include "utils/XmlDefault.h"

namespace {

// Runs the game from launch to the home screen and checks what that leaves in the director, the
// screen manager, the model, the settings and the list of messages sent to the host. After launch
// the loading screen is current; runUntilLoaded steps on to the home screen, so tests that need
// that screen call both in this order. Tests of saved settings launch twice with resetEverything
// between and point FileUtils at the same writable folder again. The message list keeps growing
// during a test, so later checks look only at its tail.
struct FrameCase {
  Size frame;
  ResolutionPolicy policy;
  bool wide;
  Size visible;
};

class ResolutionTest : public ShellTest, public ::testing::WithParamInterface<FrameCase> {};

}  // namespace

TEST_P(ResolutionTest, PolicyAndWideFlagFollowTheFrameRatio) {
  const FrameCase c = GetParam();
  launch(c.frame);
  const Director* d = Director::getInstance();
  EXPECT_EQ(d->getResolutionPolicy(), c.policy);
  EXPECT_EQ(SessionState::GetInstance()->isWideAspect(), c.wide);
  EXPECT_EQ(d->getDesignResolutionSize(), Size(640, 960));
  // Compared with a tolerance because the expected sizes are rounded: 1137.78 stands for
  // 1137.777...
  EXPECT_NEAR(d->getVisibleSize().width, c.visible.width, 0.01);
  EXPECT_NEAR(d->getVisibleSize().height, c.visible.height, 0.01);
  // The first screen covers what is visible.
  ASSERT_NE(layers()->getCurrentLayer(), nullptr);
  EXPECT_NEAR(layers()->getCurrentLayer()->getContentSize().width, c.visible.width, 0.01);
}

// The visible size follows from the side that is held fixed. 768x1024 has a ratio of 1.33 and
// counts as wide: the height stays 960 and the width becomes 768 * 960 / 1024 = 720. 1080x1920 has
// a ratio of 1.78: the width stays 640 and the height becomes 1920 * 640 / 1080 = 1137.78.
// 640x960, at 1.5, is already on the narrow side of the limit.
INSTANTIATE_TEST_SUITE_P(
    Frames, ResolutionTest,
    ::testing::Values(FrameCase{{768, 1024}, ResolutionPolicy::FixedHeight, true, {720, 960}},
                      FrameCase{{1080, 1920}, ResolutionPolicy::FixedWidth, false, {640, 1137.78f}},
                      FrameCase{{640, 960}, ResolutionPolicy::FixedWidth, false, {640, 960}},
                      // Landscape frames are judged by long over short side as well.
                      FrameCase{{1024, 768}, ResolutionPolicy::FixedHeight, true, {1280, 960}}));

TEST_F(ShellTest, StartUpShowsTheLoadingScreenOnItsWayHomeAndTellsTheHost) {
  launch();
  Director* d = Director::getInstance();
  EXPECT_TRUE(d->hasView());
  EXPECT_EQ(d->getViewTitle(), "My Game");
  EXPECT_FALSE(d->isDisplayStats());
  EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60.0);
  EXPECT_FLOAT_EQ(AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.5f);
  EXPECT_TRUE(TextureCache::getInstance()->hasDecryptionKey());
  EXPECT_EQ(d->getRunningScene(), layers()->getRootScene());

  EXPECT_EQ(layers()->getCurrentState(), LayerState::kLoad);
  // The lookup must yield a LoadLayer for getDataMap to be reachable; the cast gives null for any
  // other screen, and the ASSERT stops the test before it is used.
  auto* load = dynamic_cast<LoadLayer*>(layers()->getLayerByState(LayerState::kLoad));
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(load->getDataMap(), (DataMap{{"LAYER_ID", 6}}));
  EXPECT_EQ(load->getTag(), LayerState::kLoad);
  // The tables are loaded before the model is built.
  EXPECT_GT(ResourceCfg::GetInstance()->getLevelInfoCount(kResourceAudio), 0);
  // 9002 goes out once the screen manager runs; the analytics client logged the first screen.
  EXPECT_EQ(sentToHost(), (std::vector<int>{ToHost::kAppState}));
  // Searched for one entry rather than compared whole, so other lines logged during start-up do
  // not matter.
  const auto& lines = Analytics::getInstance()->getLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "screen\tloading"), lines.end());

  // Needed before the checks below: the login answer arrives on a later frame, so it cannot be
  // seen straight after launch.
  runUntilLoaded();
  EXPECT_EQ(layers()->getCurrentState(), LayerState::kMain);
  ASSERT_NE(layers()->getBackground(), nullptr);
  EXPECT_EQ(layers()->getBackground()->getState(), LayerState::kMain);
  // The loading screen asked for the login state; the desktop host answered on a later frame that nobody
  // is logged in, so the game goes on offline.
  const std::vector<int> sent = sentToHost();
  // Counted instead of compared in order, so the place of these messages among the others is left
  // open.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), ToHost::kLoginState), 1);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), ToHost::kDimension), 4);
  // Ready for sync and logged in are separate: the answer "nobody" completes the first and leaves
  // the second false.
  EXPECT_TRUE(SessionState::GetInstance()->isSyncReady());
  EXPECT_FALSE(SessionState::GetInstance()->getLogin());
}

TEST_F(ShellTest, StartUpRepairsAnInterruptedUploadAndCountsDownThePrompts) {
  // A previous run: an upload in flight, a booster spent during it, the review and connect prompts due.
  {
    launch();
    DataMgr* model = DataMgr::GetInstance();
    // A negative first count stands for boosters spent while the upload ran. The second launch is
    // expected to bring it up to 0.
    model->setFirstIncrementCountForID(1002, -3);
    model->setFirstIncrementCountForID(1011, 40);
    // The second count is what was added during the upload. The repair folds it into the first, 40
    // + 5 = 45, and leaves 0 behind so that it is not added again.
    model->setSecondIncrementCountForID(1011, 5);
    model->setUploadInFlight(true);
    XmlDefault::getInstance()->setIntegerForKey(SettingKeys::kReviewCount, 2);
    Utils::setIntegerForKey(SettingKeys::kConnectPrompt, 3);
  }
  // Drops the state held in memory, so the second launch has to read what the first one saved. The
  // writable folder must be set again before that launch, or the saved values would not be found.
  resetEverything();
  FileUtils::getInstance()->setWritablePath(dir.path());
  launch();
  DataMgr* model = DataMgr::GetInstance();
  EXPECT_EQ(model->getFirstIncrementCountForID(1002), 0);
  EXPECT_EQ(model->getFirstIncrementCountForID(1011), 45);
  EXPECT_EQ(model->getSecondIncrementCountForID(1011), 0);
  // The default -9 tells a missing key from a stored 0: a flag that was erased rather than reset
  // would fail here.
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kUploading, -9), 0);
  // One launch takes one step off each countdown: the review count goes from 2 to 1, the connect
  // prompt from 3 to 2.
  EXPECT_EQ(XmlDefault::getInstance()->getIntegerForKey(SettingKeys::kReviewCount, -9), 1);
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kConnectPrompt, -9), 2);
  EXPECT_GT(SessionState::GetInstance()->getReloadAllMsgTime(), 0);
}

// The countdown stops at 0. Without that limit the second launch would store -1.
TEST_F(ShellTest, ReviewCountdownStaysWhenNotPositive) {
  launch();
  XmlDefault::getInstance()->setIntegerForKey(SettingKeys::kReviewCount, 0);
  resetEverything();
  FileUtils::getInstance()->setWritablePath(dir.path());
  launch();
  EXPECT_EQ(XmlDefault::getInstance()->getIntegerForKey(SettingKeys::kReviewCount, -9), 0);
}

TEST_F(ShellTest, BackgroundAndForegroundTellTheHostStopTheLoopAndPauseTheMusicInPlace) {
  launch();
  runUntilLoaded();
  audio()->clearRequests();  // the home screen started its music: from here on, this test's
  AudioMgr::GetInstance()->playMusic(Sound::kMenuMusic, true);
  // Remembers how many messages start-up has sent, so that the comparison below covers only those
  // caused by entering the background, in their exact order.
  const std::size_t before = sentToHost().size();

  app.enterBackground();
  std::vector<int> sent = sentToHost();
  // Full lives: the reminder is cancelled instead of scheduled.
  EXPECT_EQ(std::vector<int>(sent.begin() + static_cast<long>(before), sent.end()),
            (std::vector<int>{ToHost::kBackground, ToHost::kCancelReminder, ToHost::kAppState}));
  EXPECT_FALSE(Director::getInstance()->isAnimating());
  // step reports false while the loop is stopped and true again after the return to the
  // foreground.
  EXPECT_FALSE(app.step());
  EXPECT_TRUE(audio()->isMusicPaused());
  EXPECT_FALSE(host->isInForeground());

  app.enterForeground();
  sent = sentToHost();
  // Only the last two messages are compared, so others may come before them.
  EXPECT_EQ(std::vector<int>(sent.end() - 2, sent.end()), (std::vector<int>{ToHost::kForeground, ToHost::kForegroundDone}));
  EXPECT_TRUE(Director::getInstance()->isAnimating());
  EXPECT_TRUE(app.step());
  EXPECT_FALSE(audio()->isMusicPaused());
  EXPECT_EQ(audio()->getCurrentMusic(), Sound::kMenuMusic);
  // Resumed, not restarted.
  int plays = 0;
  for (const auto& r : audio()->getRequests()) plays += r.op == "playMusic" ? 1 : 0;
  // The one request is the playMusic call made by this test after clearRequests. A restart on the
  // way back would make it two.
  EXPECT_EQ(plays, 1);
}

TEST_F(ShellTest, GoingToTheBackgroundWithLivesMissingAsksForTheReminder) {
  launch();
  runUntilLoaded();
  DataMgr::GetInstance()->setLocalLife(3);
  // The refill clock is set to the present, so almost nothing of the life under way has elapsed.
  // The reminder then lies just under its upper limit of 3000, and the lower limit of 2990 leaves
  // the test some seconds to run.
  Utils::setDoubleForKey(SettingKeys::kLifeTime, static_cast<double>(std::time(nullptr)));
  app.enterBackground();
  ASSERT_TRUE(host->getLivesReminder().has_value());
  // Two whole lives and what is left of the refill under way.
  EXPECT_LE(*host->getLivesReminder(), 3000);
  EXPECT_GT(*host->getLivesReminder(), 2990);

  // With reminders switched off nothing is asked for.
  app.enterForeground();
  AudioMgr::GetInstance()->setOpenNotification(false);
  EXPECT_FALSE(host->getLivesReminder().has_value());
  const std::size_t before = sentToHost().size();
  app.enterBackground();
  const std::vector<int> sent = sentToHost();
  // With full lives a kCancelReminder stands between these two messages; with reminders switched
  // off nothing about the reminder is sent, even though lives are still missing.
  EXPECT_EQ(std::vector<int>(sent.begin() + static_cast<long>(before), sent.end()),
            (std::vector<int>{ToHost::kBackground, ToHost::kAppState}));
}

TEST_F(ShellTest, ABoosterUseReachesItsObserverAndTheAnalyticsOnce) {
  launch();
  DataMgr* model = DataMgr::GetInstance();
  model->addIncrementForID(1002, 2);
  std::vector<std::string> payloads;
  // Only its address is used, as the identity under which the observer is added and later removed.
  int dummy = 0;
  NotificationCenter::getInstance()->addObserver(&dummy, Notification::kUpdateProp,
                                                 [&](const std::string& p) { payloads.push_back(p); });
  ASSERT_TRUE(model->usePropForID(1002, 1, true));
  EXPECT_EQ(payloads, (std::vector<std::string>{"1002"}));
  const auto& lines = Analytics::getInstance()->getLines();
  // Matches the start of the line only, up to the tab after the booster's name, so the fields
  // behind it may change freely.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("event\tbooster_use\tuse_hammer\t") == 0; }),
            1);
  // The observer writes to a local vector through a reference, while the notification centre
  // outlives this test. It has to be removed before the vector goes out of scope.
  NotificationCenter::getInstance()->removeAllObservers(&dummy);
}

TEST_F(ShellTest, AScoreChangeAsksTheLevelScreenOnceForARefresh) {
  launch();
  DataMgr* model = DataMgr::GetInstance();
  // Takes the place of the level screen and records the id of each request the model makes.
  struct Screen : GameLayerSink {
    std::vector<int> requests;
    void callbackForID(int id, const GameLayerPayload&) override { requests.push_back(id); }
  } screen;
  model->setGameLayer(&screen);
  model->addGameScore(40);
  // Adding nothing changes no score and must not ask for a refresh, so the 40 above accounts for
  // the single request expected.
  model->addGameScore(0);
  // The model is a singleton and was given the address of a local object, so it must be detached
  // before that object is gone.
  model->setGameLayer(nullptr);
  EXPECT_EQ(screen.requests, std::vector<int>{GameLayerCallback::kUpdateScore});
}

TEST_F(ShellTest, TheTitlePictureCoversATabletScreen) {
  launch({768, 1024});
  Node* picture = layers()->getBackground()->getChildByTag(BackgroundLayer::kPictureTag);
  ASSERT_NE(picture, nullptr);
  // 720 design units are visible; the picture is scaled evenly to cover them.
  EXPECT_GE(picture->getContentSize().width * picture->getScaleX(), 720 - 0.01);
  // Equal factors on both axes keep the picture undistorted; covering the width by stretching one
  // axis would fail here.
  EXPECT_EQ(picture->getScaleX(), picture->getScaleY());
}
