/*
 * Slides four buttons out of one point and back again, then closes. init() stacks them at
 * place(0), onEnter() calls showMenu(true) to spread them, and a click runs its action before
 * showMenu(false) gathers them in. folding_ is set when the way back begins and from then on
 * blocks clicks and a second fold. closeFinishedCallback() takes the popup away and lets the map
 * know.
 */
#include "layers/MenuPop.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/ui/Widget.h"
#include "layers/PopCounts.h"
#include "layers/TipMsgPop.h"
#include "layers/UiNodes.h"
#include "managers/AudioMgr.h"
#include "managers/LayerMgr.h"
#include "managers/Notifications.h"

MenuPop::MenuPop() {
  NotificationCenter::getInstance()->addObserver(this, Notification::kPopNum, [this](const std::string&) { updateEmailNum(); });
}

MenuPop::~MenuPop() { NotificationCenter::getInstance()->removeAllObservers(this); }

bool MenuPop::init() {
  if (!BasePop::init()) return false;
  setShowMainPop(false);
  layout_ = UiNodes::loadLayout(kLayout);
  if (!layout_) return false;
  // The menu grows out of the map's menu button, at the bottom left of the screen.
  layout_->setPosition(VisibleRect::getVisibleRect().origin);
  addChild(layout_, 1);
  for (const char* name : kButtons) {
    if (auto* b = UiNodes::find<ui::Button>(layout_.get(), name)) {
      b->setPosition(place(0));
      b->addClickEventListener([this](Node* sender) { onClickEvent(sender); });
    }
  }
  for (const char* name : {"Button_Hide", "Panel_Backdrop"})
    if (auto* w = UiNodes::find<ui::Widget>(layout_.get(), name))
      w->addClickEventListener([this](Node* sender) { onClickEvent(sender); });
  updateEmailNum();
  return true;
}

Vec2 MenuPop::place(int index) const {
  Node* marker = layout_ ? layout_->getChildByName("Place_" + std::to_string(index)) : nullptr;
  // Without a marker the places form a column: index 0 is (70, 72) and index 4 is (70, 512).
  return marker ? marker->getPosition() : Vec2{70, 72 + 110.f * static_cast<float>(index)};
}

void MenuPop::onEnter() {
  BasePop::onEnter();
  showMenu(true);
}

void MenuPop::showMenu(bool show) {
  if (!show) {
    if (folding_) return;
    folding_ = true;
  }
  int index = 1;
  for (const char* name : kButtons) {
    Node* b = layout_->getChildByName(name);
    // The index moves on even for a missing button, so the others keep their own places.
    const int to = show ? index++ : 0;
    if (!b) continue;
    b->stopAllActions();
    b->runAction(EaseAction::create(MoveTo::create(kMoveTime, place(to)), show ? EaseType::BackOut : EaseType::BackIn));
  }
  if (!show) {
    // Waits 0.4 seconds, the 0.3 of the slide plus 0.1, so the buttons are home before the popup
    // closes.
    runAction(Sequence::create(DelayTime::create(kMoveTime + kCloseDelay), CallFunc::create([this] {
                                 // The extra reference keeps the popup alive until the call
                                 // returns, even if closing drops its other owners.
                                 const NodePtr self = getSharedPtr();
                                 closeCallback(this);
                               })));
  }
}

void MenuPop::onClickEvent(Node* sender) {
  if (folding_) return;
  AudioMgr::GetInstance()->playClickButtonEffect();
  const std::string name = sender ? sender->getName() : std::string();
  if (name == "Button_Email") {
    TipMsgPop::showOrUnavailable(LayerState::kEmailPop);
  } else if (name == "Button_Rank") {
    TipMsgPop::showOrUnavailable(LayerState::kFriendPop);
  } else if (name == "Button_Setting") {
    LayerMgr::GetInstance()->showLayerByState(LayerState::kSettingPop);
  } else if (name == "Button_Invite") {
    TipMsgPop::showOrUnavailable(LayerState::kInviteRewardPop);
  }
  // Button_Hide and Panel_Backdrop match no branch above and come straight here to fold the menu.
  showMenu(false);
}

void MenuPop::updateEmailNum() {
  // The observer is registered in the constructor, so a notification can arrive before init() has
  // loaded the layout.
  if (!layout_) return;
  PopCounts::showOnBadge(layout_->findChildByName("Email_Num"), PopCounts::getOpenMessages());
  PopCounts::showOnBadge(layout_->findChildByName("Invite_Num"), PopCounts::getNewInvites());
}

void MenuPop::closeFinishedCallback(Node* /*sender*/) {
  const NodePtr self = getSharedPtr();
  removeFromParent();
  // The map shows its menu button again.
  NotificationCenter::getInstance()->postNotification(Notification::kShowMenu);
}
