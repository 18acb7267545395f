// The loading screen: its three resource lists, the bar that never passes 93 %, the skeleton pools warmed
// up a kind per frame, and the hand-over to the screen of its data map.
#include "support/ShellFixture.h"

#include "config/ResourceCfg.h"
#include "engine/Sprite.h"
#include "layers/LoadLayer.h"
#include "managers/AnimationPool.h"
#include "managers/DataMgr.h"
#include "managers/HostMessages.h"
#include "managers/Notifications.h"
#include "managers/SessionState.h"

namespace {

// Tests drive the loading screen through load(), which fills the records below. The vectors are
// not cleared between calls, so a second load() in the same test appends to them.
class LoadLayerTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    LayerMgr::registerScreen(LayerState::kLevel, [] { return createInitialised<TestScreen>(); });
    LayerMgr::registerPop(LayerState::kGameCompletePop, [] { return createInitialised<TestPop>(); });
    launch();
    // The start of the game goes through its own loading first. Only then are the resource table
    // and the pools replaced, so what the tests count belongs to their own visit.
    runUntilLoaded();
    // This visit's resources, and skeleton files for every pool of the fixed table.
    const std::string fixtures = SORVELLE_FIXTURES;
    // The search paths are added before init() below, which names its table without a directory.
    FileUtils::getInstance()->addSearchPath(fixtures + "/shell");
    FileUtils::getInstance()->addSearchPath(fixtures + "/engine");
    ResourceCfg::GetInstance()->clear();
    ASSERT_TRUE(ResourceCfg::GetInstance()->init("loading_resources.xml"));
    for (const auto& e : AnimationPool::fixedTable()) writeSkeleton(e.name, e.name, 0.5f);
    // Pools filled during the start would hide the warm-up, so each test begins with them reset.
    AnimationPool::GetInstance()->reset();
  }

  // Shows the loading screen and steps until it hands over, recording the bar after every frame.
  void load(const DataMap& data) {
    layers()->showLayerByState(LayerState::kLoad, data);
    for (int frame = 0; frame < 600; ++frame) {
      // Looked up again on every frame, because the screen is gone once it has handed over and a
      // kept pointer would dangle. Finding none is the normal way out of this loop.
      auto* load = dynamic_cast<LoadLayer*>(layers()->getLayerByState(LayerState::kLoad));
      if (!load) return;
      // Recorded before the step, so the first entry is the state right after showing and the last
      // one belongs to the final frame before the hand-over.
      bars.push_back(load->getPercentage());
      // The sizes of two pools are added into one number. One test reads from it when each of the
      // two kinds was created.
      warmed.push_back(AnimationPool::GetInstance()->getPoolSize("jibenxiaochu") +
                       AnimationPool::GetInstance()->getPoolSize("chocolatetime"));
      // Copied on every frame, since the screen can no longer be asked after the hand-over.
      total = load->getTotal();
      loaded = load->getLoadedCount();
      app.step();
    }
    // FAIL() returns from this function only; the test that called load() carries on with its own
    // checks.
    FAIL() << "the loading screen never handed over";
  }

  // Counts over everything sent since the start, so a test has to compare with a count taken
  // beforehand.
  int sent(int id) const {
    const auto ids = sentToHost();
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
  }

  std::vector<float> bars;
  std::vector<std::size_t> warmed;
  int total = 0;
  int loaded = 0;
};

}  // namespace

TEST_F(LoadLayerTest, TheBarClimbsInEvenStepsAndStopsAt93) {
  const int askedBefore = sent(ToHost::kLoginState);
  load(DataMap{{"LAYER_ID", LayerState::kLevel}});
  // 5 effects, 10 map pictures of stage 1, 22 interface pictures, 13 kinds of skeletons.
  EXPECT_EQ(total, 50);
  // 5 + 10 + 22 + 13 = 50, all of them loaded by the last frame on which the screen was still
  // there.
  EXPECT_EQ(loaded, 50);
  ASSERT_FALSE(bars.empty());
  EXPECT_FLOAT_EQ(bars.front(), 10);
  EXPECT_FLOAT_EQ(bars.back(), 93);
  for (std::size_t i = 0; i < bars.size(); ++i) {
    // Each of the 50 items is worth 100 / 50 = 2 points on top of the starting 10. After 41 items
    // the bar stands at 92; the next would make it 94 and is held at 93. As 93 lies off the grid
    // of even steps, (93 - 10) / 2 being 41.5, it is allowed for separately.
    const float step = (bars[i] - 10) / 2;
    EXPECT_TRUE(bars[i] == 93 || std::abs(step - std::round(step)) < 1e-4) << bars[i];
    EXPECT_LE(bars[i], 93);
    if (i > 0) {
      EXPECT_GE(bars[i], bars[i - 1]);
    }
  }
  // The effects go one per frame: 12, 14, ... 20 on consecutive frames.
  const auto at = [&](float v) { return std::find(bars.begin(), bars.end(), v) - bars.begin(); };
  for (float v : {14.f, 16.f, 18.f, 20.f}) EXPECT_EQ(at(v), at(v - 2) + 1) << v;
  EXPECT_EQ(layers()->getCurrentState(), LayerState::kLevel);
  EXPECT_NE(layers()->getLayerByState(LayerState::kLevel), nullptr);
  EXPECT_EQ(sent(ToHost::kLoginState), askedBefore + 1);
}

TEST_F(LoadLayerTest, SkeletonPoolsWarmUpAKindPerFrameToTheirCounts) {
  load(DataMap{{"LAYER_ID", LayerState::kLevel}});
  // "jibenxiaochu" is the first kind (48), "chocolatetime" the twelfth (1): eleven frames apart.
  const auto first = std::find(warmed.begin(), warmed.end(), 48u) - warmed.begin();
  // The recorded sum is 48 while only the first kind is filled and becomes 49 when the single
  // skeleton of the twelfth is added, so these two values mark the frames of both kinds.
  const auto twelfth = std::find(warmed.begin(), warmed.end(), 49u) - warmed.begin();
  EXPECT_EQ(twelfth - first, 11);
  for (const auto& e : AnimationPool::fixedTable()) {
    EXPECT_EQ(AnimationPool::GetInstance()->getPoolSize(e.name), static_cast<std::size_t>(e.count)) << e.name;
    // Warming up may not leave skeletons checked out: all of them have to be free for the screen
    // that follows.
    EXPECT_EQ(AnimationPool::GetInstance()->getInUseCount(e.name), 0u);
  }
  // A second visit creates nothing more.
  layers()->removeLayerByState(LayerState::kLevel);
  load(DataMap{{"LAYER_ID", LayerState::kLevel}});
  EXPECT_EQ(AnimationPool::GetInstance()->getPoolSize("jibenxiaochu"), 48u);
}

TEST_F(LoadLayerTest, TheListsFollowTheNextScreenAndDropTheSheetsItDoesNotNeed) {
  SpriteFrameCache* frames = SpriteFrameCache::getInstance();
  // The game sheet is put in by hand so that there is something to drop. The level screen's list
  // does not need it, and its frames must be gone by the time the lists are ready.
  ASSERT_TRUE(frames->addSpriteFramesWithFile("shell_game.plist"));
  layers()->showLayerByState(LayerState::kLoad, DataMap{{"LAYER_ID", LayerState::kLevel}});
  app.runFrames(2);
  auto* load = dynamic_cast<LoadLayer*>(layers()->getLayerByState(LayerState::kLoad));
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(load->getEffectList().size(), 5u);
  EXPECT_EQ(load->getMapPictureList().size(), 10u);
  EXPECT_EQ(load->getInterfacePictureList().size(), 22u);
  EXPECT_EQ(frames->getSpriteFrameByName("game_piece.png"), nullptr);
  // The lists were checked before these frames, because the loading screen may have handed over by
  // the end of them and load may no longer be valid.
  app.runFrames(60);
  // The home sheet of the list was added as its picture loaded.
  EXPECT_NE(frames->getSpriteFrameByName("star.png"), nullptr);
}

TEST_F(LoadLayerTest, BothMusicsArePreloadedInTheirOrderEvenWithoutMapPictures) {
  // This visit's table, and one whose stage has no map pictures at all.
  dir.write("no_map_pictures.xml",
            "<config><audio><res id=\"1\" name=\"effect_1.mp3\" plist=\"\" type=\"1\"/></audio>"
            "<level><res id=\"1\" name=\"level_1.png\" plist=\"\" type=\"1\"/></level></config>");
  for (const char* table : {"loading_resources.xml", "no_map_pictures.xml"}) {
    SCOPED_TRACE(table);
    // The table is cleared before each init(), so that the second round really has no map pictures
    // and does not inherit those of the first.
    ResourceCfg::GetInstance()->clear();
    ASSERT_TRUE(ResourceCfg::GetInstance()->init(table));
    layers()->removeLayerByState(LayerState::kLevel);
    // Requests from the start and from the previous round are dropped; the exact comparison below
    // would otherwise find the pair more than once.
    audio()->clearRequests();
    load(DataMap{{"LAYER_ID", LayerState::kLevel}});
    std::vector<std::string> music;
    for (const auto& r : audio()->getRequests())
      if (r.op == "preloadMusic") music.push_back(r.file);
    EXPECT_EQ(music, (std::vector<std::string>{"game-rvk.mp3", "menu-rvk.mp3"}));
  }
}

TEST_F(LoadLayerTest, TheHomeVisitLoadsEveryInterfaceKindAndAStrangeNextScreenGoesHome) {
  // A popup's id is given as the next screen. It is replaced by kMain with one warning, and the
  // lists are then those of a home visit: 24 interface pictures against the 22 of a level visit.
  layers()->showLayerByState(LayerState::kLoad, DataMap{{"LAYER_ID", LayerState::kTipMsgPop}});
  app.runFrames(2);
  auto* load = dynamic_cast<LoadLayer*>(layers()->getLayerByState(LayerState::kLoad));
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(load->getNextState(), LayerState::kMain);
  EXPECT_EQ(countWarnings("is not a screen"), 1);
  EXPECT_EQ(load->getInterfacePictureList().size(), 24u);
}

TEST_F(LoadLayerTest, AfterTheMapIsShownAPopupFromTheDataMapOpensWithItsValue) {
  load(DataMap{{"LAYER_ID", LayerState::kLevel}, {"POP_ID", LayerState::kGameCompletePop}, {"POP_VALUE", 8}});
  BasePop* pop = layers()->getPopByState(LayerState::kGameCompletePop);
  ASSERT_NE(pop, nullptr);
  // The value changes its key on the way: POP_VALUE 8 reaches the popup as LAYER_ID 8. The whole
  // map is compared, so none of the other keys may come along.
  EXPECT_EQ(pop->getDataMap(), (DataMap{{"LAYER_ID", 8}}));
}

TEST_F(LoadLayerTest, AfterTheMapIsShownTheNextLevelIsAnnounced) {
  DataMgr::GetInstance()->setGameLevel(1);
  SessionState::GetInstance()->setNextLevelAnimation(true);
  std::vector<std::string> posts;
  int target = 0;
  NotificationCenter::getInstance()->addObserver(&target, Notification::kNextLevel,
                                                 [&](const std::string& p) { posts.push_back(p); });
  load(DataMap{{"LAYER_ID", LayerState::kLevel}, {"POP_ID", 113}, {"POP_TYPE", 1}, {"POP_VALUE", 3}});
  // The parts are the new level, 1 + 1 = 2, then POP_ID 113 and POP_VALUE 3. POP_TYPE does not
  // appear in the text.
  EXPECT_EQ(posts, (std::vector<std::string>{"2|113|3"}));
  EXPECT_EQ(DataMgr::GetInstance()->getGameLevel(), 2);
  // The flag is used up by the announcement, so a later visit does not raise the level again.
  EXPECT_FALSE(SessionState::GetInstance()->isNextLevelAnimation());
  // In this case the popup is only named in the notification; the loading screen must not open it
  // as well.
  EXPECT_EQ(layers()->getPopByState(113), nullptr);
  NotificationCenter::getInstance()->removeAllObservers(&target);
}

TEST_F(LoadLayerTest, TheScreenPlacesItsLogoAndBarAndTheBarFollowsThePercentage) {
  // Without the pictures, each keeps the size of the art: a 440 x 50 frame, a 60 x 34 bar piece.
  layers()->showLayerByState(LayerState::kLoad, DataMap{{"LAYER_ID", LayerState::kLevel}});
  auto* load = dynamic_cast<LoadLayer*>(layers()->getLayerByState(LayerState::kLoad));
  ASSERT_NE(load, nullptr);
  const Vec2 centre = VisibleRect::center();
  // The logo's height comes to 960 * 0.775 = 744.
  EXPECT_EQ(load->getChildByName("logo")->getPosition(), Vec2(centre.x, 960 * 0.775f));
  EXPECT_EQ(load->getChildByName("bar_background")->getPosition(), Vec2(centre.x, centre.y - 70));
  Node* frame = load->getChildByName("bar_frame");
  EXPECT_EQ(frame->getPosition(), Vec2(centre.x, centre.y - 70));
  EXPECT_GT(frame->getLocalZOrder(), load->getChildByName("bar")->getLocalZOrder());
  auto* bar = dynamic_cast<Scale9Sprite*>(load->getChildByName("bar"));
  ASSERT_NE(bar, nullptr);
  // The bar at 100 % fills the frame but for a margin of 6 on each side, starting at its left.
  const float full = frame->getContentSize().width - 12;
  // 440 - 12 = 428. Pinned here because the widths below are all derived from it.
  ASSERT_EQ(full, 428);
  EXPECT_EQ(bar->getCapInsets().origin.x, 17);
  EXPECT_EQ(bar->getAnchorPoint(), Vec2(0, 0.5f));
  EXPECT_NEAR(bar->getPositionX(), centre.x - full / 2, 0.01);
  // At the starting 10 % the width is 42.8. The lower bound is the two end caps, 2 * 17 = 34,
  // below which the stretched picture would have no room for its ends.
  EXPECT_NEAR(bar->getContentSize().width, std::max(full * 0.10f, 2 * bar->getCapInsets().origin.x), 0.01);
  // Keeps the screen, and with it the bar, valid while frames run, even if it were to hand over
  // early.
  const NodePtr hold = load->getSharedPtr();
  app.runFrames(4);  // a few of the effects
  ASSERT_EQ(layers()->getCurrentState(), LayerState::kLoad);
  EXPECT_GT(load->getPercentage(), 10);
  EXPECT_LT(load->getPercentage(), 93);
  // The width follows the percentage directly: at 18 % it is 428 * 0.18 = 77.04.
  EXPECT_NEAR(bar->getContentSize().width, full * load->getPercentage() / 100, 0.01);
}

TEST_F(LoadLayerTest, TheLoadingPicturesAreDroppedAndTheAnalyticsDimensionsSentAtTheEnd) {
  // The three pictures as files of their own, not the packed sheet's frames of the same names.
  for (const char* name : {LoadLayer::kBarBackground, LoadLayer::kBar, LoadLayer::kBarFrame}) {
    std::filesystem::copy_file(std::string(SORVELLE_FIXTURES) + "/engine/images/icon.png", dir.file(name));
    // While a frame of that name exists the picture could come from the sheet, and no texture
    // would be cached under the file's own name for the checks below.
    SpriteFrameCache::getInstance()->removeSpriteFrameByName(name);
  }
  const std::size_t from = host->getLog().size();
  layers()->showLayerByState(LayerState::kLoad, DataMap{{"LAYER_ID", LayerState::kLevel}});
  for (const char* name : {LoadLayer::kBarBackground, LoadLayer::kBar, LoadLayer::kBarFrame})
    EXPECT_NE(TextureCache::getInstance()->getTextureForKey(name), nullptr);
  // This first visit is cut short. The four messages expected below appear once, although the log
  // is read from before it, so an unfinished visit sends none of them.
  layers()->removeLayerByState(LayerState::kLoad);
  load(DataMap{{"LAYER_ID", LayerState::kLevel}});
  std::vector<std::string> dims;
  for (std::size_t i = from; i < host->getLog().size(); ++i)
    if (host->getLog()[i].rfind("game>host 2009", 0) == 0) dims.push_back(host->getLog()[i]);
  EXPECT_EQ(dims, (std::vector<std::string>{"game>host 2009 status 0 index=1 value=game_level_1",
                                            "game>host 2009 status 0 index=4 value=on",
                                            "game>host 2009 status 0 index=2 value=unsigned",
                                            "game>host 2009 status 0 index=3 value=friends_count_0"}));
  for (const char* name : {LoadLayer::kBarBackground, LoadLayer::kBar, LoadLayer::kBarFrame})
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(name), nullptr);
}
