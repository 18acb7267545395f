/*
 * Runs the settings popup: init() loads the layout, hooks the buttons to touchEvent() and paints
 * the switches and the login buttons. The popup keeps no copy of what is on or who is logged in.
 * The repaint methods read AudioMgr and SessionState again, so a new value has to be stored there
 * before the repaint is called. A login announced through NotificationCenter reaches
 * showLoginState() by the observer set in the constructor.
 */
#include "layers/SettingPop.h"

#include "engine/Action.h"
#include "engine/NotificationCenter.h"
#include "engine/Texture.h"
#include "engine/ui/Widget.h"
#include "layers/TipMsgPop.h"
#include "layers/UiNodes.h"
#include "managers/AudioMgr.h"
#include "managers/Notifications.h"
#include "managers/SessionState.h"

namespace {

struct Switch {
  const char* button;
  const char* on;
  const char* off;
  int textOn;  // language texts of the status shown after a flip
  int textOff;
};

// The button strings must match the layout's node names letter for letter, "Button_Notificatio"
// included. init() and touchEvent() spell them out again, so a rename touches all three places.
constexpr Switch kSwitches[] = {
    {"Button_Music", "ui_an_12.png", "ui_an_12_1.png", 4203, 4204},
    {"Button_Effect", "ui_an_7.png", "ui_an_7_1.png", 4205, 4206},
    {"Button_Notificatio", "ui_an_13.png", "ui_an_13_1.png", 4207, 4208},
};

// A name that is neither music nor effect is answered with the notification setting, so pass only
// names from kSwitches.
bool isOn(const std::string& button) {
  const AudioMgr* audio = AudioMgr::GetInstance();
  if (button == "Button_Music") return audio->getOpenMusic();
  if (button == "Button_Effect") return audio->getOpenEffect();
  return audio->getOpenNotification();
}

}  // namespace

SettingPop::SettingPop() {
  NotificationCenter::getInstance()->addObserver(this, Notification::kLoginSucceed,
                                                 [this](const std::string&) { showLoginState(); });
}

// The observer's lambda captures this, so it must be gone before the object is.
SettingPop::~SettingPop() { NotificationCenter::getInstance()->removeAllObservers(this); }

const char* SettingPop::pictureFor(const std::string& button, bool on) {
  for (const Switch& s : kSwitches)
    if (button == s.button) return on ? s.on : s.off;
  // A button outside the table gives an empty string, not null.
  return "";
}

bool SettingPop::init() {
  if (!BasePop::init()) return false;
  layout_ = UiNodes::loadLayout(kLayout);
  if (!layout_) return false;
  setLayoutPanel(layout_);
  for (const char* name : {"Button_Close", "Button_About", "Button_Logout", "Button_Connect", "Button_Music",
                           "Button_Effect", "Button_Notificatio"}) {
    // A button the layout lacks is skipped. The rest share one listener, and touchEvent() tells
    // them apart by node name.
    if (auto* b = UiNodes::find<ui::Button>(layout_.get(), name))
      b->addClickEventListener([this](Node* sender) { touchEvent(sender); });
  }
  showSwitches();
  showLoginState();
  return true;
}

void SettingPop::showSwitches() {
  for (const Switch& s : kSwitches)
    if (auto* b = UiNodes::find<ui::Button>(layout_.get(), s.button)) b->loadTextureNormal(isOn(s.button) ? s.on : s.off);
}

void SettingPop::showLoginState() {
  const bool in = SessionState::GetInstance()->getLogin();
  if (Node* b = layout_->findChildByName("Button_Logout")) b->setVisible(in);
  if (Node* b = layout_->findChildByName("Button_Connect")) b->setVisible(!in);
}

void SettingPop::showStatus(int languageID) {
  auto* status = UiNodes::find<ui::Text>(layout_.get(), "Text_Status");
  if (!status) return;
  status->setString(UiNodes::languageText("@" + std::to_string(languageID)));
  // A second flip may come while the last text still shows. Stopping the old sequence first keeps
  // its fade-out from hiding the new text, which then runs its own 0.25 + 3 + 0.5 = 3.75 seconds
  // from opacity 0.
  status->stopAllActions();
  status->setOpacity(0);
  status->runAction(Sequence::create(FadeIn::create(kStatusIn), DelayTime::create(kStatusStay), FadeOut::create(kStatusOut)));
}

void SettingPop::touchEvent(Node* sender) {
  const std::string name = sender ? sender->getName() : std::string();
  AudioMgr* audio = AudioMgr::GetInstance();
  if (name == "Button_Close") {
    clickCloseCallback2(sender);  // the click sound and the slide out to the left
    return;
  }
  audio->playClickButtonEffect();
  for (const Switch& s : kSwitches) {
    if (name != s.button) continue;
    // Worked out once, before the setter runs: asking isOn() again afterwards would give the
    // flipped value and pick the wrong text below.
    const bool on = !isOn(name);
    if (name == "Button_Music") {
      audio->setOpenMusic(on);
    } else if (name == "Button_Effect") {
      audio->setOpenEffect(on);
    } else {
      audio->setOpenNotification(on);
    }
    // Must follow the setter, because the pictures are chosen from what AudioMgr now reports.
    showSwitches();
    showStatus(on ? s.textOn : s.textOff);
    return;
  }
  if (name == "Button_About") {
    TipMsgPop::show(TipCode::kAboutUs);
  } else if (name == "Button_Logout") {
    TipMsgPop::show(TipCode::kLogout);
  } else if (name == "Button_Connect") {
    TipMsgPop::logInOrUnavailable();
  }
}

void SettingPop::closeFinishedCallback(Node* /*sender*/) {
  TextureCache::getInstance()->removeTextureForKey("settingui.png");
  // Kept last, since leaving the parent may release the last reference to this popup.
  removeFromParent();
}
