/*
 * Shows a level's goals as a row of icons, with counts and ticks in the info bar or plain totals
 * on the start panel. The row is built once, when the node first enters a scene, from the goal
 * list in DataMgr. After that, notifications carrying a goal id as text lead to refresh(), which
 * reads the model again, and to pulse(). Building and updating are tied together by child tags
 * made from the goal id, so the tags set in the build methods must match those in the getters.
 */
#include "layers/TargetListNode.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "config/ChocolateCfg.h"
#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "layers/UiNodes.h"
#include "managers/DataMgr.h"
#include "managers/Notifications.h"
#include "utils/GameType.h"

namespace {

constexpr float kPanelIconHeight = 65.0f;
// Both growths are added to the icon's scale, not multiplied with it: at 0.8 a pulse peaks at
// 1.05.
constexpr float kTickGrowth = 0.15f;
constexpr float kPulseGrowth = 0.25f;

std::string numbers(int a, int b) {
  // Two ints of up to 11 characters, the slash and the end mark need 24, so nothing is cut off.
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d", a, b);
  return text;
}

const GoalEntry* goalOf(const DataMgr& m, int id) {
  for (const GoalEntry& g : m.getGoalList())
    if (g.id == id) return &g;
  return nullptr;
}

// Entries with id 0 are empty slots. The count includes goals that iconFor() gives no picture, so
// it can be higher than the number of icons.
int goalCount(const DataMgr& m) {
  int n = 0;
  for (const GoalEntry& g : m.getGoalList()) n += g.id != 0 ? 1 : 0;
  return n;
}

}  // namespace

std::shared_ptr<TargetListNode> TargetListNode::create(DataMgr& model, int type) {
  return std::make_shared<TargetListNode>(model, type);
}

TargetListNode::TargetListNode(DataMgr& model, int type) : m_(model), type_(type) {
  NotificationCenter* nc = NotificationCenter::getInstance();
  nc->addObserver(this, Notification::kUpdateTarget, [this](const std::string& text) { updateTarget(text); });
  nc->addObserver(this, Notification::kUpdateTargetNum, [this](const std::string& text) { updateTargetNum(text); });
}

// Both observers capture this and must not outlive it.
TargetListNode::~TargetListNode() { NotificationCenter::getInstance()->removeAllObservers(this); }

void TargetListNode::onEnter() {
  Node::onEnter();
  build();
}

void TargetListNode::build() {
  // onEnter() comes again whenever the node returns to a scene; a second build would add twins
  // with the same tags.
  if (built_) return;
  built_ = true;
  if (type_ == kInfoBar)
    buildBar();
  else if (type_ == kStartPanel)
    buildPanel();
}

std::shared_ptr<Sprite> TargetListNode::iconFor(const GoalEntry& goal, int& index) const {
  if (goal.id == 0) return nullptr;
  // Moves on before the picture is looked up, so a goal without one leaves its place in the row
  // empty. Callers start at -1 to give the first goal 0.
  ++index;
  // A goal the piece table does not know has no picture: it is counted, but not shown.
  if (ChocolateCfg::GetInstance()->getChocolateInfoForID(goal.id) == nullptr) return nullptr;
  return UiNodes::sprite(DataMgr::getChocolateNameForChocolateID(goal.id), {68, 68});
}

void TargetListNode::buildBar() {
  positions_.clear();
  const int g = goalCount(m_);
  background_ = UiNodes::scale9("target_bg.png", {60, 60});
  // Read before the background is resized, because the stretched 2 by 2 centre and the heights
  // below come from the picture's own size.
  const Size own = background_->getContentSize();
  if (auto* nine = dynamic_cast<Scale9Sprite*>(background_.get()))
    nine->setCapInsets(Rect(own.width / 2 - 1, own.height / 2 - 1, 2, 2));
  if (g == 1) {
    background_->setContentSize({102, 102});
  } else if (g >= 2 && g <= 4) {
    background_->setContentSize({g == 2 ? 145.0f : g == 3 ? 180.0f : 215.0f, own.height + 3});
    background_->setPosition(0, 6);
  } else {
    background_->setContentSize({92, own.height});
  }
  addChild(background_, 0);
  const float bgWidth = background_->getContentSize().width;
  const float bgHeight = background_->getContentSize().height;
  int index = -1;
  for (const GoalEntry& goal : m_.getGoalList()) {
    std::shared_ptr<Sprite> icon = iconFor(goal, index);
    if (!icon) continue;
    icon->setTag(goal.id);
    addChild(icon, 1);
    // At least 1, as the scales below divide by it.
    const float h = std::max(1.0f, icon->getContentSize().height);
    std::shared_ptr<Label> label = Label::createWithBMFont("target_number.fnt", labelText(goal.id), TextHAlignment::Center);
    Vec2 at;
    if (g == 1) {
      scale_ = 68.0f / h;
      at = {-20, -1};
      background_->setPosition(at);
      label->setAnchorPoint({0.0f, 0.5f});
      label->setPosition(at + Vec2(4 + bgWidth / 2, 0));
      label->setScale(1.2f);
    } else {
      // Several goals: each count sits on its icon's lower right, as a badge, inside the goals' background
      // (the score bar runs just below it).
      scale_ = (g == 2 ? 55.0f : g == 3 ? 50.0f : 48.0f) / h;
      const float step = g == 2 ? 60.0f : g == 3 ? 50.0f : 46.0f;
      // Centres the row on 0: three goals stand at -50, 0 and 50, two at -30 and 30.
      at = {(static_cast<float>(index) - static_cast<float>(g - 1) / 2) * step, 12};
      label->setAnchorPoint({0.5f, 0.5f});
      label->setScale(0.85f);
      label->setPosition(at + Vec2(step * 0.3f, -bgHeight / 4));
    }
    icon->setPosition(at);
    icon->setScale(scale_);
    // Label and tick use id * 100 and id * 100 + 1 beside the icon's plain id. This holds while no
    // goal's id equals such a number of another goal.
    label->setTag(goal.id * 100);
    addChild(label, 10);
    std::shared_ptr<Sprite> tick = UiNodes::sprite("ui_gg_03.png", {40, 40});
    tick->setVisible(false);
    tick->setScale(scale_ + kTickGrowth);
    // The tick takes the count's exact place, since refresh() shows either one or the other.
    tick->setAnchorPoint(label->getAnchorPoint());
    tick->setPosition(label->getPosition());
    tick->setTag(goal.id * 100 + 1);
    addChild(tick, 10);
    positions_[goal.id] = at;
    // Comes last, because refresh() gives up unless icon, label and tick are all in place.
    refresh(goal.id);
  }
}

void TargetListNode::buildPanel() {
  const int g = goalCount(m_);
  int index = -1;
  for (const GoalEntry& goal : m_.getGoalList()) {
    std::shared_ptr<Sprite> icon = iconFor(goal, index);
    if (!icon) continue;
    const Size size = icon->getContentSize();
    const float w = size.width, h = std::max(1.0f, size.height);
    icon->setTag(goal.id);
    // Steps are the unscaled width plus 15, centred on -10. Two icons 68 wide stand at 41.5 - 83 -
    // 10 = -51.5 and at 31.5.
    icon->setPosition((w + 15) / 2 + (static_cast<float>(index) - static_cast<float>(g) / 2) * (w + 15) - 10, h / 4);
    icon->setScale(kPanelIconHeight / h);
    addChild(icon, 1);
    std::shared_ptr<Label> label = Label::createWithBMFont("game_number.fnt", std::to_string(goal.count), TextHAlignment::Center);
    label->setScale(1.05f);
    label->setAnchorPoint({0.5f, 0.0f});
    // The label is the icon's child, so these are unscaled icon units and the icon's scale applies
    // to it as well. That is also why it can carry the same tag as the icon.
    label->setPosition(w / 2, -h / 2);
    label->setTag(goal.id);
    icon->addChild(label);
  }
}

Sprite* TargetListNode::getIcon(int id) const { return dynamic_cast<Sprite*>(getChildByTag(id)); }

Label* TargetListNode::getLabel(int id) const {
  if (type_ == kStartPanel) {
    Sprite* icon = getIcon(id);
    return icon ? dynamic_cast<Label*>(icon->getChildByTag(id)) : nullptr;
  }
  return dynamic_cast<Label*>(getChildByTag(id * 100));
}

Sprite* TargetListNode::getTick(int id) const { return dynamic_cast<Sprite*>(getChildByTag(id * 100 + 1)); }

bool TargetListNode::getIconWorldPosition(int id, Vec2& out) const {
  const Sprite* icon = getIcon(id);
  // On false, out is left as it was.
  if (icon == nullptr) return false;
  out = convertToWorldSpace(icon->getPosition());
  return true;
}

// With 20 wanted and 5 left, a single goal reads "15/20" and one of three reads "5". An id not in
// the goal list gives an empty text.
std::string TargetListNode::labelText(int id) const {
  const GoalEntry* goal = goalOf(m_, id);
  if (goal == nullptr) return std::string();
  const int remaining = shownRemaining(*goal);
  const int done = goal->count - remaining;
  const int g = goalCount(m_);
  // One goal shows how far it has come; in a level of several, what is left of each (two goals in a level
  // other than the plain kind keep done/total, which reads better for boxes, ice and creatures).
  if (g == 1 || (g == 2 && m_.getGameType() != GameType::kChoco)) return numbers(done, goal->count);
  return std::to_string(remaining);
}

// Pieces still in flight count as not yet collected: 3 left in the model and 2 in flight show 5,
// and a goal at 0 with one in flight gets no tick yet.
int TargetListNode::shownRemaining(const GoalEntry& goal) const {
  const auto it = inFlight_.find(goal.id);
  return goal.remaining + (it == inFlight_.end() ? 0 : it->second);
}

void TargetListNode::addInFlight(int id, int delta) {
  int& n = inFlight_[id];
  // Never below zero, so landing more than was sent cannot lower the shown count. The label does
  // not change here; that takes a refresh().
  n = std::max(0, n + delta);
}

bool TargetListNode::refresh(int id) {
  if (type_ != kInfoBar) return false;
  Sprite* icon = getIcon(id);
  Label* label = getLabel(id);
  Sprite* tick = getTick(id);
  const GoalEntry* goal = goalOf(m_, id);
  // Also the case for an update that arrives before build(), or for a goal without a picture.
  // updateTargetNum() skips the pulse on false.
  if (icon == nullptr || label == nullptr || tick == nullptr || goal == nullptr) return false;
  const bool met = shownRemaining(*goal) < 1;
  tick->setVisible(met);
  label->setVisible(!met);
  if (!met) label->setString(labelText(id));
  return true;
}

void TargetListNode::pulse(int id) {
  if (m_.isEndBonusRunning()) return;
  Sprite* icon = getIcon(id);
  if (icon == nullptr) return;
  // Pulses can overlap. Stopping the old one and going back to the resting scale makes the new one
  // start from there and not from a half-grown icon.
  icon->stopAllActions();
  icon->setScale(scale_);
  icon->runAction(Sequence::create(ScaleTo::create(0.05, scale_ + kPulseGrowth), ScaleTo::create(0.1, scale_)));
}

void TargetListNode::updateTarget(const std::string& text) { refresh(std::atoi(text.c_str())); }

void TargetListNode::updateTargetNum(const std::string& text) {
  const int id = std::atoi(text.c_str());
  // Unlike updateTarget(), this also pulses the icon, provided the goal is shown.
  if (refresh(id)) pulse(id);
}
