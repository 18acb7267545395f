/*
 * Builders that assemble texts, buttons and icons onto a given parent, and LevelPop, the popup
 * base whose derived classes fill the panel with them. Texts pass through addText, which looks up
 * the language string and places the label. LevelPop runs in a fixed order: init loads the sheets,
 * then the first onEnter calls prepare, lets BasePop enter, and calls build on the panel.
 */
#include "layers/PopParts.h"

#include "engine/Sprite.h"
#include "layers/JellyButton.h"
#include "layers/StringLabel.h"
#include "layers/UiNodes.h"
#include "managers/DataMgr.h"
#include "managers/HostMessages.h"
#include "managers/ProxyManager.h"
#include "managers/SessionState.h"

namespace PopParts {

std::shared_ptr<Label> addText(Node* parent, const std::string& text, const std::string& font, const Vec2& at,
                               float maxWidth, int z) {
  const std::string words = UiNodes::languageText(text);
  std::shared_ptr<Label> label = StringLabel::createWithBMFont(font, words, TextHAlignment::Center, maxWidth);
  // A null label from the wrapping factory falls back to a plain one, which is not given maxWidth.
  if (!label) label = Label::createWithBMFont(font, words);
  label->setPosition(at);
  parent->addChild(label, z);
  return label;
}

std::shared_ptr<Label> addBody(Node* parent, const std::string& text, const Vec2& at, float maxWidth) {
  std::shared_ptr<Label> label = addText(parent, text, kBodyFont, at, maxWidth);
  label->setColor(kInk);
  return label;
}

std::shared_ptr<JellyButton> addButton(Node* parent, const std::string& name, const std::string& word, const Vec2& at,
                                       float scale, std::function<void(Node*)> onClick) {
  auto button = JellyButton::create(kBigButton, 0, false);
  button->setName(name);
  button->setScale(scale);
  button->setPosition(at);
  button->addClickEventListener(std::move(onClick));
  const Size size = button->getContentSize();
  const Vec2 middle{size.width / 2, size.height / 2 + 4};
  // The suffix decides: a name longer than four characters ending in ".png" becomes a picture, and
  // everything else is treated as text.
  if (word.size() > 4 && word.compare(word.size() - 4, 4, ".png") == 0) {
    auto picture = UiNodes::sprite(word, {size.width * 0.6f, size.height * 0.5f});
    picture->setPosition(middle);
    button->addChild(picture, 1);
  } else {
    addText(button.get(), word, kButtonFont, middle, size.width - 30, 1);
  }
  parent->addChild(button, 4);
  return button;
}

void addLevelNumber(Node* parent, int level, const Vec2& at) {
  auto word = UiNodes::sprite("tck_word_level_1.png", {124, 56});
  auto number = addText(parent, std::to_string(level), "level_number.fnt", {0, 0});
  const float wordWidth = word->getContentSize().width * 0.8f;
  const float numberWidth = number->getContentSize().width;
  // Centres word, gap of 10 and number as one group. With a scaled word 100 wide and a number 40
  // wide, left is at.x - 75, the word's centre at.x - 25 and the number's at.x + 55.
  const float left = at.x - (wordWidth + 10 + numberWidth) / 2;
  word->setScale(0.8f);
  word->setPosition(left + wordWidth / 2, at.y);
  number->setPosition(left + wordWidth + 10 + numberWidth / 2, at.y + 2);
  parent->addChild(word, 3);
}

std::shared_ptr<Label> addCoins(Node* parent, const Vec2& at) {
  auto coin = UiNodes::sprite("ui_coins_1.png", {110, 100});
  coin->setScale(0.5f);
  coin->setPosition(at.x - 50, at.y);
  parent->addChild(coin, 3);
  const int coins = DataMgr::GetInstance()->getPropCountForID(DataMgr::kCoinID);
  auto label = addText(parent, DataMgr::formatNum(coins), kNumberFont, {at.x + 20, at.y});
  return label;
}

void loadSheets() {
  SpriteFrameCache* frames = SpriteFrameCache::getInstance();
  for (const char* sheet : {"common", "popui", "shopui"}) {
    const std::string name(sheet);
    if (!frames->isSpriteFramesWithFileLoaded(name + ".plist")) frames->addSpriteFramesWithFile(name + ".plist", name + ".png");
  }
}

void reloadMessagesIfDue() {
  constexpr long kReloadAfter = 599;
  SessionState* session = SessionState::GetInstance();
  const long now = DataMgr::getCurrentTime();
  // A difference of exactly 599 still returns; 600 goes on. The new time is stored before sending,
  // so another call soon after stops here.
  if (now - session->getReloadAllMsgTime() <= kReloadAfter) return;
  session->setReloadAllMsgTime(now);
  ProxyManager::GetInstance()->sendMessageFromNative(ToHost::kResultPopup, HostStatus::kNone);
}

void lowerResultPanel(Node* panel) {
  constexpr float kLower = 100;
  if (panel) panel->setPositionY(panel->getPositionY() - kLower);
}

std::string badgeText(int count) { return count > 99 ? std::string("99+") : std::to_string(count); }

}  // namespace PopParts

bool LevelPop::init() {
  if (!BasePop::init()) return false;
  PopParts::loadSheets();
  // Type and size reach BasePop here, before prepare runs, so a change made in prepare has to go
  // through BasePop's setters.
  setPopType(popType_);
  if (size_.width > 0) setPopSize(size_.width, size_.height);
  return true;
}

void LevelPop::onEnter() {
  // Entering the scene again must not add the content twice, so both hooks hang on this flag.
  const bool first = !built_;
  built_ = true;
  if (first) prepare();
  BasePop::onEnter();
  if (first && getPanel()) build(getPanel());
}

void LevelPop::closeFinishedCallback(Node* /*sender*/) {
  // Holds a reference until the function returns, as removeFromParent may release the last other
  // one.
  const NodePtr self = getSharedPtr();
  removeFromParent();
}
