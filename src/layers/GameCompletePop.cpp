/*
 * Runs one popup class in two forms; prepare() picks the form from the layer id, and build(), the
 * callbacks and the close handlers all branch on that choice. In the pre-level form, taps and prop
 * notifications meet in toggleBooster(), the model holds the selection, and showBooster() redraws
 * a button from it. "Ready" only marks the level as starting and closes the popup;
 * closeFinishedCallback() then opens the game. The result form chains its stars as timed actions
 * and keeps its buttons off until delayFinished(). Its exits show the level map first, then, for
 * retry or next, load level data before the pre-level form is requested.
 */
#include "layers/GameCompletePop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "config/ChocolateCfg.h"
#include "config/PropCfg.h"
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
#include "managers/HostMessages.h"
#include "managers/LayerMgr.h"
#include "managers/Notifications.h"
#include "managers/ProxyManager.h"
#include "managers/SessionState.h"
#include "managers/SoundNames.h"
#include "utils/SettingKeys.h"
#include "utils/XmlDefault.h"

namespace {

constexpr Size kPreLevelSize{585, 668};
constexpr int kPreLevelPopType = 6;  // the framed panel at the visible centre: it fits phone screens whole
constexpr int kPreLevelOffset = -20;
constexpr int kResultPopType = 3;
constexpr int kBoosterKind = 2;  // the pre-level boosters in the booster table
constexpr float kBoosterStep = 108;
constexpr float kReadyAboveBottom = 95;
constexpr int kReviewLevel = 31;
constexpr int kReviewStatus = 9;
constexpr int kLevelsPerStage = 50;
// Language texts of the popups.
constexpr int kGoalsText = 4600;
constexpr int kGoalDescription = 11399;       // + game type
constexpr int kBossesDescription = 11499;     // + game type, a boss level with several bosses
constexpr int kMovesText = 4601;              // "in %d moves"
constexpr int kBoostersText = 4602;
constexpr int kBossGoal = 29;

// The picture of a goal, as the piece table names it; empty for a goal it does not know (counted, not shown).
std::string goalPicture(int goal) {
  if (goal == 0 || ChocolateCfg::GetInstance()->getChocolateInfoForID(goal) == nullptr) return std::string();
  return DataMgr::getChocolateNameForChocolateID(goal);
}

// Levels are grouped in fifties, rounded up, and the result is held to 1..5: level 50 gives 99 /
// 50 = 1, level 51 gives 100 / 50 = 2, and level 251 would give 6 but stays at 5. Level 0 gives 0
// and is raised to 1.
int stageOf(int level) { return std::clamp((level + kLevelsPerStage - 1) / kLevelsPerStage, 1, 5); }

// Sends the three values as one "|"-separated text, so their order is the contract with the
// observers: level 13 with popup 1 and value 0 becomes "13|1|0". Three ints of at most 11
// characters, two bars and the end mark need 36 bytes, so 64 is enough.
void postNextLevel(int level, int popup, int value) {
  char payload[64];
  std::snprintf(payload, sizeof payload, "%d|%d|%d", level, popup, value);
  NotificationCenter::getInstance()->postNotification(Notification::kNextLevel, payload);
}

}  // namespace

// The form is not known yet, so the popup starts with the result type and prepare() replaces it if
// needed. Both observers capture this, which is why the destructor has to remove them.
GameCompletePop::GameCompletePop() : LevelPop(kResultPopType, {}) {
  NotificationCenter* nc = NotificationCenter::getInstance();
  nc->addObserver(this, Notification::kSelectProp, [this](const std::string& t) { selectProp(t); });
  nc->addObserver(this, Notification::kUpdateProp, [this](const std::string& t) { updateProp(t); });
}

GameCompletePop::~GameCompletePop() { NotificationCenter::getInstance()->removeAllObservers(this); }

// Must run before build(), which reads preLevel_. Only the pre-level form changes the size and
// offset; the result form logs the completed level and stops music that is playing.
void GameCompletePop::prepare() {
  preLevel_ = getDataValue(DataMapKey::kLayerID, 0) == kPreLevelForm;
  if (preLevel_) {
    setPopType(kPreLevelPopType);
    setPopSize(kPreLevelSize.width, kPreLevelSize.height);
    setOffsetY(kPreLevelOffset);
    return;
  }
  setPopType(kResultPopType);
  char label[32];
  std::snprintf(label, sizeof label, "level_%d", DataMgr::GetInstance()->getGameLevel());
  Analytics::getInstance()->logEvent("levelResult", "levelCompleted", label, 0);
  PopParts::reloadMessagesIfDue();
  AudioMgr* audio = AudioMgr::GetInstance();
  if (audio->isMusicPlaying()) audio->stopMusic();
}

void GameCompletePop::build(Node* panel) {
  if (preLevel_) {
    buildPreLevel();
    return;
  }
  PopParts::lowerResultPanel(panel);
  buildResult();
}

// ---------------------------------------------------------------------------------------------------------------
// Pre-level form

void GameCompletePop::buildPreLevel() {
  Node* panel = getPanel();
  const Size size = panel->getContentSize();
  const float mid = size.width / 2;
  DataMgr* model = DataMgr::GetInstance();

  auto cloud = UiNodes::sprite("ui_icon_cloud.png", {220, 90});
  cloud->setPosition(mid, size.height);
  panel->addChild(cloud, 1);
  PopParts::addLevelNumber(panel, model->getGameLevel(), {mid, size.height - 8});
  auto title = UiNodes::sprite("tck_word_s_1.png", {454, 112});
  title->setScale(0.6f);
  title->setPosition(mid, size.height - 85);
  panel->addChild(title, 3);

  buildGoals(panel, size.height - 165);
  buildBoosters(panel, 205);

  model->clearPropList();
  NotificationCenter::getInstance()->postNotification(Notification::kShowCoinLife, "0");

  auto ready = PopParts::addButton(panel, "ready", "@4603", {mid, kReadyAboveBottom}, 0.75f,
                                   [this](Node* sender) { onClickEvent(sender); });
  // onClickEvent() tells "ready" from the boosters by this tag alone, so no booster may have the
  // id 1012.
  ready->setTag(kReadyTag);
  // Stays off until startCallback() enables it.
  ready->setEnabled(false);
  // A plain pointer that owns nothing: it is valid only while the panel keeps the button. left_
  // and right_ work the same way.
  ready_ = ready.get();
}

void GameCompletePop::buildGoals(Node* panel, float y) {
  DataMgr* model = DataMgr::GetInstance();
  const float mid = panel->getContentSize().width / 2;
  auto frame = UiNodes::sprite("ui_mko_1.png", {420, 60});
  frame->setPosition(mid, y);
  panel->addChild(frame, 2);
  auto header = PopParts::addText(panel, "@" + std::to_string(kGoalsText), PopParts::kBodyFont, {mid, y});
  header->setScale(0.9f);
  header->setColor({8, 63, 194});
  header->setOpacity(180);

  const int type = model->getGameType();
  // The text number is the base plus the game type. For type 6 it is 11399 + 6 = 11405, or 11499 +
  // 6 = 11505 when goal 29 has a count above 1.
  int description = kGoalDescription + type;
  for (const GoalEntry& goal : model->getGoalList())
    if (type == 6 && goal.id == kBossGoal && goal.count > 1) description = kBossesDescription + type;
  PopParts::addBody(panel, "@" + std::to_string(description), {mid, y - 62}, 480);

  // The goals as their pictures with the counts to reach.
  std::vector<GoalEntry> goals;
  // Goals without a picture are dropped before the row is measured, so they leave no gap in it.
  for (const GoalEntry& goal : model->getGoalList())
    if (!goalPicture(goal.id).empty()) goals.push_back(goal);
  const float step = 110;
  // Centres the row: three goals start at mid - 110 and end at mid + 110. The size is unsigned, so
  // an empty list subtracts 0 instead of 1; otherwise it would wrap to a huge number.
  float x = mid - step * static_cast<float>(goals.size() - (goals.empty() ? 0 : 1)) / 2;
  for (const GoalEntry& goal : goals) {
    auto icon = UiNodes::sprite(goalPicture(goal.id), {60, 60});
    // Scales every picture to a height of 60, so one 120 high gets 0.5. The lower bound of 1
    // avoids a division by zero for a picture without height.
    icon->setScale(60.0f / std::max(1.0f, icon->getContentSize().height));
    icon->setPosition(x, y - 125);
    panel->addChild(icon, 3);
    auto count = PopParts::addText(panel, "x" + std::to_string(goal.count), PopParts::kNumberFont, {x + 32, y - 150});
    count->setName("goal_count");
    x += step;
  }
  auto moves = PopParts::addBody(panel, UiNodes::withNumber(UiNodes::languageText("@" + std::to_string(kMovesText)),
                                                            model->getGameValue()),
                                 {mid, y - 190}, 480);
  moves->setName("moves");
}

// Makes one button per booster of the pre-level kind, centred like the goal row. A locked booster
// gets the lock picture, takes no touches and has no child nodes; showBooster() recognises it by
// the missing "count" child.
void GameCompletePop::buildBoosters(Node* panel, float y) {
  std::vector<const PropInfo*> list;
  PropCfg::GetInstance()->getPropInfoList(list, kBoosterKind);
  const float mid = panel->getContentSize().width / 2;
  PopParts::addBody(panel, "@" + std::to_string(kBoostersText), {mid, y + 70}, 480);
  float x = mid - kBoosterStep * static_cast<float>(list.size() - (list.empty() ? 0 : 1)) / 2;
  for (const PropInfo* info : list) {
    const bool open = PropCfg::GetInstance()->isPropOpened(info->id) != 0;
    auto button = ui::Button::create(open ? info->getIcon1PngName() : std::string("prop_locked.png"), "", "",
                                     ui::TextureResType::Plist);
    button->setName("booster");
    // The tag is the booster id. It serves both the click handler and showBooster(), which finds
    // the button among the panel's direct children by it.
    button->setTag(info->id);
    button->setPosition({x, y});
    button->setTouchEnabled(open);
    button->setPressedActionEnabled(true);
    button->addClickEventListener([this](Node* sender) { onClickEvent(sender); });
    panel->addChild(button, 3);
    if (open) {
      const Size s = button->getContentSize();
      auto ring = UiNodes::sprite("map_marker_ring.png", {s.width + 16, s.height + 16});
      ring->setName("chosen");
      ring->setPosition(s.width / 2, s.height / 2);
      ring->setVisible(false);
      button->addChild(ring, -1);
      auto badge = UiNodes::sprite("badge.png", {40, 40});
      badge->setName("badge");
      badge->setPosition(s.width - 6, 8);
      button->addChild(badge, 2);
      // Left empty here, because showBooster() below sets the text and decides which of the count,
      // badge and plus is visible.
      auto count = PopParts::addText(button.get(), "", "badge_number.fnt", {s.width - 6, 9}, 0, 3);
      count->setName("count");
      // None left: the plus of the shop instead of a count.
      auto buy = UiNodes::sprite("ui_coins_an_2.png", {40, 40});
      buy->setName("buy");
      buy->setScale(0.6f);
      buy->setPosition(s.width - 6, 8);
      button->addChild(buy, 2);
    }
    boosters_.push_back(info->id);
    // Has to follow addChild(), since the button is looked up through the panel.
    showBooster(info->id);
    x += kBoosterStep;
  }
}

// Redraws one button purely from the model's count and selection, so it can be called at any time
// and repeatedly. An unknown id or a locked booster is ignored. The badge with its count and the
// plus exclude each other: above 0 shows the badge, otherwise the plus.
void GameCompletePop::showBooster(int booster) {
  Node* panel = getPanel();
  Node* button = panel ? panel->getChildByTag(booster) : nullptr;
  if (!button || !button->getChildByName("count")) return;
  DataMgr* model = DataMgr::GetInstance();
  const int count = model->getPropCountForID(booster);
  const std::vector<int>& chosen = model->getSelectedProps();
  const bool selected = std::find(chosen.begin(), chosen.end(), booster) != chosen.end();
  auto* label = static_cast<Label*>(button->getChildByName("count"));
  label->setString(count > 0 ? PopParts::badgeText(count) : std::string());
  label->setVisible(count > 0);
  button->getChildByName("badge")->setVisible(count > 0);
  button->getChildByName("buy")->setVisible(count <= 0);
  button->getChildByName("chosen")->setVisible(selected);
  button->setScale(selected ? 1.12f : 1.0f);
}

void GameCompletePop::startCallback(Node* sender) {
  BasePop::startCallback(sender);
  if (preLevel_) {
    // The booster introduction of a level that opens one comes with the tutorials; the player may start at once.
    if (ready_) ready_->setEnabled(true);
    return;
  }
  // Star i starts after 0.4 * i seconds, so three stars start at 0, 0.4 and 0.8.
  const int stars = std::clamp(DataMgr::GetInstance()->getGameStar(), 0, 3);
  for (int i = 0; i < stars; ++i)
    runAction(Sequence::create(DelayTime::create(kStarStep * static_cast<float>(i)),
                               CallFunc::create([this, i] { playStarAnimation(i); })));
  // Ends the sequence after the last star has settled: three stars give 0.4 * 3 + 0.3 = 1.5 s,
  // with the last star's 0.3 s motion over at 1.1 s. Without stars the wait counts as one star,
  // 0.7 s.
  runAction(Sequence::create(DelayTime::create(kStarStep * static_cast<float>(std::max(stars, 1)) + 0.3f),
                             CallFunc::create([this] { delayFinished(); })));
}

void GameCompletePop::onClickEvent(Node* sender) {
  // starting_ blocks a second tap while the popup closes, so one opening of the form cannot spend
  // two lives.
  if (!sender || starting_ || isClosing()) return;
  AudioMgr::GetInstance()->playClickButtonEffect();
  if (sender->getTag() != kReadyTag) {
    toggleBooster(sender->getTag());
    return;
  }
  DataMgr* model = DataMgr::GetInstance();
  // The life is spent before anything else changes. If that fails, the no-lives popup is requested
  // and this form stays open and usable.
  if (!model->spendLifeForLevel()) {
    LayerMgr::GetInstance()->showLayerByState(LayerState::kNoMoreLives);
    return;
  }
  // Must be set before closing, because closeFinishedCallback() uses it to choose between opening
  // the game and returning to the map.
  starting_ = true;
  if (ready_) ready_->setEnabled(false);
  model->startLevel(model->getRandom().next());
  clickCloseCallback(this);
}

void GameCompletePop::toggleBooster(int booster) {
  // Ids also arrive as notification text, so anything that is not a button of this form is dropped
  // here.
  if (std::find(boosters_.begin(), boosters_.end(), booster) == boosters_.end()) return;
  DataMgr* model = DataMgr::GetInstance();
  // With none owned, the shop is requested for this booster and the selection stays as it was.
  if (model->getPropCountForID(booster) < 1) {
    TipMsgPop::showOrUnavailable(LayerState::kPropShopPop, DataMap{{DataMapKey::kPropID, booster}});
    return;
  }
  model->selectProp(booster);
  // Redraws all the buttons, so that the rings agree with whatever the model's selection now
  // holds.
  for (int id : boosters_) showBooster(id);
}

void GameCompletePop::selectProp(const std::string& text) {
  // The level screen observes the same notification, so the result form, which is shown over it,
  // must not react. Text that is no number reads as 0.
  if (preLevel_ && !starting_) toggleBooster(std::atoi(text.c_str()));
}

void GameCompletePop::updateProp(const std::string& text) {
  const int id = std::atoi(text.c_str());
  if (std::find(boosters_.begin(), boosters_.end(), id) != boosters_.end()) showBooster(id);
}

void GameCompletePop::closeFinishedCallback(Node* /*sender*/) {
  // Holds a reference to the popup, since removeFromParent() may release the last other one and
  // members are still read afterwards.
  const NodePtr self = getSharedPtr();
  LayerMgr* layers = LayerMgr::GetInstance();
  NotificationCenter* nc = NotificationCenter::getInstance();
  removeFromParent();
  if (!preLevel_) return;
  if (starting_) {
    nc->postNotification(Notification::kShowCoinLife, "1");
    layers->showLayerByState(LayerState::kGame);
    return;
  }
  DataMgr* model = DataMgr::GetInstance();
  SessionState* session = SessionState::GetInstance();
  // The form was closed without starting. The flag can still be set here after "retry", which does
  // not clear it; the player is then moved on to the next level. From level 12 this posts
  // "13|1|0". On the last level nothing advances.
  if (session->isNextLevelAnimation() && model->getGameLevel() < model->getLevelCount()) {
    const int next = model->getGameLevel() + 1;
    model->setGameLevel(next);
    session->setNextLevelAnimation(false);
    postNextLevel(next, 1, 0);
  }
  const std::vector<int>& back = layers->getBackLayerStates();
  if (!back.empty() && back.back() == LayerState::kMain) nc->postNotification(Notification::kShowCoinLife, "1");
}

// ---------------------------------------------------------------------------------------------------------------
// Result form

void GameCompletePop::buildResult() {
  Node* panel = getPanel();
  const Size size = panel->getContentSize();
  const float mid = size.width / 2;
  DataMgr* model = DataMgr::GetInstance();

  PopParts::addLevelNumber(panel, model->getGameLevel(), {mid, size.height - 70});
  for (int i = 0; i < 3; ++i) {
    auto place = UiNodes::sprite("tck_xx_1.png", {96, 96});
    // The middle place stands 25 higher than its neighbours, which are 120 to either side.
    // playStarAnimation() repeats this formula, so both must change together for the stars to land
    // on their places.
    place->setPosition(mid + static_cast<float>(i - 1) * 120, size.height - 175 + (i == 1 ? 25.0f : 0.0f));
    panel->addChild(place, 2);
  }
  auto people = UiNodes::sprite("tck_people_1.png", {180, 204});
  people->setPosition(130, 300);
  panel->addChild(people, 2);
  auto word = UiNodes::sprite("tck_word_score_1.png", {134, 56});
  word->setPosition(mid + 90, 360);
  panel->addChild(word, 3);
  auto score = PopParts::addText(panel, DataMgr::formatNum(model->getGameScore()), "game_over_score_number.fnt",
                                 {mid + 90, 295});
  score->setName("score");

  const auto left = [this](Node* sender) { clickLeftEvent(sender); };
  const auto right = [this](Node* sender) { clickRightEvent(sender); };
  left_ = PopParts::addButton(panel, "retry", "tck_word_retry_1.png", {mid - 130, 110}, 0.75f, left).get();
  right_ = PopParts::addButton(panel, "next", "tck_word_next_1.png", {mid + 130, 110}, 0.75f, right).get();
  // Retry, next and close stay off while the stars play; delayFinished() turns them on.
  enableResultButtons(false);
}

// Each pointer is checked because the buttons exist only once buildResult() has run and a popup
// may have no close menu.
void GameCompletePop::enableResultButtons(bool on) {
  if (left_) left_->setEnabled(on);
  if (right_) right_->setEnabled(on);
  if (Menu* close = getCloseMenu()) close->setEnabled(on);
}

void GameCompletePop::playStarAnimation(int index) {
  Node* panel = getPanel();
  if (!panel) return;
  const Size size = panel->getContentSize();
  auto star = UiNodes::sprite("tck_xx_star.png", {96, 96});
  star->setName("star");
  star->setPosition(size.width / 2 + static_cast<float>(index - 1) * 120, size.height - 175 + (index == 1 ? 25.0f : 0.0f));
  // The star begins enlarged and transparent, then shrinks to its place while fading in.
  star->setScale(2.2f);
  star->setOpacity(0);
  star->runAction(Spawn::create(EaseAction::create(ScaleTo::create(0.3f, 1.0f), EaseType::BackOut), FadeIn::create(0.15f)));
  panel->addChild(star, 4);
  ++starsShown_;
  // The win sound belongs to the first star, so it plays once however many stars follow.
  if (index == 0) AudioMgr::GetInstance()->playEffect(Sound::kWin);
}

void GameCompletePop::delayFinished() {
  enableResultButtons(true);
  if (SessionState::GetInstance()->isNextLevelAnimation()) delayShowReview();
  // The first-win gift and the after-level offers come with the social side and the shops.
}

void GameCompletePop::delayShowReview() {
  XmlDefault* device = XmlDefault::getInstance();
  // Asks the host for a review only when the highest level played is exactly 31 and the stored
  // review count is still 0. The count is only read here. delayFinished() calls this only while
  // the next-level animation is pending.
  if (DataMgr::GetInstance()->getPlayMaxLevel() != kReviewLevel ||
      device->getIntegerForKey(SettingKeys::kReviewCount, SettingKeys::kDefaultReviewCount) != 0)
    return;
  ProxyManager::GetInstance()->sendMessageFromNative(ToHost::kReview, kReviewStatus);
  AudioMgr::GetInstance()->playEffect(Sound::kItemAdded);
}

void GameCompletePop::clickLeftEvent(Node* /*sender*/) {
  const NodePtr self = getSharedPtr();  // the map replaces the level screen this popup is on
  AudioMgr::GetInstance()->playClickButtonEffect();
  LayerMgr* layers = LayerMgr::GetInstance();
  layers->showLayerByState(LayerState::kLevel);
  // The level's data is reloaded before the form is requested, because buildGoals() reads the
  // goals, game type and moves from the model.
  DataMgr::GetInstance()->loadDataFromFile();
  layers->showLayerByState(LayerState::kGameCompletePop, DataMap{{DataMapKey::kLayerID, kPreLevelForm}});
}

void GameCompletePop::clickRightEvent(Node* /*sender*/) {
  const NodePtr self = getSharedPtr();
  AudioMgr::GetInstance()->playClickButtonEffect();
  DataMgr* model = DataMgr::GetInstance();
  SessionState* session = SessionState::GetInstance();
  LayerMgr* layers = LayerMgr::GetInstance();
  const int level = model->getGameLevel();
  const int next = level + 1;
  // Copied before the map is shown, so the later branches all follow the same decision.
  const bool animate = session->isNextLevelAnimation();
  // Without the animation the stage is set before the map appears: going from level 50 to 51
  // selects stage 2.
  if (next <= model->getLevelCount() && !animate) model->setCurStage(stageOf(next));
  layers->showLayerByState(LayerState::kLevel);
  if (next > model->getLevelCount()) {
    // After the last level there is no form to open. If the animation is pending, the map is told
    // once, with 0 as popup and 1 as value, and the game level stays unchanged.
    if (level == model->getLevelCount() && animate) {
      session->setNextLevelAnimation(false);
      postNextLevel(next, 0, 1);
    }
    return;
  }
  model->setGameLevel(next);
  model->loadDataFromFile();
  if (animate) {
    // Cleared before the form can open; otherwise closing that form without playing would advance
    // the level a second time in closeFinishedCallback().
    session->setNextLevelAnimation(false);
    // With the animation pending, the form is not opened directly: its state and layer id travel
    // in the notification, so level 13 posts "13|113|1".
    postNextLevel(next, LayerState::kGameCompletePop, kPreLevelForm);
    return;
  }
  layers->showLayerByState(LayerState::kGameCompletePop, DataMap{{DataMapKey::kLayerID, kPreLevelForm}});
  model->setCurStage(stageOf(next));
}

void GameCompletePop::clickCloseCallback2(Node* sender) {
  if (preLevel_) {
    BasePop::clickCloseCallback2(sender);
    return;
  }
  // The result form does not go through the base close; showing the map takes the level screen
  // away together with this popup, so a reference is held until the call returns.
  const NodePtr self = getSharedPtr();
  AudioMgr::GetInstance()->playClickButtonEffect();
  LayerMgr::GetInstance()->showLayerByState(LayerState::kLevel);
}
