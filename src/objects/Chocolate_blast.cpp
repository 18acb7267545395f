// One hit on a piece's layers: the layer rules, top down, and the effect codes the screen plays.

#include "config/BoardTables.h"
#include "config/TileCfg.h"
#include "objects/Chocolate.h"
#include "utils/GoalCodes.h"
#include "utils/HitCodes.h"

namespace {

int layerScore(int value, int layer) {
  const TileInfo* info = BoardTables::tileInfoForID(value, layer);
  return info != nullptr ? info->value : 0;
}

int layerGoal(int value, int layer, int fallback) {
  const TileInfo* info = BoardTables::tileInfoForID(value, layer);
  return info != nullptr && info->choid != 0 ? info->choid : fallback;
}

ChocolateIDInfo* record(ChocolateIDInfo& info, int effect, int score) {
  info.setBlastEffect(effect);
  info.setBlastScore(score);
  return &info;
}

}  // namespace

ChocolateIDInfo* Chocolate::blastOnceNew(bool side, bool cloudOnly) {
  ChocolateIDInfo& info = idInfo_;
  info.setRowColumn(row_, column_);
  info.clearTargetIDs();
  info.setBlastEffect(0);
  info.setBlastScore(0);
  info.setDestroyedID(0);

  const int cloud = getCloudID();
  const bool softCloud = cloud != 0 && !isCloudStatic();
  if (cloudOnly || (softCloud && !isBoss() && !isFruit())) return softCloud ? hitCloud() : nullptr;
  if (isBoss()) return record(info, HitCode::kBossHit, 0);
  if (isFruit()) return nullptr;
  // Under a static cloud the box, iron and cane rules do not apply; the chain and the piece still take the hit.
  if (cloud == 0 && (getLockID() & LayerBits::kKindA) != 0 && !isStatic()) return hitBox();
  // Iron is never destroyed, so it also shields a piece placed under it.
  if (cloud == 0 && isIron()) return nullptr;
  if (cloud == 0 && (isLollipop() || isEatAnimal())) {
    if (ChocolateIDInfo* hit = hitCane()) return hit;
  }
  if (side) return nullptr;
  if (getChainID() != 0) return hitChain();
  return getChocolateID() != 0 ? hitItself() : nullptr;
}

ChocolateIDInfo* Chocolate::hitCloud() {
  const int cloud = getCloudID();
  setCloudID(0);
  return record(idInfo_, HitCode::kCloudGone, layerScore(cloud, CellLayer::kCloud));
}

ChocolateIDInfo* Chocolate::hitBox() {
  ChocolateIDInfo& info = idInfo_;
  const int lock = getLockID();
  const int score = layerScore(lock, CellLayer::kBox);
  if ((lock & LayerBits::kExtra2) != 0) {
    setLockID((lock & ~LayerBits::kExtra2) | LayerBits::kExtra1);
    return record(info, HitCode::kBoxLostSecond, score);
  }
  if ((lock & LayerBits::kExtra1) != 0) {
    setLockID(lock & ~LayerBits::kExtra1);
    return record(info, HitCode::kBoxLostFirst, score);
  }
  info.addTargetID(layerGoal(lock, CellLayer::kBox, GoalCode::kBox));
  setLockID(0);
  return record(info, HitCode::kBoxGone, score);
}

ChocolateIDInfo* Chocolate::hitCane() {
  ChocolateIDInfo& info = idInfo_;
  const int base = getBaseID();
  const int score = score_;
  if (base == PieceID::kCandyCane2) {
    info.setDestroyedID(base);
    info.clearQueuedIDs();  // a piece that changes kind keeps nothing its last match queued
    setChocolateID(PieceID::kCandyCane1);
    return record(info, HitCode::kCaneCracked, score);
  }
  if (base == PieceID::kCandyCane1 || base == PieceID::kEatAnimal) {
    info.setDestroyedID(base);
    info.addTargetID(base);
    setChocolateID(0);
    return record(info, base == PieceID::kEatAnimal ? HitCode::kEatAnimalGone : HitCode::kCaneGone, score);
  }
  return nullptr;  // a cane kind of another identity: the rules below apply
}

ChocolateIDInfo* Chocolate::hitChain() {
  const int chain = getChainID();
  const int score = layerScore(chain, CellLayer::kChain);
  if ((chain & LayerBits::kExtra1) != 0) {
    setChainID(chain & ~LayerBits::kExtra1);
    return record(idInfo_, HitCode::kChainLost, score);
  }
  setChainID(0);
  return record(idInfo_, HitCode::kChainGone, score);
}

ChocolateIDInfo* Chocolate::hitItself() {
  ChocolateIDInfo& info = idInfo_;
  const int score = score_;
  const int base = getBaseID();
  if (isStone()) {
    // What the stone breaks into is a new piece: a special its match queued on the stone is not for it (it
    // would turn a later plain match of another colour into a special of the stone's colour).
    info.clearQueuedIDs();
    info.setDestroyedID(PieceID::kStoneEntry);
    info.addTargetID(GoalCode::kStone);
    return record(info, HitCode::kStoneBroke, score);
  }

  int effect = HitCode::kPlain;
  if (isUpAnimal()) {
    effect = HitCode::kUpAnimalGone;
    info.addTargetID(GoalCode::kUpAnimal);
  } else if (isBomb()) {
    effect = HitCode::kBombGone;
    info.setDestroyedID(PieceID::kBombEntry);
    info.addTargetID(base);
    info.addTargetID(GoalCode::kCountdownBomb);
  } else if (isSpecialSameChocolate()) {
    effect = HitCode::kColourBomb;
    info.addTargetID(GoalCode::kColourBomb);
  } else if (isSpecialBombChocolate()) {
    effect = HitCode::kBombSpecial;
    info.addTargetID(base);
    info.addTargetID(GoalCode::kBombSpecial);
  } else if (isSpecialFourChocolateV()) {
    effect = HitCode::kStripedV;
    info.addTargetID(base);
    info.addTargetID(GoalCode::kStriped);
  } else if (isSpecialFourChocolateH()) {
    effect = HitCode::kStripedH;
    info.addTargetID(base);
    info.addTargetID(GoalCode::kStriped);
  } else {
    info.addTargetID(base);
  }

  setChocolateID(0);
  const int next = info.getNextChocolateID();
  if (next != 0) {
    // The piece stays as the special its match made: not destroyed, so nothing counts towards a goal.
    info.clearTargetIDs();
    setChocolateID(next);
    effect = HitCode::kBecameSpecial;
  }
  return record(info, effect, score);
}
