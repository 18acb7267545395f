/*
 * Builds the popups that offer a way to go on with a level, and one that offers extra moves for
 * coins or money. ContinueOfferPop lays out its panel from a ContinueOffer record; its three
 * subclasses supply that record and decide in declined what follows a refusal. Ending the game
 * sets ended_ and starts the close, and declined runs only once the popup has left its parent. The
 * buttons that would pay show a tip and leave the popup open. Property notifications keep the coin
 * count up to date while a popup is shown.
 */
#include "layers/ContinuePops.h"

#include <cstdio>
#include <cstdlib>

#include "engine/Action.h"
#include "engine/Analytics.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "layers/JellyButton.h"
#include "layers/PopParts.h"
#include "layers/TipMsgPop.h"
#include "layers/UiNodes.h"
#include "managers/AudioMgr.h"
#include "managers/DataMgr.h"
#include "managers/LayerMgr.h"
#include "managers/Notifications.h"
#include "managers/ProxyManager.h"
#include "managers/SessionState.h"

namespace {

constexpr Size kOfferSize{560, 640};
constexpr int kCoinsText = 1148;

// The label for the analytics events: level 12 gives "level_12".
std::string levelLabel() {
  char text[32];
  std::snprintf(text, sizeof text, "level_%d", DataMgr::GetInstance()->getGameLevel());
  return text;
}

// The price on a button: the coin and the number.
void addPrice(Node* button, int price) {
  // Coin and number are placed around the button's middle: on a button 200 wide the coin is at 50
  // and the number at 125.
  const Size s = button->getContentSize();
  auto coin = UiNodes::sprite("ui_coins_1.png", {110, 100});
  coin->setScale(0.4f);
  coin->setPosition(s.width / 2 - 50, s.height / 2 + 4);
  button->addChild(coin, 2);
  auto label = PopParts::addText(button, DataMgr::formatNum(price), PopParts::kButtonFont, {s.width / 2 + 25, s.height / 2 + 4}, 0, 2);
  label->setName("price");
}

void showCoinsLabel(Label* label) {
  // The observers are registered in the constructors, before build makes the label, so an early
  // notification can come with a null label.
  if (label) label->setString(DataMgr::formatNum(DataMgr::GetInstance()->getPropCountForID(DataMgr::kCoinID)));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The continue offers

ContinueOfferPop::ContinueOfferPop(const ContinueOffer& offer) : LevelPop(6, kOfferSize), offer_(offer) {
  NotificationCenter::getInstance()->addObserver(this, Notification::kUpdateProp,
                                                 [this](const std::string& t) { updateProp(t); });
}

// The observer holds a bare this, so it is taken out before the popup is gone.
ContinueOfferPop::~ContinueOfferPop() { NotificationCenter::getInstance()->removeAllObservers(this); }

bool ContinueOfferPop::init() {
  if (!LevelPop::init()) return false;
  PopParts::reloadMessagesIfDue();
  return true;
}

void ContinueOfferPop::build(Node* panel) {
  const Size size = panel->getContentSize();
  const float mid = size.width / 2;
  // The record holds bare message numbers; the prefix turns 4630 into "@4630", the same form as
  // the texts written out below.
  PopParts::addText(panel, "@" + std::to_string(offer_.titleText), PopParts::kTitleFont, {mid, size.height - 70});
  auto glow = UiNodes::sprite("reward_rays.png", {300, 300});
  glow->setScale(0.7f);
  glow->setPosition(mid, size.height - 210);
  glow->runAction(RepeatForever::create(RotateBy::create(10.0f, 360)));
  panel->addChild(glow, 1);
  auto item = UiNodes::sprite(offer_.picture, {120, 120});
  item->setName("Prop_Icon");
  item->setPosition(mid, size.height - 210);
  panel->addChild(item, 2);
  PopParts::addBody(panel, "@" + std::to_string(offer_.bodyText), {mid, size.height - 340}, 470);

  auto coinsText = PopParts::addBody(panel, "@" + std::to_string(kCoinsText), {mid - 60, 245}, 0);
  coinsText->setName("Coins_Text");
  coins_ = PopParts::addCoins(panel, {mid + 120, 245});
  coins_->setName("Coins_Num");

  // touchEvent recognises the buttons by these names, so a name changed here has to change there
  // too.
  auto playOn = PopParts::addButton(panel, "Button_PlayOn", "", {mid + 125, 120}, 0.8f, [this](Node* s) { touchEvent(s); });
  addPrice(playOn.get(), offer_.price);
  // The caption hangs 22 below the button's lower edge, and as the button's child it moves with
  // it.
  PopParts::addText(playOn.get(), "@4636", PopParts::kBodyFont, {playOn->getContentSize().width / 2, -22}, 0, 2)
      ->setColor(PopParts::kInk);
  PopParts::addButton(panel, "Button_EndGame", "@4637", {mid - 125, 120}, 0.8f, [this](Node* s) { touchEvent(s); });
}

void ContinueOfferPop::touchEvent(Node* sender) {
  const std::string name = sender ? sender->getName() : std::string();
  // A tap while the popup is already leaving would log a second event, so it is dropped before
  // either branch.
  if (isClosing()) return;
  if (name == "Button_EndGame") {
    Analytics::getInstance()->logEvent(offer_.category, "endGame", levelLabel(), 0);
    // Set before the close starts, because a close with no panel to slide reaches
    // closeFinishedCallback inside the next call.
    ended_ = true;
    clickCloseCallback2(sender);
  } else if (name == "Button_PlayOn") {
    Analytics::getInstance()->logEvent(offer_.category, "playOn", levelLabel(), 0);
    // Only this branch plays the click itself; on the way out BasePop's clickCloseCallback2 plays
    // it.
    AudioMgr::GetInstance()->playClickButtonEffect();
    // Paying to go on comes with the shops; nothing is charged.
    TipMsgPop::show(TipCode::kUnavailable);
  }
}

void ContinueOfferPop::updateProp(const std::string& text) {
  if (std::atoi(text.c_str()) == DataMgr::kCoinID) showCoinsLabel(coins_.get());
}

void ContinueOfferPop::closeFinishedCallback(Node* /*sender*/) {
  // The parent may hold the last reference, and ended_ and declined are still needed after the
  // removal.
  const NodePtr self = getSharedPtr();
  removeFromParent();
  // A close for another reason (every popup closed at once) declines nothing.
  if (ended_) declined();
}

OutMovesPop::OutMovesPop()
    : ContinueOfferPop({"out_of_moves", 4630, 4631, "prop_extra_moves_big.png", 50}) {}

void OutMovesPop::declined() {
  // The value is read after the close, not when the offer opened: if it has risen to 5 by then, no
  // game over popup is shown.
  if (DataMgr::GetInstance()->getGameValue() <= 0) LayerMgr::GetInstance()->showLayerByState(LayerState::kGameOverPop);
}

NoMoreTime::NoMoreTime() : ContinueOfferPop({"out_of_moves_timer", 4632, 4633, "prop_extra_time_big.png", 50}) {}

// The popup only announces the refusal; what happens next is up to the observers of the post.
void NoMoreTime::declined() { NotificationCenter::getInstance()->postNotification(Notification::kPlayBombAnim); }

NoMoreGrid::NoMoreGrid() : ContinueOfferPop({"out_of_moves_penguin", 4634, 4635, "prop_extra_grid_big.png", 50}) {}

void NoMoreGrid::declined() { NotificationCenter::getInstance()->postNotification(Notification::kPlayUpAnimalAnim); }

// ---------------------------------------------------------------------------------------------------------------
// Extra moves for coins or money

GetExteaMovesPop::GetExteaMovesPop() : LevelPop(6, kOfferSize) {
  // Both notifications share one handler, which works out from the text what has to be refreshed.
  NotificationCenter* nc = NotificationCenter::getInstance();
  nc->addObserver(this, Notification::kUpdateProp, [this](const std::string& t) { updateProp(t); });
  nc->addObserver(this, Notification::kUpdateBtn, [this](const std::string& t) { updateProp(t); });
}

GetExteaMovesPop::~GetExteaMovesPop() { NotificationCenter::getInstance()->removeAllObservers(this); }

void GetExteaMovesPop::build(Node* panel) {
  const Size size = panel->getContentSize();
  const float mid = size.width / 2;
  PopParts::addText(panel, "@4638", PopParts::kTitleFont, {mid, size.height - 70});
  static const char* const kIcons[] = {"prop_extra_moves_big.png", "prop_extra_time_big.png", "prop_extra_grid_big.png"};
  for (int i = 0; i < 3; ++i) {
    auto icon = UiNodes::sprite(kIcons[i], {120, 120});
    icon->setName("Prop_Icon" + std::to_string(i + 1));
    icon->setScale(0.85f);
    // The factor i - 1 runs through -1, 0 and 1, so on a panel 560 wide the icons stand at 130,
    // 280 and 430.
    icon->setPosition(mid + static_cast<float>(i - 1) * 150, size.height - 200);
    panel->addChild(icon, 2);
  }
  PopParts::addBody(panel, "@4639", {mid, size.height - 310}, 470);
  coins_ = PopParts::addCoins(panel, {mid + 40, 250});
  coins_->setName("Coins_Num");

  auto coin = PopParts::addButton(panel, "Button_Coin", "", {mid - 125, 120}, 0.8f, [this](Node* s) { touchEvent(s); });
  addPrice(coin.get(), kCoinPrice);
  auto money = PopParts::addButton(panel, "Button_Money", "", {mid + 125, 120}, 0.8f, [this](Node* s) { touchEvent(s); });
  // The connection is asked once, while the panel is built; later refreshes change what the button
  // shows, not whether it takes touches.
  money->setTouchEnabled(ProxyManager::GetInstance()->isConnectionAvailable());
  showMoneyPrice();
}

void GetExteaMovesPop::showMoneyPrice() {
  Node* panel = getPanel();
  // BasePop forgets its panel as soon as slideOut begins, so an update that arrives during the
  // close finds no button and does nothing.
  Node* money = panel ? panel->getChildByName("Button_Money") : nullptr;
  if (!money) return;
  // This runs again on later updates, so the old price or spinner goes first; otherwise they would
  // pile up on the button.
  money->removeChildByName("price");
  money->removeChildByName("loading");
  const Size s = money->getContentSize();
  // The store's prices come with the shops; while they are missing the button turns a spinner.
  if (!SessionState::GetInstance()->hasProductList()) {
    auto spinner = UiNodes::sprite("ui_loading_2.png", {48, 48});
    spinner->setName("loading");
    spinner->setPosition(s.width / 2, s.height / 2 + 4);
    spinner->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    money->addChild(spinner, 2);
    return;
  }
  PopParts::addText(money, "@1149", PopParts::kButtonFont, {s.width / 2, s.height / 2 + 4}, 0, 2)->setName("price");
}

void GetExteaMovesPop::touchEvent(Node* sender) {
  const std::string name = sender ? sender->getName() : std::string();
  if (isClosing()) return;
  // The close button returns before the click below, since BasePop's clickCloseCallback2 already
  // plays one.
  if (name == "Button_Close") {
    clickCloseCallback2(sender);
    return;
  }
  AudioMgr::GetInstance()->playClickButtonEffect();
  // Buying moves, for coins or money, comes with the shops; nothing is charged.
  if (name == "Button_Coin" || name == "Button_Money") TipMsgPop::show(TipCode::kUnavailable);
}

void GetExteaMovesPop::updateProp(const std::string& text) {
  const int id = std::atoi(text.c_str());
  // Text "1011" refreshes the coins alone, "1012" the money button alone, and an empty text both.
  // The empty case is tested by itself because atoi turns it into 0, which is no coin id.
  if (id == DataMgr::kCoinID || text.empty()) showCoinsLabel(coins_.get());
  if (text.empty() || id != DataMgr::kCoinID) showMoneyPrice();
}
