// One hit on a piece's layers: the layer rules, top down, and the effect codes the screen plays.

#include "config/TileCfg.h"
#include "managers/DataMgr.h"
#include "objects/Chocolate.h"

namespace {

constexpr int kBoxLayer = 3;
constexpr int kChainLayer = 5;
constexpr int kCloudLayer = 6;
constexpr int kBoxGoal = 10;

int layerScore(int value, int layer) {
  const TileInfo* info = DataMgr::getTileInfoForID(value, layer);
  return info != nullptr ? info->value : 0;
}

int layerGoal(int value, int layer, int fallback) {
  const TileInfo* info = DataMgr::getTileInfoForID(value, layer);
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

  const int cloud = getCloudID();
  const bool softCloud = cloud != 0 && !isCloudStatic();
  if (cloudOnly || (softCloud && !isBoss() && !isFruit())) {
    if (!softCloud) return nullptr;
    setCloudID(0);
    return record(info, 29, layerScore(cloud, kCloudLayer));
  }
  if (isBoss()) return record(info, 36, 0);
  if (isFruit()) return nullptr;

  const int lock = getLockID();
  if (cloud == 0 && (lock & 0x10) != 0 && !isStatic()) {
    const int score = layerScore(lock, kBoxLayer);
    if ((lock & 0x02) != 0) {
      setLockID((lock & ~0x02) | 0x01);
      return record(info, 14, score);
    }
    if ((lock & 0x01) != 0) {
      setLockID(lock & ~0x01);
      return record(info, 15, score);
    }
    info.addTargetID(layerGoal(lock, kBoxLayer, kBoxGoal));
    setLockID(0);
    return record(info, 16, score);
  }
  // Iron is never destroyed, so it also shields a piece placed under it.
  if (cloud == 0 && isIron()) return nullptr;

  if (cloud == 0 && (isLollipop() || isEatAnimal())) {
    const int base = getBaseID();
    const int score = score_;
    if (base == PieceID::kCandyCane2) {
      model().setRatioForChocolateID(base);
      setChocolateID(PieceID::kCandyCane1);
      return record(info, 25, score);
    }
    if (base == PieceID::kCandyCane1 || base == PieceID::kEatAnimal) {
      model().setRatioForChocolateID(base);
      info.addTargetID(base);
      setChocolateID(0);
      return record(info, base == PieceID::kEatAnimal ? 34 : 26, score);
    }
  }

  if (side) return nullptr;

  const int chain = getChainID();
  if (chain != 0) {
    const int score = layerScore(chain, kChainLayer);
    if ((chain & 0x01) != 0) {
      setChainID(chain & ~0x01);
      return record(info, 18, score);
    }
    setChainID(0);
    return record(info, 19, score);
  }

  const int id = getChocolateID();
  if (id == 0) return nullptr;
  const int score = score_;
  const int base = PieceID::base(id);

  if (isStone()) {
    model().setRatioForChocolateID(PieceID::kStoneEntry);
    info.addTargetID(PieceID::kStoneEntry);
    int newId = 0, newLock = 0, newChain = 0, newCloud = 0;
    const int effect = model().breakStone(newId, newLock, newChain, newCloud);
    setLockID(newLock);
    setChainID(newChain);
    setCloudID(newCloud);
    setChocolateID(newId, true);
    return record(info, effect, score);
  }

  int effect = 1;
  if (isUpAnimal()) {
    effect = 33;
    info.addTargetID(PieceID::kUpAnimalEntry);
  } else if (isBomb()) {
    effect = 32;
    model().setRatioForChocolateID(PieceID::kBombEntry);
    info.addTargetID(base);
    info.addTargetID(PieceID::kBombEntry);
  } else if (isSpecialSameChocolate()) {
    effect = 4;
    info.addTargetID(16);
  } else if (isSpecialBombChocolate()) {
    effect = 5;
    info.addTargetID(base);
    info.addTargetID(17);
  } else if (isSpecialFourChocolateV()) {
    effect = 2;
    info.addTargetID(base);
    info.addTargetID(18);
  } else if (isSpecialFourChocolateH()) {
    effect = 3;
    info.addTargetID(base);
    info.addTargetID(18);
  } else {
    info.addTargetID(base);
  }

  setChocolateID(0);
  const int next = info.getNextChocolateID();
  if (next != 0) {
    // The piece stays as the special its match made: not destroyed, so nothing counts towards a goal.
    info.clearTargetIDs();
    setChocolateID(next);
    effect = 8;
  }
  return record(info, effect, score);
}
