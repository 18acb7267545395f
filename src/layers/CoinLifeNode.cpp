/*
 * Shows the stored coin and life counts in a bar and turns its buttons into changes of screen or
 * popup. create builds the nodes and fills them once; after that each property notification goes
 * through updateProp, which refreshes the coins or passes on to updateLife. The counts are read
 * from DataMgr at every refresh, and the bar keeps no copy of its own. All three buttons share
 * onClickEvent, which tells them apart by node name.
 */
#include "layers/CoinLifeNode.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "layers/JellyButton.h"
#include "layers/StringLabel.h"
#include "layers/TipMsgPop.h"
#include "layers/UiNodes.h"
#include "managers/AudioMgr.h"
#include "managers/DataMgr.h"
#include "managers/LayerMgr.h"
#include "managers/Notifications.h"

namespace {

// Places along the bar, from the middle of the screen, so that the bar is centred on every screen width
// (on tablets it stood at the left with a wide gap at its right).
constexpr float kBackFromMiddle = -248;
constexpr float kCoinFromMiddle = -48;
constexpr float kLifeFromMiddle = 182;

}  // namespace

// The constructor only signs up for updates; the labels that updateProp and updateLife write to
// are made in build, so a bar has to come from here.
std::shared_ptr<CoinLifeNode> CoinLifeNode::create() {
  auto node = std::make_shared<CoinLifeNode>();
  node->build();
  return node;
}

CoinLifeNode::CoinLifeNode() {
  NotificationCenter::getInstance()->addObserver(this, Notification::kUpdateProp,
                                                 [this](const std::string& item) { updateProp(item); });
}

// The observer captured a bare this and must not outlive the bar.
CoinLifeNode::~CoinLifeNode() { NotificationCenter::getInstance()->removeAllObservers(this); }

std::shared_ptr<Label> CoinLifeNode::label(const std::string& text, const Vec2& at) {
  std::shared_ptr<Label> l = StringLabel::create(text, kFont);
  // When StringLabel gives nothing, a plain bitmap font label takes its place, so callers use the
  // result without a check.
  if (!l) l = Label::createWithBMFont(kFont, text);
  l->setPosition(at);
  addChild(l, 3);
  return l;
}

void CoinLifeNode::build() {
  const auto press = [this](Node* sender) { onClickEvent(sender); };
  // On a visible width of 640 the middle is 320, which puts the back button at 72, the coin group
  // around 272 and the life group around 502.
  const float middle = VisibleRect::getVisibleRect().size.width / 2;
  const float coinX = middle + kCoinFromMiddle;
  const float lifeX = middle + kLifeFromMiddle;

  auto back = JellyButton::create("ui_coins_an_1.png", 0, false);
  back->setName("back");
  back->setPosition(middle + kBackFromMiddle, 0);
  back->addClickEventListener(press);
  addChild(back, 2);

  for (float x : {coinX, lifeX}) {
    auto frame = UiNodes::sprite("ui_coins_an_bg_1.png", {200, 56});
    frame->setScaleX(0.95f);
    frame->setPosition(x, 0);
    addChild(frame, 1);
  }
  auto coin = UiNodes::sprite("ui_coins_1.png", {110, 100});
  coin->setScale(0.55f);
  coin->setPosition(coinX - 78, 2);
  addChild(coin, 2);
  coinLabel_ = label(DataMgr::formatNum(DataMgr::GetInstance()->getPropCountForID(DataMgr::kCoinID)), {coinX - 4, 0});
  coinLabel_->setName("coins");
  auto addCoin = JellyButton::create("ui_coins_an_2.png", 0, false);
  addCoin->setName("addcoin");
  addCoin->setPosition(coinX + 78, 0);
  addCoin->addClickEventListener(press);
  addChild(addCoin, 2);

  auto heart = UiNodes::sprite("ui_mko_7.png", {66, 60});
  heart->setPosition(lifeX - 74, 2);
  addChild(heart, 2);
  // Both life labels start empty; updateLife at the end of build fills them and therefore needs
  // the two of them to exist.
  lifeLabel_ = label("", {lifeX - 74, 3});
  lifeLabel_->setName("lives");
  countdownLabel_ = label("", {lifeX + 4, 0});
  countdownLabel_->setName("countdown");
  auto addLife = JellyButton::create("ui_coins_an_2.png", 0, false);
  addLife->setName("addlife");
  addLife->setPosition(lifeX + 78, 0);
  addLife->addClickEventListener(press);
  addChild(addLife, 2);
  updateLife();
}

// Seven lives hide the number on the heart and show a larger "7" beside it; five show "5" and
// "max"; three show "3" and the time left.
void CoinLifeNode::updateLife() {
  const int lives = DataMgr::GetInstance()->getPropCountForID(DataMgr::kLifeID);
  lifeLabel_->setString(std::to_string(lives));
  // Visibility and scale go back to normal first, because the last refresh may have been in the
  // extra lives case, which changes both.
  lifeLabel_->setVisible(true);
  countdownLabel_->setScale(1);
  if (lives > kFullLives) {
    // Extra lives: their count beside the heart instead.
    lifeLabel_->setVisible(false);
    countdownLabel_->setString(std::to_string(lives));
    countdownLabel_->setScale(1.2f);
  } else if (lives == kFullLives) {
    countdownLabel_->setString("max");
  } else {
    // The life clock ticks every second and tells this bar; a stopped clock shows no countdown.
    const long ran = DataMgr::GetInstance()->getCountDown();
    if (ran < 0) {
      countdownLabel_->setString("");
    } else {
      // Time past the refill mark counts as zero, so the text never turns negative; 125 seconds
      // left read "02:05".
      const int left = static_cast<int>(std::max(0L, DataMgr::kLifeRefillSeconds - ran));
      char text[16];
      std::snprintf(text, sizeof text, "%02d:%02d", left / 60, left % 60);
      countdownLabel_->setString(text);
    }
  }
}

void CoinLifeNode::updateProp(const std::string& item) {
  // The notification carries the item id as text; an id that is neither lives nor coins changes
  // nothing.
  const int id = std::atoi(item.c_str());
  if (id == DataMgr::kLifeID) {
    updateLife();
    return;
  }
  if (id != DataMgr::kCoinID) return;
  // The label stays centred on its place (its anchor is its middle); a little pop shows the change.
  coinLabel_->setString(DataMgr::formatNum(DataMgr::GetInstance()->getPropCountForID(DataMgr::kCoinID)));
  // A second change during the pop would otherwise start from a half-grown label, so the old
  // action stops and the scale returns to 1 first.
  coinLabel_->stopAllActions();
  coinLabel_->setScale(1);
  coinLabel_->runAction(Sequence::create(ScaleTo::create(0.05f, 1.25f), ScaleTo::create(0.1f, 1.f)));
}

void CoinLifeNode::onClickEvent(Node* sender) {
  AudioMgr::GetInstance()->playClickButtonEffect();
  // Without a sender the name is empty: the click sounds, but no branch is taken.
  const std::string name = sender ? sender->getName() : std::string();
  LayerMgr* layers = LayerMgr::GetInstance();
  if (name == "back") {
    // An empty list (the map shown straight after start-up) goes home rather than to no screen at all.
    const int back = layers->removeBackLayerState();
    layers->showLayerByState(back != LayerState::kNone ? back : LayerState::kMain);
    // Each open popup built on BasePop observes this post and closes, so none is left lying over
    // the screen just shown.
    NotificationCenter::getInstance()->postNotification(Notification::kClosePop);
  } else if (name == "addcoin") {
    TipMsgPop::showOrUnavailable(LayerState::kCoinShopPop);
  } else if (name == "addlife") {
    TipMsgPop::showOrUnavailable(LayerState::kNoMoreLives);
  }
}
