// Inventory bookkeeping: origin plus two increments, server values, merges, spending, lives, selection.
#include <gmock/gmock.h>

#include <functional>

#include "StoreFixture.h"
#include "engine/Analytics.h"
#include "engine/NotificationCenter.h"
#include "utils/SettingKeys.h"

namespace {

struct RecordingNotifier : ModelNotifier {
  void post(const std::string& name, const std::string& payload) override { posts.emplace_back(name, payload); }
  std::vector<std::pair<std::string, std::string>> posts;
};

// Joins the four fields with slashes, so that one string comparison checks a whole event, for
// example booster_use/use_wand/level_12/0.
struct RecordingAnalytics : AnalyticsSink {
  void logEvent(const std::string& c, const std::string& a, const std::string& l, int v) override {
    events.push_back(c + "/" + a + "/" + l + "/" + std::to_string(v));
  }
  std::vector<std::string> events;
};

// The three stored parts of one item's count. Outside the lives item, which adds the device lives,
// the player's count is their sum: {10, 3, 2} means 15.
struct Counts {
  int origin, first, second;
  bool operator==(const Counts&) const = default;
};

// Lets a failed comparison and PrintToString show the three numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Counts& c) {
  return os << "{" << c.origin << "," << c.first << "," << c.second << "}";
}

class Inventory : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    model.setCurrentPlayerID(SettingKeys::kDefaultPlayerID);
    // The model posts to the fixture's own recorders, so a test can check both what was sent and
    // that nothing was.
    model.setModelEvents(&notifier, &analytics);
    Utils::currentStore();  // the device store file exists from here on
  }

  // Writes the origin straight to its settings key. setOriginPropForID would not do here: it folds
  // the second increment into the first and corrects for a negative value, so the stored state
  // would differ from the one the case asks for.
  void setCounts(int item, Counts c) {
    Utils::setIntegerForKey(DataMgr::getPropCodeForID(item), c.origin);
    model.setFirstIncrementCountForID(item, c.first);
    model.setSecondIncrementCountForID(item, c.second);
  }
  Counts counts(int item) {
    return {model.getOriginPropCountForID(item), model.getFirstIncrementCountForID(item),
            model.getSecondIncrementCountForID(item)};
  }

  RecordingNotifier notifier;
  RecordingAnalytics analytics;
};

TEST_F(Inventory, CountIsOriginPlusBothIncrementsAndTheMergeFoldsTheFirstIntoTheOrigin) {
  struct Case {
    Counts before;
    int count;
    Counts merged;
  };
  // The first increment moves into the origin and the second takes its place: {10, 3, 2} becomes
  // {13, 2, 0}, and both add up to 15. Negative increments follow the same path, so {5, -2, 0}
  // becomes {3, 0, 0}.
  const Case cases[] = {
      {{10, 3, 2}, 15, {13, 2, 0}},
      {{0, 0, 0}, 0, {0, 0, 0}},
      {{5, -2, 0}, 3, {3, 0, 0}},
      {{7, 0, -1}, 6, {7, -1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before));
    setCounts(1001, c.before);
    EXPECT_EQ(model.getPropCountForID(1001), c.count);
    // Set so that the last check of the loop proves that completing the upload clears the flag.
    model.setUploadInFlight(true);
    model.uploadGameDataComplete();
    EXPECT_EQ(counts(1001), c.merged);
    EXPECT_EQ(model.getPropCountForID(1001), c.count);
    EXPECT_FALSE(model.isUploadInFlight());
  }
}

TEST_F(Inventory, MergeCoversEveryStoredItemAndWritesOnce) {
  for (const auto& info : SettingKeys::items()) setCounts(info.item, {1, 2, 3});
  // Taken after the setup, whose own writes must not count.
  const long writes = SettingsStore::getWriteCount();
  model.uploadGameDataComplete();
  EXPECT_EQ(SettingsStore::getWriteCount(), writes + 1);
  {
    // The first merge turned {1, 2, 3} into {3, 3, 0}; this one makes it {6, 0, 0}. While the
    // outer batch is open the write count must stand still, and the values reread after the reset
    // show that the second merge reached the file once the batch had closed.
    Utils::Batch outer;  // a caller's batch: the merge must not write on its own
    model.uploadGameDataComplete();
    EXPECT_EQ(SettingsStore::getWriteCount(), writes + 1);
  }
  resetStores();
  for (const auto& info : SettingKeys::items()) EXPECT_EQ(counts(info.item), (Counts{6, 0, 0})) << info.item;
}

TEST_F(Inventory, ServerValueBecomesTheOriginAndLocalChangesStayOnTop) {
  struct Case {
    const char* name;
    Counts before;
    int server;
    Counts after;
    int count;
  };
  // In the second case the origin keeps the server's -4, and the first increment grows by 4, from
  // 1 to 5, so that the count is -4 + 5 = 1, the player's own change alone. In the third the
  // second increment has joined the first, giving 7 + 3 = 10.
  const Case cases[] = {
      {"changes not yet uploaded", {100, 30, 0}, 120, {120, 30, 0}, 150},
      {"negative server value counts as zero", {10, 1, 0}, -4, {-4, 5, 0}, 1},
      {"second increment joins the first", {10, 0, 3}, 7, {7, 3, 0}, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setCounts(1011, c.before);
    model.setOriginPropForID(1011, c.server, false);
    EXPECT_EQ(counts(1011), c.after);
    EXPECT_EQ(model.getPropCountForID(1011), c.count);
  }
  // The same negative value arriving again before its correction was uploaded changes nothing.
  setCounts(1011, {10, 1, 0});
  model.setOriginPropForID(1011, -4, false);
  model.addIncrementForID(1011, 2);
  // The first arrival gave {-4, 5, 0} and the gain made it {-4, 7, 0}. Correcting by 4 once more
  // would give 11 in the first increment and hand the player 4 coins for nothing.
  model.setOriginPropForID(1011, -4, false);
  EXPECT_EQ(counts(1011), (Counts{-4, 7, 0}));
  EXPECT_EQ(model.getPropCountForID(1011), 3);
  // From the merge a negative value carries no correction.
  setCounts(1011, {0, 0, 0});
  model.setOriginPropForID(1011, -2, true);
  EXPECT_EQ(counts(1011), (Counts{-2, 0, 0}));
}

TEST_F(Inventory, ItemsWithoutACodeReadZeroAndIgnoreWrites) {
  for (int item : {1004, 1013, 1014, 1015, 999, 1016}) {
    SCOPED_TRACE(item);
    const std::string before = dir.read(XmlDefault::kFileName);
    model.addIncrementForID(item, 5);
    model.addOriginPropForID(item, 5);
    model.setOriginPropForID(item, 5, false);
    EXPECT_EQ(model.getPropCountForID(item), 0);
    // Asks for a notification on purpose: the empty list of posts after the loop shows that a
    // refused spend stays silent.
    EXPECT_FALSE(model.usePropForID(item, 1, true));
    EXPECT_EQ(dir.read(XmlDefault::kFileName), before);
  }
  EXPECT_TRUE(notifier.posts.empty());
}

TEST_F(Inventory, NewChangesGoToTheSecondIncrementWhileAnUploadIsInFlight) {
  setCounts(1008, {4, 2, 0});
  model.addIncrementForID(1008, 3);
  EXPECT_EQ(counts(1008), (Counts{4, 5, 0}));
  model.setUploadInFlight(true);
  model.addIncrementForID(1008, -1);
  EXPECT_EQ(counts(1008), (Counts{4, 5, -1}));
  // getIncrementCountForID reads whichever increment takes new changes at the moment: the second
  // (-1) during an upload, the first (5) otherwise. Clearing the flag by hand leaves the first
  // increment as it was; folding the two together is left to the methods that finish or repair an
  // upload.
  EXPECT_EQ(model.getIncrementCountForID(1008), -1);
  model.setUploadInFlight(false);
  EXPECT_EQ(model.getIncrementCountForID(1008), 5);
}

TEST_F(Inventory, BeginningAnUploadListsTheFirstIncrementsAndMarksItInFlight) {
  setCounts(1001, {1, 2, 0});
  setCounts(1011, {0, -30, 5});
  // Has only a second increment, so it must be missing from the first list although its count is
  // 9.
  setCounts(1012, {0, 0, 9});
  std::vector<std::pair<int, int>> goods;
  ASSERT_TRUE(model.beginInventoryUpload(goods));
  EXPECT_EQ(goods, (std::vector<std::pair<int, int>>{{1001, 2}, {1011, -30}}));
  EXPECT_TRUE(model.isUploadInFlight());
  EXPECT_FALSE(model.beginInventoryUpload(goods));  // one upload at a time
  // A refused start also empties the list, so a caller that ignores the result has no old goods to
  // send again.
  EXPECT_TRUE(goods.empty());
  model.uploadGameDataComplete();
  // The changes made during the upload are the next upload.
  ASSERT_TRUE(model.beginInventoryUpload(goods));
  EXPECT_EQ(goods, (std::vector<std::pair<int, int>>{{1011, 5}, {1012, 9}}));
}

// A negative first increment is dropped before the second joins it, which can raise the count:
// item 1001 goes from 5 - 2 + 1 = 4 to 5 + 1 = 6, so the spend of 2 comes back. A positive one is
// kept: 20 - 3 = 17 for item 1011.
TEST_F(Inventory, RestartAfterACutOffUploadDropsNegativeFirstIncrements) {
  setCounts(1001, {5, -2, 1});
  setCounts(1011, {50, 20, -3});
  model.setUploadInFlight(true);
  resetStores();
  // A second model stands for the new process. It must take over the settings and load the player
  // data before the repair, which works on what the files hold.
  DataMgr restarted;
  restarted.routeSettingsToPlayer();
  restarted.initPlayerData();
  const long writes = SettingsStore::getWriteCount();
  restarted.repairInterruptedUpload();
  EXPECT_FALSE(restarted.isUploadInFlight());
  EXPECT_EQ(SettingsStore::getWriteCount(), writes + 1);
  // The settings go back to the fixture's model before counts() reads through it, and the reset
  // that follows makes it read the repaired values from the file.
  model.routeSettingsToPlayer();
  resetStores();
  EXPECT_EQ(counts(1001), (Counts{5, 1, 0}));  // -2 dropped, then the second joined the first
  EXPECT_EQ(counts(1011), (Counts{50, 17, 0}));
  restarted.routeSettingsToPlayer();
  // Without a cut-off upload nothing changes.
  restarted.setFirstIncrementCountForID(1001, -4);
  // The upload flag decides, not the sign: a negative first increment without an upload in flight
  // is an ordinary spend waiting to be sent, and dropping it would give the goods back.
  restarted.repairInterruptedUpload();
  EXPECT_EQ(restarted.getFirstIncrementCountForID(1001), -4);
  // restarted is a local object, so the settings must leave it before the test ends.
  model.routeSettingsToPlayer();
}

// Unlike after a cut-off, the outcome is known here: the server took nothing. The spend of 2
// therefore stays and only joins the second increment, -2 + 1 = -1, and the player's count does
// not change.
TEST_F(Inventory, ARefusedUploadKeepsTheFirstIncrementsAndFoldsInTheSecond) {
  setCounts(1001, {5, -2, 1});
  setCounts(1011, {50, 20, -3});
  model.setUploadInFlight(true);
  model.uploadGameDataFailed();
  EXPECT_FALSE(model.isUploadInFlight());
  resetStores();
  EXPECT_EQ(counts(1001), (Counts{5, -1, 0}));
  EXPECT_EQ(counts(1011), (Counts{50, 17, 0}));
}

// A step that touches several keys must not be spread over several writes, or a stop between two
// of them would leave a file with lives or goods counted twice or missing. Each case therefore
// checks for exactly one write, then compares memory with the reread file.
TEST_F(Inventory, EveryMultiKeyStepReachesTheFileInOneWrite) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> step;
  };
  // Each step really changes more than one key. In the first case, 1 device life and 2 stored ones
  // cover a spend of 2: the device lives drop to 0 and the first increment to -1.
  const std::vector<Case> cases = {
      {"lives spent from the device lives and the increment",
       [&] { model.setLocalLife(1); setCounts(1012, {2, 0, 0}); }, [&] { model.usePropForID(1012, 2, false); }},
      {"gifted lives accepted", [&] { model.setLocalLife(3); setCounts(1012, {0, 4, 0}); },
       [&] { model.acceptLife(); }},
      {"server value with a negative count and a second increment", [&] { setCounts(1011, {10, 1, 2}); },
       [&] { model.setOriginPropForID(1011, -4, false); }},
      {"second increment joins the first", [&] { setCounts(1008, {0, 1, 2}); },
       [&] { model.secondToFirstIncrementForID(1008); }},
      {"one item merged", [&] { setCounts(1009, {3, 4, 5}); }, [&] { model.mergePropIncrementForID(1009); }},
      {"refused upload", [&] { setCounts(1001, {0, 1, 2}); setCounts(1011, {0, -1, 3}); model.setUploadInFlight(true); },
       [&] { model.uploadGameDataFailed(); }},
      {"cut-off upload repaired", [&] { setCounts(1001, {0, -1, 2}); setCounts(1011, {0, -1, 3}); model.setUploadInFlight(true); },
       [&] { model.repairInterruptedUpload(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    // Sampled after prepare, which makes several writes of its own.
    const long writes = SettingsStore::getWriteCount();
    c.step();
    EXPECT_EQ(SettingsStore::getWriteCount(), writes + 1);
    // What the step left in memory is what the file holds.
    std::vector<Counts> held;
    for (const auto& info : SettingKeys::items()) held.push_back(counts(info.item));
    const int lives = model.getLocalLife();
    const bool uploading = model.isUploadInFlight();
    // Drops what is held in memory, so that the second round of reads has to come from the file.
    resetStores();
    std::vector<Counts> reread;
    for (const auto& info : SettingKeys::items()) reread.push_back(counts(info.item));
    EXPECT_EQ(reread, held);
    EXPECT_EQ(model.getLocalLife(), lives);
    EXPECT_EQ(model.isUploadInFlight(), uploading);
    for (const auto& info : SettingKeys::items()) setCounts(info.item, {0, 0, 0});
    model.setUploadInFlight(false);
  }
}

// The upload is marked in flight when its messages are sent, not when the host first answers: a change made
// in between belongs to no upload and must survive whatever the answer is.
TEST_F(Inventory, AChangeMadeBeforeTheHostAnswersIsNeverTakenAsUploaded) {
  struct Case {
    const char* answer;
    Counts after;  // once the answer is handled
    int server;    // what the server then holds
  };
  // With 30 uploading and 7 bought meanwhile, an accepted upload moves the 30 into the origin and
  // leaves 7 to send. In the other two cases both stay to be sent, 30 + 7 = 37; the restart keeps
  // the 30 because only negative first increments are dropped. The player has 137 each time.
  const Case cases[] = {
      {"accepted", {130, 7, 0}, 130},
      {"refused", {100, 37, 0}, 100},
      {"cut off by a restart", {100, 37, 0}, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    setCounts(1011, {100, 30, 0});
    std::vector<std::pair<int, int>> goods;
    ASSERT_TRUE(model.beginInventoryUpload(goods));
    EXPECT_EQ(goods, (std::vector<std::pair<int, int>>{{1011, 30}}));
    model.addIncrementForID(1011, 7);  // bought while the messages are on their way
    EXPECT_EQ(counts(1011), (Counts{100, 30, 7}));
    // Setting the flag a second time must not move the increments: the 7 would otherwise join the
    // 30 and be taken as uploaded with it.
    model.setUploadInFlight(true);  // the host's first answer: received
    EXPECT_EQ(counts(1011), (Counts{100, 30, 7}));
    const std::string answer = c.answer;
    // Declared outside the branch because the settings stay routed to it until the end of the loop
    // body.
    DataMgr restarted;
    if (answer == "accepted") {
      model.uploadGameDataComplete();
    } else if (answer == "refused") {
      model.uploadGameDataFailed();
    } else {
      resetStores();
      restarted.routeSettingsToPlayer();
      restarted.initPlayerData();
      restarted.repairInterruptedUpload();
    }
    EXPECT_EQ(counts(1011), c.after);
    EXPECT_FALSE(model.isUploadInFlight());
    // The server's values arrive: the purchase made during the upload is still there, once.
    model.setOriginPropForID(1011, c.server, false);
    // 130 + 7 after the accepted upload, 100 + 37 after the other two.
    EXPECT_EQ(model.getPropCountForID(1011), 137);
    model.routeSettingsToPlayer();
  }
}

// Changes made during an upload that the server never took must be in the next upload: left in the second
// increment, a gain made then and spent afterwards would reach the server as a bare spend.
TEST_F(Inventory, ChangesOfAnUnfinishedUploadTravelWithTheNextOne) {
  for (const bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "cut off by a restart" : "refused");
    setCounts(1001, {0, 0, 0});
    setCounts(1011, {0, 5, 0});
    std::vector<std::pair<int, int>> goods;
    ASSERT_TRUE(model.beginInventoryUpload(goods));
    // Goes to the second increment, since the coins' upload is in flight.
    model.addIncrementForID(1001, 5);  // five wands gained while coins are uploading
    DataMgr restarted;
    DataMgr* game = &model;
    if (restart) {
      resetStores();
      restarted.routeSettingsToPlayer();
      restarted.initPlayerData();
      restarted.repairInterruptedUpload();
      // From here on the test plays on with the model that owns the settings: the restarted one
      // after a cut-off, the fixture's own after a refusal.
      game = &restarted;
    } else {
      model.uploadGameDataFailed();
    }
    // The gain has already joined the first increment, so the spend brings it from 5 to 0 and the
    // item drops out of the next upload. Had the gain stayed in the second increment, the first
    // would now be -5.
    ASSERT_TRUE(game->usePropForID(1001, 5, false));
    ASSERT_TRUE(game->beginInventoryUpload(goods));
    EXPECT_EQ(goods, (std::vector<std::pair<int, int>>{{1011, 5}}));  // no -5 wands for a server holding 0
    game->uploadGameDataComplete();
    EXPECT_EQ(game->getPropCountForID(1001), 0);
    EXPECT_EQ(game->getPropCountForID(1011), 5);
    model.routeSettingsToPlayer();
  }
}

// A spend is booked as a negative change in the current increment and leaves the origin alone: 4
// of 10 coins gives {10, -4, 0}. With 6 left, 7 is refused, and so is -3, which would otherwise
// add coins. A single post remains at the end, because the coins were spent without asking for one
// and refused spends post nothing.
TEST_F(Inventory, SpendingBoostersAndCoins) {
  model.setGameLevel(12);
  setCounts(1001, {1, 1, 0});
  setCounts(1011, {10, 0, 0});
  EXPECT_TRUE(model.usePropForID(1001, 2, true));
  EXPECT_EQ(model.getPropCountForID(1001), 0);
  EXPECT_FALSE(model.usePropForID(1001, 1, true));
  EXPECT_TRUE(model.usePropForID(1011, 4, false));
  EXPECT_FALSE(model.usePropForID(1011, 7, true));
  EXPECT_FALSE(model.usePropForID(1011, -3, true));
  EXPECT_EQ(counts(1011), (Counts{10, -4, 0}));
  EXPECT_EQ(notifier.posts, (std::vector<std::pair<std::string, std::string>>{{"NOTIFICATION_UPDATE_PROP", "1001"}}));
  EXPECT_EQ(analytics.events, std::vector<std::string>{"booster_use/use_wand/level_12/0"});
}

TEST_F(Inventory, EngineSinksReceiveTheNotificationAndTheEvent) {
  model.setModelEvents(&ModelEvents::engineNotifier(), &ModelEvents::engineAnalytics());
  std::vector<std::string> heard;
  int token = 0;
  NotificationCenter::getInstance()->addObserver(&token, "NOTIFICATION_UPDATE_PROP",
                                                 [&](const std::string& payload) { heard.push_back(payload); });
  // The analytics object is shared by the whole process, so it is cleared before the test and
  // again after it; otherwise events would leak between tests.
  Analytics::getInstance()->reset();
  Analytics::getInstance()->start();
  model.setGameLevel(4);
  setCounts(1002, {2, 0, 0});
  EXPECT_TRUE(model.usePropForID(1002, 1, true));
  // The observer writes to heard by reference and must be gone before that local is.
  NotificationCenter::getInstance()->removeAllObservers(&token);
  EXPECT_EQ(heard, std::vector<std::string>{"1002"});
  EXPECT_EQ(Analytics::getInstance()->getLines().back(), "event\tbooster_use\tuse_hammer\tlevel_4\t0");
  Analytics::getInstance()->reset();
}

TEST_F(Inventory, BoosterUseIsLoggedUnderItsAnalyticsName) {
  model.setGameLevel(3);
  const std::pair<int, const char*> named[] = {{1001, "use_wand"},    {1002, "use_hammer"},
                                               {1003, "use_switch"},  {1005, "use_shuffler"},
                                               {1008, "use_wrappedChocolate"}, {1009, "use_donut"},
                                               {1010, "use_add3Moves"}};
  for (const auto& [item, action] : named) {
    setCounts(item, {1, 0, 0});
    analytics.events.clear();
    // The notification is switched off, yet the event is still expected: the last argument governs
    // only the notification.
    ASSERT_TRUE(model.usePropForID(item, 1, false));
    EXPECT_EQ(analytics.events, std::vector<std::string>{std::string("booster_use/") + action + "/level_3/0"});
  }
  for (int item : {1006, 1007, 1011}) {
    setCounts(item, {1, 0, 0});
    analytics.events.clear();
    ASSERT_TRUE(model.usePropForID(item, 1, false));
    EXPECT_TRUE(analytics.events.empty()) << item;
  }
}

// The count of item 1012 includes the device lives. If at least five lives remain after the spend,
// it comes from the increment: 5 + 3 - 1 = 7 leaves the device lives at 5. Otherwise the device
// lives pay first and the increment covers the rest: with 1 device life and a spend of 2 they fall
// to 0 and the first increment to -1.
TEST_F(Inventory, SpendingLives) {
  struct Case {
    const char* name;
    int local;
    Counts stored;
    int spend;
    bool ok;
    int localAfter;
    int firstAfter;
  };
  const Case cases[] = {
      {"from the device lives", 5, {0, 0, 0}, 1, true, 4, 0},
      {"five or more left: from the increment", 5, {0, 3, 0}, 1, true, 5, 2},
      {"below five left: from the device lives", 3, {0, 2, 0}, 1, true, 2, 2},
      {"device lives cannot cover it: the rest from the increment", 0, {3, 0, 0}, 1, true, 0, -1},
      {"partly covered", 1, {2, 0, 0}, 2, true, 0, -1},
      {"not enough", 0, {0, 0, 0}, 1, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    model.setLocalLife(c.local);
    setCounts(1012, c.stored);
    notifier.posts.clear();
    const int before = model.getPropCountForID(1012);
    EXPECT_EQ(model.usePropForID(1012, c.spend, true), c.ok);
    EXPECT_EQ(model.getLocalLife(), c.localAfter);
    EXPECT_EQ(model.getFirstIncrementCountForID(1012), c.firstAfter);
    EXPECT_EQ(model.getPropCountForID(1012), c.ok ? before - c.spend : before);
    EXPECT_EQ(notifier.posts.size(), c.ok ? 1u : 0u);
    if (c.ok) {
      EXPECT_EQ(notifier.posts[0].second, "1012");
    }
  }
  EXPECT_TRUE(analytics.events.empty());
}

// The number moved is the smaller of the current increment and the room left below five: with 3
// device lives and 4 gifted, 2 move and 2 stay. The lives only change place, so the total count
// must be the same before and after.
TEST_F(Inventory, AcceptedLivesMoveFromTheCurrentIncrementUpToFiveDeviceLives) {
  struct Case {
    int local;
    Counts stored;
    bool uploading;
    int localAfter;
    Counts after;
  };
  const Case cases[] = {
      {3, {0, 4, 0}, false, 5, {0, 2, 0}},
      {2, {0, 2, 0}, false, 4, {0, 0, 0}},
      {5, {0, 3, 0}, false, 5, {0, 3, 0}},   // device lives full
      {4, {0, 0, 0}, false, 4, {0, 0, 0}},   // nothing gifted
      {1, {6, 0, 0}, false, 1, {6, 0, 0}},   // lives in the origin never move
      {2, {0, 5, 2}, true, 4, {0, 5, 0}},    // during an upload the second increment is current
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.stored));
    model.setLocalLife(c.local);
    setCounts(1012, c.stored);
    model.setUploadInFlight(c.uploading);
    const int before = model.getPropCountForID(1012);
    model.acceptLife();
    EXPECT_EQ(model.getLocalLife(), c.localAfter);
    EXPECT_EQ(counts(1012), c.after);
    EXPECT_EQ(model.getPropCountForID(1012), before);
  }
}

TEST_F(Inventory, DeviceLivesStayWithinZeroToFive) {
  EXPECT_EQ(model.getLocalLife(), 5);  // default
  // The sum is cut to the range, not refused: 2 + 10 gives 5 and 2 - 7 gives 0.
  for (const auto& [start, add, result] : {std::tuple{2, 10, 5}, std::tuple{2, -7, 0}, std::tuple{4, 1, 5}}) {
    model.setLocalLife(start);
    model.addLocalLife(add);
    EXPECT_EQ(model.getLocalLife(), result);
  }
}

TEST_F(Inventory, EnoughCoins) {
  // The parts add up to exactly 20, so a price of 20 is still covered and 21 is not. A price of
  // zero or less never counts as covered, however many coins there are.
  setCounts(1011, {20, 5, -5});
  struct Case {
    int price;
    bool enough;
  };
  for (const Case c : {Case{20, true}, Case{21, false}, Case{1, true}, Case{0, false}, Case{-5, false}}) {
    EXPECT_EQ(model.hasEnoughCoin(c.price), c.enough) << c.price;
  }
}

TEST_F(Inventory, SelectingAFourthBoosterPushesOutTheOldest) {
  struct Step {
    int item;
    int result;
    std::vector<int> list;
  };
  // The steps share one list, so their order matters. The result is -1 when the item was added to
  // a free place, the number of the item pushed out when three were already selected, -2 when a
  // selected item was chosen again and thereby removed, and -3 for item 0, which changes nothing.
  const Step steps[] = {
      {1001, -1, {1001}},
      {1002, -1, {1001, 1002}},
      {1003, -1, {1001, 1002, 1003}},
      {1005, 1001, {1002, 1003, 1005}},
      {1003, -2, {1002, 1005}},
      {0, -3, {1002, 1005}},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(model.selectProp(s.item), s.result) << s.item;
    EXPECT_EQ(model.getSelectedProps(), s.list) << s.item;
  }
  model.clearPropList();
  EXPECT_TRUE(model.getSelectedProps().empty());
}

// Counts live in the store of the current player. The 40 coins of the default player must be
// neither visible to player 900 nor changed by that player's 7, and both values must survive
// switching back and forth.
TEST_F(Inventory, CountsFollowThePlayerStore) {
  model.addIncrementForID(1011, 40);
  becomePlayer("900");
  EXPECT_EQ(model.getPropCountForID(1011), 0);
  model.addIncrementForID(1011, 7);
  model.setCurrentPlayerID(SettingKeys::kDefaultPlayerID);
  EXPECT_EQ(model.getPropCountForID(1011), 40);
  becomePlayer("900");
  EXPECT_EQ(model.getPropCountForID(1011), 7);
}

}  // namespace
