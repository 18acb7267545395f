/*
 * Blanks a tile, fills it from the level data and answers from the stored values. Ice is kept
 * twice, as the raw layer value and as the lock of the identity record; lockSpriteName reads the
 * lock.
 */
#include "objects/CTile.h"

#include "config/BoardTables.h"
#include "utils/LayerCodes.h"
#include "utils/PieceID.h"

void CTile::resetTile() {
  idInfo_.resetChocolateIDInfo();
  row_ = -1;
  column_ = -1;
  guideMarks_ = 0;
  guide2Marks_ = 0;
  iceSprite_ = nullptr;
  tiles_ = paths_ = tracks_ = bombs_ = monsters_ = locks_ = ice_ = boxes_ = clouds_ = chains_ = 0;
  guides_ = guides2_ = 0;
  portalSourceRow_ = portalSourceColumn_ = -1;
  portalTargetRow_ = portalTargetColumn_ = -1;
}

void CTile::setTileID(const MapInfo& info, int r, int c) {
  tiles_ = info.tiles;
  paths_ = info.paths;
  tracks_ = info.tracks;
  bombs_ = info.bombs;
  monsters_ = info.monsters;
  locks_ = info.locks;
  ice_ = info.ice;
  boxes_ = info.boxes;
  clouds_ = info.clouds;
  chains_ = info.chains;
  // The tutorial marks are split off so that guides_ is 0 for a cell with marks but no initial
  // piece, which canNewCreateChocolate relies on.
  guideMarks_ = info.guides & PieceID::kGuideMarks;
  guides_ = info.guides & ~PieceID::kGuideMarks;
  guide2Marks_ = info.guides2 & PieceID::kGuideMarks;
  guides2_ = info.guides2 & ~PieceID::kGuideMarks;
  portalSourceRow_ = info.portalSourceRow;
  portalSourceColumn_ = info.portalSourceColumn;
  portalTargetRow_ = info.portalTargetRow;
  portalTargetColumn_ = info.portalTargetColumn;
  setRow(r);
  setColumn(c);
  // Ice 0x11 gives lock 0x11; ice without bit 0x10 gives 0, whatever its other bits.
  idInfo_.setLockID((ice_ & LayerBits::kKindA) != 0 ? (LayerBits::kKindA | (ice_ & LayerBits::kExtraMask)) : 0);
}

bool CTile::canNewCreateChocolate() const {
  return guides_ == 0 && (boxes_ & LayerBits::kKindA) == 0 && (tiles_ & TileFlag::kBlocked) == 0;
}

std::string CTile::lockSpriteName() const { return BoardTables::spriteNameForID(idInfo_.getLockID(), CellLayer::kIce); }
