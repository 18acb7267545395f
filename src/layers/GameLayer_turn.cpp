// The turn cycle: a player's swap, its matches, the blast waves, the fall with its cascades, the next turn, the
// shuffle, sounds and the input switch.

#include <algorithm>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Sprite.h"
#include "engine/ui/Widget.h"
#include "layers/BasePop.h"
#include "layers/GameLayer.h"
#include "managers/AudioMgr.h"
#include "managers/BlastState.h"
#include "managers/DataMgr.h"
#include "managers/LayerMgr.h"
#include "managers/SoundNames.h"
#include "objects/ChocolateSprite.h"
#include "utils/EffectCodes.h"
#include "utils/GameType.h"
#include "utils/GoalCodes.h"

namespace {

// Gives null for a null piece and for a piece without a sprite, so callers need one test on the
// result. The cast is unchecked: a piece's sprite has to be a ChocolateSprite.
ChocolateSprite* spriteOf(const Chocolate* p) { return p ? static_cast<ChocolateSprite*>(p->getSprite()) : nullptr; }

// Takes null because startSwap traces both pieces before it tests them; a missing piece prints as
// "-", one on row 3, column 4 as "3,4".
std::string cellText(const Chocolate* p) {
  return p ? std::to_string(p->getRow()) + "," + std::to_string(p->getColumn()) : std::string("-");
}

// Each flag brings its own leading space, so flags(false, true, false) gives " 0 1 0" and can be
// put straight after a method's name.
std::string flags(bool a, bool b, bool c) {
  return std::string(a ? " 1" : " 0") + (b ? " 1" : " 0") + (c ? " 1" : " 0");
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// A player's swap

void GameLayer::startSwap(Chocolate* a, Chocolate* b) {
  // Sorts a swap into one of four responses: carried out, swapped and returned, nudged, or
  // ignored. The model is changed here, through performSwap, before any sprite moves; the
  // animations then only catch up with it.
  trace("startSwap " + cellText(a) + " " + cellText(b));
  // During tutorial steps 1 and 2 the partner b has to be one of the step's swap cells. A step
  // that only lights cells has an empty list, so any partner is refused. This return comes before
  // the two flags are cleared and leaves them alone.
  if (m_.isTutorialRunning() && b != nullptr) {
    const int index = m_.getGuideIndex();
    if (index == 1 || index == 2) {
      const auto& cells = m_.getGuideStep(index).swapCells;
      if (std::find(cells.begin(), cells.end(), std::make_pair(b->getRow(), b->getColumn())) == cells.end()) {
        swapResponse_ = SwapResponse::Ignored;
        return;
      }
    }
  }
  // Both flags go down first, so a refused swap leaves them down. They rise again in performed(),
  // and beginNextTurn spreads a cloud only while the first one is up.
  m_.setCloudSpreadAllowed(false);
  m_.setCreaturesDue(false);
  if (a == nullptr || b == nullptr) return;
  // Nothing to swap here: a partner that could move gives no reaction at all, one that is stuck
  // gets the short nudge.
  if (!m_.detectPossibleSwap(a, b)) {
    if (b->canMove())
      swapResponse_ = SwapResponse::Ignored;
    else
      animateInvalidMiniSwap(a, b, true);
    return;
  }
  // Called only after performSwap has succeeded and before the animation starts, so the rest of
  // the turn finds the flags set.
  const auto performed = [&] {
    m_.setCloudSpreadAllowed(true);
    m_.setCreaturesDue(true);
    swapResponse_ = SwapResponse::Swapped;
  };
  // Combinations are decided first and never reach the ordinary match test below. performSwap
  // stands last in the chain because it changes the board; the tests for a piece that cannot fall,
  // a candy cane or a fruit must have passed by then.
  if (DataMgr::isCombinationSwap(a, b)) {
    if (!a->canFallDown(false) || !b->canFallDown(false)) {
      animateInvalidMiniSwap(a, b, true);
    } else if (a->isCandyCane() || b->isCandyCane() || a->isFruit() || b->isFruit()) {
      animateInvalidSwap(a, b);
    } else if (m_.performSwap(a, b)) {
      performed();
      animateSpecialSwap(a, b);
    } else {
      animateInvalidSwap(a, b);
    }
    return;
  }
  // The order inside the condition matters: performSwap changes the model and must not run for a
  // swap that isPossibleSwap refuses.
  if (m_.isPossibleSwap(a, b) && m_.performSwap(a, b)) {
    performed();
    animateSwap(a, b, false);
  } else if (isAnimateInvalidSwap(a, b)) {
    animateInvalidSwap(a, b);
  } else if (!b->canMove() || b->isEatAnimal()) {
    animateInvalidMiniSwap(a, b, true);
  } else {
    // What is left is a partner that can move and is no eat animal, next to a first piece that
    // cannot move itself.
    swapResponse_ = SwapResponse::Ignored;
  }
}

bool GameLayer::isAnimateInvalidSwap(const Chocolate* a, const Chocolate* b) const {
  return a != nullptr && b != nullptr && a->canMove() && b->canMove() && !b->isEatAnimal();
}

void GameLayer::swapSprites(Chocolate* a, Chocolate* b, Step completion) {
  // Both pieces already stand on their new cells in the model.
  a->resetRowColumnFrom(a->getRow(), a->getColumn());
  b->resetRowColumnFrom(b->getRow(), b->getColumn());
  // Input stays shut from here through the blasts and the fall; a turn that goes on opens it again
  // in beginNextTurn.
  showButton(false, true);
  // The two swapped pieces are recorded for the match check that follows, b with the flag set;
  // beginNextTurn clears the record at the end of the turn.
  DataMgr::addMainChocolate(a, false);
  DataMgr::addMainChocolate(b, true);
  ChocolateSprite* sa = spriteOf(a);
  ChocolateSprite* sb = spriteOf(b);
  if (sa) {
    sa->setLocalZOrder(ChocolateSprite::kMovedOrder);
    sa->runAction(MoveTo::create(kSwapTime, DataMgr::pointForRowColumn(a->getRow(), a->getColumn())));
  }
  // The completion must run once, since it carries the turn on. It hangs on b's sprite, or on a
  // timer of the same length, kSwapTime + 0.05, when b has no sprite. A missing sprite of a only
  // skips its own movement.
  if (sb) {
    sb->setLocalZOrder(ChocolateSprite::kPartnerOrder);
    std::vector<ActionPtr> steps;
    steps.push_back(MoveTo::create(kSwapTime, DataMgr::pointForRowColumn(b->getRow(), b->getColumn())));
    steps.push_back(DelayTime::create(0.05));
    steps.push_back(CallFunc::create(std::move(completion)));
    sb->runAction(Sequence::create(std::move(steps)));
  } else {
    runAfter(kSwapTime + 0.05, std::move(completion));
  }
}

// The free flag travels with the animation to animateSwapCompletion, which charges no move when it
// is set. The tutorial is advanced first, which takes its popup away before the pieces start to
// move.
void GameLayer::animateSwap(Chocolate* a, Chocolate* b, bool free) {
  if (a->hasLockOrChain(false) || b->hasLockOrChain(false)) return;
  trace("animateSwap " + cellText(a) + " " + cellText(b) + (free ? " free" : ""));
  advanceTutorialOnSwap();
  swapSprites(a, b, [this, free] { animateSwapCompletion(free); });
}

void GameLayer::animateSpecialSwap(Chocolate* a, Chocolate* b) {
  if (a->hasLockOrChain(false) || b->hasLockOrChain(false)) return;
  trace("animateSpecialSwap " + cellText(a) + " " + cellText(b));
  advanceTutorialOnSwap();
  // The pieces are captured as plain pointers and used again when the animation ends, so they must
  // stay valid until then.
  swapSprites(a, b, [this, a, b] { animateSpecialSwapCompletion(a, b); });
}

void GameLayer::animateInvalidSwap(Chocolate* a, Chocolate* b) {
  if (a->hasLockOrChain(false) || b->hasLockOrChain(false)) return;
  trace("animateInvalidSwap " + cellText(a) + " " + cellText(b));
  swapResponse_ = SwapResponse::Invalid;
  showButton(false, true);
  // The model was not changed for this swap, so the rows and columns still give the cells the
  // sprites come from and have to return to.
  const Vec2 pa = DataMgr::pointForRowColumn(a->getRow(), a->getColumn());
  const Vec2 pb = DataMgr::pointForRowColumn(b->getRow(), b->getColumn());
  ChocolateSprite* sa = spriteOf(a);
  ChocolateSprite* sb = spriteOf(b);
  if (sa) {
    sa->setLocalZOrder(ChocolateSprite::kMovedOrder);
    sa->runAction(Sequence::create(MoveTo::create(kSwapTime, pb), MoveTo::create(kSwapTime, pa)));
  }
  if (sb) {
    sb->setLocalZOrder(ChocolateSprite::kPartnerOrder);
    sb->runAction(Sequence::create(MoveTo::create(kSwapTime, pa), MoveTo::create(kSwapTime, pb)));
  }
  // The timer covers both halves, there and back, and belongs to the screen rather than to a
  // sprite: input opens again even when neither piece has one.
  runAfter(2 * kSwapTime, [this] { animateInvalidSwapCompletion(); });
  playEffect(Sound::kMatchInvalid);
}

// Only a moves; b stays where it is. The short form goes a fifth of the way and back in about
// 0.067 s each way: with cell centres 70 apart the piece moves 14. The long form goes the whole
// distance at the swap's normal speed.
void GameLayer::animateInvalidMiniSwap(Chocolate* a, Chocolate* b, bool isShort) {
  trace("animateInvalidMiniSwap " + cellText(a) + " " + cellText(b));
  swapResponse_ = SwapResponse::Nudge;
  showButton(false, true);
  const double t = isShort ? 0.06666667 : kSwapTime;
  ChocolateSprite* sa = spriteOf(a);
  if (sa) {
    const Vec2 pa = DataMgr::pointForRowColumn(a->getRow(), a->getColumn());
    const Vec2 pb = DataMgr::pointForRowColumn(b->getRow(), b->getColumn());
    const Vec2 d = isShort ? (pb - pa) * 0.2f : (pb - pa);
    sa->setLocalZOrder(ChocolateSprite::kMovedOrder);
    // The two relative moves may leave a small rounding error, so Place puts the sprite back
    // exactly on its cell's centre.
    sa->runAction(Sequence::create(MoveBy::create(t, d), MoveBy::create(t, {-d.x, -d.y}), Place::create(pa)));
  }
  runAfter(2 * t, [this] { animateInvalidSwapCompletion(); });
  playEffect(Sound::kMatchInvalid);
}

void GameLayer::animateInvalidSwapCompletion() {
  trace("animateInvalidSwapCompletion");
  showButton(true, true);
}

void GameLayer::chargeMove() {
  // The model charges first: both the number shown and the list of bombs that ticked are read from
  // it afterwards.
  m_.chargeMove();
  updateMoveLeft(true);
  // The bombs that counted down show their new number.
  for (const Chocolate* bomb : m_.getTickedBombs())
    if (ChocolateSprite* s = spriteOf(bomb)) s->updateChocolate(true);
}

void GameLayer::animateSwapCompletion(bool free) {
  trace(std::string("animateSwapCompletion") + (free ? " free" : ""));
  if (!free) chargeMove();
  // Set before handleMatches, which can reach beginNextTurn in the same call, and that reads the
  // flag to decide on the cloud.
  m_.setFreeAction(free);
  handleMatches(false, true, false);
}

void GameLayer::animateSpecialSwapCompletion(Chocolate* a, Chocolate* b) {
  trace("animateSpecialSwapCompletion " + cellText(a) + " " + cellText(b));
  // Two upgraded pieces swapped together earn a praise even at a low combo; animateComboTip uses
  // this mark up at the end of the turn.
  if (a->isUpgradeChocolate() && b->isUpgradeChocolate()) comboVoice_ = true;
  chargeMove();
  m_.setFreeAction(false);
  syncTimedBlasts(false);
  BlastReport report;
  // When the model has no special blast for the pair, the swap goes on as an ordinary one through
  // the match check.
  if (!m_.blastSpecialSwap(a, b, report)) {
    handleMatches(false, true, false);
    return;
  }
  playBlastReport(report);
  watchTimedBlasts();
  // A wave timer already running will step the queue itself. A second chain of waves beside it
  // would step the queue twice per interval.
  if (!isTagRunning(kTagBlastWave)) blastItemList(false);
}

// ---------------------------------------------------------------------------------------------------------------
// Matches and blast waves

void GameLayer::handleMatches(bool noMove, bool afterFall, bool quiet) {
  // The junction of the turn: swaps, finished falls and shuffles all come here. Matches found
  // start blasts, whose fall leads back here; none found ends the turn. noMove marks the cascade
  // of the level's start, afterFall is false only after a shuffle.
  trace("handleMatches" + flags(noMove, afterFall, quiet));
  // With two steps, index 1 becomes 2 and the popup returns after 0.75 s. At 2 the test fails, so
  // the later checks of the cascade leave the index alone.
  if (m_.isTutorialRunning() && !noMove && m_.getGuideIndex() < m_.getGuideStepCount()) {
    m_.setGuideIndex(m_.getGuideIndex() + 1);
    showButton(false, true);
    runAfter(0.75, [this] { delayShowGuide(); });
  }
  std::vector<Chain*> chains;
  m_.removeMatches(chains, false);
  // removeMatches may hand back chains that are empty, so the list's size says nothing about
  // whether a match was found.
  const bool found = std::any_of(chains.begin(), chains.end(), [](const Chain* c) { return !c->empty(); });
  if (!found) {
    // Chains that will not be blasted go back to the model here; the others are passed on to
    // addChainsToBlast.
    for (Chain* c : chains) m_.recycleChain(c);
    beginNextTurn(noMove, afterFall, quiet);
    return;
  }
  // A player's cascade raises the combo once for each check that finds matches. The start's
  // cascade raises nothing and sets startCascade_ instead, so that the check after its fall is
  // again made with noMove.
  if (noMove)
    startCascade_ = true;
  else
    m_.increaseComboMultiplier();
  // The list is captured by copy because this function has returned by the time the call runs, and
  // the lambda is mutable because the callee takes a non-const reference.
  runAfter(0, [this, chains]() mutable { animateMatchedChainNew(chains, true, false); });
}

// With hold set, the input is closed but the chains are not passed on and no blast starts.
void GameLayer::animateMatchedChainNew(std::vector<Chain*>& chains, bool sideHits, bool hold) {
  showButton(false, true);
  if (!hold) animateRunChainsNew(chains, sideHits);
}

// Picks one sound for the whole list. A later chain of four or more, a corner or a cross replaces
// the earlier choice, while a plain three sounds only if nothing was chosen: lengths 4 then 3 keep
// the sound for four. Chains with three or more specials are passed over.
void GameLayer::playMatchSound(const std::vector<Chain*>& chains) {
  const char* sound = nullptr;
  for (const Chain* chain : chains) {
    if (chain->getSpecialCount() >= 3) continue;
    const int kind = chain->getChainType();
    const std::size_t n = chain->size();
    if (kind == Chain::kHorizontal || kind == Chain::kVertical) {
      if (n >= 5)
        sound = Sound::kMatchLine;
      else if (n == 4)
        sound = Sound::kMatch4;
      else if (n == 3 && sound == nullptr)
        sound = Sound::kMatch3;
    } else if (kind == Chain::kCorner || kind == Chain::kCross) {
      sound = Sound::kMatchTL;
    } else if (kind == Chain::kColourTargets && sound == nullptr) {
      sound = Sound::kMatch3;
    }
  }
  if (sound) playEffect(sound);
}

void GameLayer::animateRunChainsNew(std::vector<Chain*>& chains, bool sideHits) {
  trace("animateRunChainsNew " + std::to_string(chains.size()) + (sideHits ? " side" : ""));
  // The sound is chosen from the chains before they are handed to the model's blast queue.
  playMatchSound(chains);
  m_.addChainsToBlast(chains, sideHits);
  if (!isTagRunning(kTagBlastWave)) blastItemList(false);
}

// Applies one wave of the blast queue, then sets a timer for the next while the queue holds
// anything. The timer's tag is what the other callers test before they start waves themselves.
void GameLayer::blastItemList(bool force) {
  trace(std::string("blastItemList") + (force ? " force" : ""));
  // Timed blasts due by now become positions that this step applies.
  syncTimedBlasts(false);
  BlastReport report;
  m_.stepBlastQueue(force, report);
  // Pieces are let fall only when the step took something off the queue; force starts the fall
  // regardless.
  const bool refilled = force || report.poppedNonEmpty;
  playBlastReport(report);
  if (refilled) startFall(report.fallen);
  watchTimedBlasts();
  // The bosses show the hits of this wave together.
  showBossHits(false);
  m_.updateBombExploded();
  if (!m_.isBlastListEmpty()) runAfter(kWaveTime, [this] { blastItemList(false); }, kTagBlastWave);
}

// ---------------------------------------------------------------------------------------------------------------
// The fall, frame by frame

void GameLayer::update(float dt) {
  // Runs once a frame in a fixed order: groups that have landed, the single falling pieces, the
  // fruit on its way out, then the test for the end of the fall.
  bool landed = false;
  stepFallingGroups(landed);
  bool moving = false;
  for (int r = 0; r < Board::kRows; ++r) {
    for (int c = 0; c < Board::kColumns; ++c) {
      Chocolate* p = m_.chocolateAtRowColumnNew(r, c);
      if (p == nullptr || p->getFallTime() <= 0) continue;
      // This may use up the last of the fall time, hence the second test further down. The piece
      // has already counted as moving, so the frame in which it lands never ends the fall; the
      // next one can.
      m_.updateChocolate(p, dt);
      moving = true;
      ChocolateSprite* s = spriteOf(p);
      if (s == nullptr) continue;
      s->setPosition(p->getDrawPosition());
      s->setVisible(p->isDrawVisible());
      if (p->getFallTime() <= 0) {
        // Landed: back among the standing pieces, with its bounce.
        s->setLocalZOrder(ChocolateSprite::kBoardOrder);
        s->startDropStopAnimation(p->getLandedPoints());
        // Cleared only after the bounce has read them, so the next landing starts from an empty
        // list.
        p->clearLandedPoints();
      } else if (s->getLocalZOrder() != p->getDrawOrder() && p->getDrawOrder() != 0) {
        // A draw order of 0 names no order of its own, and the sprite keeps the one it has.
        s->setLocalZOrder(p->getDrawOrder());
      }
    }
  }
  if (m_.getGameType() == GameType::kFruit && stepFruitTravellers(dt)) moving = true;
  // The fall is over only when pieces, groups, blasts, timed blasts, pending specials and a boss
  // are all done. checkNoMoveAndFalldown asks the same question, so a condition added here belongs
  // there too.
  if (!isTagRunning(kTagTimedBlast) && !moving && fallingGroups_.empty() && m_.isBlastListEmpty() &&
      m_.getPendingSpecials().empty() && m_.getChocolateTime() == 0 && !waitingForBoss_) {
    stopUpdate();
    return;
  }
  // One group has landed while something else is still busy: its matches are looked for without
  // waiting for the rest. When the fall ends in this same frame, the return above leaves that
  // check to handleMatches.
  if (landed) runAfter(kWaveTime, [this] { animateRunUpdateNew(); });
}

// Drops finished pieces from each group and removes a group once nothing in it moves, which
// includes a group that became empty. landed is only ever set to true here, so the caller has to
// start it as false.
void GameLayer::stepFallingGroups(bool& landed) {
  for (std::size_t g = 0; g < fallingGroups_.size();) {
    std::vector<Chocolate*>& group = fallingGroups_[g];
    bool moving = false;
    for (std::size_t i = 0; i < group.size();) {
      Chocolate* p = group[i];
      // A fruit no longer in use has left the board but still has a way to travel, so it moves to
      // the travellers; the search keeps it from being listed twice.
      if (!p->isInUse()) {
        if (m_.getGameType() == GameType::kFruit && p->isFruit() &&
            std::find(fruitTravellers_.begin(), fruitTravellers_.end(), p) == fruitTravellers_.end())
          fruitTravellers_.push_back(p);
        // After an erase the next piece stands at the same index, so i must not advance; the same
        // holds for g below.
        group.erase(group.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      if (!p->isStop()) moving = true;
      ++i;
    }
    if (!moving) {
      fallingGroups_.erase(fallingGroups_.begin() + static_cast<std::ptrdiff_t>(g));
      landed = true;
      continue;
    }
    ++g;
  }
}

void GameLayer::animateRunUpdateNew() {
  // A check asked for while pieces fell may come due after the fall is over; the matches then belong to the
  // check that follows the fall (handleMatches), which would otherwise find none and end the turn while these
  // still blast.
  if (!updating_) return;
  std::vector<Chain*> chains;
  m_.removeMatches(chains, false);
  const bool found = std::any_of(chains.begin(), chains.end(), [](const Chain* c) { return !c->empty(); });
  if (found) {
    trace("animateRunUpdateNew " + std::to_string(chains.size()));
    // Matches in the cascade of the level's start do not count towards the combo, as in
    // handleMatches.
    if (!startCascade_) m_.increaseComboMultiplier();
  }
  // Called even without a match: that still steps the blast queue if no wave timer is running.
  animateRunChainsNew(chains, true);
}

void GameLayer::stopUpdate() {
  trace("stopUpdate");
  unscheduleUpdate();
  // Lowered before the completion is queued, so a landing check that comes due late returns at
  // once instead of taking the matches.
  updating_ = false;
  m_.clearPendingArrivals();
  sweepOrphanSprites();
  runAfter(0, [this] { animateFallingChocolateCompletion(); });
}

// The cascade of the level start's matches is no move either: it counts no combo and says no praise.
void GameLayer::animateFallingChocolateCompletion() { handleMatches(startCascade_, true, false); }

bool GameLayer::checkNoMoveAndFalldown() const {
  // A single piece with fall time left is enough to answer no; the remaining conditions mirror the
  // end test in update.
  for (int r = 0; r < Board::kRows; ++r)
    for (int c = 0; c < Board::kColumns; ++c)
      if (const Chocolate* p = m_.chocolateAtRowColumnNew(r, c); p != nullptr && p->getFallTime() > 0) return false;
  if (m_.getGameType() == GameType::kFruit && !fruitTravellers_.empty()) return false;
  return !isTagRunning(kTagTimedBlast) && fallingGroups_.empty() && m_.isBlastListEmpty() &&
         m_.getPendingSpecials().empty() && m_.getChocolateTime() == 0 && !waitingForBoss_;
}

// ---------------------------------------------------------------------------------------------------------------
// The next turn

void GameLayer::beginNextTurn(bool noMove, bool afterFall, bool quiet) {
  // Reached when a check finds no match. The combo is praised before it is reset, and the main
  // pieces are forgotten so they cannot influence the next swap.
  trace("beginNextTurn" + flags(noMove, afterFall, quiet) + " combo " + std::to_string(m_.getComboMultiplier()));
  startCascade_ = false;
  if (!noMove && !quiet) callbackForID(GameLayerCallback::kPlayEffect, std::string(Sound::kChocolateDrop));
  if (!m_.isEndBonusRunning()) animateComboTip(m_.getComboMultiplier());
  m_.clearMainChocolate();
  m_.resetComboMultiplier();
  // While the end bonus runs, no cloud spreads and no shuffle is asked for; only decrementMoves
  // carries the level on.
  if (m_.isEndBonusRunning()) {
    decrementMoves(noMove);
    return;
  }
  if (!m_.hasTracks()) {
    // A cloud needs a charged move whose fall has ended. The check after a shuffle passes
    // afterFall as false and so spreads none.
    if (!m_.isFreeAction() && !noMove && afterFall && m_.isCloudSpreadAllowed()) {
      spreadCloud(noMove);
      // Once a move: a move whose turn ends again (after the shuffle it asked for, or while the specials of the
      // level it won go off) spreads no second cloud. Without tracks the flag keys nothing else.
      m_.setCloudSpreadAllowed(false);
    }
    m_.refreshCloudCount();
  }
  // detectPossibleSwaps stands on the left, so it runs even when the game is finished.
  if (!m_.detectPossibleSwaps() && !m_.getGameFinished()) {
    if (!m_.isGoalsComplete()) {
      // decrementMoves and the reset of the free flag are skipped on this path: the shuffle leads
      // back through handleMatches to this method, which does them then.
      showShuffleTip();
    } else {
      decrementMoves(noMove);
    }
    return;
  }
  if (!m_.getGameFinished()) Director::getInstance()->getEventDispatcher()->setEnabled(true);
  decrementMoves(noMove);
  m_.setFreeAction(false);
  // The finished state is read afresh after decrementMoves. With touchToo false, touch dispatch
  // stays as that call left it, and only the tip and the pause button follow.
  showButton(!m_.getGameFinished(), false);
}

void GameLayer::showShuffleTip() {
  trace("shuffleTip");
  // ShuffleTip asks for the shuffle kShuffleDelay, 0.75 s, after it starts; the 0.76 s below is
  // tied to that value and should change with it.
  showPopup(LayerState::kShuffleTip);
  // The tip starts the shuffle itself when it has shown; where no tip can open, the screen starts it at the
  // moment the tip would have.
  if (LayerMgr::GetInstance()->getPopByState(LayerState::kShuffleTip) == nullptr)
    runAfter(0.76, [this] { animateRearrangeChocolate(); });
}

void GameLayer::spreadCloud(bool noMove) {
  // The source cell starts as (-1, -1). If getNewCloud leaves it so, the new cloud is shown
  // without a puff at its origin.
  int direction = 1, fromRow = -1, fromColumn = -1;
  Chocolate* clouded = m_.getNewCloud(direction, fromRow, fromColumn);
  if (clouded == nullptr) return;
  trace("cloud " + cellText(clouded));
  if (ChocolateSprite* s = spriteOf(clouded)) s->updateChocolate(true);
  (void)noMove;
  const std::string text = std::to_string(direction);
  postAnimationWithInfoNew(clouded->getRow(), clouded->getColumn(), EffectCode::kCloudSpread, text);
  if (fromRow >= 0 && fromColumn >= 0) postAnimationWithInfoNew(fromRow, fromColumn, EffectCode::kCloudPuff, text);
}

void GameLayer::animateComboTip(int combo) {
  const char* picture = nullptr;
  const char* voice = nullptr;
  Random& random = m_.getRandom();
  // Combos 4 and 5 share one pair of words, 6 and above the other; 3 and below stay silent unless
  // comboVoice_ is set. The draw comes from the model's own generator and only when there is a
  // praise, so an extra draw would shift what that generator gives later.
  if (combo == 4 || combo == 5 || (combo <= 3 && comboVoice_)) {
    const bool first = (random.next() & 1) == 0;
    picture = first ? "ui_ff_7.png" : "ui_ff_8.png";
    voice = first ? Sound::kVoGreat : Sound::kVoAmazing;
  } else if (combo > 5) {
    const bool first = (random.next() & 1) == 0;
    picture = first ? "ui_ff_9.png" : "ui_ff_6.png";
    voice = first ? Sound::kVoFantastic : Sound::kVoSuperb;
  }
  // Cleared whether or not it was needed, so the mark lasts for one turn.
  comboVoice_ = false;
  if (picture == nullptr) return;
  trace(std::string("praise ") + picture);
  voiceShowing_ = true;
  voices_.push_back(picture);
  playEffect(voice);
  std::shared_ptr<Sprite> word = takePraiseWord(picture);
  // The word is reused, so actions left from an earlier praise are stopped before it is set up
  // again.
  word->stopAllActions();
  word->setPosition(VisibleRect::center() + Vec2(20, 0));
  word->setScale(0.0f);
  // The word counts as showing for 0.15 + 0.75 = 0.9 s. The last step holds a plain pointer, as
  // the action belongs to the word itself.
  std::vector<ActionPtr> steps;
  steps.push_back(ScaleTo::create(0.15, 1.0f));
  steps.push_back(MoveBy::create(0.75, {0, 50}));
  steps.push_back(CallFunc::create([this] { hideVoice(); }));
  // Off the screen but kept for the next praise.
  steps.push_back(CallFunc::create([w = word.get()] { w->removeFromParent(); }));
  word->runAction(Sequence::create(std::move(steps)));
  addChild(word, 997);
}

void GameLayer::hideVoice() { voiceShowing_ = false; }

// ---------------------------------------------------------------------------------------------------------------
// Shuffle

void GameLayer::animateRearrangeChocolate() {
  trace("animateRearrangeChocolate");
  showButton(false, true);
  std::vector<Chocolate*> changed;
  // The model is rearranged at once and the sprites follow. Results 1 and 2 are successes with
  // different waiting times; with any other the level ends below.
  const int result = m_.shuffle(changed, false);
  m_.resetComboMultiplier();
  for (int r = 0; r < Board::kRows; ++r) {
    for (int c = 0; c < Board::kColumns; ++c) {
      Chocolate* p = m_.chocolateAtRowColumnNew(r, c);
      ChocolateSprite* s = spriteOf(p);
      if (s == nullptr) continue;
      s->updateChocolate(true);
      const Vec2 centre = DataMgr::pointForRowColumn(r, c);
      if (s->getPosition() == centre) continue;
      p->resetRowColumnFrom(r, c);
      s->setLocalZOrder(ChocolateSprite::kShuffleOrder);
      // The move takes 0.5 s, less than either wait below, so the pieces have arrived before
      // matches are checked. The sprite is looked up again on arrival instead of being kept.
      s->runAction(Sequence::create(MoveTo::create(0.5, centre), CallFunc::create([this, p] {
                                      if (ChocolateSprite* moved = spriteOf(p)) moved->setLocalZOrder(ChocolateSprite::kBoardOrder);
                                      animateBuffering(p, false);
                                    })));
    }
  }
  playEffect(Sound::kShuffle);
  if (result == 1 || result == 2) {
    runAfter(result == 1 ? 1.0 : 1.5, [this] { animateRearrangeChocolateCompletion(); });
    return;
  }
  // No arrangement with a possible move exists: the level cannot go on (the shuffle's word goes at once).
  LayerMgr::GetInstance()->removeLayerByState(LayerState::kShuffleTip);
  showButton(true, true);
  showPopup(LayerState::kGameOverPop, DataMap{{DataMapKey::kLayerID, kNoArrangementLayer}});
}

void GameLayer::animateRearrangeChocolateCompletion() {
  trace("animateRearrangeChocolateCompletion");
  // The tip is missing when showShuffleTip had to use its own timer.
  if (BasePop* tip = LayerMgr::GetInstance()->getPopByState(LayerState::kShuffleTip)) tip->clickCloseCallback(nullptr);
  handleMatches(false, false, false);
}

// ---------------------------------------------------------------------------------------------------------------
// Sounds and input

void GameLayer::playEffect(const std::string& name) {
  // The request is put off with a zero delay, so the throttle judges requests when the sound clock
  // runs them, not inside the caller.
  if (name.empty()) return;
  // The throttle is no turn step: its timers run on a node of their own.
  soundClock_->runAction(Sequence::create(DelayTime::create(0), CallFunc::create([this, name] { playEffectCallabck(name); })));
}

void GameLayer::playEffectCallabck(const std::string& name) {
  // The same sound is played at most once per kWaveTime: three requests in one wave give one
  // sound, while other names are unaffected. removeAudioEffect frees the name again.
  if (soundsInFlight_.count(name) != 0) return;
  soundsInFlight_.insert(name);
  played_.push_back(name);
  AudioMgr::GetInstance()->playEffect(name);
  soundClock_->runAction(
      Sequence::create(DelayTime::create(kWaveTime), CallFunc::create([this, name] { removeAudioEffect(name); })));
}

void GameLayer::removeAudioEffect(const std::string& name) { soundsInFlight_.erase(name); }

void GameLayer::showButton(bool enable, bool touchToo) {
  // No count is kept, so the last call wins: one enabling call undoes any number of disabling
  // ones. Without touchToo, touch dispatch is left as it is.
  if (touchToo) Director::getInstance()->getEventDispatcher()->setEnabled(enable);
  if (enable)
    startShowTip();
  else
    stopShowTip();
  if (pauseButton_) pauseButton_->setEnabled(enable);
}
