// What the blasts did, shown and carried on: removed pieces lose their sprites, changed pieces show their new
// form, effects, goal items and scores are requested, the waits of timed blasts are kept, and the pieces that
// moved or came in start to fall.

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "layers/GameLayer.h"
#include "managers/BlastState.h"
#include "managers/DataMgr.h"
#include "managers/SoundNames.h"
#include "objects/ChocolateSprite.h"
#include "utils/GameType.h"
#include "utils/HitCodes.h"

namespace {

ChocolateSprite* spriteOf(const Chocolate* p) { return p ? static_cast<ChocolateSprite*>(p->getSprite()) : nullptr; }

// A fruit's goal item is shown a quarter cell below its cell centre (where it leaves).
constexpr float kExitDrop = 19.06579f;

}  // namespace

void GameLayer::playBlastReport(BlastReport& report) {
  for (const BlastHit& hit : report.hits) {
    if (hitObserver_) hitObserver_(hit);
    if (hit.effect == HitCode::kBossHit) blastBossChocolate(m_.chocolateAtRowColumn(hit.row, hit.column));
    if (hit.removed)
      releaseSprite(hit.sprite, hit.effect);
    else
      refreshSprite(hit.row, hit.column);
    const int effect = effectForHit(hit.effect);
    if (effect != 0) postAnimationWithInfoNew(hit.row, hit.column, effect, "1");
    if (hit.iceEffect != 0) postAnimationWithInfoNew(hit.row, hit.column, hit.iceEffect, "1");
    const Vec2 at = DataMgr::pointForRowColumn(hit.row, hit.column);
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    for (int code : hit.goals) callbackForID(GameLayerCallback::kPlayTarget, GameLayerCallback::targetText(code, x, y));
    if (hit.scoreLabel > 0) {
      const ChocolateInfo* info = m_.getChocolateInfoForType(m_.getBaseChocolateType(hit.idBefore));
      const int red = info ? info->red : 255, green = info ? info->green : 255, blue = info ? info->blue : 255;
      callbackForID(GameLayerCallback::kPlayScore,
                    GameLayerCallback::scoreText(x, y, hit.scoreLabel, red, green, blue));
    }
  }
  for (const BlastEffect& e : report.effects) playCombination(e.row, e.column, e.effect);
  if (!report.goals.empty()) {
    // A combination's own goal is shown where it was played.
    const BlastEffect* where = report.effects.empty() ? nullptr : &report.effects.front();
    const Vec2 at = where ? DataMgr::pointForRowColumn(where->row, where->column) : Vec2(Board::kWidth / 2, Board::kHeight / 2);
    for (int code : report.goals)
      callbackForID(GameLayerCallback::kPlayTarget,
                    GameLayerCallback::targetText(code, static_cast<int>(at.x), static_cast<int>(at.y)));
  }
  for (Chocolate* p : report.pendingAdded)
    if (ChocolateSprite* s = spriteOf(p)) s->updateChocolate(true);
  if (!report.pendingAdded.empty() || report.pendingRemoved > 0) callbackForID(GameLayerCallback::kStartBlastTime, {});
}

void GameLayer::releaseSprite(void* sprite, int code) {
  if (sprite == nullptr) return;
  static_cast<ChocolateSprite*>(sprite)->removeChocolateSpriteNew(code);
}

void GameLayer::refreshSprite(int r, int c) {
  if (ChocolateSprite* s = spriteOf(m_.chocolateAtRowColumn(r, c))) s->updateChocolate(true);
}

void GameLayer::startFall(std::vector<Chocolate*>& fallen) {
  std::array<int, Board::kColumns> added{};
  for (Chocolate* p : fallen) {
    if (!p->isInUse() || p->getSprite() != nullptr || p->getFallTime() <= 0) continue;
    addSpriteForChocolate(p, p->getSourceRow(), p->getSourceColumn(), ChocolateSprite::kNewOrder);
    const int c = p->getSourceColumn();
    if (c >= 0 && c < Board::kColumns) ++added[static_cast<std::size_t>(c)];
  }
  for (int c = 0; c < Board::kColumns; ++c)
    if (added[static_cast<std::size_t>(c)] > 0) m_.addPendingArrivals(c, added[static_cast<std::size_t>(c)]);
  fallingGroups_.push_back(fallen);
  if (!updating_) {
    updating_ = true;
    scheduleUpdate();
  }
}

bool GameLayer::stepFruitTravellers(float dt) {
  if (fruitTravellers_.empty()) return false;
  for (std::size_t i = 0; i < fruitTravellers_.size();) {
    Chocolate* fruit = fruitTravellers_[i];
    // A fruit that stood on its exit has a path of two points; one that slid or jumped onto it finishes when it
    // lands there.
    if (fruit->isFruitBelow() || (fruit->isStop() && fruit->getPathPoints().size() < 2)) {
      fruitTravellers_.erase(fruitTravellers_.begin() + static_cast<std::ptrdiff_t>(i));
      collectFruit(fruit);
      continue;
    }
    fruit->update(dt);
    if (ChocolateSprite* s = spriteOf(fruit)) s->setPosition(fruit->getDrawPosition());
    ++i;
  }
  return true;
}

void GameLayer::collectFruit(Chocolate* fruit) {
  trace("fruit " + std::to_string(fruit->getChocolateID()));
  const Vec2 at = DataMgr::pointForRowColumn(fruit->getRow(), fruit->getColumn());
  m_.addGameScore(fruit->getScore());
  callbackForID(GameLayerCallback::kPlayTarget,
                GameLayerCallback::targetText(fruit->getChocolateID(), static_cast<int>(at.x),
                                              static_cast<int>(at.y - kExitDrop)));
  const Color3B colour = fruit->getFontColor();
  callbackForID(GameLayerCallback::kPlayScore,
                GameLayerCallback::scoreText(static_cast<int>(at.x), static_cast<int>(at.y), fruit->getScore(),
                                             colour.r, colour.g, colour.b));
  releaseSprite(fruit->getSprite(), 0);
  m_.recycleFruitNew(fruit);
}

void GameLayer::sweepOrphanSprites() {
  if (!pieceLayer_) return;
  std::vector<ChocolateSprite*> orphans;
  for (const NodePtr& child : pieceLayer_->getChildren()) {
    auto* s = dynamic_cast<ChocolateSprite*>(child.get());
    if (s == nullptr || s->isRemoving()) continue;
    const Chocolate* p = s->getChocolate();
    if (p == nullptr || !p->isInUse() || p->getSprite() != s) orphans.push_back(s);
  }
  for (ChocolateSprite* s : orphans) {
    // In a fruit level a fruit on its way out is no longer in use but still shows.
    const Chocolate* p = s->getChocolate();
    if (p && std::find(fruitTravellers_.begin(), fruitTravellers_.end(), p) != fruitTravellers_.end()) continue;
    s->removeChocolateSpriteNew(0);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Timed blasts: the model counts their delays down; the screen waits for the earliest with an action tagged 901
// and tells the model how much time has passed whenever the set of waits changes.

void GameLayer::watchTimedBlasts() {
  const std::size_t n = m_.getTimedBlasts().size();
  if (n != timedArmed_ || (n > 0 && !isTagRunning(kTagTimedBlast))) armTimedBlasts();
}

void GameLayer::armTimedBlasts() {
  stopActionByTag(kTagTimedBlast);
  timedArmed_ = m_.getTimedBlasts().size();
  timedClock_ = Director::getInstance()->getTotalTime();
  if (timedArmed_ == 0) return;
  float wait = m_.getTimedBlasts().front().delay;
  for (const TimedBlast& t : m_.getTimedBlasts()) wait = std::min(wait, t.delay);
  timedWait_ = std::max(0.0f, wait);
  runAfter(timedWait_, [this] { onTimedBlastsDue(); }, kTagTimedBlast);
}

bool GameLayer::syncTimedBlasts(bool due) {
  const double now = Director::getInstance()->getTotalTime();
  double passed = now - timedClock_;
  // The wait ends on the frame nearest to its length, which may come a little early.
  if (due) passed = std::max(passed, timedWait_);
  timedClock_ = now;
  if (timedArmed_ == 0 || passed <= 0) return false;
  const std::size_t before = m_.getTimedBlasts().size();
  BlastReport report;
  m_.advanceBlastTime(static_cast<float>(passed), report);
  timedWait_ = std::max(0.0, timedWait_ - passed);
  return m_.getTimedBlasts().size() != before;
}

void GameLayer::onTimedBlastsDue() {
  if (syncTimedBlasts(true)) {
    // What became due stands as positions of the newest item: the chain of a colour bomb's targets is removed.
    trace("timedBlast");
    playEffect(Sound::kMatch3);
    if (!isTagRunning(kTagBlastWave)) blastItemList(false);
  }
  armTimedBlasts();
}

void GameLayer::blastSingleChocolate(Chocolate* piece) {
  if (piece == nullptr || !piece->isInUse()) return;
  trace("blastSingle " + std::to_string(piece->getRow()) + "," + std::to_string(piece->getColumn()));
  m_.addPiecesToBlast({piece}, false, 0);
  if (!isTagRunning(kTagBlastWave)) blastItemList(false);
}
