/*
 * Feeds a list of moves to the running game as synthetic touches, driven by a scheduler callback
 * on each frame. When idle, step takes the next move once the game waits for one: a swap is sent
 * whole in one frame, while a booster's button tap may lead to PropChosen. There each frame makes
 * at most one tap until the selection clears or the taps run out, and the stage returns to Idle.
 */
#include "layers/ScriptedPlay.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/ui/Widget.h"
#include "layers/PropPop.h"
#include "managers/DataMgr.h"
#include "managers/LayerMgr.h"

namespace {

constexpr const char* kKey = "scripted_play";

void tapAt(const Vec2& p) {
  EventDispatcher* d = Director::getInstance()->getEventDispatcher();
  d->dispatchTouchBegan(0, p);
  d->dispatchTouchEnded(0, p);
}

GameLayer* currentGame() { return dynamic_cast<GameLayer*>(LayerMgr::GetInstance()->getLayerByState(LayerState::kGame)); }

}  // namespace

// The scheduled lambda holds this object's raw pointer, so it has to be removed before the object
// goes.
ScriptedPlay::~ScriptedPlay() { Director::getInstance()->getScheduler()->unschedule(kKey, this); }

void ScriptedPlay::start() {
  Director::getInstance()->getScheduler()->schedule([this](float) { step(); }, this, kKey, 0, Scheduler::kRepeatForever,
                                                    0);
}

void ScriptedPlay::step() {
  if (isDone()) {
    Director::getInstance()->getScheduler()->unschedule(kKey, this);
    return;
  }
  GameLayer* game = currentGame();
  // While no game layer is up the list simply waits, with nothing skipped.
  if (game == nullptr) return;
  if (stage_ == Stage::PropChosen) {
    // next_ moved on when the booster was tapped, so the move in progress is the one before it.
    const GameMove& move = moves_[next_ - 1];
    auto* panel = dynamic_cast<PropPop*>(LayerMgr::GetInstance()->getPopByState(LayerState::kPropPop));
    if (panel != nullptr && !panel->isInPlace()) return;  // a finger waits for the panel
    const std::size_t steps = move.taps.empty() ? 1 : move.taps.size();
    // A booster with two cells is tapped at tap_ 1 and 2; at 3 the move ends even if the booster
    // is still selected. The check comes first because a tap may already have used it up.
    if (game->getModel().getSelectedProp() == 0 || tap_ > steps) {
      SV_LOGI("play: %s came to %d", gameMoveText(move).c_str(), static_cast<int>(game->getPropResponse()));
      stage_ = Stage::Idle;
      tap_ = 0;
      return;
    }
    if (move.taps.empty()) {
      if (panel != nullptr && panel->getConfirmButton() != nullptr) {
        const ui::Button* b = panel->getConfirmButton();
        tapAt(b->convertToWorldSpace({b->getContentSize().width / 2, b->getContentSize().height / 2}));
      }
      // Counted even when there was no button to press, so the move ends on the next frame.
      ++tap_;
      return;
    }
    const auto& [r, c] = move.taps[tap_ - 1];
    tapAt(game->cellToWorld(r, c));
    ++tap_;
    return;
  }
  if (!game->isWaitingForMove()) return;
  // In range, because isDone was false and the stage is Idle, which leaves next_ below the size.
  // Advancing here also means a booster missing from the bar is passed over, not retried.
  const GameMove& move = moves_[next_++];
  if (!move.isProp()) {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    d->dispatchTouchBegan(0, game->cellToWorld(move.r1, move.c1));
    d->dispatchTouchMoved(0, game->cellToWorld(move.r2, move.c2));
    d->dispatchTouchEnded(0, game->cellToWorld(move.r2, move.c2));
    SV_LOGI("play: %s", gameMoveText(move).c_str());
    return;
  }
  Vec2 button;
  if (!game->getPropButtonWorld(move.prop, button)) {
    SV_LOGW("play: %s: the booster bar has no booster %d", gameMoveText(move).c_str(), move.prop);
    return;
  }
  // Cleared first, so the response read after the tap belongs to this tap.
  game->clearPropResponse();
  tapAt(button);
  if (game->getPropResponse() == GameLayer::PropResponse::Selected) {
    stage_ = Stage::PropChosen;
    tap_ = 1;
  } else {
    SV_LOGI("play: %s came to %d", gameMoveText(move).c_str(), static_cast<int>(game->getPropResponse()));
  }
}
