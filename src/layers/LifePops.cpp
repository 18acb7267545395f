/*
 * Builds and refreshes two popups about lives: one shows the lives held and the time to the next,
 * the other lists packs of lives with their prices. Both listen for property updates from
 * constructor to destructor, and compare the id in the text with the one they show before they
 * touch a label. In the first, a press only notes which popup should follow and starts the close;
 * the follow-up opens once the close has finished.
 */
#include "layers/LifePops.h"

#include <cstdio>
#include <cstdlib>

#include "engine/Action.h"
#include "engine/Analytics.h"
#include "engine/Menu.h"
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

namespace {

// Numbers of language texts. Written with "@" in front, as in "@1148", they stand for the text in
// the player's language.
constexpr int kCoinsText = 1148;
constexpr int kNextLifeText = 4641;  // "Next life in"
constexpr int kFullText = 4642;      // lives full

int lives() { return DataMgr::GetInstance()->getPropCountForID(DataMgr::kLifeID); }

// "mm:ss" to the next life, or the text for full lives.
std::string nextLifeText() {
  DataMgr* model = DataMgr::GetInstance();
  // The seconds already run towards the next life; a negative value is treated like full lives,
  // with no time to show.
  const long ran = model->getCountDown();
  if (model->getLocalLife() >= DataMgr::kFullLives || ran < 0) return UiNodes::languageText("@" + std::to_string(kFullText));
  const long left = DataMgr::kLifeRefillSeconds - ran;
  char time[48];
  // Minutes are not carried into hours: 605 seconds give "10:05" and 3700 give "61:40".
  std::snprintf(time, sizeof time, "%02ld:%02ld", left / 60, left % 60);
  return UiNodes::languageText("@" + std::to_string(kNextLifeText)) + " " + time;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// NoMoreLives

NoMoreLives::NoMoreLives() : LevelPop(6, {560, 600}) {
  // Registered before build() has made the labels, so an update may come while count_ is still
  // null; updateLife() tests for that.
  NotificationCenter::getInstance()->addObserver(this, Notification::kUpdateProp,
                                                 [this](const std::string& t) { updateLife(t); });
}

// The observer holds a bare this and must not outlast the popup.
NoMoreLives::~NoMoreLives() { NotificationCenter::getInstance()->removeAllObservers(this); }

bool NoMoreLives::init() {
  if (!LevelPop::init()) return false;
  PopParts::reloadMessagesIfDue();
  return true;
}

void NoMoreLives::build(Node* panel) {
  const Size size = panel->getContentSize();
  const float mid = size.width / 2;
  // Chosen once, while building. Lives gained while the popup is open change the number and the
  // countdown, but not this title.
  title_ = lives() != 0 ? kMoreLivesTitle : kNoLivesTitle;
  auto title = UiNodes::sprite(title_, {380, 70});
  title->setName("Pop_Title");
  title->setPosition(mid, size.height - 70);
  panel->addChild(title, 3);
  auto heart = UiNodes::sprite("ui_mko_17.png", {150, 140});
  heart->setPosition(mid, size.height - 200);
  // One beat a second: half a second up to 106 % and half a second back. The number is a child of
  // the heart and beats with it.
  heart->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 1.06f), ScaleTo::create(0.5f, 1.0f))));
  panel->addChild(heart, 2);
  count_ = PopParts::addText(heart.get(), "", "level_number.fnt",
                             {heart->getContentSize().width / 2, heart->getContentSize().height / 2 + 4});
  countdown_ = PopParts::addBody(panel, "", {mid, size.height - 300}, 470);
  PopParts::addBody(panel, "@4643", {mid, size.height - 350}, 470);
  // Fills the two labels, created empty above, by the same path a notification takes. The life id
  // is passed so that the text gets through the filter, and both labels must exist by now.
  updateLife(std::to_string(DataMgr::kLifeID));
  const auto press = [this](Node* s) { touchEvent(s); };
  PopParts::addButton(panel, "Button_GetMore", "@4644", {mid, 170}, 0.8f, press);
  PopParts::addButton(panel, "Button_AskFriend", "@4645", {mid, 75}, 0.7f, press);
  // Gives the inherited close button the name touchEvent() knows; under "close" it would be
  // ignored there.
  if (Node* close = getCloseMenu() ? getCloseMenu()->getChildByName("close") : nullptr) close->setName("Button_Close");
}

void NoMoreLives::updateLife(const std::string& text) {
  // atoi turns text that is no number into 0, so such a text is dropped like the id of another
  // property. Only count_ is tested, as build() sets both labels before it lets an update through.
  if (std::atoi(text.c_str()) != DataMgr::kLifeID || !count_) return;
  count_->setString(std::to_string(lives()));
  countdown_->setString(nextLifeText());
}

// Once the popup is closing, further presses are ignored, so a second button can't change the
// follow-up. The close button leaves it at 0, and unknown names return before anything is closed.
void NoMoreLives::touchEvent(Node* sender) {
  const std::string name = sender ? sender->getName() : std::string();
  if (isClosing()) return;
  if (name == "Button_GetMore") followUp_ = LayerState::kLifeShopPop;
  else if (name == "Button_AskFriend") followUp_ = LayerState::kAskFriendsPop;
  else if (name != "Button_Close") return;
  clickCloseCallback2(sender);
}

void NoMoreLives::closeFinishedCallback(Node* /*sender*/) {
  // Removing the popup from its parent may drop the last reference to it; this one keeps followUp_
  // readable until the end of the method.
  const NodePtr self = getSharedPtr();
  removeFromParent();
  // Opened after the removal, so the two popups are never up together. 0 means that nothing
  // follows.
  if (followUp_ >= 1) TipMsgPop::showOrUnavailable(followUp_);
}

// ---------------------------------------------------------------------------------------------------------------
// LifeShopPop

LifeShopPop::LifeShopPop() : LevelPop(6, {560, 760}) {
  setAnalyticsEvent("lives_exchange");
  NotificationCenter::getInstance()->addObserver(this, Notification::kUpdateProp,
                                                 [this](const std::string& t) { updateProp(t); });
}

LifeShopPop::~LifeShopPop() { NotificationCenter::getInstance()->removeAllObservers(this); }

void LifeShopPop::build(Node* panel) {
  const Size size = panel->getContentSize();
  const float mid = size.width / 2;
  PopParts::addText(panel, "@4646", PopParts::kTitleFont, {mid, size.height - 65});
  PopParts::addBody(panel, "@" + std::to_string(kCoinsText), {mid - 70, size.height - 130}, 0)->setName("Coins_Text");
  coins_ = PopParts::addCoins(panel, {mid + 110, size.height - 130});
  coins_->setName("Coins_Num");
  // Rows are 120 high and 130 apart, which leaves a gap of 10. In a panel 760 high their centres
  // lie at 535, 405, 275 and 145.
  float y = size.height - 225;
  for (int i = 0; i < static_cast<int>(std::size(kItems)); ++i) {
    addRow(panel, i, y);
    y -= 130;
  }
}

// Adds one row for kItems[index], centred at height y. The index is not checked, so the caller has
// to keep it within the table.
void LifeShopPop::addRow(Node* panel, int index, float y) {
  const LifeItem& item = kItems[index];
  const Size size = panel->getContentSize();
  auto row = UiNodes::scale9("tck_an_2.png", {510, 120});
  row->setContentSize({510, 120});
  row->setName("LifeItem");
  row->setPosition(size.width / 2, y);
  panel->addChild(row, 2);
  // Rows 0 to 3 take pictures 14 to 17; a row added after them would use 17 again.
  auto icon = UiNodes::sprite("ui_mko_" + std::to_string(index < 4 ? index + 14 : 17) + ".png", {110, 100});
  icon->setName("Life_Icon");
  icon->setScale(0.8f);
  icon->setPosition(75, 60);
  row->addChild(icon, 1);
  auto amount = PopParts::addText(row.get(), "x" + std::to_string(item.amount), "level_number.fnt", {200, 60}, 0, 2);
  amount->setName("Life_Num");
  // The share of the amount that is extra, in whole percent rounded down: 10 where it was 8 gives
  // "20%off", 30 where it was 20 gives "33%off". With equal amounts there is no label.
  if (item.formerAmount < item.amount) {
    char off[32];
    std::snprintf(off, sizeof off, "%d%soff", (item.amount - item.formerAmount) * 100 / item.amount, "%");
    PopParts::addText(row.get(), off, PopParts::kNumberFont, {200, 20}, 0, 2)->setName("Life_Off");
  }
  auto buy = PopParts::addButton(row.get(), "Button_Coin", "", {395, 60}, 0.6f, [this](Node* s) { touchEvent(s); });
  buy->setTag(index + 1);
  // The coin and the price are placed from the button's own centre, one to each side, and belong
  // to the button, so they move and scale with it.
  const Size b = buy->getContentSize();
  auto coin = UiNodes::sprite("ui_coins_1.png", {110, 100});
  coin->setScale(0.45f);
  coin->setPosition(b.width / 2 - 60, b.height / 2 + 4);
  buy->addChild(coin, 2);
  PopParts::addText(buy.get(), DataMgr::formatNum(item.price), PopParts::kButtonFont, {b.width / 2 + 25, b.height / 2 + 4}, 0, 2)
      ->setName("Coin_Num");
}

void LifeShopPop::touchEvent(Node* sender) {
  if (!sender || isClosing()) return;
  // Undoes the + 1 from addRow(). A sender whose tag is 0 becomes -1 and is turned away below,
  // before the table is read.
  const int index = sender->getTag() - 1;
  if (sender->getName() != "Button_Coin" || index < 0 || index >= static_cast<int>(std::size(kItems))) return;
  AudioMgr::GetInstance()->playClickButtonEffect();
  Analytics::getInstance()->logEvent("lives_exchange", "clickExchange", "lives", kItems[index].amount);
  // Exchanging coins for lives comes with the shops; nothing is charged.
  TipMsgPop::show(TipCode::kUnavailable);
}

void LifeShopPop::updateProp(const std::string& text) {
  // Updates of other properties pass by, as does one that comes before build() has made the label.
  if (std::atoi(text.c_str()) == DataMgr::kCoinID && coins_)
    coins_->setString(DataMgr::formatNum(DataMgr::GetInstance()->getPropCountForID(DataMgr::kCoinID)));
}
