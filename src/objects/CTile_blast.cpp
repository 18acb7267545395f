// One hit on the ice of a cell.

#include "config/BoardTables.h"
#include "config/TileCfg.h"
#include "objects/CTile.h"
#include "utils/GoalCodes.h"
#include "utils/HitCodes.h"
#include "utils/LayerCodes.h"

// Clears the last hit's results before testing for ice, so even a null return leaves no stale
// score, effect or targets. Only the lock changes; ice_ keeps its value.
ChocolateIDInfo* CTile::blastOnceNew() {
  ChocolateIDInfo& info = idInfo_;
  const int ice = info.getLockID();
  info.setRowColumn(row_, column_);
  info.clearTargetIDs();
  info.setBlastEffect(0);
  info.setBlastScore(0);
  if (ice == 0) return nullptr;
  // Looked up before the lock changes, so the score belongs to the ice that was hit; without a
  // table row the hit scores 0 but still takes effect.
  const TileInfo* iceInfo = BoardTables::tileInfoForID(ice, CellLayer::kIce);
  const int score = iceInfo != nullptr ? iceInfo->value : 0;
  if ((ice & LayerBits::kExtra1) != 0) {
    if (iceInfo != nullptr && iceInfo->choid != 0) info.addTargetID(iceInfo->choid);
    info.setLockID(ice & ~LayerBits::kExtra1);
    info.setBlastEffect(HitCode::kIceCracked);
  } else {
    info.addTargetID(GoalCode::kIce);
    info.setLockID(0);
    info.setBlastEffect(HitCode::kIceGone);
  }
  info.setBlastScore(score);
  return &info;
}
