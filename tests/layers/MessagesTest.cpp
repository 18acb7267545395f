// The message box and its catalogue, the small popups (waiting, loading, balloon) and the two widgets
// every screen uses.
#include "layers/ScreensFixture.h"

#include "config/LanguageCfg.h"
#include "engine/NotificationCenter.h"
#include "layers/BalloonPop.h"
#include "layers/JellyButton.h"
#include "layers/LoadingPop.h"
#include "layers/MapStages.h"
#include "layers/StringLabel.h"
#include "managers/HostMessages.h"
#include "managers/Notifications.h"
#include "managers/ProxyManager.h"
#include "managers/SoundNames.h"

namespace {

// Runs the real app step by step and checks what a player would see, hear or set off. A test opens
// a popup through TipMsgPop::show or LayerMgr, advances the clock to a known point of its
// animation, then reads nodes, sounds, notifications and messages to the host. The layer manager,
// the notification centre and the logs of sounds and host messages are shared within a test, so
// steps remove the box before opening another, clear the sounds before counting them, or compare
// with a count taken earlier.
class MessagesTest : public ScreensTest {
 protected:
  // The base fixture comes first because start() needs what it sets up; each test then begins on
  // the home screen.
  void SetUp() override {
    ScreensTest::SetUp();
    start();
  }

  // Null both when no box is open and when the popup in that state is of another type, so the
  // tests also use it to check that a box has closed.
  static TipMsgPop* box() { return dynamic_cast<TipMsgPop*>(LayerMgr::GetInstance()->getPopByState(LayerState::kTipMsgPop)); }

  // Opens a message and lets it pop up.
  TipMsgPop* showMessage(int code, const std::map<int, int>& items = {}) {
    // The box is looked up only after 0.3 s, when its opening animation is over. A box that closed
    // itself in that time comes back as null.
    TipMsgPop::show(code, items);
    app.runSeconds(0.3);
    return box();
  }

  static std::vector<Node*> byName(Node* root, const std::string& name) { return named(root, name); }

  // Words still written as a language reference ("@N") anywhere under root.
  static std::vector<std::string> unresolved(Node* root) {
    // Gathers this node's own text first, then that of its children by recursion, so an empty
    // result covers the whole tree under root.
    std::vector<std::string> left;
    std::string text;
    // A failed cast gives null, so a node that is none of these three widgets keeps an empty text
    // and is passed over.
    if (auto* t = dynamic_cast<ui::Text*>(root)) text = t->getString();
    if (auto* t = dynamic_cast<ui::TextBMFont*>(root)) text = t->getString();
    if (auto* b = dynamic_cast<ui::Button*>(root)) text = b->getTitleText();
    // The empty test must come first, since text[0] is read next. A single space counts as
    // unresolved too. A node "Title" holding "@12" is reported as "Title: '@12'".
    if (!text.empty() && (text[0] == '@' || text == " ")) left.push_back(root->getName() + ": '" + text + "'");
    for (const NodePtr& c : root->getChildren())
      for (const std::string& s : unresolved(c.get())) left.push_back(s);
    return left;
  }

  // Counts the notifications of one name sent while the action runs. A failed ASSERT inside the
  // action leaves only the lambda, so the observer below is still removed.
  int posts(const char* name, const std::function<void()>& action) {
    int n = 0;
    std::vector<std::string> payloads;
    // The observer holds references to n and payloads, which are locals, so it must be gone before
    // this method returns.
    NotificationCenter::getInstance()->addObserver(this, name, [&](const std::string& p) {
      ++n;
      payloads.push_back(p);
    });
    action();
    NotificationCenter::getInstance()->removeObserver(this, name);
    // Replaces the payloads of the call before, so read them before calling posts() again.
    lastPayloads = payloads;
    return n;
  }
  std::vector<std::string> lastPayloads;

  // Counts from the start of the log, not from the last call. Callers take the number before an
  // action and expect one more after it.
  int sent(int id) const {
    const auto ids = sentToHost();
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
  }
};

}  // namespace

// One table drives all the cases: each code must open a layout at rest in the middle of the
// screen, with its buttons present and no text left unresolved.
TEST_F(MessagesTest, EveryMessageOpensItsLayoutWithItsButtonsAndWords) {
  struct Case {
    int code;
    std::vector<std::string> buttons;
    int languageID;  // the text put in place of "Image_Text"
  };
  const Case cases[] = {
      {TipCode::kBuySuccess, {"Button_OK"}, 0},
      {TipCode::kBuyFailure, {"Button_OK"}, 4101},
      {TipCode::kBuyCancelled, {"Button_OK"}, 4102},
      {TipCode::kOrderWorking, {"Button_OK"}, 4103},
      {TipCode::kInviteAbout, {"Button_OK"}, 0},
      {TipCode::kFreeGift, {"Button_OK"}, 0},
      {TipCode::kAboutUs, {"Button_Close", "Button_Email"}, 0},
      {TipCode::kLogout, {"Button_Logout", "Button_Cancel", "Button_Close"}, 0},
      {TipCode::kExitGame, {"Button_Exit", "Button_Cancel"}, 0},
      {TipCode::kPermission, {"Button_Permission", "Button_Close"}, 1193},
      {TipCode::kUnavailable, {"Button_OK"}, 0},
  };
  for (const Case& c : cases) {
    // The cases share the same checks, so the code is added to a failure to tell which message
    // broke.
    SCOPED_TRACE(c.code);
    TipMsgPop* message = showMessage(c.code);
    ASSERT_NE(message, nullptr);
    ASSERT_NE(message->getLayout(), nullptr) << TipMsgPop::layoutForCode(c.code);
    EXPECT_EQ(message->getLayout()->getScale(), 1);
    EXPECT_EQ(message->getLayout()->getPosition(), VisibleRect::center());
    for (const std::string& b : c.buttons) EXPECT_NE(widget<ui::Button>(message->getLayout(), b), nullptr) << b;
    EXPECT_EQ(unresolved(message->getLayout()), std::vector<std::string>());
    // For these codes the picture of the text in the layout is hidden and a label with the words
    // from the language table stands in for it.
    if (c.languageID) {
      EXPECT_FALSE(message->getLayout()->findChildByName("Image_Text")->isVisible());
      auto* text = message->getLayout()->findChildByName<Label>("message_text");
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->getString(), LanguageCfg::GetInstance()->getLanguageStringForID(c.languageID));
      EXPECT_EQ(text->getColor(), Color3B(6, 36, 106));
    }
    layers()->removeLayerByState(LayerState::kTipMsgPop);
  }
  // The message box stays above the screen and its popups, and survives a change of screen.
  layers()->showLayerByState(LayerState::kSettingPop);
  showMessage(TipCode::kAboutUs);
  layers()->showLayerByState(LayerState::kLevel);
  ASSERT_NE(box(), nullptr);
  // The parent is the root scene and not the screen, which is why replacing the screen leaves the
  // box open.
  EXPECT_EQ(box()->getParent(), layers()->getRootScene());
}

TEST_F(MessagesTest, APurchaseListsItsItemsRightToLeftInRisingOrder) {
  TipMsgPop* one = showMessage(TipCode::kBuySuccess, {{1011, 160}});
  ASSERT_NE(one, nullptr);
  std::vector<Node*> icons = byName(one->getLayout(), "prop_icon");
  ASSERT_EQ(icons.size(), 1u);
  // The icon's scale depends on the item: 0.75 for 1011 here, and below 1.25 for 1012 and 1 for
  // 1001.
  EXPECT_FLOAT_EQ(icons[0]->getScale(), 0.75f);
  std::vector<Node*> counts = byName(one->getLayout(), "prop_count");
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(dynamic_cast<Label*>(counts[0])->getString(), "x160");
  EXPECT_FALSE(one->getLayout()->findChildByName("Prop_Icon")->isVisible());
  EXPECT_EQ(effectsPlayed(Sound::kItemAdded), 1);
  EXPECT_NE(one->getLayout()->findChildByName("success_burst"), nullptr);
  layers()->removeLayerByState(LayerState::kTipMsgPop);

  // Given out of order on purpose: the std::map sorts by id, so the row is built as 1001, 1011,
  // 1012 whatever the order here.
  TipMsgPop* three = showMessage(TipCode::kBuySuccess, {{1012, 2}, {1001, 3}, {1011, 50}});
  ASSERT_NE(three, nullptr);
  const Node* place = three->getLayout()->findChildByName("Prop_Icon");
  // Neighbours stand one placeholder width less 8 apart. With a placeholder 108 wide and a layout
  // 600 wide, spacing is 100 and half is 300, so 1001 is at 405, 1011 at 305 and 1012 at 205.
  const float spacing = place->getContentSize().width - 8;
  const float half = three->getLayout()->getContentSize().width / 2;
  std::map<int, Vec2> at;
  // The anchors carry the item id as their tag. Keyed by it, three entries also prove that no id
  // was placed twice.
  for (Node* a : byName(three->getLayout(), "prop_anchor")) at[a->getTag()] = a->getPosition();
  ASSERT_EQ(at.size(), 3u);
  EXPECT_FLOAT_EQ(at[1001].x, half + spacing + 5);
  EXPECT_FLOAT_EQ(at[1011].x, half + 5);
  EXPECT_FLOAT_EQ(at[1012].x, half - spacing + 5);
  EXPECT_FLOAT_EQ(at[1001].y, place->getPositionY());
  for (Node* icon : byName(three->getLayout(), "prop_icon")) {
    if (icon->getTag() == 1012) {
      EXPECT_FLOAT_EQ(icon->getScale(), 1.25f);
      // This item's icon sits 8 to the left of its anchor and 10 above it.
      EXPECT_EQ(icon->getPosition(), at[1012] + Vec2(-8, 10));
    } else if (icon->getTag() == 1001) {
      EXPECT_FLOAT_EQ(icon->getScale(), 1);
    }
  }
  // Without "PROP_ID" the row is empty.
  layers()->removeLayerByState(LayerState::kTipMsgPop);
  EXPECT_TRUE(byName(showMessage(TipCode::kBuySuccess)->getLayout(), "prop_icon").empty());
}

// The gift is opened with a count of 40, yet the label must read x150: the count passed in is not
// what is shown.
TEST_F(MessagesTest, TheFreeGiftAlwaysShows150CoinsAndItsHiddenOkWaitsForTheStrip) {
  TipMsgPop::show(TipCode::kFreeGift, {{1011, 40}});
  // A single step instead of showMessage(), to see the OK button before the strip has run.
  app.step();
  TipMsgPop* gift = box();
  ASSERT_NE(gift, nullptr);
  EXPECT_EQ(gift->getOpacity(), 230);
  auto* ok = widget<ui::Button>(gift->getLayout(), "Button_OK");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->getOpacity(), 0);
  EXPECT_FALSE(ok->isEnabled());
  app.runSeconds(1.05);  // the strip has started
  // Searched from the popup itself, not from its layout as the other widgets are.
  auto* coins = gift->findChildByName<Label>("coin_count");
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->getString(), "x150");
  EXPECT_EQ(effectsPlayed(Sound::kCoinsDrop), 1);
  // About 1.65 s after opening the button is still disabled, and 0.2 s later it is enabled, so a
  // change to the strip's timing shows up here.
  app.runSeconds(0.6);
  EXPECT_FALSE(ok->isEnabled());
  app.runSeconds(0.2);
  EXPECT_TRUE(ok->isEnabled());
  // Enabled but still fully transparent: the button takes the tap without being drawn.
  EXPECT_EQ(ok->getOpacity(), 0);
  // Its OK takes the gift: the box goes at once, without the closing animation.
  tap(ok);
  EXPECT_EQ(box(), nullptr);
}

TEST_F(MessagesTest, OkAfterABuyWithCoinsSelectsTheBoosterOnce) {
  DataMgr::GetInstance()->setLastExchangedProp(1002);
  TipMsgPop* first = showMessage(TipCode::kBuySuccess, {{1002, 3}});
  ASSERT_NE(first, nullptr);
  // Only the tap runs inside posts(), so a notification sent while the box opened would not be
  // counted.
  EXPECT_EQ(posts(Notification::kSelectProp, [&] { tap(widget<ui::Button>(first->getLayout(), "Button_OK")); }), 1);
  EXPECT_EQ(lastPayloads, (std::vector<std::string>{"1002"}));
  app.runSeconds(0.3);
  EXPECT_EQ(box(), nullptr);
  // The booster is not set again before this box, and its OK must select nothing.
  TipMsgPop* second = showMessage(TipCode::kBuyFailure);
  EXPECT_EQ(posts(Notification::kSelectProp, [&] { tap(widget<ui::Button>(second->getLayout(), "Button_OK")); }), 0);
}

TEST_F(MessagesTest, TheQuestionsAskTheHostAndClose) {
  struct Case {
    int code;
    const char* button;
    int message;  // sent to the host, 0 for none
    bool closes;
  };
  for (const Case c : {Case{TipCode::kLogout, "Button_Logout", ToHost::kLogout, true},
                       Case{TipCode::kLogout, "Button_Cancel", 0, true},
                       Case{TipCode::kPermission, "Button_Permission", ToHost::kPermission, true},
                       Case{TipCode::kAboutUs, "Button_Close", 0, true}}) {
    SCOPED_TRACE(c.button);
    TipMsgPop* message = showMessage(c.code);
    // The host's log keeps earlier cases, so the tap is measured against the count just before it.
    // A message of 0 means there is nothing to compare.
    const int before = c.message ? sent(c.message) : 0;
    // Cleared after the box has opened, so the one click expected below can only come from the
    // tap.
    audio()->clearRequests();
    tap(widget<ui::Button>(message->getLayout(), c.button));
    if (c.message) {
      EXPECT_EQ(sent(c.message), before + 1);
    }
    EXPECT_EQ(effectsPlayed(Sound::kButtonClick), 1);
    // Gives the closing animation time to end; checked right after the tap, the box could still be
    // there.
    app.runSeconds(0.3);
    EXPECT_EQ(box() == nullptr, c.closes);
    layers()->removeLayerByState(LayerState::kTipMsgPop);
  }
}

namespace {

// A host that writes mail.
class MailService : public HostService {
 public:
  const char* getName() const override { return "mail"; }
  // Returning true claims the message as handled, which this service does for the mail request
  // alone.
  bool receive(DesktopHost&, int id, int, const std::vector<std::string>&) override { return id == ToHost::kContactByEmail; }
};

}  // namespace

TEST_F(MessagesTest, ContactUsAsksTheHostAndSaysSoWhenTheHostCannotWriteMail) {
  // The desktop writes no mail: the about box gives way to the message that this is not here yet.
  TipMsgPop* about = showMessage(TipCode::kAboutUs);
  ASSERT_NE(about, nullptr);
  // Both halves of the test count from this number: one more after the first tap, two more after
  // the second.
  const int before = sent(ToHost::kContactByEmail);
  tap(widget<ui::Button>(about->getLayout(), "Button_Email"));
  EXPECT_EQ(sent(ToHost::kContactByEmail), before + 1);
  // Twice the usual wait, because one box has to go and another has to open.
  app.runSeconds(0.6);
  ASSERT_NE(box(), nullptr);
  EXPECT_EQ(box()->getCode(), TipCode::kUnavailable);
  layers()->removeLayerByState(LayerState::kTipMsgPop);

  // A host that does: the mail is its to write, and the box stays, quiet.
  MailService mail;
  // The host is given the address of a local, so the service has to be removed again before the
  // test ends.
  host->addService(&mail);
  about = showMessage(TipCode::kAboutUs);
  audio()->clearRequests();
  tap(widget<ui::Button>(about->getLayout(), "Button_Email"));
  EXPECT_EQ(sent(ToHost::kContactByEmail), before + 2);
  // The click sound is missing in this case, unlike the other buttons tested above.
  EXPECT_EQ(effectsPlayed(Sound::kButtonClick), 0);
  app.runSeconds(0.6);
  ASSERT_NE(box(), nullptr);
  EXPECT_EQ(box()->getCode(), TipCode::kAboutUs);
  host->removeService(&mail);
}

TEST_F(MessagesTest, TheHostsMessageWaitsForAScreenAndAnUnknownCodeClosesItself) {
  // This message from the host opens the permission box, though neither its number nor its text
  // names a code.
  ProxyManager::GetInstance()->sendMessageToNative(ToNative::kShowMessage, 0, "");
  ASSERT_NE(box(), nullptr);
  EXPECT_EQ(box()->getCode(), TipCode::kPermission);
  layers()->removeLayerByState(LayerState::kTipMsgPop);
  // Over the loading screen, and with no screen at all, it opens nothing.
  layers()->showLayerByState(LayerState::kLoad, DataMap{{"LAYER_ID", LayerState::kMain}});
  ProxyManager::GetInstance()->sendMessageToNative(ToNative::kShowMessage, 0, "");
  EXPECT_EQ(box(), nullptr);
  // The loading has to finish first, so that removing the home screen next leaves no screen at
  // all.
  runUntilLoaded();
  layers()->removeLayerByState(LayerState::kMain);
  ProxyManager::GetInstance()->sendMessageToNative(ToNative::kShowMessage, 0, "");
  EXPECT_EQ(box(), nullptr);

  layers()->showLayerByState(LayerState::kMain);
  // Emptied so that the single warning counted below belongs to the unknown code.
  warnings.clear();
  TipMsgPop::show(99);
  app.runFrames(2);
  EXPECT_EQ(box(), nullptr);
  EXPECT_EQ(countWarnings("message 99"), 1);
  // A close of every popup takes the box at once: it has no panel to slide.
  showMessage(TipCode::kExitGame);
  // The check follows with no step in between, so the box must be gone by the time the post
  // returns.
  NotificationCenter::getInstance()->postNotification(Notification::kClosePop);
  EXPECT_EQ(box(), nullptr);
}

TEST_F(MessagesTest, TheLoadingPopupLoadsTheStagesPicturesAndTellsTheMap) {
  setProgress(60, 2);
  openMap();
  // The load runs inside the action because the notification comes only once the pictures are
  // ready. The loop stops when the popup is gone, or after 30 steps so that a stuck load fails
  // instead of hanging.
  const int updates = posts(Notification::kUpdateStage, [&] {
    layers()->showLayerByState(LayerState::kLoadingPop);
    auto* loading = dynamic_cast<LoadingPop*>(layers()->getPopByState(LayerState::kLoadingPop));
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getOpacity(), 150);
    EXPECT_NE(loading->getChildByName("spinner"), nullptr);
    std::vector<std::string> names;
    for (const auto& r : loading->getResources()) names.push_back(r.name);
    // Comparing vectors checks the order of the pictures as well as their names.
    EXPECT_EQ(names, (std::vector<std::string>{"map_stage2_1.jpg", "map_stage2_2.jpg", "map_stage2_3.jpg", "map_stage2_4.jpg"}));
    for (int i = 0; i < 30 && layers()->getPopByState(LayerState::kLoadingPop); ++i) app.step();
  });
  EXPECT_EQ(updates, 1);
  // The map rebuilt and took the popup away.
  EXPECT_EQ(layers()->getPopByState(LayerState::kLoadingPop), nullptr);
  // A stage not reached loads its locked look; one with nothing to load is ready on the next frame.
  setProgress(60, 3);
  layers()->showLayerByState(LayerState::kLoadingPop);
  auto* locked = dynamic_cast<LoadingPop*>(layers()->getPopByState(LayerState::kLoadingPop));
  ASSERT_NE(locked, nullptr);
  ASSERT_EQ(locked->getResources().size(), 4u);
  // The stage is now 3 while the level reached is still 60, which belongs to stage 2, so the
  // "_locked" pictures are chosen.
  EXPECT_EQ(locked->getResources()[0].name, "map_stage3_1_locked.jpg");
  for (int i = 0; i < 30 && layers()->getPopByState(LayerState::kLoadingPop); ++i) app.step();
  // With the resource table emptied the popup has no pictures to wait for, yet it must still send
  // its notification once, within two frames.
  ResourceCfg::GetInstance()->clear();
  EXPECT_EQ(posts(Notification::kUpdateStage, [&] {
              layers()->showLayerByState(LayerState::kLoadingPop);
              app.runFrames(2);
            }),
            1);
}

TEST_F(MessagesTest, TheBalloonFliesThenAsksForTheNextStage) {
  openMap();
  audio()->clearRequests();
  // The count spans the flight and the load after it, so a second request at any point in between
  // would show.
  const int loads = posts(Notification::kLoadStage, [&] {
    layers()->showLayerByState(LayerState::kBalloonPop);
    BasePop* balloon = layers()->getPopByState(LayerState::kBalloonPop);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->getOpacity(), 0);
    EXPECT_EQ(effectsPlayed(Sound::kWin), 1);
    // Its flight: 3.3 s of animation at time scale 1.1.
    app.runSeconds(2.9);
    // 3.3 s at time scale 1.1 lasts 3.3 / 1.1 = 3.0 s. The popup must still be open at 2.9 s and
    // gone at 3.1 s.
    EXPECT_NE(layers()->getPopByState(LayerState::kBalloonPop), nullptr);
    app.runSeconds(0.2);
    EXPECT_EQ(layers()->getPopByState(LayerState::kBalloonPop), nullptr);
    // The map goes for the next stage.
    for (int i = 0; i < 30 && layers()->getPopByState(LayerState::kLoadingPop); ++i) app.step();
  });
  EXPECT_EQ(loads, 1);
}

TEST_F(MessagesTest, TheWaitingPopupTakesEveryTouchWhileOpen) {
  setProgress(3, 1);
  LayerMgr::registerPop(LayerState::kGameCompletePop, [] { return createInitialised<TestPop>(); });
  openMap();
  layers()->showLayerByState(LayerState::kWaitingPop);
  // Fully transparent, so the player sees the map as usual while the popup holds back the touches.
  EXPECT_EQ(layers()->getPopByState(LayerState::kWaitingPop)->getOpacity(), 0);
  tap(background()->getLevelButton(2));
  EXPECT_EQ(layers()->getPopByState(LayerState::kGameCompletePop), nullptr);
  layers()->removeLayerByState(LayerState::kWaitingPop);
  // The same tap again without the popup. It proves that the button does react, so the silence
  // before was the popup's doing.
  tap(background()->getLevelButton(2));
  EXPECT_NE(layers()->getPopByState(LayerState::kGameCompletePop), nullptr);
}

TEST_F(MessagesTest, StringLabelsTakeTheirTextFromTheLanguageTableAndShowNumbersInGroups) {
  // A font that cannot be found and an empty font name both give null instead of a label without a
  // font.
  EXPECT_EQ(StringLabel::createWithBMFont("no_such_font.fnt", "x"), nullptr);
  EXPECT_EQ(StringLabel::createWithBMFont("", "x"), nullptr);
  auto label = StringLabel::createWithLanguageID(4203, "medium_language.fnt");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), "Music on");
  struct Case {
    long n;
    const char* text;
  };
  for (const Case c : {Case{1234567, "1,234,567"}, Case{1000, "1,000"}, Case{999, "999"}, Case{12, "12"}, Case{0, "0"},
                       Case{1000001, "1,000,001"}}) {
    // One label is reused for all the numbers, so each call must replace the text before. Groups
    // are cut from the right: 1000001 gives 1,000,001 with its zeros kept, and 999 gets no comma.
    label->setNumber(c.n);
    EXPECT_EQ(label->getString(), c.text) << c.n;
  }
  // The last argument is the greatest width. The text must be long enough to break at 200, or the
  // line count below proves nothing.
  auto wrapped = StringLabel::createWithBMFont("medium_language.fnt", LanguageCfg::GetInstance()->getLanguageStringForID(4101),
                                               TextHAlignment::Center, 200);
  ASSERT_NE(wrapped, nullptr);
  EXPECT_LE(wrapped->getContentSize().width, 200);
  EXPECT_GT(wrapped->getLayout().lineWidths.size(), 1u);
}

TEST_F(MessagesTest, AJellyButtonWobblesAfterItsDelayAndPausesForAPress) {
  auto button = JellyButton::create("ui_coins_an_2.png", 0.5f, true);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->getNormalTexture(), "ui_coins_an_2.png");
  EXPECT_GT(button->getContentSize().width, 0);
  button->setPosition(320, 480);
  layers()->getCurrentLayer()->addChild(button, 50);
  // 0.45 s is still inside the delay of 0.5 s, so the button has its rest size.
  app.runSeconds(0.45);
  EXPECT_EQ(button->getScaleX(), 1);
  // The first 0.05 s uses up the delay. The wobble is then at 0.375 s, its widest point, and 0.75
  // s later at the opposite one, as in a wave of 1.5 s. Width and height move against each other.
  app.runSeconds(0.05 + 0.375);
  EXPECT_NEAR(button->getScaleX(), 1.03f, 0.005f);
  EXPECT_NEAR(button->getScaleY(), 0.98f, 0.005f);
  app.runSeconds(0.75);
  EXPECT_NEAR(button->getScaleX(), 0.97f, 0.005f);
  EXPECT_NEAR(button->getScaleY(), 1.02f, 0.005f);
  // A press: the zoom from the rest size, no wobble; let go, the wobble goes on.
  app.touchDown({320, 480});
  app.runSeconds(0.2);
  // Both axes have the same scale, which the wobble never gives at its peaks: the press has taken
  // over the size.
  EXPECT_NEAR(button->getScaleX(), 1.1f, 0.001f);
  EXPECT_NEAR(button->getScaleY(), 1.1f, 0.001f);
  app.touchUp({320, 480});
  app.runSeconds(0.1);
  EXPECT_TRUE(button->isAnimating());
  app.runSeconds(0.3);
  // Wide and low again, as in the first part of the wobble, so it has resumed after the release.
  EXPECT_GT(button->getScaleX(), 1.f);
  EXPECT_LT(button->getScaleY(), 1.f);
  // Stopping puts the rest size back at once, without a step. The second that follows is longer
  // than the delay, so a wobble that started again would be caught.
  button->stopAnimate();
  EXPECT_EQ(button->getScaleX(), 1);
  app.runSeconds(1);
  EXPECT_EQ(button->getScaleX(), 1);
}
