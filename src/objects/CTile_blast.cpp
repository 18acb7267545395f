// One hit on the ice of a cell.

#include "config/TileCfg.h"
#include "managers/DataMgr.h"
#include "objects/CTile.h"

ChocolateIDInfo* CTile::blastOnceNew() {
  ChocolateIDInfo& info = idInfo_;
  const int ice = info.getLockID();
  info.setRowColumn(row_, column_);
  info.clearTargetIDs();
  info.setBlastEffect(0);
  info.setBlastScore(0);
  if (ice == 0) return nullptr;
  const TileInfo* iceInfo = DataMgr::getTileInfoForID(ice, 2);
  const int score = iceInfo != nullptr ? iceInfo->value : 0;
  if ((ice & 0x01) != 0) {
    if (iceInfo != nullptr && iceInfo->choid != 0) info.addTargetID(iceInfo->choid);
    info.setLockID(ice & ~0x01);
    info.setBlastEffect(12);
  } else {
    info.addTargetID(13);
    info.setLockID(0);
    info.setBlastEffect(11);
  }
  info.setBlastScore(score);
  return &info;
}
