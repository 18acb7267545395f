// The home screen, the map's side menu, the settings and the help pages.
#include "layers/ScreensFixture.h"

#include "engine/KeyValueStore.h"
#include "layers/HowToPlayerLayer.h"
#include "layers/LevelLayer.h"
#include "layers/MainLayer.h"
#include "layers/MenuPop.h"
#include "layers/SettingPop.h"
#include "managers/AudioMgr.h"
#include "managers/HostMessages.h"
#include "managers/SoundNames.h"
#include "utils/XmlDefault.h"

namespace {

// Drives the home screen, the side menu, the settings popup and the help pages through simulated
// taps and reads the outcome from the layer manager, the list of messages sent to the host and the
// recorded audio requests. Each test calls start() before it looks up a widget, and a screen is
// reached either by a tap or by showLayerByState. Folds, slides and fades are checked after
// app.runSeconds() has moved time on, so the durations in the tests are tied to those of the
// animations. Counts of sounds and host messages are taken against a cleared list or an earlier
// count, because start-up and previous taps may have added to them.
class HomeMenuTest : public ScreensTest {
 protected:
  // Looks the screen up afresh on each call, so tests that leave home and return hold no old
  // pointer. The cast gives null when no main layer is found.
  static MainLayer* home() { return dynamic_cast<MainLayer*>(LayerMgr::GetInstance()->getLayerByState(LayerState::kMain)); }

  // Dereferences home() unchecked, so the home screen has to be up when this is called.
  ui::Button* homeButton(const std::string& name) const { return widget<ui::Button>(home()->getLayout(), name); }

  // Counts over the whole list sentToHost() returns, so tests that expect one more message take a
  // count first and compare with that plus one.
  int sent(int id) const {
    const auto ids = sentToHost();
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
  }
};

}  // namespace

TEST_F(HomeMenuTest, StartUpEndsOnTheHomeScreenWithItsMusic) {
  start();
  ASSERT_NE(home(), nullptr);
  EXPECT_EQ(AudioMgr::GetInstance()->getCurrentMusic(), Sound::kMenuMusic);
  EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
  for (const char* name : {"Button_Play", "Button_Facebook", "Button_Email", "Button_Invite", "Button_Rank",
                           "Button_Setting", "Button_About"})
    EXPECT_NE(homeButton(name), nullptr) << name;
  // The title keeps to the top of the screen, the buttons to its bottom.
  const Rect visible = VisibleRect::getVisibleRect();
  // Both limits are measured from the visible rectangle with y growing upwards: the logo's centre
  // lies within 320 units of the top edge, the button's within 140 of the bottom one.
  EXPECT_GT(centreOf(home()->getLayout()->findChildByName("Image_Logo")).y, visible.getMaxY() - 320);
  EXPECT_LT(centreOf(homeButton("Button_Setting")).y, visible.getMinY() + 140);
}

TEST_F(HomeMenuTest, EveryHomeButtonLeadsSomewhereOrSaysWhyNot) {
  start();
  struct Case {
    const char* button;
    // Zero in the rows that expect a message; the loop tests message first, so this field is then
    // not read.
    int opens;    // the screen or popup it shows
    int message;  // or the message it gives instead
  };
  // Button_Play has to stay last: it switches to the map, while each round starts by requiring the
  // home screen. The other rows leave home in place and open something above it.
  const Case cases[] = {
      {"Button_Setting", LayerState::kSettingPop, 0},
      {"Button_About", LayerState::kHowToPlayerLayer, 0},
      {"Button_Email", 0, TipCode::kUnavailable},
      {"Button_Invite", 0, TipCode::kUnavailable},
      {"Button_Rank", 0, TipCode::kUnavailable},
      {"Button_Facebook", 0, TipCode::kUnavailable},
      {"Button_Play", LayerState::kLevel, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_NE(home(), nullptr);
    // Cleared before the tap so that the count of exactly one click below belongs to this button
    // alone.
    audio()->clearRequests();
    tap(homeButton(c.button));
    app.step();
    EXPECT_EQ(effectsPlayed(Sound::kButtonClick), 1);
    if (c.message) {
      EXPECT_EQ(openMessage(), c.message);
      // The message is taken away by hand so that the next round starts from the bare home screen
      // and openMessage() cannot report this one again.
      layers()->removeLayerByState(LayerState::kTipMsgPop);
    } else if (LayerState::isScreen(c.opens)) {
      EXPECT_EQ(layers()->getCurrentState(), c.opens);
    } else {
      EXPECT_NE(layers()->getPopByState(c.opens), nullptr);
      layers()->removeLayerByState(c.opens);
    }
  }
  // Friends, mail and invites open their popups once this build has them.
  LayerMgr::registerPop(LayerState::kEmailPop, [] { return createInitialised<TestPop>(); });
  // The loop ended on the map, so home is shown again before its mail button is looked up.
  layers()->showLayerByState(LayerState::kMain);
  tap(homeButton("Button_Email"));
  EXPECT_NE(layers()->getPopByState(LayerState::kEmailPop), nullptr);
  EXPECT_EQ(openMessage(), 0);
}

TEST_F(HomeMenuTest, TheBackKeyAsksWhetherToQuitAndQuitAsksTheHost) {
  start();
  LayerMgr::GetInstance()->goBack();
  EXPECT_EQ(openMessage(), TipCode::kExitGame);
  // With the question open the key does nothing more.
  LayerMgr::GetInstance()->goBack();
  app.step();
  Node* box = layers()->getPopByState(LayerState::kTipMsgPop);
  ASSERT_NE(box, nullptr);
  app.runSeconds(0.3);
  tap(widget<ui::Button>(box, "Button_Exit"));
  const std::vector<int> ids = sentToHost();
  // An assertion that stops the test, because ids.end() - 3 below would point before the start of
  // a shorter list.
  ASSERT_GE(ids.size(), 3u);
  // The lives reminder as going to the background asks for it (full lives: it is cancelled), the app's
  // state, then the quit; the box stays until the host ends the app.
  EXPECT_EQ(std::vector<int>(ids.end() - 3, ids.end()),
            (std::vector<int>{ToHost::kCancelReminder, ToHost::kAppState, ToHost::kQuit}));
  EXPECT_NE(layers()->getPopByState(LayerState::kTipMsgPop), nullptr);
}

TEST_F(HomeMenuTest, BadgesCountOpenMessagesAndNewInvites) {
  int messages = 120, invites = 0;
  // The sources capture the two locals by reference, so assigning to them later changes what is
  // read without registering again. They are set before start() so that the home screen already
  // finds 120 and 0 when its badges are first checked.
  PopCounts::setSources([&] { return messages; }, [&] { return invites; });
  start();
  Node* mail = home()->getLayout()->findChildByName("Email_Num");
  Node* invite = home()->getLayout()->findChildByName("Invite_Num");
  ASSERT_NE(mail, nullptr);
  ASSERT_NE(invite, nullptr);
  EXPECT_EQ(dynamic_cast<ui::TextBMFont*>(mail)->getString(), "99+");
  // Visibility is read from the parent, since the number's parent is what gets hidden at a count
  // of zero.
  EXPECT_TRUE(mail->getParent()->isVisible());
  EXPECT_FALSE(invite->getParent()->isVisible());
  messages = 0;
  invites = 7;
  // The open home screen takes over the changed counts on this notification: 0 messages hides the
  // mail badge and 7 invites brings up the other.
  NotificationCenter::getInstance()->postNotification(Notification::kPopNum);
  EXPECT_FALSE(mail->getParent()->isVisible());
  EXPECT_EQ(dynamic_cast<ui::TextBMFont*>(invite)->getString(), "7");
  EXPECT_TRUE(invite->getParent()->isVisible());
  // The two sides of the limit: 99 is still written out, 100 is the first count to be shortened.
  EXPECT_EQ(PopCounts::badgeText(99), "99");
  EXPECT_EQ(PopCounts::badgeText(100), "99+");
}

TEST_F(HomeMenuTest, TheConnectPromptIsShownOnceToAPlayerWellIntoTheGame) {
  LayerMgr::registerPop(LayerState::kConnectFacebookPop, [] { return createInitialised<TestPop>(); });
  start();
  EXPECT_EQ(layers()->getPopByState(LayerState::kConnectFacebookPop), nullptr);  // "CFP" is 3 at first
  setProgress(26, 1);
  Utils::setIntegerForKey(SettingKeys::kConnectPrompt, 0);
  // Going to the map and back shows the home screen anew, which is when the prompt is decided on;
  // changing the stored values while home stays up is not what is tested.
  layers()->showLayerByState(LayerState::kLevel);
  layers()->showLayerByState(LayerState::kMain);
  EXPECT_NE(layers()->getPopByState(LayerState::kConnectFacebookPop), nullptr);
  // Showing the prompt turns the stored 0 into -1, and with that value the next return home must
  // not open it again.
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kConnectPrompt, 0), -1);
  layers()->showLayerByState(LayerState::kLevel);
  layers()->showLayerByState(LayerState::kMain);
  // The prompt was never closed by hand, so this also relies on the change of screen having
  // removed it.
  EXPECT_EQ(layers()->getPopByState(LayerState::kConnectFacebookPop), nullptr);
  // A logged-in player is offered no connection at all.
  SessionState::GetInstance()->setLogin(true);
  layers()->showLayerByState(LayerState::kLevel);
  layers()->showLayerByState(LayerState::kMain);
  EXPECT_FALSE(home()->getLayout()->findChildByName("Panel_Facebook")->isVisible());
}

TEST_F(HomeMenuTest, TheReviewQuestionIsAskedWhenItsCountdownReachesZero) {
  start();
  // Taken after start(), so a request sent during start-up does not disturb the comparison.
  const int before = sent(ToHost::kReview);
  XmlDefault::getInstance()->setIntegerForKey(SettingKeys::kReviewCount, 0);
  audio()->clearRequests();
  layers()->showLayerByState(LayerState::kLevel);
  layers()->showLayerByState(LayerState::kMain);
  EXPECT_EQ(sent(ToHost::kReview), before + 1);
  EXPECT_EQ(effectsPlayed(Sound::kItemAdded), 1);
}

TEST_F(HomeMenuTest, TheSideMenuFoldsOutAndBackIntoTheMenuButton) {
  start();
  openMap();
  auto* map = dynamic_cast<LevelLayer*>(layers()->getLayerByState(LayerState::kLevel));
  ASSERT_NE(map, nullptr);
  ui::Button* show = map->getButton("Button_Show");
  ASSERT_NE(show, nullptr);
  tap(show);
  auto* menu = dynamic_cast<MenuPop*>(layers()->getPopByState(LayerState::kMenuPop));
  ASSERT_NE(menu, nullptr);
  // The menu button stays hidden for as long as the menu is open and is checked again once the
  // fold has ended.
  EXPECT_FALSE(show->isVisible());
  app.runSeconds(0.35);
  // Each button on its place, one above the other.
  float last = 0;
  // Relies on kButtons running from the lowest button to the highest. With last starting at 0, the
  // first must lie above 100 and each next one more than 100 higher: after one at 150, the next
  // needs more than 250.
  for (const char* name : MenuPop::kButtons) {
    Node* b = menu->getLayout()->getChildByName(name);
    ASSERT_NE(b, nullptr);
    EXPECT_GT(b->getPositionY(), last + 100) << name;
    last = b->getPositionY();
  }
  // Settings opens over the map, the menu folds away and the menu button is back.
  tap(menu->getLayout()->getChildByName("Button_Setting"));
  EXPECT_NE(layers()->getPopByState(LayerState::kSettingPop), nullptr);
  // The menu still exists while it folds, so the flag can be read here; after the 0.45 seconds
  // below the popup is gone and this pointer must not be used.
  EXPECT_TRUE(menu->isFolding());
  app.runSeconds(0.45);
  EXPECT_EQ(layers()->getPopByState(LayerState::kMenuPop), nullptr);
  EXPECT_TRUE(show->isVisible());
  EXPECT_NE(layers()->getPopByState(LayerState::kSettingPop), nullptr);
  layers()->removeLayerByState(LayerState::kSettingPop);

  // A tap beside the buttons folds it too; mail is not in this build and says so.
  tap(show);
  app.runSeconds(0.35);
  // Fetched again because the menu opened earlier was removed when it folded.
  menu = dynamic_cast<MenuPop*>(layers()->getPopByState(LayerState::kMenuPop));
  ASSERT_NE(menu, nullptr);
  tap(menu->getLayout()->getChildByName("Button_Email"));
  EXPECT_EQ(openMessage(), TipCode::kUnavailable);
  layers()->removeLayerByState(LayerState::kTipMsgPop);
  // The mail tap folds the menu as well, so the fold has to finish before the menu button can be
  // tapped again.
  app.runSeconds(0.45);
  tap(show);
  app.runSeconds(0.35);
  app.tap({500, 700});
  app.runSeconds(0.45);
  EXPECT_EQ(layers()->getPopByState(LayerState::kMenuPop), nullptr);
  EXPECT_TRUE(show->isVisible());
}

TEST_F(HomeMenuTest, TheSettingsSwitchesShowTheirStateAndLastAcrossARestart) {
  start();
  layers()->showLayerByState(LayerState::kSettingPop);
  auto* settings = dynamic_cast<SettingPop*>(layers()->getPopByState(LayerState::kSettingPop));
  ASSERT_NE(settings, nullptr);
  app.runSeconds(0.4);
  struct Case {
    const char* button;
    const char* offPicture;
    const char* status;
  };
  // The names must match the layout letter for letter, Button_Notificatio included, or the lookup
  // finds nothing and the assertion in the loop ends the test.
  const Case cases[] = {{"Button_Music", "ui_an_12_1.png", "Music off"},
                        {"Button_Effect", "ui_an_7_1.png", "Sound off"},
                        {"Button_Notificatio", "ui_an_13_1.png", "Reminders off"}};
  // Of the three switches, turning off reminders is the one that should cancel the reminder, hence
  // exactly one more after the whole loop.
  const int cancels = sent(ToHost::kCancelReminder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    auto* b = widget<ui::Button>(settings->getLayout(), c.button);
    ASSERT_NE(b, nullptr);
    tap(b);
    EXPECT_EQ(b->getNormalTexture(), c.offPicture);
    auto* status = widget<ui::Text>(settings->getLayout(), "Text_Status");
    EXPECT_EQ(status->getString(), c.status);
    app.runSeconds(0.3);
    EXPECT_EQ(status->getOpacity(), 255);
    // Together with the 0.3 seconds above, 3.8 seconds pass after the tap: the status line is
    // fully opaque early on and has faded out by the end.
    app.runSeconds(3.5);
    EXPECT_EQ(status->getOpacity(), 0);
  }
  // This local hides the fixture's audio() function of the same name, which is why the calls
  // further down are written this->audio().
  AudioMgr* audio = AudioMgr::GetInstance();
  EXPECT_FALSE(audio->getOpenMusic());
  EXPECT_FALSE(audio->getOpenEffect());
  EXPECT_FALSE(audio->getOpenNotification());
  EXPECT_EQ(sent(ToHost::kCancelReminder), cancels + 1);

  // The app starts again: the switches are as they were left, and so are their pictures.
  resetEverything();
  start();
  // The manager, and below it the popup, are fetched again after the restart instead of using the
  // pointers from before it.
  audio = AudioMgr::GetInstance();
  EXPECT_FALSE(audio->getOpenMusic());
  EXPECT_FALSE(audio->getOpenEffect());
  EXPECT_FALSE(audio->getOpenNotification());
  EXPECT_FALSE(this->audio()->isBackgroundMusicPlaying());
  layers()->showLayerByState(LayerState::kSettingPop);
  settings = dynamic_cast<SettingPop*>(layers()->getPopByState(LayerState::kSettingPop));
  ASSERT_NE(settings, nullptr);
  for (const Case& c : cases)
    EXPECT_EQ(widget<ui::Button>(settings->getLayout(), c.button)->getNormalTexture(), c.offPicture) << c.button;
  // And back on: the music comes back.
  tap(widget<ui::Button>(settings->getLayout(), "Button_Music"));
  EXPECT_TRUE(audio->getOpenMusic());
  EXPECT_TRUE(this->audio()->isBackgroundMusicPlaying());
  EXPECT_EQ(widget<ui::Button>(settings->getLayout(), "Button_Music")->getNormalTexture(), std::string("ui_an_12.png"));
}

TEST_F(HomeMenuTest, TheSettingsOtherButtonsOpenTheirMessagesAndTheCloseSlidesOut) {
  start();
  layers()->showLayerByState(LayerState::kSettingPop);
  auto* settings = dynamic_cast<SettingPop*>(layers()->getPopByState(LayerState::kSettingPop));
  ASSERT_NE(settings, nullptr);
  app.runSeconds(0.4);
  Node* layout = settings->getLayout();
  // Not logged in: the connect button, not the log-out one.
  EXPECT_TRUE(layout->getChildByName("Button_Connect")->isVisible());
  EXPECT_FALSE(layout->getChildByName("Button_Logout")->isVisible());
  tap(widget<ui::Button>(layout, "Button_About"));
  EXPECT_EQ(openMessage(), TipCode::kAboutUs);
  layers()->removeLayerByState(LayerState::kTipMsgPop);
  tap(widget<ui::Button>(layout, "Button_Connect"));
  EXPECT_EQ(openMessage(), TipCode::kUnavailable);
  layers()->removeLayerByState(LayerState::kTipMsgPop);
  SessionState::GetInstance()->setLogin(true);
  // The login flag is set first, then the notification makes the open popup swap its connect
  // button for the log-out one.
  NotificationCenter::getInstance()->postNotification(Notification::kLoginSucceed);
  EXPECT_TRUE(layout->getChildByName("Button_Logout")->isVisible());
  tap(widget<ui::Button>(layout, "Button_Logout"));
  EXPECT_EQ(openMessage(), TipCode::kLogout);
  layers()->removeLayerByState(LayerState::kTipMsgPop);

  // Remembered before closing, as the slide is judged by distance: after 0.3 seconds the panel is
  // more than 300 units further left but still exists, and by 0.5 seconds the popup is removed.
  const float x = centreOf(layout).x;
  tap(widget<ui::Button>(layout, "Button_Close"));
  app.runSeconds(0.3);
  EXPECT_LT(centreOf(layout).x, x - 300);  // out to the left
  app.runSeconds(0.2);
  EXPECT_EQ(layers()->getPopByState(LayerState::kSettingPop), nullptr);
}

TEST_F(HomeMenuTest, TheHelpPagesTurnWithinTheirCount) {
  start();
  layers()->showLayerByState(LayerState::kHowToPlayerLayer);
  // Help is looked up among the popups, although its state has the word Layer in its name.
  auto* help = dynamic_cast<HowToPlayerLayer*>(layers()->getPopByState(LayerState::kHowToPlayerLayer));
  ASSERT_NE(help, nullptr);
  app.runSeconds(0.4);
  const std::size_t pages = help->getPageCount();
  // Beyond asking for enough content, this keeps the unsigned pages - 2 below from wrapping round.
  ASSERT_GE(pages, 5u);
  Node* layout = help->getLayout();
  auto* left = widget<ui::Button>(layout, "Button_Left");
  auto* right = widget<ui::Button>(layout, "Button_Right");
  auto* dots = widget<ui::ListView>(layout, "ListView_Num");
  ASSERT_EQ(dots->getItems().size(), pages);
  EXPECT_FALSE(left->isVisible());
  // Page 0 is showing at the start, so pages - 1 taps reach the end: with five pages, i runs from
  // 1 to 4. At each stop the dot of the new page is filled and the one just left is emptied.
  for (std::size_t i = 1; i < pages; ++i) {
    tap(right);
    app.runSeconds(0.3);
    EXPECT_EQ(help->getPageIndex(), i);
    EXPECT_TRUE(left->isVisible());
    EXPECT_EQ(dynamic_cast<ui::ImageView*>(dots->getItem(i))->getImage(), "star.png");
    EXPECT_EQ(dynamic_cast<ui::ImageView*>(dots->getItem(i - 1))->getImage(), "star_empty.png");
  }
  // The last page: no way further.
  EXPECT_FALSE(right->isVisible());
  auto* view = widget<ui::PageView>(layout, "PageView_Help");
  EXPECT_EQ(view->getCurrentPageIndex(), pages - 1);
  // A swipe turns back as the arrow does.
  app.swipe(centreOf(view), centreOf(view) + Vec2{300, 0}, 6);
  // The swipe runs 300 units to the right from the last page, so with five pages the index goes
  // from 4 to 3 and the right arrow returns.
  EXPECT_EQ(help->getPageIndex(), pages - 2);
  EXPECT_TRUE(right->isVisible());
  // Every page has its text from the language table.
  for (const NodePtr& page : view->getPages()) {
    auto* text = widget<ui::Text>(page.get(), "Text_Page");
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->getString().size(), 20u);
    EXPECT_NE(text->getString()[0], '@');
  }
  tap(widget<ui::Button>(layout, "Button_Close"));
  app.runSeconds(0.2);
  // Read halfway through closing, while the layout still exists; 0.2 seconds later the popup is
  // gone and layout must not be touched.
  EXPECT_LT(layout->getScale(), 0.9f);  // shrinking away
  app.runSeconds(0.2);
  EXPECT_EQ(layers()->getPopByState(LayerState::kHowToPlayerLayer), nullptr);
}
