// DataMgr: what boosters do to the board. The screen decides when a booster acts and charges it; the board rules
// of its action live here: where a pre-level booster's special lands, and the magic wand's colour clear.
#include <algorithm>

#include "managers/DataMgr.h"

namespace {

// The wait between the wand's colour bomb going off and the pieces of its colour being hit, as for a colour
// bomb swapped with a plain piece.
constexpr float kWandTargetsDelay = 0.8f;

bool onTutorialCell(const DataMgr& model, const Chocolate* piece) {
  const std::pair<int, int> cell{piece->getRow(), piece->getColumn()};
  for (int step = 1; step <= 2; ++step) {
    const GuideStep& g = model.getGuideStep(step);
    if (std::find(g.swapCells.begin(), g.swapCells.end(), cell) != g.swapCells.end()) return true;
    if (std::find(g.lightCells.begin(), g.lightCells.end(), cell) != g.lightCells.end()) return true;
  }
  return false;
}

}  // namespace

void DataMgr::setPropPosition(int item, const Vec2& position) { inventory_.propPositions[item] = position; }

Vec2 DataMgr::getPropPosition(int item) const {
  const auto it = inventory_.propPositions.find(item);
  return it == inventory_.propPositions.end() ? Vec2() : it->second;
}

Chocolate* DataMgr::choosePreLevelPiece(std::vector<Chocolate*>& candidates, bool skipTutorialCells) {
  const int n = static_cast<int>(candidates.size());
  if (n == 0) return nullptr;
  const int start = random_.below(n);
  for (int k = 0; k < n; ++k) {
    const int at = (start + k) % n;
    Chocolate* p = candidates[static_cast<std::size_t>(at)];
    // A plain piece: one the designer made special already would keep its form (or carry two), and the
    // player's booster would be spent on nothing to see.
    if (p == nullptr || !p->isInUse() || !p->isBaseType() || p->isUpgradeChocolate()) continue;
    // The pieces the tutorial shows stay as the designer drew them.
    if (skipTutorialCells && onTutorialCell(*this, p)) continue;
    candidates.erase(candidates.begin() + at);
    return p;
  }
  return nullptr;
}

void DataMgr::blastMagicWand(Chocolate* bomb, int typeIndex, std::vector<Chocolate*>& targets) {
  targets.clear();
  if (bomb == nullptr || !bomb->isInUse()) return;
  BlastItem* item = getEndBlastItem();
  // Every other piece of the colour, hit together once the bomb's rays have reached them. The bomb itself is no
  // target: it is a colour bomb now.
  if (typeIndex != 0) blastWithTypeNew(targets, typeIndex);
  scheduleTimedBlast(targets, kWandTargetsDelay);
  // The bomb goes now, hitting the layers around it, without firing at a colour of its own choosing.
  const std::vector<Chocolate*> alone{bomb};
  for (int dir = 1; dir <= 4; ++dir) getSideBlastPositionWithDirector(alone, item, bomb->getRow(), bomb->getColumn(), dir);
  BlastPosition* pos = addBlastPositionForVectorNew(item, bomb->getRow(), bomb->getColumn(), true, false);
  if (pos != nullptr) pos->setBlast(false);
}
