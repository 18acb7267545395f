// The game's end of the host bridge: what each host message does, what the game sends and how, and host
// input that is not what it claims to be.
#include "support/ShellFixture.h"

#include "managers/DataMgr.h"
#include "managers/HostMessages.h"
#include "managers/Notifications.h"
#include "managers/ProxyManager.h"
#include "managers/SessionState.h"
#include "utils/SettingKeys.h"
#include "utils/Utils.h"
#include "utils/XmlDefault.h"

namespace {

// A host that records what it is sent and answers queries as told.
class RecordingBridge : public HostBridge {
 public:
  // hasPayload is kept apart from the payload itself, since a missing array and an empty one would
  // look the same in the copy.
  struct Sent {
    int id;
    int status;
    bool hasPayload;
    std::vector<std::string> payload;
  };
  bool sendMessageFromNative(int id, int status, const std::vector<std::string>* payload) override {
    // The array is copied, because the pointer belongs to the caller and may not outlive the call.
    sent.push_back({id, status, payload != nullptr, payload ? *payload : std::vector<std::string>()});
    return true;
  }
  std::string getCachePath() override { return {}; }
  bool isConnectionAvailable() override { return true; }
  bool isTradictionalChinese() override { return false; }
  bool validateProductIdentifiers() override {
    ++validations;
    // True means that the purchase is to be held back, which leaves it to the proxy not to send
    // it.
    return holdPurchases;
  }
  std::vector<Sent> sent;
  int validations = 0;
  bool holdPurchases = false;
};

class ProxyTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    LayerMgr::registerScreen(LayerState::kLevel, [] { return createInitialised<TestScreen>(); });
    LayerMgr::registerPop(LayerState::kBuyWaitPop, [] { return createInitialised<TestPop>(); });
    LayerMgr::registerPop(LayerState::kTipMsgPop, [] { return createInitialised<TestPop>(); });
    // The popup reports into a vector of the fixture, so what it was told can still be read after
    // it has closed. The factory sets the pointer before anyone else sees the popup, and
    // setLoginInfo() needs it set.
    LayerMgr::registerPop(LayerState::kLoginPop, [this] {
      auto pop = createInitialised<LoginTestPop>();
      if (pop) pop->calls = &loginCalls;
      return pop;
    });
    launch();
    runUntilLoaded();
    layers()->showLayerByState(LayerState::kLevel);
  }

  // Hands the message straight to the manager, past the host and its queue, so the effects can be
  // checked on the next line without running a frame.
  static void receive(int id, int status, const std::string& content = {}) {
    ProxyManager::GetInstance()->sendMessageToNative(id, status, content);
  }

  std::vector<std::string> analyticsEvents(const std::string& category) const {
    std::vector<std::string> out;
    for (const auto& l : Analytics::getInstance()->getLines())
      if (l.rfind("event\t" + category + "\t", 0) == 0) out.push_back(l);
    return out;
  }

  struct LoginTestPop : TestPop, LoginInfoListener {
    void setLoginInfo(int id, int status) override { calls->push_back({id, status}); }
    std::vector<std::pair<int, int>>* calls = nullptr;
  };
  std::vector<std::pair<int, int>> loginCalls;
};

// The observer exists only while fn runs. Posts made later, on a following frame, are not counted,
// and posts from before cannot leak in.
int countPosts(const char* name, const std::function<void()>& fn) {
  int n = 0;
  int target = 0;
  NotificationCenter::getInstance()->addObserver(&target, name, [&](const std::string&) { ++n; });
  fn();
  NotificationCenter::getInstance()->removeAllObservers(&target);
  return n;
}

}  // namespace

TEST_F(ProxyTest, ALoginResultLogsNewOrOldUserOrFailureAndOpensTheLoginPopup) {
  struct Case {
    int status;
    const char* content;
    const char* label;
    bool login;
  };
  for (const Case c : {Case{10, "1", "newUser", true}, Case{10, "0", "oldUser", true}, Case{11, "", "loginFailed", false}}) {
    // Each row starts from a clean session; the flags of a successful login would otherwise still
    // be set when the failed one is checked.
    SessionState::GetInstance()->reset();
    loginCalls.clear();
    const int posts = countPosts(Notification::kPopNum, [&] { receive(ToNative::kLogin, c.status, c.content); });
    const auto events = analyticsEvents("login_facebook");
    ASSERT_FALSE(events.empty());
    // The analytics lines add up over the rows, so only the newest is compared.
    EXPECT_EQ(events.back(), std::string("event\tlogin_facebook\tloginResult\t") + c.label + "\t0");
    EXPECT_EQ(SessionState::GetInstance()->getLogin(), c.login);
    // A failed login makes the session ready at once, while a successful one leaves it not ready;
    // the server's data message sets it in another test.
    EXPECT_EQ(SessionState::GetInstance()->isSyncReady(), !c.login);
    EXPECT_EQ(posts, 1);
    ASSERT_NE(layers()->getPopByState(LayerState::kLoginPop), nullptr);
    // The popup had to be open before it could be told, so this also fixes the order inside the
    // handler: show first, then pass on the id and status.
    EXPECT_EQ(loginCalls, (std::vector<std::pair<int, int>>{{1, c.status}}));
  }
  // A successful login ends the connect prompts.
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kConnectPrompt, 0), -1);
}

TEST_F(ProxyTest, UploadEndAnswersMergeRefuseOrMarkTheUpload) {
  DataMgr* model = DataMgr::GetInstance();
  model->setOriginPropForID(1011, 10, false);
  model->addIncrementForID(1011, 3);
  std::vector<std::pair<int, int>> goods;
  ASSERT_TRUE(model->beginInventoryUpload(goods));
  // While an upload is in flight, new changes are kept apart from those being sent. The first
  // increment therefore stays at 3 and this 2 waits behind it.
  model->addIncrementForID(1011, 2);  // spent while the upload is in flight

  // In flight, said again by the host: nothing moves.
  receive(ToNative::kUploadEnd, HostStatus::kPending);
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kUploading, 0), 1);
  EXPECT_EQ(model->getOriginPropCountForID(1011), 10);
  EXPECT_EQ(model->getFirstIncrementCountForID(1011), 3);

  // Success adds the sent 3 to the stored 10, making 13, and moves the waiting 2 up to be the
  // first increment. The total of 15 is the same before and after.
  receive(ToNative::kUploadEnd, HostStatus::kSuccess);
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kUploading, 1), 0);
  EXPECT_EQ(model->getOriginPropCountForID(1011), 13);
  EXPECT_EQ(model->getFirstIncrementCountForID(1011), 2);
  EXPECT_EQ(model->getPropCountForID(1011), 15);

  // A second, stray answer would merge changes the server never got: dropped.
  receive(ToNative::kUploadEnd, HostStatus::kSuccess);
  // Had the answer been taken, the 2 would have been merged and the stored count would be 15.
  EXPECT_EQ(model->getOriginPropCountForID(1011), 13);
  EXPECT_EQ(model->getFirstIncrementCountForID(1011), 2);
  EXPECT_EQ(countWarnings("no upload in flight"), 1);

  // A refused upload keeps every change for the next one.
  ASSERT_TRUE(model->beginInventoryUpload(goods));
  model->addIncrementForID(1011, 1);
  // On refusal the 2 that were sent and the 1 added since are put together again as 3, and the
  // stored 13 is left alone.
  receive(ToNative::kUploadEnd, HostStatus::kFailure);
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kUploading, 1), 0);
  EXPECT_EQ(model->getOriginPropCountForID(1011), 13);
  EXPECT_EQ(model->getFirstIncrementCountForID(1011), 3);
}

TEST_F(ProxyTest, UploadMarkedByTheHostChangesNoCounts) {
  DataMgr* model = DataMgr::GetInstance();
  model->addIncrementForID(1002, 4);
  // No upload was begun on this side, so the message only sets the mark. The 4 must not be treated
  // as sent.
  receive(ToNative::kUploadEnd, HostStatus::kPending);
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kUploading, 0), 1);
  EXPECT_EQ(model->getFirstIncrementCountForID(1002), 4);
  EXPECT_EQ(model->getPropCountForID(1002), 4);
}

TEST_F(ProxyTest, TheReviewAnswerSetsTheDeviceCountdownWhoeverIsLoggedIn) {
  // With a player logged in, Utils reads that player's own store while XmlDefault reads the
  // device's, which is what lets this test tell the two apart.
  DataMgr::GetInstance()->setCurrentPlayerID("123");
  ASSERT_EQ(Utils::getCurrentPlayerID(), "123");
  // Status 12 comes twice so that each -1 is a change from 5. Without the second 12, the last row
  // would pass on the value left by status 10.
  for (const auto& [status, expected] : std::vector<std::pair<int, int>>{{12, 5}, {10, -1}, {12, 5}, {11, -1}}) {
    receive(ToNative::kReview, status);
    EXPECT_EQ(XmlDefault::getInstance()->getIntegerForKey(SettingKeys::kReviewCount, 0), expected) << status;
  }
  // The player's own store was not touched.
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kReviewCount, 77), 77);
}

TEST_F(ProxyTest, TheBackKeyMessageIsIgnoredWhileAPopupIsOpen) {
  auto* screen = dynamic_cast<TestScreen*>(layers()->getCurrentLayer());
  ASSERT_NE(screen, nullptr);
  for (int pop : {LayerState::kTipMsgPop, LayerState::kBuyWaitPop, LayerState::kLoginPop}) {
    layers()->showLayerByState(pop);
    receive(ToNative::kBackKey, 0);
    // Each popup is removed before the next is shown, so each has to block the key on its own.
    layers()->removeLayerByState(pop);
  }
  EXPECT_EQ(screen->backPresses, 0);
  receive(ToNative::kBackKey, 0);
  EXPECT_EQ(screen->backPresses, 1);
}

TEST_F(ProxyTest, ADictionaryTravelsAsAFlatArrayAndNoneAsNoArray) {
  RecordingBridge bridge;
  ProxyManager* proxy = ProxyManager::GetInstance();
  proxy->setBridge(&bridge);
  proxy->sendMessageFromNative(ToHost::kReportPurchase, 0,
                               ProxyManager::Dictionary{{"iap", "12"}, {"pid", "3"}, {"plid", "token"}});
  proxy->sendMessageFromNative(ToHost::kQuit, 0, ProxyManager::Dictionary{});
  proxy->sendMessageFromNative(ToHost::kQuit, 0);
  ASSERT_EQ(bridge.sent.size(), 3u);
  // Keys and values alternate, each key directly before its value.
  EXPECT_EQ(bridge.sent[0].payload, (std::vector<std::string>{"iap", "12", "pid", "3", "plid", "token"}));
  // An empty dictionary reaches the bridge as no array at all, just as if none had been given.
  EXPECT_FALSE(bridge.sent[1].hasPayload);
  EXPECT_FALSE(bridge.sent[2].hasPayload);
  // The bridge is a local object, so the manager must let go of it before the test ends. With no
  // bridge set, sending reports false.
  proxy->setBridge(nullptr);
  EXPECT_FALSE(proxy->sendMessageFromNative(ToHost::kQuit, 0));
}

TEST_F(ProxyTest, APurchaseIsHeldBackWhileTheStoreSaysSoUntilThePricesArrive) {
  RecordingBridge bridge;
  ProxyManager* proxy = ProxyManager::GetInstance();
  proxy->setBridge(&bridge);
  bridge.holdPurchases = true;
  // Held back means two things: the caller is told false, and nothing reaches the bridge.
  EXPECT_FALSE(proxy->sendMessageFromNative(ToHost::kBuy, 0, ProxyManager::Dictionary{{"pid", "coins_1"}}));
  EXPECT_TRUE(bridge.sent.empty());
  receive(ToNative::kProductPrice, 10, R"({"productId":"coins_1","productPrice":"$0.99"})");
  EXPECT_TRUE(SessionState::GetInstance()->hasProductList());
  EXPECT_TRUE(proxy->sendMessageFromNative(ToHost::kBuy, 0, ProxyManager::Dictionary{{"pid", "coins_1"}}));
  // holdPurchases is still true at this point. The second purchase goes through because, once the
  // prices are known, the bridge is no longer asked, so the count stays at 1.
  EXPECT_EQ(bridge.validations, 1);
  ASSERT_EQ(bridge.sent.size(), 1u);
  // The fixture's host is put back before the local bridge goes out of scope.
  proxy->setBridge(host.get());
}

TEST_F(ProxyTest, MessagesTurnIntoFlagsNotificationsAndPopups) {
  SessionState* s = SessionState::GetInstance();
  receive(ToNative::kPermission, 10);
  EXPECT_TRUE(s->getPermission());
  // Both permission messages write the same flag, so the refusal in the second clears what the
  // first one granted.
  receive(ToNative::kPermission2, 11);
  EXPECT_FALSE(s->getPermission());
  EXPECT_EQ(countPosts(Notification::kUpdateBtn, [] { receive(ToNative::kUpdateButtons, 0); }), 1);
  // A failed friends list is still announced, and the failed server data below likewise posts its
  // notification and marks the session ready. Listeners therefore cannot read success into the
  // post.
  EXPECT_EQ(countPosts(Notification::kUpdateFriend, [] { receive(ToNative::kFriendsList, 11); }), 1);
  EXPECT_EQ(countPosts(Notification::kUpdateFriendFinished, [] { receive(ToNative::kFriendsGameData, 10, "{}"); }), 1);
  EXPECT_EQ(countPosts(Notification::kLoginSucceed, [] { receive(ToNative::kServerGameData, 11); }), 1);
  EXPECT_TRUE(s->isSyncReady());
  receive(ToNative::kMeRecord, HostStatus::kPending);
  EXPECT_TRUE(s->getLogin());

  receive(ToNative::kPurchaseWait, 10);
  BasePop* wait = layers()->getPopByState(LayerState::kBuyWaitPop);
  ASSERT_NE(wait, nullptr);
  // Keeps the popup alive while it closes, so that it can leave the scene without being destroyed
  // at that moment.
  const NodePtr hold = wait->getSharedPtr();
  receive(ToNative::kPurchaseWait, 11);
  // The popup slides out rather than vanishing, so it is looked for only after half a second.
  app.runSeconds(0.5);
  EXPECT_EQ(layers()->getPopByState(LayerState::kBuyWaitPop), nullptr);

  receive(ToNative::kShowMessage, 0);
  ASSERT_NE(layers()->getPopByState(LayerState::kTipMsgPop), nullptr);
  EXPECT_EQ(layers()->getPopByState(LayerState::kTipMsgPop)->getDataValue("POP_ID", 0), 21);

  receive(ToNative::kInviteCount, 10, "4");
  // The number in the message's content becomes the last field of the event.
  EXPECT_EQ(analyticsEvents("invite_rewards"), (std::vector<std::string>{"event\tinvite_rewards\tinvite\tinviteFriends\t4"}));

  receive(ToNative::kEndApp, 0);
  EXPECT_TRUE(Director::getInstance()->isEndRequested());
}

TEST_F(ProxyTest, ContentGoesToTheCodeThatOwnsItOncePluggedIn) {
  std::vector<std::string> records;
  // The callback writes to the local records and must not be called after this test has ended.
  ProxyManager::GetInstance()->getReceivers().addMeInfo = [&](const std::string& r) { records.push_back(r); };
  receive(ToNative::kMeRecord, 10, R"({"id":"42","fbNew":1})");
  // A failure status brings no record, so the receiver is not called and the list below still has
  // one entry.
  receive(ToNative::kMeRecord, 11, "");
  EXPECT_EQ(records, (std::vector<std::string>{R"({"id":"42","fbNew":1})"}));
  // Without a receiver the message still does its own part.
  receive(ToNative::kRequests, 10, R"({"data":[]})");
  EXPECT_EQ(countWarnings("host message"), 0);
}

TEST_F(ProxyTest, EmptyAnswersAreTakenSoTheLoginGoesOn) {
  // A player with no friends or no data on the server yet: the host answers with nothing, which the
  // receivers read as "nothing"; the message still sets its flags, posts and steps the login popup.
  layers()->showLayerByState(LayerState::kLoginPop);
  std::vector<std::pair<int, std::string>> taken;
  ProxyManager::Receivers& r = ProxyManager::GetInstance()->getReceivers();
  // Builds one receiver for each message id. The id is copied into it, while all of them write to
  // the same list, so a message delivered to the wrong receiver would show up with the wrong id.
  const auto take = [&](int id) { return [&taken, id](const std::string& c) { taken.emplace_back(id, c); }; };
  r.addMeInfo = take(ToNative::kMeRecord);
  r.addFriendsInfo = take(ToNative::kFriendsList);
  r.updateMeInfo = take(ToNative::kServerGameData);
  r.addRewardedInvites = take(ToNative::kRewardedInvites);
  r.addRewardNewInvite = take(ToNative::kNewInvite);
  struct Case {
    int id;
    const char* posted;  // null: nothing to post
  };
  for (const Case c : {Case{ToNative::kMeRecord, nullptr}, Case{ToNative::kFriendsList, Notification::kUpdateFriend},
                       Case{ToNative::kServerGameData, Notification::kLoginSucceed},
                       Case{ToNative::kRewardedInvites, nullptr}, Case{ToNative::kNewInvite, nullptr}}) {
    SCOPED_TRACE(c.id);
    taken.clear();
    // Messages without a notification of their own are watched under the name "none", which gives
    // the expected zero without a separate branch.
    const int posts = countPosts(c.posted ? c.posted : "none", [&] { receive(c.id, HostStatus::kSuccess, ""); });
    EXPECT_EQ(taken, (std::vector<std::pair<int, std::string>>{{c.id, ""}}));
    EXPECT_EQ(posts, c.posted ? 1 : 0);
  }
  EXPECT_TRUE(SessionState::GetInstance()->getLogin());
  EXPECT_TRUE(SessionState::GetInstance()->isSyncReady());
  // Of the five messages, only the player's record and the server's data step the login popup, in
  // the order they arrived.
  EXPECT_EQ(loginCalls, (std::vector<std::pair<int, int>>{{ToNative::kMeRecord, 10}, {ToNative::kServerGameData, 10}}));
  EXPECT_EQ(countWarnings("host message"), 0);
}

TEST_F(ProxyTest, MalformedHostInputIsLoggedOnceAndDroppedAndNothingSavedChanges) {
  DataMgr* model = DataMgr::GetInstance();
  model->addIncrementForID(1011, 7);
  std::vector<std::pair<int, int>> goods;
  // An upload is left in flight on purpose, so that a malformed answer to it has something to
  // damage.
  ASSERT_TRUE(model->beginInventoryUpload(goods));
  Utils::setIntegerForKey(SettingKeys::kConnectPrompt, 2);
  // Taken after all the preparations, so any difference found later was caused by one of the
  // messages.
  const auto before = savedFiles();
  struct Case {
    int id;
    int status;
    std::string content;
    const char* why;
  };
  // The rows cover an unknown id, statuses a message does not know, and content of the wrong form.
  // The content one byte over the limit is refused for its size, and the 200000 open brackets have
  // to be turned down without exhausting the stack.
  const Case cases[] = {
      {4242, 10, "", "unknown id"},
      {ToNative::kLoginState, 7, "", "status 7"},
      {ToNative::kUploadEnd, 3, "", "status 3"},
      {ToNative::kReview, 9, "", "status 9"},
      {ToNative::kMeRecord, 10, "{\"id\":\"42\"", "not a JSON object"},
      {ToNative::kMeRecord, 10, "[1,2]", "not a JSON object"},
      {ToNative::kRewardedInvites, 10, "{}", "not a JSON array"},
      {ToNative::kInviteCount, 10, "4 friends", "not a number"},
      {ToNative::kPurchaseDone, 10, "orderId=1", "not a JSON object"},
      {ToNative::kServerGameData, 10, std::string(ProxyManager::kMaxContentSize + 1, ' '), "more than"},
      {ToNative::kFriendsList, 10, std::string(200000, '[') , "not a JSON object"},
  };
  std::vector<std::string> received;
  ProxyManager::GetInstance()->getReceivers().addMeInfo = [&](const std::string& r) { received.push_back(r); };
  ProxyManager::GetInstance()->getReceivers().updateMeInfo = [&](const std::string& r) { received.push_back(r); };
  for (const Case& c : cases) {
    warnings.clear();
    // The message is sent once under each of the two observers, since countPosts() watches one
    // name at a time. That is where the two warnings below come from.
    const int posts = countPosts(Notification::kPopNum, [&] { receive(c.id, c.status, c.content); }) +
                      countPosts(Notification::kUpdateFriend, [&] { receive(c.id, c.status, c.content); });
    EXPECT_EQ(posts, 0) << c.id;
    ASSERT_EQ(warnings.size(), 2u) << c.id;  // one line per message (each was sent twice)
    EXPECT_NE(warnings[0].find(c.why), std::string::npos) << warnings[0];
    // The line has to stay short even for the largest content, so the content cannot be copied
    // into the log in full.
    EXPECT_LT(warnings[0].size(), 200u);
  }
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(savedFiles(), before);
  // The upload is still marked as in flight: the answer with status 3 neither completed nor
  // cancelled it.
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kUploading, 0), 1);
  EXPECT_FALSE(SessionState::GetInstance()->getLogin());
  // The game goes on: the next good message is handled.
  app.runFrames(3);
  // The proper answer still finds its upload and merges the 7 into a stored count of 0.
  receive(ToNative::kUploadEnd, 10);
  EXPECT_EQ(model->getOriginPropCountForID(1011), 7);
}
