// Lives: the refill clock over virtual time, across a restart and a clock set back, a damaged stored clock,
// more than five lives, the life spent on "ready" and given back by a win, the bar's countdown, the reminder
// handed to the host, the out-of-lives popup and the life shop.

#include <algorithm>

#include "layers/LevelFixture.h"
#include "layers/LifePops.h"
#include "managers/HostMessages.h"

namespace {

// Checks how lives are earned, spent and given back, by writing lives and a clock start into the
// settings, opening the map or a level, and reading back the model, the stored values, the bar's
// label and the host's log. Time is virtual: the inherited offset feeds the clock, passSeconds
// moves it one frame per second, and restartAfter moves it in one jump with the app closed. Each
// test calls start() before it writes lives. One interval is 1500 s, and the clock fills up to
// five lives.
class LivesTest : public LevelTest {
 protected:
  void start() {
    launch();
    runUntilLoaded();
  }

  // The app is closed for `seconds` and started again.
  void restartAfter(long seconds) {
    // The offset moves before the reset and the clock is installed again before start(), so
    // launching and loading already read the later time.
    offset += seconds;
    resetEverything();
    DataMgr::setClock([this] { return kStartTime + offset; });
    start();
  }

  // Counts over the host's log, so a test takes the number before an action and compares the
  // difference.
  int sent(int id) const {
    const auto ids = sentToHost();
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
  }

  // Empty when nothing was sent to that id, so a search for a value in it fails the check. The
  // space ending the prefix keeps id 1 from matching id 12, and rfind from position 0 accepts the
  // prefix only at the start of a line.
  std::string lastLineTo(int id) const {
    std::string last;
    const std::string prefix = "game>host " + std::to_string(id) + " ";
    for (const std::string& line : host->getLog())
      if (line.rfind(prefix, 0) == 0) last = line;
    return last;
  }

  // The "?" makes a missing bar show up as a failed text comparison instead of a null access.
  static std::string countdownText() { return coinLife() ? coinLife()->getCountdownLabel()->getString() : "?"; }
};

}  // namespace

TEST_F(LivesTest, TheFirstTickCreditsEveryWholeIntervalThatPassed) {
  struct Case {
    int lives;
    long ago;           // the stored clock began this long ago
    int wantLives;
    long wantClockAgo;  // -1: stopped
    long wantCountdown;
    const char* label;
  };
  // Row one: 3100 s is two intervals of 1500 and 100 s over, so 2 lives become 4, the stored start
  // ends up 100 s back, and 1400 s remain, shown as 23:20. Row two holds six intervals, but two
  // lives fill the five.
  const Case cases[] = {
      {2, 3100, 4, 100, 100, "23:20"},  // two intervals credited, the clock moved on by both
      {3, 9000, 5, -1, -1, "max"},      // full: the clock stops
      {4, 100, 4, 100, 100, "23:20"},   // nothing whole passed
      {0, 1500, 1, 0, 0, "25:00"},      // exactly one
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lives) + " lives, " + std::to_string(c.ago) + " s");
    // Going by the main screen and setting the countdown to -1 keeps the previous case's map and
    // count out of this one.
    layers()->showLayerByState(LayerState::kMain);
    model()->setCountDown(-1);
    setLives(c.lives, c.ago);
    const int cancels = sent(ToHost::kCancelReminder);
    openMap();
    EXPECT_EQ(lives(), c.wantLives);
    EXPECT_EQ(model()->getCountDown(), c.wantCountdown);
    if (c.wantClockAgo < 0) {
      // storedClock() answers -1 for a key that is absent, so 0 proves that the stop was written.
      EXPECT_EQ(storedClock(), 0);
      EXPECT_FALSE(model()->isLifeTimerRunning());
      EXPECT_EQ(sent(ToHost::kCancelReminder), cancels + 1) << "the host drops its reminder";
    } else {
      EXPECT_EQ(storedClock(), now() - c.wantClockAgo);
      EXPECT_TRUE(model()->isLifeTimerRunning());
    }
    EXPECT_EQ(countdownText(), c.label);
  }
  // Reads the state the last case leaves, 1 life at countdown 0, so a new last row changes this
  // figure.
  EXPECT_EQ(model()->getTotalRemainingTime(), 4 * 1500) << "one life of five, its interval just begun";
}

TEST_F(LivesTest, TwentyFiveMinutesOfPlayBringALifeAndTheBarCountsDown) {
  start();
  // A stored 0 is a stopped clock; opening the map with fewer than five lives starts a full
  // interval.
  setLives(3, 0);
  openMap();
  EXPECT_EQ(countdownText(), "25:00");
  EXPECT_EQ(model()->getTotalRemainingTime(), 2 * 1500);
  passSeconds(100);
  EXPECT_EQ(countdownText(), "23:20");
  EXPECT_EQ(model()->getTotalRemainingTime(), 2900);
  // 100 + 1399 = 1499 s, one second short of the life, to pin the exact tick that credits it.
  passSeconds(1399);
  EXPECT_EQ(lives(), 3);
  EXPECT_EQ(countdownText(), "00:01");
  passSeconds(1);
  EXPECT_EQ(lives(), 4);
  EXPECT_EQ(countdownText(), "25:00");
  EXPECT_EQ(coinLife()->getLifeLabel()->getString(), "4");
  passSeconds(1500);
  EXPECT_EQ(lives(), 5);
  EXPECT_EQ(countdownText(), "max");
  EXPECT_FALSE(model()->isLifeTimerRunning());
  passSeconds(3000);
  EXPECT_EQ(lives(), 5) << "never more than five from the clock";
}

TEST_F(LivesTest, TheClockRunsOnWhileTheGameIsClosed) {
  start();
  setLives(1, 0);
  openMap();
  passSeconds(700);
  restartAfter(1600);  // 700 + 1600 s: one interval and 800 s into the next
  openMap();
  EXPECT_EQ(lives(), 2);
  EXPECT_EQ(model()->getCountDown(), 800);
  EXPECT_EQ(countdownText(), "11:40");
  // The 800 s already counted plus seven intervals would credit seven lives to the two there; the
  // cap holds them at five.
  restartAfter(7 * 1500);
  openMap();
  EXPECT_EQ(lives(), 5);
  EXPECT_EQ(storedClock(), 0);
}

TEST_F(LivesTest, AClockSetBackNeverGivesNorTakesLives) {
  start();
  setLives(2, 1000);
  openMap();
  EXPECT_EQ(model()->getCountDown(), 1000);
  warnings.clear();
  // The second that passSeconds adds makes the net step 3600 s back, which puts the stored start
  // 2600 s in the future.
  offset -= 3601;  // the device clock goes back an hour (and the next second passes)
  passSeconds(1);
  EXPECT_EQ(lives(), 2);
  EXPECT_EQ(storedClock(), now()) << "the interval starts again now";
  EXPECT_EQ(model()->getCountDown(), 0);
  EXPECT_EQ(countWarnings("clock went back"), 1);
  passSeconds(1499);
  EXPECT_EQ(lives(), 2);
  passSeconds(1);
  EXPECT_EQ(lives(), 3) << "a whole interval from the moment it restarted";
  EXPECT_EQ(countWarnings("clock"), 1) << "one line";
  // A second of jitter is no clock set back.
  offset -= 2;
  // Net one second back, just after a life was credited, so the time falls one second before the
  // new interval's start.
  passSeconds(1);
  EXPECT_EQ(lives(), 3);
  EXPECT_EQ(countWarnings("clock"), 1);
}

TEST_F(LivesTest, ADamagedOrFutureStoredClockIsRepairedWithOneLine) {
  // Written as raw text, since these cover what a number setter would not store: no number at all,
  // not-a-number, a negative, a value beyond any time and infinity.
  const char* const stored[] = {"soon", "nan", "-50", "1e300", "inf"};
  start();
  for (const char* text : stored) {
    SCOPED_TRACE(text);
    layers()->showLayerByState(LayerState::kMain);
    model()->setCountDown(-1);
    Utils::setIntegerForKey(SettingKeys::kLocalLife, 2);
    Utils::setStringForKey(SettingKeys::kLifeTime, text);
    warnings.clear();
    openMap();
    passSeconds(3);
    EXPECT_EQ(lives(), 2) << "no life granted";
    // The start stays where the repair put it at opening while three seconds pass, so the later
    // ticks do not repair again.
    EXPECT_EQ(storedClock(), now() - 3);
    EXPECT_EQ(countWarnings("lives:"), 1);
  }
  // In the future (a restart after the clock went back): the same.
  layers()->showLayerByState(LayerState::kMain);
  model()->setCountDown(-1);
  Utils::setDoubleForKey(SettingKeys::kLifeTime, static_cast<double>(now() + 86400));
  warnings.clear();
  openMap();
  EXPECT_EQ(lives(), 2);
  EXPECT_EQ(storedClock(), now());
  EXPECT_EQ(countWarnings("lives:"), 1);
}

TEST_F(LivesTest, MoreThanFiveLivesShowTheirCountAndSpendTheExtraFirst) {
  start();
  setProgress(4, 1);
  // The five are local lives and the two added next are kept apart from them, so lives() is 7
  // while getLocalLife() stays 5.
  setLives(5, 0);
  model()->addIncrementForID(DataMgr::kLifeID, 2);
  openMap();
  EXPECT_EQ(lives(), 7);
  EXPECT_EQ(countdownText(), "7");
  EXPECT_FLOAT_EQ(coinLife()->getCountdownLabel()->getScale(), 1.2f);
  EXPECT_FALSE(coinLife()->getLifeLabel()->isVisible());
  EXPECT_FALSE(model()->isLifeTimerRunning()) << "full: no clock";

  openPreLevel(3);
  pressReady();
  // getNumCountDown() records which kind of life was spent, 2 for an extra and 1 for a local one,
  // and goes back to 0 once it is returned.
  EXPECT_EQ(model()->getNumCountDown(), 2) << "an extra life";
  EXPECT_EQ(lives(), 6);
  EXPECT_EQ(model()->getLocalLife(), 5);
  model()->setGameFinished(true);
  model()->saveGameData();
  EXPECT_EQ(lives(), 7) << "a win gives it back";
  EXPECT_EQ(model()->getNumCountDown(), 0);
}

TEST_F(LivesTest, ALevelCostsALifeThatAWinGivesBack) {
  start();
  setProgress(4, 1);
  setLives(4, 0);
  openPreLevel(2);
  pressReady();
  EXPECT_EQ(lives(), 3);
  EXPECT_EQ(model()->getNumCountDown(), 1);
  EXPECT_TRUE(model()->isLifeTimerRunning());
  model()->saveGameData();
  EXPECT_EQ(lives(), 4);
  EXPECT_EQ(model()->getNumCountDown(), 0);
  // The first save cleared the record of the spent life, so a second one finds nothing to return.
  model()->saveGameData();
  EXPECT_EQ(lives(), 4) << "given back once";
}

TEST_F(LivesTest, WithoutLivesReadyOpensTheOutOfLivesPopupAndTheLevelWaits) {
  start();
  setProgress(4, 1);
  // 600 s is less than an interval, so opening the map credits nothing and the count is still 0 at
  // the press.
  setLives(0, 600);
  openPreLevel(2);
  // Tapped directly, because pressReady() would wait for a level that must not start.
  tap(readyButton());
  app.step();
  auto* none = pop<NoMoreLives>(LayerState::kNoMoreLives);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->getTitlePicture(), NoMoreLives::kNoLivesTitle);
  EXPECT_NE(pop(LayerState::kGameCompletePop), nullptr) << "the pre-level popup stays";
  EXPECT_EQ(layers()->getCurrentState(), LayerState::kLevel);
  EXPECT_EQ(lives(), 0);

  // "More lives" closes it and opens the life shop, whose coin exchange is not in this build yet.
  app.runSeconds(0.5);
  tap(widget<ui::Button>(none->getPanel(), "Button_GetMore"));
  ASSERT_TRUE(runUntil([] { return pop(LayerState::kLifeShopPop) != nullptr; }, 3));
  EXPECT_EQ(pop(LayerState::kNoMoreLives), nullptr);
  app.runSeconds(0.5);
  const int coins = model()->getPropCountForID(DataMgr::kCoinID);
  auto* shop = pop(LayerState::kLifeShopPop);
  std::vector<Node*> rows = named(shop->getPanel(), "Button_Coin");
  ASSERT_EQ(rows.size(), 4u);
  tap(rows[1]);
  EXPECT_EQ(openMessage(), TipCode::kUnavailable);
  EXPECT_EQ(model()->getPropCountForID(DataMgr::kCoinID), coins);
  EXPECT_EQ(lives(), 0);
}

TEST_F(LivesTest, TheBarsLifeButtonOpensTheOutOfLivesPopup) {
  start();
  setLives(3, 0);
  openMap();
  tap(coinLife()->getChildByName("addlife"));
  auto* more = pop<NoMoreLives>(LayerState::kNoMoreLives);
  ASSERT_NE(more, nullptr);
  // With lives left the same popup carries another title than at zero.
  EXPECT_EQ(more->getTitlePicture(), NoMoreLives::kMoreLivesTitle);
}

TEST_F(LivesTest, GoingToTheBackgroundHandsTheHostTheTimeToFullLives) {
  start();
  // Two lives are missing: 2 * 1500 - 100 = 2900 s.
  setLives(3, 100);
  openMap();
  app.enterBackground();
  EXPECT_NE(lastLineTo(ToHost::kLivesReminder).find("remainingTime=2900"), std::string::npos)
      << lastLineTo(ToHost::kLivesReminder);
  app.enterForeground();
  // From home after a restart, before the clock's first tick: the stored start tells.
  restartAfter(200);
  // Written after the restart, so the 200 s do not enter the figure: 3 * 1500 - 400 = 4100 s. The
  // map stays closed here.
  setLives(2, 400);
  app.enterBackground();
  EXPECT_NE(lastLineTo(ToHost::kLivesReminder).find("remainingTime=4100"), std::string::npos)
      << lastLineTo(ToHost::kLivesReminder);
  app.enterForeground();
  const int cancels = sent(ToHost::kCancelReminder);
  setLives(5, 0);
  app.enterBackground();
  EXPECT_EQ(sent(ToHost::kCancelReminder), cancels + 1) << "full lives: the reminder is dropped";
}

TEST_F(LivesTest, TheTimeAndNumberHelpers) {
  start();
  EXPECT_EQ(DataMgr::formatNum(1000), "1,000");
  EXPECT_EQ(DataMgr::formatNum(12), "12");
  EXPECT_EQ(DataMgr::formatNum(1234567), "1,234,567");
  EXPECT_EQ(DataMgr::getCurrentTime(), kStartTime);
  passSeconds(5);
  EXPECT_EQ(DataMgr::getCurrentTime(), kStartTime + 5);
  // Drops the test's clock, so from here on the time is real; the checks below store only stopped
  // clocks and do not depend on it.
  DataMgr::setClock(nullptr);
  EXPECT_GT(DataMgr::getCurrentTime(), 1'700'000'000) << "the wall clock";
  setLives(3, 0);
  model()->setCountDown(100);
  EXPECT_EQ(model()->getTotalRemainingTime(), 2900);
  setLives(5, 0);
  EXPECT_EQ(model()->getTotalRemainingTime(), 0);
  Utils::setIntegerForKey(SettingKeys::kLocalLife, 4);
  // Local lives are held between 0 and 5: 4 + 9 stops at 5, and 5 - 9 at 0.
  model()->addLocalLife(9);
  EXPECT_EQ(model()->getLocalLife(), 5);
  model()->addLocalLife(-9);
  EXPECT_EQ(model()->getLocalLife(), 0);
  model()->addIncrementForID(DataMgr::kCoinID, 50);
  EXPECT_TRUE(model()->hasEnoughCoin(50));
  EXPECT_FALSE(model()->hasEnoughCoin(51));
  EXPECT_FALSE(model()->hasEnoughCoin(0)) << "a price of nothing is no purchase";
}
