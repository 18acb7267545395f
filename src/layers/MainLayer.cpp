/*
 * Builds the home screen from its layout and turns taps into screen changes. init() loads layout_,
 * fits it to the visible area, gives the buttons one shared handler and fills in the level, the
 * login panel and the badges; two notifications refresh the panel and the badges later. The
 * handler, onClickEvent(), picks its action by the sender's node name, so the names in the layout
 * and in the code must agree. The prompts wait for the first onEnter().
 */
#include "layers/MainLayer.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/ui/Widget.h"
#include "layers/JellyButton.h"
#include "layers/PopCounts.h"
#include "layers/TipMsgPop.h"
#include "layers/UiNodes.h"
#include "managers/AudioMgr.h"
#include "managers/DataMgr.h"
#include "managers/HostMessages.h"
#include "managers/LayerMgr.h"
#include "managers/Notifications.h"
#include "managers/ProxyManager.h"
#include "managers/SessionState.h"
#include "managers/SoundNames.h"
#include "utils/SettingKeys.h"
#include "utils/Utils.h"
#include "utils/XmlDefault.h"

// The observers registered in init() capture this, so they must go before the object does.
MainLayer::~MainLayer() { NotificationCenter::getInstance()->removeAllObservers(this); }

bool MainLayer::init() {
  setScreenName("main_menu");
  if (!BaseLayer::init()) return false;
  AudioMgr* audio = AudioMgr::GetInstance();
  // Music already playing is left to run on, so coming back here does not restart it.
  if (!audio->isMusicPlaying()) audio->playMusic(Sound::kMenuMusic, true);

  layout_ = UiNodes::loadLayout(kLayout);
  if (!layout_) return false;
  layout_->setAnchorPoint({0.5f, 0.5f});
  layout_->setPosition(VisibleRect::center());
  addChild(layout_);
  // Needs the layout's final anchor and position, since it converts screen points into the
  // layout's space.
  placeEdges();

  // The play button wobbles to be found.
  if (auto* play = UiNodes::find<ui::Button>(layout_.get(), "Button_Play"))
    JellyButton::replace(play, 0.5f);
  // Looked up by name after the replace above, so the listener goes to the node that holds the
  // name by then.
  for (const char* name : {"Button_Play", "Button_Facebook", "Button_Email", "Button_Invite", "Button_Rank",
                           "Button_Setting", "Button_About"})
    wire(name);
  if (auto* about = UiNodes::find<ui::Widget>(layout_.get(), "about"))
    about->addClickEventListener([this](Node* sender) { onClickEvent(sender); });

  if (auto* level = UiNodes::find<ui::TextBMFont>(layout_.get(), "Text_Level")) {
    DataMgr* model = DataMgr::GetInstance();
    // Capped at the number of levels: with 150 of them and a play-max level of 151, the text shows
    // 150.
    level->setString(UiNodes::withNumber(level->getString(), std::min(model->getPlayMaxLevel(), model->getLevelCount())));
  }
  animateScenery();
  showLoginState();
  updatePopNum();
  NotificationCenter::getInstance()->addObserver(this, Notification::kPopNum, [this](const std::string&) { updatePopNum(); });
  NotificationCenter::getInstance()->addObserver(this, Notification::kLoginSucceed,
                                                 [this](const std::string&) { showLoginState(); });
  return true;
}

void MainLayer::placeEdges() {
  // The title keeps to the top of tall screens and the buttons to the bottom; the middle stays centred.
  const Rect visible = VisibleRect::getVisibleRect();
  const Vec2 origin = layout_->convertToNodeSpace(visible.origin);
  const Vec2 top = layout_->convertToNodeSpace({visible.origin.x, visible.origin.y + visible.size.height});
  if (Node* n = layout_->getChildByName("Node_Top")) n->setPositionY(top.y);
  if (Node* n = layout_->getChildByName("Node_Bottom")) n->setPositionY(origin.y);
}

void MainLayer::animateScenery() {
  Node* centre = layout_->getChildByName("Node_Centre");
  if (!centre) return;
  int i = 0;
  for (const NodePtr& piece : centre->getChildren()) {
    // Pieces and the mascot bob out of step with each other.
    const float rise = piece->getName() == "Image_Mascot" ? 8.f : 12.f;
    // Each half of a bob takes 1.1, 1.27, 1.44 or 1.61 seconds, and the fifth piece starts over at
    // 1.1.
    const float t = 1.1f + 0.17f * static_cast<float>(i++ % 4);
    // Equal moves up and down bring the piece back to its start, so it does not drift.
    piece->runAction(RepeatForever::create(
        Sequence::create(EaseAction::create(MoveBy::create(t, {0, rise}), EaseType::SineInOut),
                         EaseAction::create(MoveBy::create(t, {0, -rise}), EaseType::SineInOut))));
  }
}

void MainLayer::wire(const std::string& name) {
  if (auto* button = UiNodes::find<ui::Button>(layout_.get(), name))
    button->addClickEventListener([this](Node* sender) { onClickEvent(sender); });
}

void MainLayer::showLoginState() {
  // The connect offer is for players who are not logged in.
  if (Node* panel = layout_->findChildByName("Panel_Facebook")) panel->setVisible(!SessionState::GetInstance()->getLogin());
}

void MainLayer::onEnter() {
  BaseLayer::onEnter();
  // A node can enter the scene more than once; the flag keeps the prompts to the first time.
  if (entered_) return;
  entered_ = true;
  askOnce();
}

void MainLayer::askOnce() {
  // The connect prompt, once, for a player well into the game who never logged in.
  DataMgr* model = DataMgr::GetInstance();
  // Level 26 is the first to pass this test. Storing -1 before the popup is shown makes the zero
  // test fail on later visits, so the prompt does not return.
  if (model->getPlayMaxLevel() > kConnectPromptLevel &&
      Utils::getIntegerForKey(SettingKeys::kConnectPrompt, SettingKeys::kDefaultConnectPrompt) == 0 &&
      !SessionState::GetInstance()->getLogin() && LayerMgr::hasClass(LayerState::kConnectFacebookPop)) {
    Utils::setIntegerForKey(SettingKeys::kConnectPrompt, -1);
    LayerMgr::GetInstance()->showLayerByState(LayerState::kConnectFacebookPop);
  }
  // Sent at a count of exactly zero; the count itself is not changed here.
  if (XmlDefault::getInstance()->getIntegerForKey(SettingKeys::kReviewCount, SettingKeys::kDefaultReviewCount) == 0) {
    ProxyManager::GetInstance()->sendMessageFromNative(ToHost::kReview, HostStatus::kPending);
    AudioMgr::GetInstance()->playEffect(Sound::kItemAdded);
  }
}

void MainLayer::onClickEvent(Node* sender) {
  AudioMgr::GetInstance()->playClickButtonEffect();
  // A null sender gives an empty name, which matches no branch, so nothing but the click sound
  // happens.
  const std::string name = sender ? sender->getName() : std::string();
  LayerMgr* layers = LayerMgr::GetInstance();
  if (name == "Button_Play") {
    layers->showLayerByState(LayerState::kLevel);
  } else if (name == "Button_Facebook") {
    TipMsgPop::logInOrUnavailable();
  } else if (name == "Button_Email") {
    TipMsgPop::showOrUnavailable(LayerState::kEmailPop);
  } else if (name == "Button_Invite") {
    TipMsgPop::showOrUnavailable(LayerState::kInviteRewardPop);
  } else if (name == "Button_Rank") {
    TipMsgPop::showOrUnavailable(LayerState::kFriendPop);
  } else if (name == "Button_Setting") {
    layers->showLayerByState(LayerState::kSettingPop);
  } else if (name == "Button_About") {
    layers->showLayerByState(LayerState::kHowToPlayerLayer);
  } else if (name == "about") {
    // The title wobbles when tapped.
    if (Node* logo = layout_->findChildByName("Image_Logo")) {
      // A tap during the wobble would otherwise start from a squashed logo and run two scalings at
      // once.
      logo->stopAllActions();
      logo->setScale(1);
      logo->runAction(Sequence::create(ScaleTo::create(0.09f, 1.08f, 0.92f), ScaleTo::create(0.12f, 0.95f, 1.05f),
                                       EaseAction::create(ScaleTo::create(0.3f, 1.f, 1.f), EaseType::ElasticOut)));
    }
  }
}

void MainLayer::updatePopNum() {
  PopCounts::showOnBadge(layout_->findChildByName("Email_Num"), PopCounts::getOpenMessages());
  PopCounts::showOnBadge(layout_->findChildByName("Invite_Num"), PopCounts::getNewInvites());
}

void MainLayer::goBack() {
  AudioMgr::GetInstance()->playClickButtonEffect();
  TipMsgPop::show(TipCode::kExitGame);
}
