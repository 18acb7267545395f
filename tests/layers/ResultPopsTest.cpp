// The popups at the door of a level: the pre-level boosters, the pause and its quit path, the continue offers
// (which charge nothing in this build) and the loss popup's ways back to the map.

#include <algorithm>

#include "engine/NotificationCenter.h"
#include "layers/ContinuePops.h"
#include "layers/LevelEndPops.h"
#include "layers/LevelFixture.h"
#include "managers/AudioMgr.h"
#include "managers/HostMessages.h"
#include "managers/Notifications.h"

namespace {

// Drives the popups of a headless game through their buttons, then reads the outcome from the
// layer manager, the model and the lives count. A test starts the game, goes to the map or into a
// level, opens a popup and follows where its buttons lead. Popups move in and out over time, so
// the clock is run before a tap and again until a popup has gone. After startLevel the player has
// four lives, and a later reading of four shows that nothing more was spent.
class ResultPopsTest : public LevelTest {
 protected:
  // Into level 3 (no tutorial: the player is further on) with four lives left after "ready".
  void startLevel() {
    launch();
    runUntilLoaded();
    // Progress and lives are written after loading and before the popup opens, so that level 3 can
    // be entered with five lives and "ready" takes one of them: 5 - 1 = 4.
    setProgress(30, 1);
    setLives(5, 0);
    openPreLevel(3);
    pressReady();
  }

  static ui::Button* button(BasePop* popup, const std::string& name) {
    return popup && popup->getPanel() ? widget<ui::Button>(popup->getPanel(), name) : nullptr;
  }

  // Taps a popup's button once the popup has slid in.
  void press(int state, const std::string& name) {
    app.runSeconds(0.5);
    ui::Button* b = button(pop(state), name);
    // ASSERT leaves only this helper, not the calling test: a missing button is recorded as a
    // failure and the test runs on.
    ASSERT_NE(b, nullptr) << name;
    tap(b);
  }
};

}  // namespace

// With progress at 15 the three ids stand for three cases: 1008 is open and held twice, 1009 is
// locked, and 1010 is open with none held. Only the first can be chosen by a tap.
TEST_F(ResultPopsTest, ThePreLevelBoostersAreChosenOnlyWhenHeldAndOpen) {
  launch();
  runUntilLoaded();
  setProgress(15, 1);  // the bomb piece (8) and three more moves (14) are open, the colour bomb (18) is not
  model()->addIncrementForID(1008, 2);
  GameCompletePop* prelevel = openPreLevel(12);
  ASSERT_NE(prelevel, nullptr);
  Node* panel = prelevel->getPanel();
  auto booster = [&](int id) { return dynamic_cast<ui::Button*>(panel->getChildByTag(id)); };
  ASSERT_NE(booster(1008), nullptr);
  EXPECT_EQ(static_cast<Label*>(booster(1008)->getChildByName("count"))->getString(), "2");
  EXPECT_FALSE(booster(1009)->isTouchEnabled()) << "locked";
  EXPECT_EQ(booster(1009)->getChildByName("count"), nullptr);

  tap(booster(1008));
  EXPECT_EQ(model()->getSelectedProps(), std::vector<int>{1008});
  EXPECT_TRUE(booster(1008)->getChildByName("chosen")->isVisible());
  tap(booster(1008));
  EXPECT_TRUE(model()->getSelectedProps().empty()) << "a second tap gives it up";
  // None held: the booster shop, which this build does not have yet, says so; nothing is chosen.
  tap(booster(1010));
  EXPECT_EQ(openMessage(), TipCode::kUnavailable);
  EXPECT_TRUE(model()->getSelectedProps().empty());
  layers()->removeLayerByState(LayerState::kTipMsgPop);
  // The message box's OK after a purchase selects it the same way.
  NotificationCenter::getInstance()->postNotification(Notification::kSelectProp, "1008");
  EXPECT_EQ(model()->getSelectedProps(), std::vector<int>{1008});
  // Closing without playing spends no life and the map's bar comes back.
  EXPECT_FALSE(coinLife()->isVisible());
  app.runSeconds(0.5);
  prelevel->clickCloseCallback2(nullptr);
  ASSERT_TRUE(runUntil([] { return pop(LayerState::kGameCompletePop) == nullptr; }, 3));
  EXPECT_EQ(lives(), 5);
  EXPECT_TRUE(coinLife()->isVisible());
}

TEST_F(ResultPopsTest, ThePauseSwitchesTheSoundAndItsQuitLosesTheLevel) {
  startLevel();
  EXPECT_EQ(lives(), 4);
  app.pressBack();
  app.step();
  auto* pause = pop<PausePop>(LayerState::kPausePop);
  ASSERT_NE(pause, nullptr);
  AudioMgr* audio = AudioMgr::GetInstance();
  // The switches may start in either position, so the starting values are kept and the checks ask
  // for a change, not for a fixed state.
  const bool music = audio->getOpenMusic(), effect = audio->getOpenEffect();
  press(LayerState::kPausePop, "music");
  EXPECT_NE(audio->getOpenMusic(), music);
  EXPECT_EQ(button(pause, "music")->getNormalTexture(), music ? PausePop::kMusicOff : PausePop::kMusicOn);
  tap(button(pause, "effect"));
  EXPECT_NE(audio->getOpenEffect(), effect);
  EXPECT_EQ(button(pause, "effect")->getNormalTexture(), effect ? PausePop::kEffectOff : PausePop::kEffectOn);

  // Resume: back to the board, which still waits for a move.
  tap(button(pause, "resume"));
  ASSERT_TRUE(runUntil([] { return pop(LayerState::kPausePop) == nullptr; }, 3));
  EXPECT_TRUE(game()->isWaitingForMove());

  // Quit: the loss popup, the life stays spent.
  app.pressBack();
  app.step();
  // This is a second pause popup, the first having closed on resume. press finds it by state, so
  // the old pointer is not touched.
  press(LayerState::kPausePop, "quit");
  ASSERT_TRUE(runUntil([] { return pop(LayerState::kGameOverPop) != nullptr; }, 3));
  EXPECT_EQ(pop(LayerState::kPausePop), nullptr);
  EXPECT_TRUE(model()->getGameFinished());
  EXPECT_EQ(model()->getNumCountDown(), 0);
  EXPECT_EQ(lives(), 4);

  // Retry: the map and the same level's pre-level popup.
  press(LayerState::kGameOverPop, "retry");
  // Retry goes by way of the map, and opening the pre-level popup costs nothing, so the lives stay
  // at four.
  EXPECT_EQ(layers()->getCurrentState(), LayerState::kLevel);
  auto* again = pop<GameCompletePop>(LayerState::kGameCompletePop);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isPreLevel());
  EXPECT_EQ(model()->getGameLevel(), 3);
  EXPECT_EQ(lives(), 4);
}

TEST_F(ResultPopsTest, TheLossPopupsMapButtonAndCloseLeadToTheMap) {
  for (const char* way : {"map", "close"}) {
    SCOPED_TRACE(way);
    startLevel();
    layers()->showLayerByState(LayerState::kGameOverPop);
    auto* over = pop<GameOverPop>(LayerState::kGameOverPop);
    ASSERT_NE(over, nullptr);
    app.runSeconds(0.5);
    if (std::string(way) == "map")
      tap(button(over, "map"));
    else
      over->clickCloseCallback2(nullptr);
    EXPECT_EQ(layers()->getCurrentState(), LayerState::kLevel);
    EXPECT_EQ(pop(LayerState::kGameCompletePop), nullptr);
    EXPECT_EQ(lives(), 4);
    // The next way needs a fresh game, so the fixture is taken down and set up by hand. The last
    // SetUp leaves a running fixture for the TearDown that the test framework calls at the end.
    TearDown();
    SetUp();
  }
}

TEST_F(ResultPopsTest, TheContinueOffersChargeNothingAndDecliningEndsTheLevel) {
  struct Case {
    int state;
    const char* category;
    const char* declined;  // what declining posts, or null for the loss popup at once
  };
  // Only the first offer leads straight to the loss popup when declined; the other two post a
  // notification for an animation, and that is counted instead.
  const Case cases[] = {{LayerState::kOutMovesPop, "out_of_moves", nullptr},
                        {LayerState::kNoMoreTime, "out_of_moves_timer", Notification::kPlayBombAnim},
                        {LayerState::kNoMoreGrid, "out_of_moves_penguin", Notification::kPlayUpAnimalAnim}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    startLevel();
    // With 500 coins added the price of 50 could be paid, so an unchanged balance means that
    // nothing was charged, not that the player was too poor.
    model()->addIncrementForID(DataMgr::kCoinID, 500);
    const int coins = model()->getPropCountForID(DataMgr::kCoinID);
    int posted = 0;
    // The address of posted is the observer's key and the lambda writes to posted by reference, so
    // the observer has to be removed before posted goes out of scope.
    if (c.declined) NotificationCenter::getInstance()->addObserver(&posted, c.declined, [&posted](const std::string&) { ++posted; });
    const int moves = model()->getGameValue();
    layers()->showLayerByState(c.state);
    auto* offer = pop<ContinueOfferPop>(c.state);
    ASSERT_NE(offer, nullptr);
    EXPECT_STREQ(offer->getOffer().category, c.category);
    Label* price = static_cast<Label*>(button(offer, "Button_PlayOn")->getChildByName("price"));
    EXPECT_EQ(price->getString(), "50");
    press(c.state, "Button_PlayOn");
    EXPECT_EQ(openMessage(), TipCode::kUnavailable);
    EXPECT_EQ(model()->getPropCountForID(DataMgr::kCoinID), coins) << "nothing charged";
    EXPECT_EQ(model()->getGameValue(), moves);
    EXPECT_NE(pop(c.state), nullptr) << "the offer stays";
    layers()->removeLayerByState(LayerState::kTipMsgPop);

    // The first offer has no notification to count. It is declined with no moves left, set only
    // after the comparison with moves above, and the loss popup must follow.
    if (!c.declined) model()->setGameValue(0);
    tap(button(offer, "Button_EndGame"));
    ASSERT_TRUE(runUntil([&] { return pop(c.state) == nullptr; }, 3));
    if (c.declined) {
      EXPECT_EQ(posted, 1);
      NotificationCenter::getInstance()->removeAllObservers(&posted);
    } else {
      EXPECT_NE(pop(LayerState::kGameOverPop), nullptr);
    }
    EXPECT_EQ(lives(), 4);
    TearDown();
    SetUp();
  }
}

TEST_F(ResultPopsTest, TheExtraMovesOfferShowsItsPricesAndChargesNothing) {
  startLevel();
  layers()->showLayerByState(LayerState::kGetExteaMovesPop);
  auto* extra = pop(LayerState::kGetExteaMovesPop);
  ASSERT_NE(extra, nullptr);
  app.runSeconds(0.5);
  EXPECT_EQ(static_cast<Label*>(button(extra, "Button_Coin")->getChildByName("price"))->getString(), "50");
  EXPECT_NE(button(extra, "Button_Money")->getChildByName("loading"), nullptr) << "no prices yet: a spinner";
  tap(button(extra, "Button_Coin"));
  EXPECT_EQ(openMessage(), TipCode::kUnavailable);
  EXPECT_EQ(lives(), 4);
}

TEST_F(ResultPopsTest, TheEscapeBannerHandsOverToTheLossPopup) {
  startLevel();
  layers()->showLayerByState(LayerState::kGameUpPop);
  ASSERT_NE(pop(LayerState::kGameUpPop), nullptr);
  // After just kGrowTime the loss popup must not be there yet; the wait below then lets it take
  // the banner's place.
  app.runSeconds(GameUpPop::kGrowTime);
  EXPECT_EQ(pop(LayerState::kGameOverPop), nullptr) << "the banner stays a moment first";
  ASSERT_TRUE(runUntil([] { return pop(LayerState::kGameOverPop) != nullptr; }, 3));
  EXPECT_EQ(pop(LayerState::kGameUpPop), nullptr);
  EXPECT_EQ(lives(), 4);
}

TEST_F(ResultPopsTest, TheClearedGamePopupSendsThePlayerToTheStorePage) {
  launch();
  runUntilLoaded();
  openMap();
  layers()->showLayerByState(LayerState::kGameClearedPop);
  app.runSeconds(0.5);
  // The list is copied before the tap, so the size check shows that the tap sent exactly one
  // message, and the last entry tells which.
  const auto before = sentToHost();
  tap(button(pop(LayerState::kGameClearedPop), "Button_Update"));
  const auto after = sentToHost();
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after.back(), ToHost::kStorePage);
}

TEST_F(ResultPopsTest, ABoosterChosenBeforeTheLevelIsPlacedOnTheBoardAndSpent) {
  launch();
  runUntilLoaded();
  setProgress(15, 1);
  model()->addIncrementForID(1008, 2);
  GameCompletePop* prelevel = openPreLevel(12);
  ASSERT_NE(prelevel, nullptr);
  tap(prelevel->getPanel()->getChildByTag(1008));
  ASSERT_EQ(model()->getSelectedProps(), std::vector<int>{1008});
  pressReady();
  // The booster is spent at "ready": of the two held one is left, and the selection is emptied.
  EXPECT_EQ(model()->getPropCountForID(1008), 1);
  EXPECT_TRUE(model()->getSelectedProps().empty());
  // The whole 9 by 9 board is counted, skipping cells without a piece. One bomb for one chosen
  // booster also shows that the dealt board brought none of its own.
  int bombs = 0;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c)
      if (const Chocolate* p = model()->chocolateAtRowColumn(r, c)) bombs += PieceID::has(p->getChocolateID(), PieceID::kBombSpecial) ? 1 : 0;
  EXPECT_EQ(bombs, 1);
}
