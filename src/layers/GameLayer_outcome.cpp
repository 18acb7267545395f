// The end of every move: the level's outcome (won, out of moves, a countdown bomb at 0, an escaped up-animal) and,
// between moves, the board's own actors acting once (the track shift, the creatures, a spreading cloud).
//
// decrementMoves may run several times per move: each pass either finishes the move or starts one of the
// between-move events, whose end leads back through handleMatches -> beginNextTurn -> decrementMoves. The track
// shift is keyed to the cloud-spread-allowed flag and the creatures' turn to the creatures-due flag, so each
// happens once per move.

#include <algorithm>
#include <map>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Skeleton.h"
#include "layers/GameLayer.h"
#include "managers/CreaturesState.h"
#include "managers/DataMgr.h"
#include "managers/SoundNames.h"
#include "objects/ChocolateSprite.h"
#include "utils/EffectCodes.h"
#include "utils/GameType.h"
#include "utils/GoalCodes.h"

namespace {

ChocolateSprite* spriteOf(const Chocolate* p) { return p ? static_cast<ChocolateSprite*>(p->getSprite()) : nullptr; }

// Seconds of the conveyor step and the wait after it.
constexpr double kTrackShiftTime = 0.6466667;
constexpr double kTrackShiftPause = 0.05;
constexpr double kTrackShiftBalloonPause = 0.3;
constexpr double kCreatureSlide = 0.13333334;
constexpr int kMovesWarningAt = 5;

}  // namespace

void GameLayer::decrementMoves(bool noMove) {
  trace(std::string("decrementMoves") + (noMove ? " 1" : " 0"));
  updateMoveLeft(false);
  if (decideWon(noMove)) return;
  if (m_.isAnimalEscaped()) {
    finishLost(LayerState::kNoMoreGrid);
    return;
  }
  if (m_.isBombExploded()) {
    finishLost(LayerState::kNoMoreTime);
    return;
  }
  // The help panel of its level skips this pass's track shift and creatures.
  const bool skipEvents = runTutorialChecks(noMove);
  if (!skipEvents) {
    if (runTrackShift()) return;
    if (runCreaturesTurn()) return;
  }
  // In levels with tracks the cloud spreads here, after the track shift.
  if (m_.hasTracks() && !m_.isEndBonusRunning()) {
    if (!m_.isFreeAction() && !noMove && !m_.isCloudSpreadAllowed()) spreadCloud(noMove);
    if (!m_.isCloudSpreadAllowed()) m_.refreshCloudCount();
  }
  if (m_.getGameValue() > 0) return;
  trace("outOfMoves");
  stopShowTip();
  showButton(false, true);
  m_.setGameFinished(true);
  runAfter(0.25, [this] { delayShowLayer(LayerState::kOutMovesPop); });
  m_.setEndBonusRunning(false);
}

bool GameLayer::decideWon(bool /*noMove*/) {
  if (!m_.isGoalsComplete()) return false;
  if (scoreAtWin_ < 0) {
    scoreAtWin_ = m_.getGameScore();
    movesAtWin_ = m_.getGameValue();
  }
  stopShowTip();
  showButton(false, true);
  // Not settled: a later pass comes back here.
  if (!checkNoMoveAndFalldown()) return true;
  if (m_.getGameFinished() || m_.getGameValue() <= 0) {
    startChocolateTime();
  } else if (voiceShowing_) {
    runAfter(1.5, [this] { animateChocolateTime(); });
  } else {
    animateChocolateTime();
  }
  m_.setGameFinished(true);
  return true;
}

void GameLayer::finishLost(int state) {
  trace("lost " + std::to_string(state));
  lostState_ = state;
  stopShowTip();
  showButton(false, true);
  m_.setGameFinished(true);
  runAfter(0.25, [this, state] { delayShowLayer(state); });
  m_.setEndBonusRunning(false);
}

// Sprites that stand away from their cells after the model moved their pieces slide there.
void GameLayer::slideSpritesToCells(double duration, int z) {
  for (int r = 0; r < Board::kRows; ++r)
    for (int c = 0; c < Board::kColumns; ++c) {
      ChocolateSprite* s = spriteOf(m_.chocolateAtRowColumnNew(r, c));
      if (s == nullptr) continue;
      const Vec2 centre = DataMgr::pointForRowColumn(r, c);
      if (s->getPosition() == centre) continue;
      s->stopAllActionsByTag(ChocolateSprite::kMoveTag);
      if (z != 0) s->setLocalZOrder(z);
      Action* a = s->runAction(Sequence::create(MoveTo::create(duration, centre), CallFunc::create([s] {
                                                  s->setLocalZOrder(ChocolateSprite::kBoardOrder);
                                                })));
      a->setTag(ChocolateSprite::kMoveTag);
    }
}

bool GameLayer::runTrackShift() {
  if (!m_.isCloudSpreadAllowed()) return false;
  m_.setCloudSpreadAllowed(false);
  showButton(false, true);
  const int shifted = m_.shiftTracks();
  if (shifted <= 0) {
    showButton(true, true);
    return false;
  }
  trace("trackShift " + std::to_string(shifted));
  // The pieces and the ice under them ride the belts, which turn once; what leaves a belt end comes back at
  // its start.
  const bool carried = presentTrackShift(kTrackShiftTime);
  slideSpritesToCells(kTrackShiftTime, 0);
  stopActionByTag(kTagAfterEvents);
  // A balloon's landing is waited for.
  runAfter((carried ? kTrackShiftBalloonPause : kTrackShiftPause) + kTrackShiftTime,
           [this] { handleMatches(false, false, true); }, kTagAfterEvents);
  return true;
}

bool GameLayer::runCreaturesTurn() {
  if (!m_.isCreaturesDue()) return false;
  m_.setCreaturesDue(false);
  // What the bosses took this move is shown; a regenerating boss may heal.
  showBossHits(true);
  if (!(m_.needsAnimalEffects() || m_.hasAnimal()) || m_.isEndBonusRunning()) return false;
  trace("creatures");
  showButton(false, true);
  std::vector<Chocolate*> eaters, climbers;
  m_.collectCreatures(eaters, climbers);
  const bool escaped = m_.runUpAnimalAI(climbers);
  float climb = escaped ? 0.0f : m_.playUpAnimalAnimation(climbers);
  if (climb > 0.0f) {
    // What the penguins pushed aside slides; the penguins climb.
    slideSpritesToCells(kCreatureSlide, ChocolateSprite::kMovedOrder);
    climb = std::max(climb, playClimbs(climbers));
  }
  if (Chocolate* animal = m_.runAnimalSchedule()) {
    if (ChocolateSprite* s = spriteOf(animal)) s->updateChocolate(true);
    postAnimationWithInfoNew(animal->getRow(), animal->getColumn(), EffectCode::kPieceChanged, "1");
    playEffect(Sound::kPenguinAppear);
    climb = std::max(climb, 0.001f);
  }
  float eat = eaters.empty() ? 0.0f : m_.runEatAnimalAI(eaters);
  if (eat > 0.0f) {
    // The eaten pieces leave the board in the model now and on screen at the bite; the cells they leave fill
    // when the animals are done.
    std::map<const Chocolate*, ChocolateSprite*> prey;
    for (const Chocolate* p : m_.getEatenChocolates())
      if (p->isInUse()) prey[p] = spriteOf(p);
    const std::vector<EatStep> steps = m_.getEatSteps();
    m_.removeEatenChocolates();
    slideSpritesToCells(kCreatureSlide, ChocolateSprite::kMovedOrder);
    eat = std::max(eat, playEatSteps(steps, prey));
    runAfter(eat, [this] { blastItemList(true); });
    return true;
  }
  if (climb <= 0.0f) {
    if (!escaped) {
      showButton(true, true);
      return false;
    }
    stopActionByTag(kTagAfterEvents);
    runAfter(0, [this] { handleMatches(false, false, false); }, kTagAfterEvents);
    return true;
  }
  stopActionByTag(kTagAfterEvents);
  runAfter(climb, [this] { handleMatches(false, false, false); }, kTagAfterEvents);
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Moves display and result popups

void GameLayer::updateMoveLeft(bool pulse) {
  if (!movesLabel_) return;
  movesLabel_->setString(std::to_string(m_.getGameValue()));
  if (pulse) {
    movesLabel_->stopAllActions();
    movesLabel_->setScale(1.0f);
    movesLabel_->runAction(Sequence::create(ScaleTo::create(0.1, 1.15f), ScaleTo::create(0.1, 1.0f)));
  }
  const bool few = m_.getGameValue() <= kMovesWarningAt;
  // Few moves left: the number glows red and the warning pulses behind it.
  movesLabel_->setColor(few ? Color3B(255, 96, 80) : Color3B(255, 255, 255));
  if (Node* warning = infoNode_ ? infoNode_->getChildByName("MovesWaring") : nullptr) {
    if (few && !warning->isVisible()) {
      if (auto* pulse = dynamic_cast<SkeletonAnimation*>(warning)) {
        pulse->setTimeScale(0.9f);
        pulse->setAnimation(0, "bushutixing", true);
      }
    }
    warning->setVisible(few);
  }
}

void GameLayer::delayShowLayer(int state) {
  switch (state) {
    case LayerState::kGameUpPop:
    case LayerState::kGameOverPop:
    case LayerState::kOutMovesPop:
    case LayerState::kGameCompletePop:
    case LayerState::kNoMoreTime:
    case LayerState::kNoMoreGrid:
      showButton(true, true);
      showPopup(state);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Continuing after a loss popup, or declining

void GameLayer::updateMoves(const std::string& /*text*/) {
  trace("updateMoves");
  updateMoveLeft(false);
  m_.setGameFinished(false);
  showButton(true, true);
}

void GameLayer::exchangeFinished(const std::string& /*text*/) {
  const int lost = lostState_;
  lostState_ = 0;
  // The continue did not buy the loss off: it is asked for again.
  if (m_.isBombExploded() || m_.isAnimalEscaped()) {
    decrementMoves(false);
    return;
  }
  // A continue after an escape takes the animals back, whether or not the take-back is announced as well; left
  // where they escaped, they would escape again on the next move. The level is decided once they are back:
  // taking them back may meet the goals.
  if (lost == LayerState::kNoMoreGrid) {
    takeBackEscapedAnimals(true);
    return;
  }
  // A continue bought off a bomb on the last move leaves no move to play: the out-of-moves offer follows at once,
  // rather than after a move the player does not have.
  if (lost == LayerState::kNoMoreTime && m_.getGameValue() <= 0 && !m_.isGoalsComplete()) decrementMoves(false);
}

void GameLayer::playBombEffect(const std::string& /*text*/) {
  trace("bombsExplode");
  playEffect(Sound::kStepBombExplode);
  // Every bomb at 0 goes off; the popup follows.
  explodeBombs();
  runAfter(1.0, [this] { showPopup(LayerState::kGameOverPop); });
}

void GameLayer::playUpAnimalEffect(const std::string& /*text*/) {
  trace("animalsLeave");
  stopShowTip();
  showButton(false, true);
  m_.setGameFinished(true);
  std::vector<Chocolate*> escaped;
  m_.removeWinUpAnimal(escaped);
  // Each escaped penguin waves goodbye, then is gone (it comes back if the player pays to go on).
  for (const Chocolate* animal : escaped)
    if (ChocolateSprite* s = spriteOf(animal)) {
      const float wave = s->playUpAnimationForType(5, 1);
      s->runAction(Sequence::create(DelayTime::create(wave), Hide::create()));
    }
  runAfter(escaped.empty() ? 0.25 : 1.0, [this] { delayShowLayer(LayerState::kGameUpPop); });
  m_.setEndBonusRunning(false);
}

void GameLayer::removeWinAnimate(const std::string& /*text*/) { delayRemoveWinAnimate(); }

void GameLayer::delayRemoveWinAnimate() {
  if (lostState_ == LayerState::kNoMoreGrid) lostState_ = 0;
  takeBackEscapedAnimals(false);
}

void GameLayer::takeBackEscapedAnimals(bool continued) {
  std::vector<Chocolate*> escaped;
  m_.removeWinUpAnimal(escaped);
  trace("animalsBack " + std::to_string(escaped.size()));
  for (Chocolate* animal : escaped) {
    const Vec2 at = DataMgr::pointForRowColumn(animal->getRow(), animal->getColumn());
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    const int score = animal->getScore();
    m_.addGameScore(score);
    callbackForID(GameLayerCallback::kPlayTarget, GameLayerCallback::targetText(GoalCode::kUpAnimal, x, y));
    const Color3B colour = animal->getFontColor();
    callbackForID(GameLayerCallback::kPlayScore, GameLayerCallback::scoreText(x, y, score, colour.r, colour.g, colour.b));
    animal->restoreChocolateID();
    if (ChocolateSprite* s = spriteOf(animal)) {
      s->setVisible(true);
      s->updateChocolate(true);
    }
    postAnimationWithInfoNew(animal->getRow(), animal->getColumn(), EffectCode::kPieceChanged, "1");
    playEffect(Sound::kMatch4);
  }
  if (escaped.empty() && continued) {
    // The model took them back already (DataMgr::returnWinUpAnimals): their sprites still show the animals.
    for (int r = 0; r < Board::kRows; ++r)
      for (int c = 0; c < Board::kColumns; ++c)
        if (ChocolateSprite* s = spriteOf(m_.chocolateAtRowColumn(r, c))) s->updateChocolate(true);
  }
  if (escaped.empty() && !m_.isBombExploded() && !continued) return;
  // No swap while they come back: the level is decided first (the pass finds the move over, its events spent).
  showButton(false, true);
  runAfter(0.5, [this] {
    if (!m_.getGameFinished()) Director::getInstance()->getEventDispatcher()->setEnabled(true);
    decrementMoves(false);
    showButton(!m_.getGameFinished(), false);
  });
}
