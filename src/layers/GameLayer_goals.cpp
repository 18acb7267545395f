// The goals on screen: the list in the information bar and the one on the intro panel, and the goal items that
// fly from the board into the bar (a box losing one of its extra layers), counted on the list when they land.

#include <cmath>

#include "engine/Action.h"
#include "engine/Sprite.h"
#include "layers/GameLayer.h"
#include "layers/TargetListNode.h"
#include "layers/UiNodes.h"
#include "managers/DataMgr.h"

namespace {

constexpr int kBarListOrder = 2;
constexpr float kFlightSecondsPerUnit = 0.0015f;
constexpr float kFlightEndScale = 0.6f;
constexpr int kFlightOrderBase = 110;

}  // namespace

void GameLayer::showGoalsLists() {
  if (goalsArea_ && !goalsList_) {
    goalsList_ = TargetListNode::create(m_, TargetListNode::kInfoBar);
    goalsList_->setName("goals");
    const Size size = goalsArea_->getContentSize();
    goalsList_->setPosition(size.width / 2, size.height / 2);
    goalsArea_->addChild(goalsList_, kBarListOrder);
  }
  Node* panel = introLayer_ ? introLayer_->getChildByName("intro_panel") : nullptr;
  Node* place = panel ? panel->getChildByName("intro_goals") : nullptr;
  if (place != nullptr && place->getChildByName("goals") == nullptr) {
    std::shared_ptr<TargetListNode> list = TargetListNode::create(m_, TargetListNode::kStartPanel);
    list->setName("goals");
    const Size size = place->getContentSize();
    list->setPosition(size.width / 2, size.height / 2);
    place->addChild(list);
  }
}

bool GameLayer::getGoalPosition(int id, Vec2& out) const {
  if (!goalsList_ || !goalsList_->getIconWorldPosition(id, out)) return false;
  out = convertToNodeSpace(out);
  return true;
}

void GameLayer::flyGoalItem(int code, int x, int y, bool counted) {
  Vec2 to;
  // A goal the bar does not show has nowhere to fly: it was counted, and nothing more shows.
  if (!getGoalPosition(code, to)) return;
  if (counted) goalsList_->addInFlight(code, 1);
  const Vec2 board = boardNode_ ? boardNode_->getPosition() : Vec2();
  const Vec2 from = Vec2(static_cast<float>(x), static_cast<float>(y)) + board + Vec2(0, 10);
  std::shared_ptr<Sprite> item = UiNodes::sprite(DataMgr::getChocolateNameForChocolateID(code), {68, 68});
  item->setPosition(from);
  addChild(item, kFlightOrderBase - code);
  const double t = from.distance(to) * kFlightSecondsPerUnit;
  std::vector<ActionPtr> steps;
  steps.push_back(Spawn::create(MoveTo::create(t, to), ScaleTo::create(t, kFlightEndScale)));
  steps.push_back(CallFunc::create([this, code, counted] {
    if (counted && goalsList_) goalsList_->addInFlight(code, -1);
    postTargetNum(code);
  }));
  steps.push_back(RemoveSelf::create());
  // The flight is a look: it runs on the item, so the turn never waits for it.
  item->runAction(EaseAction::create(Sequence::create(std::move(steps)), EaseType::SineIn));
}
