// Special with special: the combined blasts of two swapped special pieces (or a colour bomb and any piece).

#include <algorithm>
#include <cmath>
#include <array>

#include "managers/DataMgr.h"
#include "utils/GoalCodes.h"

namespace {

constexpr float kTargetsDelay = 0.8f;
constexpr float kSweepStart = 1.3f;

// Seconds between two rings of the two-colour-bomb sweep, by the largest ring h.
float sweepStep(int h) {
  if (h < 7) return 0.195f;
  if (h == 7) return 0.165f;
  if (h == 8) return 0.145f;
  if (h == 9) return 0.125f;
  if (h == 10) return 0.115f;
  return 0.105f;
}

}  // namespace

bool DataMgr::isCombinationSwap(const Chocolate* a, const Chocolate* b) {
  if (a == nullptr || b == nullptr || a->isAnimal() || b->isAnimal()) return false;
  return a->isSpecialSameChocolate() || b->isSpecialSameChocolate() ||
         (a->isUpgradeChocolate() && b->isUpgradeChocolate());
}

void DataMgr::blastTwoColourBombs(Chocolate* a, Chocolate* b) {
  const Vec2 pa = pointForRowColumn(a->getRow(), a->getColumn());
  const Vec2 pb = pointForRowColumn(b->getRow(), b->getColumn());
  const Vec2 mid = (pa + pb) * 0.5f;
  // Rings of whole cells around the midpoint; a board of 9 x 9 cells has rings 0 to 11.
  constexpr int kRings = 13;
  std::array<std::vector<Chocolate*>, kRings> byRing;
  int h = 0;
  for (int r = 0; r < Board::kRows; ++r) {
    for (int c = 0; c < Board::kColumns; ++c) {
      Chocolate* p = chocolateAtRowColumnNew(r, c);
      if (p == nullptr || !p->isInUse() || p->isSpecialSameChocolate()) continue;
      const int w = std::min(kRings - 1, static_cast<int>(mid.distance(pointForRowColumn(r, c)) / Board::kCellWidth));
      h = std::max(h, w);
      byRing[static_cast<std::size_t>(w)].push_back(p);
    }
  }
  // One timed blast per ring: the farthest ring at 1.3 s, each nearer ring one step later.
  const float step = sweepStep(h);
  for (int w = 0; w < kRings; ++w)
    scheduleTimedBlast(byRing[static_cast<std::size_t>(w)], kSweepStart + static_cast<float>(h - w) * step);

  BlastItem* item = getEndBlastItem();
  const std::vector<Chocolate*> pair{a, b};
  for (Chocolate* bomb : pair) {
    for (int dir = 1; dir <= 4; ++dir) getSideBlastPositionWithDirector(pair, item, bomb->getRow(), bomb->getColumn(), dir);
  }
  for (Chocolate* bomb : pair) {
    BlastPosition* pos = addBlastPositionForVectorNew(item, bomb->getRow(), bomb->getColumn(), true, false);
    if (pos != nullptr) pos->setBlast(false);
  }
}

int DataMgr::blastColourBombWith(Chocolate* a, Chocolate* b, BlastReport& report) {
  Chocolate* bomb = a->isSpecialSameChocolate() ? a : b;
  Chocolate* other = bomb == a ? b : a;
  BlastItem* item = getEndBlastItem();
  int code = 0;
  std::vector<Chocolate*> targets;
  blastWithTypeNew(targets, other->getTypeIndex());
  if (other->isUpgradeChocolate()) {
    // Every piece of the partner's colour becomes its kind of special and waits to be set off.
    const bool striped = other->isSpecialFourChocolate();
    std::vector<Chocolate*> plain;
    for (Chocolate* p : targets) {
      if (!p->isBaseType()) {
        plain.push_back(p);
        continue;
      }
      if (p != other) {
        const int id = striped ? upgradeChocolateID(p->getChocolateID(), PieceID::kStripeH, true)
                               : upgradeChocolateID(p->getChocolateID(), PieceID::kBombSpecial, false);
        p->setChocolateID(id);
        p->calcScoreWithCountAndCombo(0, 1, Chocolate::kSpecialScore);
      }
      addPendingSpecial(p);
      report.pendingAdded.push_back(p);
    }
    refreshPendingSpecialCount();
    scheduleTimedBlast(plain, kTargetsDelay);
    code = striped ? ComboCode::kColourBombStriped : ComboCode::kColourBombBomb;
  } else {
    scheduleTimedBlast(targets, kTargetsDelay);
  }
  const std::vector<Chocolate*> pair{a, b};
  for (Chocolate* p : pair)
    for (int dir = 1; dir <= 4; ++dir) getSideBlastPositionWithDirector(pair, item, p->getRow(), p->getColumn(), dir);
  BlastPosition* pos = addBlastPositionForVectorNew(item, bomb->getRow(), bomb->getColumn(), true, false);
  if (pos != nullptr) pos->setBlast(false);
  return code;
}

int DataMgr::blastTwoSpecials(Chocolate* a, Chocolate* b) {
  BlastItem* item = getEndBlastItem();
  const std::vector<Chocolate*> pair{a, b};
  const bool aStriped = a->isSpecialFourChocolate();
  const bool bStriped = b->isSpecialFourChocolate();
  if (aStriped && bStriped) {
    const bool sameRow = a->getRow() == b->getRow();
    a->setChocolateID(a->getBaseID() | (sameRow ? PieceID::kStripeV : PieceID::kStripeH));
    b->setChocolateID(b->getBaseID() | (sameRow ? PieceID::kStripeH : PieceID::kStripeV));
    addPiecesToBlast(pair, true, Chocolate::kSpecialScore);
    return ComboCode::kStripedStriped;
  }
  if (!aStriped && !bStriped) {
    // Two bomb specials: no area of their own, one wide area around each cell.
    for (Chocolate* p : pair) {
      BlastPosition* pos = addBlastPositionForVectorNew(item, p->getRow(), p->getColumn(), true, false);
      if (pos != nullptr) pos->setBombRadius(0);
    }
    for (Chocolate* p : pair) blastWithRadiusNew(item, p->getRow(), p->getColumn(), 4, true);
    return ComboCode::kBombs;
  }
  // Bomb special with striped piece: both lose their form; a cross of three rows and three columns at a.
  a->restoreChocolateID();
  b->restoreChocolateID();
  a->calcScoreWithCountAndCombo(0, 1, Chocolate::kSpecialScore);
  b->calcScoreWithCountAndCombo(0, 1, Chocolate::kSpecialScore);
  addCrossToBlast(item, a->getRow(), a->getColumn(), 3, 0);
  return ComboCode::kBombStriped;
}

bool DataMgr::blastSpecialSwap(Chocolate* a, Chocolate* b, BlastReport& report) {
  if (!isCombinationSwap(a, b)) return false;
  if (!a->canFallDown(false) || !b->canFallDown(false)) return false;
  if (a->isCandyCane() || b->isCandyCane() || a->isFruit() || b->isFruit()) return false;

  int code = 0;
  if (a->isSpecialSameChocolate() && b->isSpecialSameChocolate()) {
    blastTwoColourBombs(a, b);
    code = ComboCode::kColourBombs;
  } else if (a->isSpecialSameChocolate() || b->isSpecialSameChocolate()) {
    code = blastColourBombWith(a, b, report);
  } else {
    code = blastTwoSpecials(a, b);
  }
  // The combination's effect plays at the moved piece and counts for its goal (a colour bomb with a plain
  // piece has none).
  if (code != 0) {
    report.effects.push_back({a->getRow(), a->getColumn(), code, 1});
    report.goals.push_back(code);
  }
  return true;
}
