#pragma once
// One piece on the board: its cell, layered identity, type index (pieces match when their type indexes are
// equal), main mark, countdown, monster hit points, score, travel path and speed. The sprite is an opaque handle
// owned by the screen; no rule needs it, so the model runs headless.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Types.h"
#include "objects/ChocolateIDInfo.h"
#include "objects/PieceWatcher.h"
#include "utils/LayerCodes.h"
#include "utils/PieceID.h"
#include "utils/RecordPool.h"

struct ChocolateInfo;
struct LevelPieceList;

class Chocolate : public PoolRecord {
 public:
  static constexpr float kDefaultFallSpeed = 4.5f;
  // What a special piece, and any piece a special blast hits, is worth.
  static constexpr int kSpecialScore = 60;
  // Added to a path point's x to mark a jump through a portal.
  static constexpr float kJumpOffset = 100000.0f;

  // Main marks.
  static constexpr int kMainNone = 0;
  static constexpr int kMainMoved = 1;
  static constexpr int kMainPartner = 2;

  Chocolate() { resetChocolate(); }

  // The level piece list that gives type indexes: its model's (without one, no identity is listed).
  const LevelPieceList* getPieceList() const { return pieceList_; }
  void setPieceList(const LevelPieceList* list) { pieceList_ = list; }
  // Who hears of changes the match and swap rules read (identity, layers, standing still) and of a new cell; null
  // for nobody.
  void setWatcher(PieceWatcher* watcher) { watcher_ = watcher; }
  // A word the watcher derives from what the rules read of the piece, kept with the piece until that changes
  // (a new cell does not count): false while there is none.
  bool getDerivedWord(std::uint32_t& word) const {
    word = derivedWord_;
    return derivedKnown_;
  }
  void setDerivedWord(std::uint32_t word) const {
    derivedWord_ = word;
    derivedKnown_ = true;
  }

  // Clears everything (row, column, source -1; speed 4.5; placed 1; type index 0; lists, identity and travel
  // state emptied) and recomputes the score. The in-use flag is kept: the pool owns it.
  void resetChocolate();

  // ---- identity ----
  ChocolateIDInfo& getIDInfo() { return idInfo_; }
  const ChocolateIDInfo& getIDInfo() const { return idInfo_; }
  int getChocolateID() const { return idInfo_.getChocolateID(); }
  int getBaseID() const { return PieceID::base(idInfo_.getChocolateID()); }
  // Sets the identity, recomputes type index and score; with marksSelfActing records whether the piece now acts
  // by itself (eating animal or countdown bomb).
  void setChocolateID(int id, bool marksSelfActing = false);
  // Identity and type index only.
  void setNewChocolateID(int id);
  void setTempChocolateID(int id);
  void restoreTempChocolateID();
  int getTempChocolateID() const { return tempID_; }
  // Strips the special form: identity = base identity.
  void restoreChocolateID();
  void pushChocolateID(int id) { idInfo_.pushChocolateID(id); }
  int getLockID() const { return idInfo_.getLockID(); }
  void setLockID(int id);
  int getChainID() const { return idInfo_.getChainID(); }
  void setChainID(int id);
  int getCloudID() const { return idInfo_.getCloudID(); }
  void setCloudID(int id);
  int getFirstLockID() const { return firstLockID_; }
  // Which placement of its record the piece is (0 while free): its model stamps every piece it places, so a
  // record freed and taken for another piece carries another stamp. Kept through identity changes.
  std::uint64_t getUseStamp() const { return useStamp_; }
  void setUseStamp(std::uint64_t stamp) { useStamp_ = stamp; }
  int getTypeIndex() const { return typeIndex_; }
  bool isSelfActing() const { return selfActing_ != 0; }
  void setSelfActing(bool v) { selfActing_ = v ? 1 : 0; }

  // The table entry of the piece: by type index in the level piece list, else by identity; null when unknown.
  const ChocolateInfo* getInfo() const;

  // ---- position and motion state ----
  int getRow() const { return row_; }
  int getColumn() const { return column_; }
  // A watcher hears of a new cell too: what it keeps for the cell the piece now names may be out of date.
  void setRow(int r) { setRowColumn(r, column_); }
  void setColumn(int c) { setRowColumn(row_, c); }
  void setRowColumn(int r, int c) {
    row_ = r;
    column_ = c;
    idInfo_.setRowColumn(r, c);
    moved();
  }
  int getSourceRow() const { return sourceRow_; }
  int getSourceColumn() const { return sourceColumn_; }
  void setSource(int r, int c) { sourceRow_ = r; sourceColumn_ = c; }
  int getFallTime() const { return fallTime_; }
  void setFallTime(int n) { fallTime_ += n; }
  void clearFallTime() { fallTime_ = 0; }
  bool isMoved() const { return moved_ != 0; }
  void setMoved(bool v) { moved_ = v ? 1 : 0; }
  float getFallSpeed() const { return fallSpeed_; }
  void setFallSpeed(float s) { fallSpeed_ = s; }
  float getSpriteY() const { return spriteY_; }
  void setSpriteY(float y) { spriteY_ = y; }
  int getPlaced() const { return placed_; }
  void setPlaced(int p) { placed_ = p; }

  std::vector<Vec2>& getPathPoints() { return path_; }
  const std::vector<Vec2>& getPathPoints() const { return path_; }
  void addPathPoint(const Vec2& p) { path_.push_back(p); }
  // Empties the path and starts it at the centre of the piece's cell.
  void resetPathAtCell();
  void clearPath() { path_.clear(); pathIndex_ = 0; }
  int getPathIndex() const { return pathIndex_; }
  void setPathIndex(int i) { pathIndex_ = i; }

  int getBombCount() const { return bombCount_; }
  void setBombCount(int n) { bombCount_ = n; }
  void addBombNum(int n) { bombCount_ += n; }
  int getMonsterID() const { return monsterID_; }
  int getMonsterHP() const { return monsterHP_; }
  void setMonster(int id, int hp) { monsterID_ = id; monsterHP_ = hp; }
  void setMonsterHP(int hp) { monsterHP_ = hp; }

  int getMainMark() const { return mainMark_; }
  void setMainMark(int m) { mainMark_ = m; }

  int getScore() const { return score_; }
  void setScore(int s) { score_ = s; }
  // Sets and returns the score the piece is worth when removed in a chain of n with the combo multiplier.
  int calcScoreWithCountAndCombo(int n, int combo, int value);

  bool isNewChocolate() const { return newPiece_ != 0; }
  void setNewChocolate(bool v) { newPiece_ = v ? 1 : 0; }
  bool isStop() const { return stopped_ != 0; }
  void setStop(bool v) { stopped_ = v ? 1 : 0; }
  // The piece stands still on the board (cleared while it travels, set when placed).
  bool canAttack() const { return canAttack_ != 0; }
  void setCanAttack(bool v);
  bool isFalling() const { return falling_ != 0; }
  void setFalling(bool v) { falling_ = v ? 1 : 0; }

  Chocolate* getParent() const { return parent_; }
  void setParent(Chocolate* p) { parent_ = p; }
  Chocolate* getChild() const { return child_; }
  void setChild(Chocolate* c) { child_ = c; }
  void* getSprite() const { return sprite_; }
  void setSprite(void* s) { sprite_ = s; }

  // ---- predicates of the identity ----
  bool isSpecialFourChocolateH() const { return hasBits(PieceID::kStripeH); }
  bool isSpecialFourChocolateV() const { return hasBits(PieceID::kStripeV); }
  bool isSpecialFourChocolate() const { return hasBits(PieceID::kStripes); }
  bool isSpecialBombChocolate() const { return hasBits(PieceID::kBombSpecial); }
  bool isSpecialSameChocolate() const { return hasBits(PieceID::kColourBomb); }
  bool isSpecialFiveChocolate() const { return hasBits(PieceID::kBombSpecial | PieceID::kColourBomb); }
  bool isUpgradeChocolate() const { return hasBits(PieceID::kUpgrades); }
  bool isUpAnimal() const { return hasBits(PieceID::kUpAnimal); }
  bool isBomb() const { return hasBits(PieceID::kCountdownBomb); }
  bool isStone() const { return hasBits(PieceID::kStone); }
  bool isCandyCane() const { return isCandyCane1() || isCandyCane2(); }
  bool isCandyCane1() const { return getBaseID() == PieceID::kCandyCane1; }
  bool isCandyCane2() const { return getBaseID() == PieceID::kCandyCane2; }
  bool isEatAnimal() const { return getBaseID() == PieceID::kEatAnimal; }
  bool isAnimal() const { return isUpAnimal() || isEatAnimal(); }
  bool isFruit() const;
  // A fruit whose path has exactly two points (it has reached its exit).
  bool isFruitBelow() const { return isFruit() && path_.size() == 2; }
  bool isLollipop() const;
  bool isBaseType() const;
  // mode 0 also rejects animals; mode 2 also rejects pieces without a base-colour entry and stones.
  bool isBaseChocolate(int mode) const;
  bool isBoss() const { return (getLockID() & LayerBits::kKindC) != 0; }
  bool isBox() const { return hasCloud() || hasLock(); }
  bool hasLock() const { return getLockID() != 0; }
  bool hasChain() const { return getChainID() != 0; }
  bool hasCloud() const { return getCloudID() != 0; }
  bool hasLockOrChain(bool chainOnly) const;
  // Static box (boxId 0: the piece's own lock).
  bool isStatic(int boxId = 0) const;
  // Static cloud (cloudId 0: the piece's own cloud).
  bool isCloudStatic(int cloudId = 0) const;
  bool isWaffle() const;
  bool isIron() const;
  bool canFallDownNew() const { return !hasLock() && !hasChain() && !hasCloud(); }
  bool canFallDown(bool strict) const { return canFallDownNew() && (!strict || isBaseType()); }
  bool isFallDown() const { return isInUse() && canFallDownNew(); }
  bool canMove() const;
  // Only involved pieces take part in matches: standing still, no cloud, no shell, no iron box, no fruit; with
  // strict also no candy cane and no eating animal.
  bool isInvolved(bool strict) const;
  bool checkSwap(const Chocolate* other) const;
  bool checkPropWithID(int boosterId) const;
  // Row distance when the rows differ, else the column distance; 0 for null or a piece off the board.
  int distance(const Chocolate* other) const;

  // ---- images ----
  std::string spriteName() const;
  std::string lockSpriteName() const;
  std::string lockBgSpriteName() const;
  std::string chainSpriteName() const;
  std::string cloudSpriteName() const;
  std::string cloudSpriteBelowName() const;
  // Score label colour of the piece's entry; white when it has none.
  Color3B getFontColor() const;

  // ---- blasts (Chocolate_blast.cpp) ----
  // One hit on the piece's layers, top down (cloud, box, candy cane, chain, the piece). The identity record
  // takes the cell, the effect code, the score, the goal codes and the destroyed identity of the hit; null when
  // nothing was hit. A side hit only reaches clouds, boxes, candy canes and eating animals; cloudOnly only a
  // cloud. A stone reports HitCode::kStoneBroke and is left as it is: what it breaks into is the model's draw
  // (DataMgr::breakStone), which applies it.
  ChocolateIDInfo* blastOnceNew(bool side, bool cloudOnly);

 private:
  // The layer rules of one hit, each recording its code, score and goal codes.
  ChocolateIDInfo* hitCloud();
  ChocolateIDInfo* hitBox();
  ChocolateIDInfo* hitCane();  // null when the piece is a cane kind of no known identity
  ChocolateIDInfo* hitChain();
  ChocolateIDInfo* hitItself();

 public:

  // ---- motion (Chocolate_motion.cpp) ----
  // Appends the centre of the piece's cell to the path.
  void savePathPoint();
  // Records the source cell (r, c) and appends its centre.
  void setRowColumnFrom(int r, int c);
  // The piece will not travel: its first two points become the centre of (r, c).
  void resetRowColumnFrom(int r, int c);
  // Drops path points that do not change the direction of travel.
  void filterUsefulPoint();
  // One frame of travel along the path (speed 4.5 growing by 0.45 up to 20 per frame). True when a new piece
  // has now come a cell's height down (or landed): its column's pending arrival is over, and the caller takes it
  // off the model (DataMgr::updateChocolate does both).
  bool update(float dt);
  // Where the sprite is drawn and whether it shows while travelling; the screen copies these to the sprite.
  Vec2 getDrawPosition() const { return drawPos_; }
  bool isDrawVisible() const { return drawVisible_; }
  int getDrawOrder() const { return drawOrder_; }
  // Number of path points of the last landing (for the landing animation); 0 until the piece lands.
  int getLandedPoints() const { return landedPoints_; }
  void clearLandedPoints() { landedPoints_ = 0; }

 private:
  // Lands the piece; true when it takes its column's pending arrival with it.
  bool land();
  Vec2 drawPos_;
  bool drawVisible_ = true;
  int drawOrder_ = 0;
  int landedPoints_ = 0;
  float travelStartY_ = 0.0f;
  bool arrivalTaken_ = false;

 public:
  // ---- end blasts ----

 private:
  bool hasBits(int bits) const { return PieceID::has(getChocolateID(), bits); }
  void updateTypeIndex();
  // What the rules read of the piece changed; moved: only its cell did.
  void changed() {
    derivedKnown_ = false;
    moved();
  }
  void moved() {
    if (watcher_ != nullptr) watcher_->pieceChanged(*this);
  }

  const LevelPieceList* pieceList_ = nullptr;
  PieceWatcher* watcher_ = nullptr;
  mutable std::uint32_t derivedWord_ = 0;
  mutable bool derivedKnown_ = false;
  ChocolateIDInfo idInfo_;
  std::vector<Vec2> path_;
  int pathIndex_ = 0;
  int sourceRow_ = -1;
  int sourceColumn_ = -1;
  int fallTime_ = 0;
  unsigned char moved_ = 0;
  float fallSpeed_ = kDefaultFallSpeed;
  int row_ = -1;
  int column_ = -1;
  float spriteY_ = 0.0f;
  int placed_ = 1;
  int typeIndex_ = 0;
  int tempID_ = 0;
  int bombCount_ = 0;
  int monsterID_ = 0;
  int monsterHP_ = 0;
  int mainMark_ = kMainNone;
  int score_ = 0;
  int firstLockID_ = 0;
  std::uint64_t useStamp_ = 0;
  int selfActing_ = 0;
  unsigned char newPiece_ = 0;
  unsigned char stopped_ = 1;
  unsigned char canAttack_ = 1;
  unsigned char falling_ = 0;
  Chocolate* parent_ = nullptr;
  Chocolate* child_ = nullptr;
  void* sprite_ = nullptr;
};
