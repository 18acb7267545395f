/*
 * Runs two popups that act on timers instead of waiting for the player. The shuffle word starts
 * outside the screen and, after its start callback, posts a notification asking for the shuffle;
 * closing it is left to the level screen. The goals popup builds its list on entering and closes
 * itself. Each keeps a flag so that a repeated callback does not start its work twice, and each
 * leaves its parent once the closing has finished.
 */
#include "layers/GoalPops.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "layers/GameLayer.h"
#include "layers/TargetListNode.h"
#include "layers/UiNodes.h"
#include "managers/DataMgr.h"
#include "managers/LayerMgr.h"
#include "managers/Notifications.h"

namespace {
constexpr int kPanelChildOrder = 3;
constexpr int kGoalsPopType = 5;
}  // namespace

ShuffleTip::ShuffleTip() = default;

bool ShuffleTip::init() {
  if (!BasePop::init()) return false;
  setShowMainPop(false);
  setOpacity(0);
  std::shared_ptr<Sprite> word = UiNodes::sprite("tck_word_shuffling.png", {276, 73});
  // It starts off the left edge, as far from the centre as the popups' slide carries it.
  word->setPosition(VisibleRect::center().x - kSlideWidths * word->getContentSize().width, VisibleRect::center().y);
  addChild(word);
  setPanel(word);
  return true;
}

void ShuffleTip::startCallback(Node* sender) {
  BasePop::startCallback(sender);
  // A second start callback would post a second request and shuffle the board again.
  if (asked_) return;
  asked_ = true;
  runAction(Sequence::create(DelayTime::create(kShuffleDelay), CallFunc::create([this] { startShuffle(); })));
}

void ShuffleTip::startShuffle() { NotificationCenter::getInstance()->postNotification(Notification::kShuffleChocolate); }

void ShuffleTip::closeFinishedCallback(Node* /*sender*/) { removeFromParent(); }

namespace {
// The model of the level being played (a test's or a bot's own model, not always the game's).
DataMgr& modelInPlay() {
  if (auto* game = dynamic_cast<GameLayer*>(LayerMgr::GetInstance()->getCurrentLayer())) return game->getModel();
  return *DataMgr::GetInstance();
}
}  // namespace

TargetListPop::TargetListPop(DataMgr* model) : m_(model ? *model : modelInPlay()) {}

bool TargetListPop::init() {
  if (!BasePop::init()) return false;
  setPopType(kGoalsPopType);
  return true;
}

void TargetListPop::onEnter() {
  BasePop::onEnter();
  // Entering the scene again must not add a second list or a second closing timer.
  if (listed_) return;
  listed_ = true;
  if (Node* panel = getPanel()) {
    const Size size = panel->getContentSize();
    std::shared_ptr<TargetListNode> list = TargetListNode::create(m_, TargetListNode::kStartPanel);
    list->setName("goals");
    list->setPosition(size.width / 2, size.height / 2);
    panel->addChild(list, kPanelChildOrder);
    list->build();
    std::shared_ptr<Sprite> title = UiNodes::sprite("tck_word_co_1.png", {137, 62});
    // Anchored at its top centre and placed at y 0, the title hangs below the panel's lower edge.
    title->setAnchorPoint({0.5f, 1.0f});
    title->setPosition(size.width / 2, 0);
    panel->addChild(title, kPanelChildOrder);
  }
  runAction(Sequence::create(DelayTime::create(kShowTime), CallFunc::create([this] { removeList(); })));
}

void TargetListPop::removeList() { clickCloseCallback2(this); }

void TargetListPop::closeFinishedCallback(Node* /*sender*/) { removeFromParent(); }
