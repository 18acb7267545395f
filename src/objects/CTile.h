#pragma once
// One cell of the board: the level-file values of the cell, its portal links and its ice layer.

#include <string>

#include "objects/ChocolateIDInfo.h"
#include "objects/MapInfo.h"
#include "utils/RecordPool.h"
#include "utils/TileFlags.h"

class CTile : public PoolRecord {
 public:
  CTile() { resetTile(); }

  // Every field back to its free state (row and column -1, values 0, portals -1, not in use).
  void resetTile();
  // Takes the cell's values from the level file and places the tile at (r, c). Ice with bit 0x10 becomes the
  // lock of the tile's identity record (0x10 plus the bits 0x01..0x08 it carries).
  void setTileID(const MapInfo& info, int r, int c);

  ChocolateIDInfo& getIDInfo() { return idInfo_; }
  const ChocolateIDInfo& getIDInfo() const { return idInfo_; }

  int getRow() const { return row_; }
  int getColumn() const { return column_; }
  void setRow(int r) { row_ = r; idInfo_.setRow(r); }
  void setColumn(int c) { column_ = c; idInfo_.setColumn(c); }

  int getGuideMarks() const { return guideMarks_; }
  int getGuide2Marks() const { return guide2Marks_; }
  void* getIceSprite() const { return iceSprite_; }
  void setIceSprite(void* sprite) { iceSprite_ = sprite; }

  int getTileID() const { return tiles_; }
  void setTileFlags(int flags) { tiles_ = flags; }
  int getPathID() const { return paths_; }
  int getTrackID() const { return tracks_; }
  void setTrackID(int v) { tracks_ = v; }
  int getBombCount() const { return bombs_; }
  int getMonsterID() const { return monsters_; }
  int getLockValue() const { return locks_; }
  int getIceID() const { return ice_; }
  void setIceID(int v) { ice_ = v; }
  int getBoxID() const { return boxes_; }
  void setBoxID(int v) { boxes_ = v; }
  int getCloudID() const { return clouds_; }
  void setCloudID(int v) { clouds_ = v; }
  int getChainID() const { return chains_; }
  void setChainID(int v) { chains_ = v; }
  // Initial piece ("guides" without the tutorial marks); createInitialChocolate strips and restores its
  // creature bit while it draws a colour.
  int getGuideID() const { return guides_; }
  void setGuideID(int v) { guides_ = v; }
  int getGuide2ID() const { return guides2_; }

  int getPortalSourceRow() const { return portalSourceRow_; }
  int getPortalSourceColumn() const { return portalSourceColumn_; }
  void setPortalSource(int r, int c) { portalSourceRow_ = r; portalSourceColumn_ = c; }
  int getPortalTargetRow() const { return portalTargetRow_; }
  int getPortalTargetColumn() const { return portalTargetColumn_; }
  bool hasPortal() const { return portalTargetRow_ >= 0 && portalTargetColumn_ >= 0; }
  bool isPortalTarget() const { return portalSourceRow_ >= 0 && portalSourceColumn_ >= 0; }

  bool isBlocked() const { return (tiles_ & TileFlag::kBlocked) != 0; }
  bool isExit() const { return (tiles_ & TileFlag::kExit) != 0; }
  bool isAnimalSpawn() const { return (tiles_ & TileFlag::kAnimalSpawn) != 0; }
  // The cell still has ice.
  bool hasLock() const { return idInfo_.getLockID() != 0; }
  // A random piece may be created here: no initial piece, no cell-filling box, not blocked.
  bool canNewCreateChocolate() const;
  // Image of the cell's ice (ice layer of the layer table), or empty.
  std::string lockSpriteName() const;

  // ---- blasts (Chocolate_blast.cpp) ----
  // One hit on the cell's ice: 0x11 becomes 0x10 (code 12), 0x10 is removed (code 11); the identity record takes
  // the code, the ice table score and the goal codes. Null when the cell has no ice.
  ChocolateIDInfo* blastOnceNew();
  // ---- end blasts ----

 private:
  ChocolateIDInfo idInfo_;
  int row_ = -1;
  int column_ = -1;
  int guideMarks_ = 0;
  int guide2Marks_ = 0;
  void* iceSprite_ = nullptr;
  int tiles_ = 0;
  int paths_ = 0;
  int tracks_ = 0;
  int bombs_ = 0;
  int monsters_ = 0;
  int locks_ = 0;
  int ice_ = 0;
  int boxes_ = 0;
  int clouds_ = 0;
  int chains_ = 0;
  int guides_ = 0;
  int guides2_ = 0;
  int portalSourceRow_ = -1;
  int portalSourceColumn_ = -1;
  int portalTargetRow_ = -1;
  int portalTargetColumn_ = -1;
};
