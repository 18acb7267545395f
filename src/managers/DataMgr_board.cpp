// Board concern: record pools, level grids, board access and coordinates.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "managers/DataMgr.h"
#include "utils/GameType.h"

namespace {
// Keeps the records of a level in pools and the board cells that point at them: a record is drawn
// from a pool, put into a cell, moved between cells and given back. A cell holds the pointer while
// the record holds its own row and column, so a record leaves a cell only when both agree. Piece
// cells are written through setPieceAt, which also refreshes the colour bitboard, whereas tile
// cells are written directly. The lookups treat a position off the board like an empty one, and
// the searches and coordinate helpers build on the same row and column layout.
constexpr int kInitialSwaps = 36;
constexpr int kInitialChains = 36;
constexpr int kInitialTiles = 81;
constexpr int kInitialChocolates = 162;

// Empties the board cell of record when the record is what stands there.
template <typename T>
void leaveCell(std::array<T*, Board::kCells>& board, const T* record) {
  const int r = record->getRow(), c = record->getColumn();
  // The identity check matters because a record can still name a cell that another record has
  // taken over; clearing by coordinates alone would then remove the newcomer.
  if (Board::onBoard(r, c) && board[Board::index(r, c)] == record) board[Board::index(r, c)] = nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Pools

void DataMgr::init() {
  // A second call returns here, so it neither grows the pools again nor wipes the data of a
  // running level.
  if (board_.initialised) return;
  board_.initialised = true;
  board_.swapPool.grow(kInitialSwaps);
  board_.chainPool.grow(kInitialChains);
  board_.tilePool.grow(kInitialTiles);
  board_.chocolatePool.grow(kInitialChocolates);
  for (Chocolate& piece : board_.chocolatePool) {
    piece.setPieceList(&board_.pieceList);
    piece.setWatcher(this);
  }
  resetAllData();
}

Swap* DataMgr::getEmptySwap() { return board_.swapPool.take(); }

void DataMgr::recycleSwap(Swap* swap) {
  if (swap) swap->recycleSwap();
}

Chain* DataMgr::getEmptyChain() {
  return board_.chainPool.take();
}

void DataMgr::recycleChain(Chain* chain) {
  if (chain) chain->resetChainNew();
}

void DataMgr::recycleChainNew(Chain* chain) {
  if (chain) chain->resetChainNew();
}

CTile* DataMgr::getEmptyTile() { return board_.tilePool.take(); }

void DataMgr::recycleTile(CTile* tile) {
  if (!tile) return;
  // Done before the reset, while row and column still tell which cell to empty; otherwise the
  // board could go on pointing at a record that is no longer in use.
  leaveCell(board_.tiles, tile);
  tile->resetTile();
  tile->setInUse(false);
  tile->markBlank();
}

Chocolate* DataMgr::getEmptyChocolate() {
  // A fruit level keeps a fruit record that has left the board until the screen has finished with it.
  const bool fruitLevel = board_.gameType == GameType::kFruit;
  // The predicate names the records to pass over; outside fruit levels it is false for each
  // record.
  Chocolate* piece = board_.chocolatePool.take([fruitLevel](const Chocolate& p) { return fruitLevel && p.isFruit(); });
  piece->setPieceList(&board_.pieceList);
  piece->setWatcher(this);
  // The counter is shared with createChocolateAtRowColumn, so a later piece carries a higher stamp
  // whether its record was drawn here or reused in its cell.
  piece->setUseStamp(++board_.piecesPlaced);
  return piece;
}

void DataMgr::recycleChocolateNew(Chocolate* piece) {
  if (!piece) return;
  // Goes through leavePieceCell rather than leaveCell so that the bitboard cell is cleared
  // together with the pointer, and runs before the reset because it reads the piece's row and
  // column.
  leavePieceCell(piece);
  piece->resetChocolate();
  piece->setInUse(false);
  piece->markBlank();
}

void DataMgr::recycleChocolateAll(Chocolate* piece, bool /*flag*/) {
  if (!piece) return;
  // Taken off the pending specials before the record is given back, so that list does not keep a
  // pointer to a blank piece.
  removePendingSpecial(piece);
  piece->setSprite(nullptr);
  recycleChocolateNew(piece);
}

void DataMgr::callbackGameLayerFunction(int id, const GameLayerPayload& payload) {
  if (gameLayer_ != nullptr) gameLayer_->callbackForID(id, payload);
}

// ---------------------------------------------------------------------------------------------------------------
// Level grids

int DataMgr::getLevelGridValue(LevelGrid grid, int gridRow, int column) const {
  // The bound is kGridRows, not the kRows of the board. Outside it the answer is 0, which a caller
  // cannot tell from a stored 0.
  if (grid < 0 || grid >= kGridCount || gridRow < 0 || gridRow >= Board::kGridRows || column < 0 ||
      column >= Board::kColumns)
    return 0;
  return board_.levelGrids[grid][static_cast<std::size_t>(gridRow)][static_cast<std::size_t>(column)];
}

void DataMgr::setLevelGridValue(LevelGrid grid, int gridRow, int column, int value) {
  if (grid < 0 || grid >= kGridCount || gridRow < 0 || gridRow >= Board::kGridRows || column < 0 ||
      column >= Board::kColumns)
    return;
  board_.levelGrids[grid][static_cast<std::size_t>(gridRow)][static_cast<std::size_t>(column)] = value;
}

// ---------------------------------------------------------------------------------------------------------------
// Board access

CTile* DataMgr::tileAtRowColumn(int r, int c) const {
  return Board::onBoard(r, c) ? board_.tiles[Board::index(r, c)] : nullptr;
}

Chocolate* DataMgr::chocolateAtRowColumn(int r, int c) const {
  return Board::onBoard(r, c) ? board_.pieces[Board::index(r, c)] : nullptr;
}

int DataMgr::entranceAtRowColumn(int r, int c) const {
  return Board::onBoard(r, c) ? board_.entrances[Board::index(r, c)] : 0;
}

bool DataMgr::isExitAtRowColumn(int r, int c) const {
  return Board::onBoard(r, c) && board_.exits[Board::index(r, c)] != 0;
}

bool DataMgr::isSpawnAtRowColumn(int r, int c) const {
  return Board::onBoard(r, c) && board_.spawns[Board::index(r, c)] != 0;
}

bool DataMgr::isBlockedAtRowColumn(int r, int c) const {
  return Board::onBoard(r, c) && board_.blocked[Board::index(r, c)] != 0;
}

Chocolate* DataMgr::cloudAtRowColumn(int r, int c) const {
  Chocolate* piece = chocolateAtRowColumn(r, c);
  return piece && piece->hasCloud() ? piece : nullptr;
}

Chocolate* DataMgr::filterChocolateWithRC(int r, int c) const {
  Chocolate* piece = chocolateAtRowColumn(r, c);
  return piece && piece->canFallDown(true) ? piece : nullptr;
}

Chocolate* DataMgr::shuffleChocolateAtRowColumn(int r, int c) const {
  const CTile* tile = tileAtRowColumn(r, c);
  // A cell without a tile yields nothing even when a piece stands there; a guide, a box or a block
  // on the tile excludes the piece as well.
  if (!tile || tile->getGuideID() != 0 || tile->getBoxID() != 0 || tile->isBlocked()) return nullptr;
  return chocolateAtRowColumn(r, c);
}

Chocolate* DataMgr::baseChocolateAtRowColumn(int r, int c) const {
  Chocolate* piece = shuffleChocolateAtRowColumn(r, c);
  return piece && !piece->isAnimal() ? piece : nullptr;
}

// Moves one piece, so an exchange takes two calls. With A at (0,0) and B at (0,1), moving A to
// (0,1) empties (0,0) and overwrites B's cell while B still names (0,1). Moving B to (0,0) then
// leaves (0,1) alone, because A stands there now. A cloud in the target cell refuses the move
// before anything has changed.
bool DataMgr::swapChocolate(int r, int c, Chocolate* piece, bool resetPath) {
  if (!piece || !Board::onBoard(r, c)) return false;
  if (cloudAtRowColumn(r, c)) return false;
  // Must come before setRowColumn, since the old cell is found from the piece's present row and
  // column.
  leavePieceCell(piece);
  setPieceAt(Board::index(r, c), piece);
  piece->setRowColumn(r, c);
  if (resetPath) piece->resetPathAtCell();
  return true;
}

bool DataMgr::swapTile(int r, int c, CTile* tile) {
  if (!tile || !Board::onBoard(r, c)) return false;
  leaveCell(board_.tiles, tile);
  board_.tiles[Board::index(r, c)] = tile;
  tile->setRow(r);
  tile->setColumn(c);
  return true;
}

// Lifts the piece out of its cell and only records nr, nc on it. It stands in no cell until
// something such as swapChocolate places it, and until then pieceChanged ignores it.
void DataMgr::setChocolateEmpty(int r, int c, int nr, int nc) {
  Chocolate* piece = chocolateAtRowColumn(r, c);
  if (!piece) return;
  setPieceAt(Board::index(r, c), nullptr);
  piece->setRowColumn(nr, nc);
}

void DataMgr::setTileEmpty(int r, int c, int nr, int nc) {
  CTile* tile = tileAtRowColumn(r, c);
  if (!tile) return;
  board_.tiles[Board::index(r, c)] = nullptr;
  tile->setRow(nr);
  tile->setColumn(nc);
}

Chocolate* DataMgr::createChocolateAtRowColumn(int r, int c, int id, int lock, int chain, int cloud) {
  if (!Board::onBoard(r, c)) return nullptr;
  Chocolate* piece = board_.pieces[Board::index(r, c)];
  if (piece) {
    piece->resetChocolate();  // a new piece in the old record
    // A reused record does not pass through getEmptyChocolate, so it has to take its stamp here.
    piece->setUseStamp(++board_.piecesPlaced);
  } else {
    piece = getEmptyChocolate();
  }
  piece->setLockID(lock);
  piece->setChainID(chain);
  piece->setCloudID(cloud);
  piece->setRowColumn(r, c);
  piece->setChocolateID(id);
  piece->resetPathAtCell();
  piece->setPlaced(1);
  // Placed last, so that the bitboard takes its traits from a piece whose lock, chain, cloud and
  // ID are already set.
  setPieceAt(Board::index(r, c), piece);
  return piece;
}

namespace {
// Searches in index order, row 0 from column 0 onwards and then row 1, so among several matches
// the one in the lowest row number wins; nullptr means there is none.
template <typename Pred>
Chocolate* firstPiece(const std::array<Chocolate*, Board::kCells>& pieces, Pred pred) {
  for (Chocolate* piece : pieces)
    if (piece && pred(*piece)) return piece;
  return nullptr;
}

template <typename Pred>
int countPieces(const std::array<Chocolate*, Board::kCells>& pieces, Pred pred) {
  return static_cast<int>(std::count_if(pieces.begin(), pieces.end(), [&](const Chocolate* p) { return p && pred(*p); }));
}
}  // namespace

Chocolate* DataMgr::hasFruit() const { return firstPiece(board_.pieces, [](const Chocolate& p) { return p.isFruit(); }); }
Chocolate* DataMgr::hasAnimal() const { return firstPiece(board_.pieces, [](const Chocolate& p) { return p.isAnimal(); }); }
Chocolate* DataMgr::hasUpAnimal() const {
  return firstPiece(board_.pieces, [](const Chocolate& p) { return p.isUpAnimal(); });
}
Chocolate* DataMgr::hasEatAnimal() const {
  return firstPiece(board_.pieces, [](const Chocolate& p) { return p.isEatAnimal(); });
}
int DataMgr::getBombCount() const { return countPieces(board_.pieces, [](const Chocolate& p) { return p.isBomb(); }); }
int DataMgr::getStoneCount() const { return countPieces(board_.pieces, [](const Chocolate& p) { return p.isStone(); }); }
int DataMgr::getEatAnimalCount() const {
  return countPieces(board_.pieces, [](const Chocolate& p) { return p.isEatAnimal(); });
}
int DataMgr::getCandy1Count() const {
  return countPieces(board_.pieces, [](const Chocolate& p) { return p.isCandyCane1(); });
}
int DataMgr::getCandy2Count() const {
  return countPieces(board_.pieces, [](const Chocolate& p) { return p.isCandyCane2(); });
}
int DataMgr::getCloudCount() const {
  return countPieces(board_.pieces, [](const Chocolate& p) { return p.hasCloud(); });
}

void DataMgr::filterChocolate(std::vector<Chocolate*>& list) const {
  list.clear();
  for (Chocolate* piece : board_.pieces)
    if (piece && piece->canFallDown(true) && piece->isBaseChocolate(0)) list.push_back(piece);
}

void DataMgr::getSpecialChocolate(std::vector<Chocolate*>& list) const {
  list.clear();
  for (Chocolate* piece : board_.pieces)
    if (piece && piece->isUpgradeChocolate()) list.push_back(piece);
}

// Tops list up to n pieces without clearing it, so entries already there count: with n = 5 and two
// entries, at most three are added. Returns the first piece added by this call, or nullptr when
// none was, and stops short of n when the candidates run out.
Chocolate* DataMgr::getRandomChocolates(std::vector<Chocolate*>& list, int n) {
  std::vector<Chocolate*> candidates;
  for (Chocolate* piece : board_.pieces)
    if (piece && piece->canFallDown(true) && piece->isBaseChocolate(0) && piece->isStop()) candidates.push_back(piece);
  Chocolate* first = nullptr;
  while (static_cast<int>(list.size()) < n && !candidates.empty()) {
    const int k = random_.below(static_cast<int>(candidates.size()));
    Chocolate* drawn = candidates[static_cast<std::size_t>(k)];
    // Removed before the duplicate test, so each pass shrinks the candidates and the loop ends
    // even if list already holds them all.
    candidates.erase(candidates.begin() + k);
    if (std::find(list.begin(), list.end(), drawn) != list.end()) continue;
    list.push_back(drawn);
    if (!first) first = drawn;
  }
  return first;
}

// Despite their names, sameRow and sameColumn forbid sharing: with sameRow set, a piece in row 3
// is refused once list holds another from row 3. A refusal leaves list unchanged.
bool DataMgr::addChocolateForVector(std::vector<Chocolate*>& list, Chocolate* piece, bool sameRow, bool sameColumn) {
  if (!piece || std::find(list.begin(), list.end(), piece) != list.end()) return false;
  for (const Chocolate* other : list) {
    if (sameRow && other->getRow() == piece->getRow()) return false;
    if (sameColumn && other->getColumn() == piece->getColumn()) return false;
  }
  list.push_back(piece);
  return true;
}

void DataMgr::addBombNum(int n) {
  for (Chocolate* piece : board_.pieces)
    if (piece && piece->isBomb()) piece->addBombNum(n);
}

// ---------------------------------------------------------------------------------------------------------------
// Coordinates

Vec2 DataMgr::pointForColumn(int c, int r) {
  // Row 0 lies at the top, where y is largest, so the result is on the upper edge of the cell. It
  // is no inverse of rowColumnForPoint: for row 0, y equals kHeight, which that method rejects.
  return Vec2(static_cast<float>(c) * Board::kCellWidth, Board::kHeight - static_cast<float>(r) * Board::kCellHeight);
}

bool DataMgr::rowColumnForPoint(Vec2& p) {
  // Written as a negated range test so that a NaN coordinate is refused too; p then keeps its
  // value.
  if (!(p.x >= 0.0f && p.x < Board::kWidth && p.y >= 0.0f && p.y < Board::kHeight)) return false;
  // min/max guard against float rounding at the far edges.
  const int column = std::min(static_cast<int>(p.x / Board::kCellWidth), Board::kColumns - 1);
  // Turns upward y into downward rows: with 9 rows, a y of 2.5 cell heights gives 9 - 1 - 2 = row
  // 6.
  const int row = std::max(Board::kRows - 1 - static_cast<int>(p.y / Board::kCellHeight), 0);
  // The argument is also the result: x now holds the column and y the row, the reverse of the
  // usual row, column order.
  p = Vec2(static_cast<float>(column), static_cast<float>(row));
  return true;
}

// Keeps the point half a cell away from each edge, so a cell-sized piece centred on it stays
// within the board; an x of 0 becomes half a cell width.
Vec2 DataMgr::convertPoint(Vec2 p) {
  const float minX = 0.5f * Board::kCellWidth, maxX = Board::kWidth - minX;
  const float minY = 0.5f * Board::kCellHeight, maxY = Board::kHeight - minY;
  return Vec2(std::clamp(p.x, minX, maxX), std::clamp(p.y, minY, maxY));
}

float DataMgr::getAngle(const Vec2& from, const Vec2& to) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  if (dx == 0 && dy == 0) return 0;
  // Degrees with the sign turned, so clockwise is positive where y points up: a target straight
  // above gives -90.
  return -std::atan2(dy, dx) * 180.0f / 3.14159265f;
}

// Puts a comma between groups of three digits, working from the right: 1234567 first yields
// ",567", then ",234,567", and the remaining 1 goes in front. Negative numbers come back
// ungrouped, so -1234 stays "-1234".
std::string DataMgr::formatNum(int n) {
  if (n < 0) return std::to_string(n);
  std::string out;
  char buf[16];
  while (n > 999) {
    // The padding keeps zeros inside a group: 1005 becomes "1,005", not "1,5".
    std::snprintf(buf, sizeof buf, ",%03d", n % 1000);
    out = buf + out;
    n /= 1000;
  }
  std::snprintf(buf, sizeof buf, "%d", n);
  return buf + out;
}
