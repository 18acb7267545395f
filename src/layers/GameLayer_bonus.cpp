// The end bonus of a won level and the pending special list that it shares with the colour-bomb combinations.
//
// When every goal is met the left-over moves become a bonus: every special piece on the board goes off, then one
// random plain piece per remaining move becomes a striped piece (300 points each) and goes off too; each blast's
// cascade runs through the normal cycle, whose next pass comes back to startChocolateTime once the board is quiet.
// The specials go off one every 4/15 s, at most 8 in a batch, with 8/15 s between batches.
//
// Cascades in the bonus make new specials, which a later pass sets off, so on a board of few colours the bonus
// can run for a minute or more. A tap on the board hurries it: the real-time loop runs more ticks per frame,
// each tick the same 1/60 s as before, so the bonus plays out exactly as it would have (score, stars), sooner.

#include <algorithm>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Skeleton.h"
#include "layers/GameLayer.h"
#include "layers/StringLabel.h"
#include "managers/AnimationPool.h"
#include "managers/DataMgr.h"
#include "managers/SoundNames.h"
#include "objects/ChocolateSprite.h"
#include "utils/EffectCodes.h"

namespace {

ChocolateSprite* spriteOf(const Chocolate* p) { return p ? static_cast<ChocolateSprite*>(p->getSprite()) : nullptr; }

constexpr const char* kBanner = "chocolatetime";
constexpr float kBannerTimeScale = 1.75f;
// The banner's length when its animation is missing, so the bonus still follows at a natural pace.
constexpr float kBannerFallback = 1.5f;
constexpr int kBonusPieceScore = 300;
// The shooting star's flight from the moves label to the piece: out, a pause, fading.
constexpr double kStarFlight = 0.35 + 0.175 + 0.0875;
constexpr double kBonusStep = 1.0 / 3.0;
constexpr double kBatchPause = 0.53333336;
// "Tap to speed up", under the board.
constexpr int kHurryHintText = 4670;
constexpr const char* kHurryHintFont = "medium_language.fnt";
constexpr int kHurryHintOrder = 999;
constexpr float kHurryHintBelowBoard = 26.0f;
constexpr Color4B kHurryHintBand{40, 20, 10, 170};

}  // namespace

void GameLayer::animateChocolateTime() {
  trace("animateChocolateTime");
  offerEndBonusHurry();
  m_.setEndBonusRunning(true);
  std::shared_ptr<SkeletonAnimation> banner =
      AnimationPool::GetInstance()->getSkeletonAnimationForNameNew(kBanner, false, 0.90789473f);
  float length = banner ? banner->getAnimationDuration(kBanner) : -1.0f;
  if (length <= 0) length = kBannerFallback * kBannerTimeScale;
  const double d = length / kBannerTimeScale;
  if (banner) {
    banner->setTimeScale(kBannerTimeScale);
    banner->setAnimation(0, kBanner, false);
    banner->setPosition(VisibleRect::center());
    addChild(banner, 998);
  }
  runAfter(0.3 * d, [this] { playEffect(Sound::kVoSorvelle); });
  SkeletonAnimation* shown = banner.get();
  runAfter(0.3 * d + 0.8 * d + 0.5, [this, shown] {
    startChocolateTime();
    AnimationPool::GetInstance()->recycleSkeletonAnimationForNameNew(shown, kBanner);
  });
}

void GameLayer::startChocolateTime() {
  trace("startChocolateTime");
  offerEndBonusHurry();
  const int moves = m_.getGameValue();
  std::vector<Chocolate*> specials;
  m_.getSpecialChocolate(specials);
  // A special that went off in this bonus and is still there as it was (a blast cannot reach it) stays.
  std::erase_if(specials, [this](const Chocolate* p) {
    return std::any_of(bonusSpent_.begin(), bonusSpent_.end(), [p](const SpentSpecial& s) {
      return s.piece == p && s.id == p->getChocolateID() && s.lock == p->getLockID() && s.chain == p->getChainID() &&
             s.cloud == p->getCloudID() && s.row == p->getRow() && s.column == p->getColumn();
    });
  });
  if (!specials.empty()) {
    for (const Chocolate* p : specials)
      bonusSpent_.push_back({p, p->getChocolateID(), p->getLockID(), p->getChainID(), p->getCloudID(), p->getRow(),
                             p->getColumn()});
    m_.addEndBonusBlastTime(specials);
    if (!isTagRunning(kTagEndBonusTimer)) startChocolateBlastTime();
    return;
  }
  if (moves > 0) {
    std::vector<Chocolate*> chosen;
    m_.getRandomChocolates(chosen, moves);
    // With no plain piece left to take a move, the bonus is over.
    if (!chosen.empty()) {
      m_.setChocolateTime(static_cast<int>(chosen.size()));
      std::vector<int> stripes(chosen.size(), 0);
      for (std::size_t i = 0; i < chosen.size(); ++i) {
        // Decided in order; the first piece turns at once, so the pieces after it see its stripe.
        stripes[i] = m_.getEndBonusStripe(chosen, i);
        if (i == 0) animateMoveLeftUpdateChocolateSecond(chosen[0], false, stripes[0]);
      }
      double at = 0;
      for (std::size_t i = 1; i < chosen.size(); ++i) {
        if (!chosen[i]->isInUse()) continue;
        at += kBonusStep;
        Chocolate* piece = chosen[i];
        const int stripe = stripes[i];
        runAfter(at, [this, piece, stripe] { animateMoveLeftUpdateChocolateSecond(piece, false, stripe); });
      }
      runAfter(at, [this] { startChocolateTimeBlast(); });
      return;
    }
  }
  if (m_.getPendingSpecialCount() != 0 || isTagRunning(kTagTimedBlast) || !fallingGroups_.empty() ||
      !m_.isBlastListEmpty())
    return;
  trace("levelComplete");
  m_.finishEndBonus();
  m_.setGameFinished(true);
  saveGameData();
  runAfter(0.75, [this] {
    endEndBonusHurry();
    delayShowLayer(LayerState::kGameCompletePop);
  });
  m_.setEndBonusRunning(false);
}

void GameLayer::animateMoveLeftUpdateChocolateSecond(Chocolate* piece, bool now, int stripe) {
  if (piece == nullptr || !piece->isInUse()) {
    startChocolateTimeBlast();
    return;
  }
  trace("leftOverMove " + std::to_string(piece->getRow()) + "," + std::to_string(piece->getColumn()));
  playEffect(Sound::kUsingLeftMoves);
  m_.setGameValue(m_.getGameValue() - 1);
  m_.addRatioDelta();
  if (movesLabel_) {
    movesLabel_->stopAllActions();
    movesLabel_->setScale(1.0f);
    movesLabel_->runAction(Sequence::create(ScaleTo::create(0.1, 1.15f), ScaleTo::create(0.1, 1.0f),
                                            CallFunc::create([this] { updateMoveLeft(true); })));
  }
  if (stripe == 0) stripe = m_.randomEndBonusStripe();
  // The identity changes now; the sprite shows it when the shooting star arrives.
  piece->setChocolateID(piece->getChocolateID() | stripe);
  runAfter(kStarFlight, [this, piece, now] { updateAtRowColumnNewSecond(piece, now); });
  if (now) runAfter(kBonusStep, [this] { startChocolateTimeBlast(); });
}

void GameLayer::updateAtRowColumnNewSecond(Chocolate* piece, bool now) {
  const int counter = m_.getChocolateTime();
  if (counter > 0) m_.setChocolateTime(counter - 1);
  if (piece->isInUse()) {
    if (ChocolateSprite* s = spriteOf(piece)) s->updateChocolate(false);
    postAnimationWithInfoNew(piece->getRow(), piece->getColumn(), EffectCode::kPieceChanged, "1");
    m_.addGameScore(kBonusPieceScore);
    const Vec2 at = DataMgr::pointForRowColumn(piece->getRow(), piece->getColumn());
    const Color3B colour = piece->getFontColor();
    callbackForID(GameLayerCallback::kPlayScore,
                  GameLayerCallback::scoreText(static_cast<int>(at.x), static_cast<int>(at.y), kBonusPieceScore,
                                               colour.r, colour.g, colour.b));
    m_.addEndBonusBlastTime({piece});
  }
  if ((counter == 1 || now) && m_.getPendingSpecialCount() > 0 && !isTagRunning(kTagEndBonusTimer))
    runAfter(kBlastTimeStep, [this] { startChocolateBlastTime(); }, kTagEndBonusTimer);
}

// ---------------------------------------------------------------------------------------------------------------
// The pending special list, one piece at a time

void GameLayer::startChocolateBlastTime() {
  if (m_.getPendingSpecialCount() >= 1) {
    if (Chocolate* next = m_.takeNextPendingSpecial()) {
      trace("startChocolateBlastTime " + std::to_string(next->getRow()) + "," + std::to_string(next->getColumn()));
      blastSingleChocolate(next);
    }
    runAfter(kBlastTimeStep, [this] { startChocolateBlastTime(); }, kTagEndBonusTimer);
    return;
  }
  runAfter(kBatchPause, [this] { delayStartChocolateBlastTime(); }, kTagEndBonusTimer);
}

void GameLayer::delayStartChocolateBlastTime() {
  m_.refreshPendingSpecialCount();
  if (m_.getPendingSpecialCount() > 0) startChocolateBlastTime();
}

void GameLayer::addChocolateToBlastTime(Chocolate* piece) {
  if (piece != nullptr) m_.addPendingSpecial(piece);
  if (!isTagRunning(kTagEndBonusTimer)) runAfter(kBlastTimeStep, [this] { startChocolateBlastTime(); }, kTagEndBonusTimer);
}

void GameLayer::startChocolateTimeBlast() {
  if (!isTagRunning(kTagEndBonusTimer)) runAfter(kBlastTimeStep, [this] { startChocolateBlastTime(); }, kTagEndBonusTimer);
}

// ---------------------------------------------------------------------------------------------------------------
// Hurrying the bonus

void GameLayer::offerEndBonusHurry() {
  // Once per level: the passes after the first find it offered.
  if (bonusOffered_) return;
  bonusOffered_ = true;
  // The bonus keeps input off; this listener alone hears the beginnings of touches then.
  auto listener = EventListenerTouchOneByOne::create();
  listener->setHearsWhileOff(true);
  listener->onTouchBegan = [this](Touch* t, Event*) {
    Vec2 p = pieceLayer_ ? pieceLayer_->convertToNodeSpace(t->getLocation()) : t->getLocation();
    if (DataMgr::rowColumnForPoint(p)) hurryEndBonus();
    return false;
  };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
  bonusTap_ = listener;
  // A node of its own, so that the hint comes and goes as one piece whatever the font could make of the text.
  bonusHint_ = Node::create();
  bonusHint_->setName("end_bonus_hint");
  bonusHint_->setCascadeOpacityEnabled(true);
  const Rect visible = VisibleRect::getVisibleRect();
  const float boardBottom = boardNode_ ? boardNode_->getPositionY() : visible.origin.y + kHurryHintBelowBoard;
  bonusHint_->setPosition(visible.origin.x + visible.size.width / 2, boardBottom - kHurryHintBelowBoard);
  if (auto text = StringLabel::createWithLanguageID(kHurryHintText, kHurryHintFont)) {
    text->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    // On a dark band, readable over the pieces and the booster bar alike.
    const Size size = text->getContentSize();
    auto band = LayerColor::create(kHurryHintBand, size.width + 40, size.height + 14);
    band->setPosition(-(size.width + 40) / 2, -(size.height + 14) / 2);
    bonusHint_->addChild(band, 0);
    bonusHint_->addChild(text, 1);
  }
  bonusHint_->setOpacity(0);
  bonusHint_->runAction(RepeatForever::create(
      Sequence::create(FadeTo::create(0.5, 255), DelayTime::create(0.8), FadeTo::create(0.5, 140))));
  addChild(bonusHint_, kHurryHintOrder);
}

void GameLayer::hurryEndBonus() {
  if (bonusHurried_) return;
  trace("hurryEndBonus");
  bonusHurried_ = true;
  Director::getInstance()->setTicksPerFrame(kHurryTicksPerFrame);
  if (bonusHint_) {
    bonusHint_->stopAllActions();
    bonusHint_->runAction(FadeOut::create(0.25));
  }
}

void GameLayer::endEndBonusHurry() {
  if (bonusHurried_) Director::getInstance()->setTicksPerFrame(1);
  bonusHurried_ = false;
  if (bonusTap_) Director::getInstance()->getEventDispatcher()->removeEventListener(bonusTap_);
  bonusTap_.reset();
  if (bonusHint_) bonusHint_->removeFromParent();
  bonusHint_.reset();
}
