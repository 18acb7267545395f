/*
 * Keeps one piece's identity, layers and score in step and answers the rule questions about it. An
 * identity change first looks up the type index, through which getInfo finds the table entry that
 * the fruit, cane and base-colour tests read. The identity and layer setters go through changed(),
 * which drops the watcher's derived word and reports the piece. The predicates combine identity
 * bits, layer bits and table entries.
 */
#include "objects/Chocolate.h"

#include <cstdlib>

#include "config/BoardTables.h"
#include "config/ChocolateCfg.h"
#include "config/TileCfg.h"
#include "utils/LayerCodes.h"
#include "config/LevelPieceList.h"
#include "utils/BoardGeometry.h"

namespace {
int tableValue(int id) { return BoardTables::chocolateValue(id); }
}  // namespace

// The cell is written straight to the fields, so a watcher hears of the whole reset once, from
// changed() at the end. The piece list and the watcher are kept.
void Chocolate::resetChocolate() {
  idInfo_.resetChocolateIDInfo();
  path_.clear();
  pathIndex_ = 0;
  sourceRow_ = -1;
  sourceColumn_ = -1;
  fallTime_ = 0;
  moved_ = 0;
  fallSpeed_ = kDefaultFallSpeed;
  row_ = -1;
  column_ = -1;
  spriteY_ = 0.0f;
  placed_ = 1;
  typeIndex_ = 0;
  tempID_ = 0;
  bombCount_ = 0;
  monsterID_ = 0;
  monsterHP_ = 0;
  mainMark_ = kMainNone;
  firstLockID_ = 0;
  useStamp_ = 0;
  selfActing_ = 0;
  newPiece_ = 0;
  stopped_ = 1;
  canAttack_ = 1;
  falling_ = 0;
  parent_ = nullptr;
  child_ = nullptr;
  sprite_ = nullptr;
  // Travel state of the last trip: a reused record must not skip taking its arrival off the column, nor report
  // an old landing or a hidden sprite.
  drawPos_ = Vec2();
  drawVisible_ = true;
  drawOrder_ = 0;
  landedPoints_ = 0;
  travelStartY_ = 0.0f;
  arrivalTaken_ = false;
  score_ = 0;
  calcScoreWithCountAndCombo(5, 1, 0);
  changed();
}

void Chocolate::updateTypeIndex() {
  const int id = getChocolateID();
  typeIndex_ = PieceID::has(id, PieceID::kColourBomb) ? PieceID::kColourBombType
               : pieceList_ != nullptr                 ? pieceList_->typeOf(id)
                                                       : 0;
  changed();
}

void Chocolate::setChocolateID(int id, bool marksSelfActing) {
  idInfo_.setChocolateID(id);
  updateTypeIndex();
  // The type index must be set before this: the fruit test behind the score reads it.
  calcScoreWithCountAndCombo(5, 1, 0);
  if (marksSelfActing) selfActing_ = (isEatAnimal() || isBomb()) ? 1 : 0;
}

// The score and the self-acting mark stay as they were, so a temporary identity can come and go
// without touching them.
void Chocolate::setNewChocolateID(int id) {
  idInfo_.setChocolateID(id);
  updateTypeIndex();
}

// There is one slot: a second call before the restore would save the temporary identity and lose
// the real one.
void Chocolate::setTempChocolateID(int id) {
  tempID_ = getChocolateID();
  setNewChocolateID(id);
}

void Chocolate::restoreTempChocolateID() { setNewChocolateID(tempID_); }

void Chocolate::restoreChocolateID() { setChocolateID(getBaseID()); }

void Chocolate::setLockID(int id) {
  idInfo_.setLockID(id);
  // The first lock since the reset is remembered even after it is gone;
  // ChocolateSprite::refreshLayers needs it to keep an emptied box's floor.
  if (firstLockID_ == 0 && id != 0) firstLockID_ = id;
  changed();
}

void Chocolate::setChainID(int id) {
  idInfo_.setChainID(id);
  changed();
}

void Chocolate::setCloudID(int id) {
  idInfo_.setCloudID(id);
  changed();
}

void Chocolate::setCanAttack(bool v) {
  const unsigned char value = v ? 1 : 0;
  // Setting the same value again must not drop the derived word or wake the watcher.
  if (canAttack_ == value) return;
  canAttack_ = value;
  changed();
}

const ChocolateInfo* Chocolate::getInfo() const {
  if (const ChocolateInfo* info = pieceList_ != nullptr ? pieceList_->entryForType(typeIndex_) : nullptr) return info;
  return ChocolateCfg::GetInstance()->getChocolateInfoForID(getChocolateID());
}

void Chocolate::resetPathAtCell() {
  path_.clear();
  pathIndex_ = 0;
  if (Board::onBoard(row_, column_)) path_.push_back(Board::pointForRowColumn(row_, column_));
}

// The first matching kind wins. Table kinds and upgrades ignore n, combo and value; for the rest a
// non-zero value is taken as it is. An ordinary piece in a chain of 4 at combo 2 gets (40 - 20) *
// 2 = 40. With n below 3 and no value the old score stays.
int Chocolate::calcScoreWithCountAndCombo(int n, int combo, int value) {
  if (isFruit()) {
    score_ = tableValue(getChocolateID());
  } else if (isUpAnimal()) {
    score_ = tableValue(PieceID::kUpAnimalEntry);
  } else if (isBomb()) {
    score_ = tableValue(PieceID::kBombEntry);
  } else if (isStone()) {
    score_ = tableValue(PieceID::kStoneEntry);
  } else if (isEatAnimal()) {
    score_ = tableValue(PieceID::kEatAnimal);
  } else if (isCandyCane()) {
    score_ = tableValue(PieceID::kCandyCane1);
  } else if (isUpgradeChocolate()) {
    score_ = kSpecialScore;
  } else if (value != 0) {
    score_ = value;
  } else if (n >= 3) {
    score_ = (10 * n - 20) * combo;
  }
  return score_;
}

bool Chocolate::isFruit() const {
  const ChocolateInfo* info = getInfo();
  return info && info->hasType(kChocolateTypeFruit);
}

bool Chocolate::isLollipop() const {
  const ChocolateInfo* info = getInfo();
  return info && info->hasType(kChocolateTypeCane);
}

bool Chocolate::isBaseType() const {
  const ChocolateInfo* info = getInfo();
  return info && info->hasType(kChocolateTypeBase) && !hasBits(PieceID::kCreatures);
}

bool Chocolate::isBaseChocolate(int mode) const {
  if (isCandyCane() || isUpgradeChocolate()) return false;
  if (mode == 0 && isAnimal()) return false;
  if (mode == 2) {
    const ChocolateInfo* info = getInfo();
    if (!info || !info->hasType(kChocolateTypeBase) || isStone()) return false;
  }
  return true;
}

// A cloud counts in both modes. A chain counts only with the kKindA bit, and chainOnly leaves the
// lock out.
bool Chocolate::hasLockOrChain(bool chainOnly) const {
  if (hasCloud()) return true;
  const bool hardChain = (getChainID() & LayerBits::kKindA) != 0;
  return chainOnly ? hardChain : (hardChain || hasLock());
}

bool Chocolate::isStatic(int boxId) const {
  const TileInfo* info = BoardTables::tileInfoForID(boxId != 0 ? boxId : getLockID(), CellLayer::kBox);
  return info && info->isStatic();
}

bool Chocolate::isCloudStatic(int cloudId) const {
  const TileInfo* info = BoardTables::tileInfoForID(cloudId != 0 ? cloudId : getCloudID(), CellLayer::kCloud);
  return info && info->isStatic();
}

// Waffle and iron box carry the same lock bit; the static flag of the table entry tells them
// apart.
bool Chocolate::isWaffle() const { return (getLockID() & LayerBits::kKindA) != 0 && !isStatic(); }

bool Chocolate::isIron() const { return (getLockID() & LayerBits::kKindA) != 0 && isStatic(); }

// Asks the table whether each layer lets the piece move, so a locked or chained piece may pass
// here though canFallDown refuses it. A layer without a table entry blocks.
bool Chocolate::canMove() const {
  if (hasCloud()) return false;
  if (hasChain()) {
    const TileInfo* info = BoardTables::tileInfoForID(getChainID(), CellLayer::kChain);
    if (!info || !info->canMove()) return false;
  }
  if (hasLock()) {
    const TileInfo* info = BoardTables::tileInfoForID(getLockID(), CellLayer::kBox);
    if (!info || !info->canMove()) return false;
  }
  return true;
}

bool Chocolate::isInvolved(bool strict) const {
  // A chain does not keep a piece out of matches.
  if (!canAttack() || hasCloud() || (getLockID() & LayerBits::kKindB) != 0 || isFruit()) return false;
  // An iron box is never removed and shields its piece from every hit: a run through it would stay on the
  // board, scoring and cascading again after each refill.
  if (isIron()) return false;
  return !strict || (!isCandyCane() && !isEatAnimal());
}

// Looks only at this piece's layers, so the other piece needs its own check. Identities are
// compared whole: a striped piece and a plain one of the same colour differ.
bool Chocolate::checkSwap(const Chocolate* other) const {
  if (!other) return true;
  return canFallDown(false) && placed_ == 1 && getChocolateID() != other->getChocolateID();
}

// 1002 does not ask for canFallDown, so a piece in a chain or under a non-static box or cloud can
// pass. Ids not listed are accepted.
bool Chocolate::checkPropWithID(int boosterId) const {
  const bool staticCloud = hasCloud() && isCloudStatic();
  switch (boosterId) {
    case 1001:
      return canFallDown(false) && !isSpecialSameChocolate() && isBaseType() && !isAnimal() && !isBomb() &&
             !isStone() && !staticCloud;
    case 1002:
      return !isSpecialSameChocolate() && !isStatic() && !isFruit() && !staticCloud;
    case 1003:
      return canFallDown(false) && !isStatic() && !isFruit() && !isCandyCane() && !isAnimal() && !staticCloud;
    default:
      return true;
  }
}

// From (2, 3) to (5, 7) gives 3, since columns are ignored once the rows differ; to (2, 7) gives
// 4.
int Chocolate::distance(const Chocolate* other) const {
  if (!other || !Board::onBoard(other->row_, other->column_)) return 0;
  if (other->row_ != row_) return std::abs(other->row_ - row_);
  return std::abs(other->column_ - column_);
}

std::string Chocolate::spriteName() const { return BoardTables::chocolateNameForID(getChocolateID()); }
std::string Chocolate::lockSpriteName() const { return BoardTables::spriteNameForID(getLockID(), CellLayer::kBox); }
std::string Chocolate::lockBgSpriteName() const { return BoardTables::bgSpriteNameForID(getLockID(), CellLayer::kBox); }
std::string Chocolate::chainSpriteName() const { return BoardTables::spriteNameForID(getChainID(), CellLayer::kChain); }
std::string Chocolate::cloudSpriteName() const { return BoardTables::spriteNameForID(getCloudID(), CellLayer::kCloud); }
std::string Chocolate::cloudSpriteBelowName() const {
  return BoardTables::bgSpriteNameForID(getCloudID(), CellLayer::kCloud);
}

Color3B Chocolate::getFontColor() const {
  const ChocolateInfo* info = pieceList_ != nullptr ? pieceList_->entryForType(typeIndex_) : nullptr;
  if (!info) return Color3B::white();
  return Color3B(info->red, info->green, info->blue);
}
