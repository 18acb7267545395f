// Gravity and refill: straight falls, portals, diagonal slides, new pieces at the entrances and their
// identities, fruit leaving at exits, and the fall-down counters that hold a column under a pending blast.

#include <algorithm>
#include <array>
#include <bit>

#include "engine/Log.h"
#include "managers/DataMgr.h"
#include "utils/Random.h"
#include "utils/GameType.h"

namespace {

constexpr float kQuarterCell = 19.06579f;
// A level whose portals feed each other in a circle would keep its pieces travelling for ever; no real board
// needs more sweeps or passes than this.
constexpr int kMaxSweeps = 400;
constexpr int kMaxVerticalPasses = 400;

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Fall-down counters and arrivals

void DataMgr::pushFallDownColumnCount(int r, int c) {
  if (Board::onBoard(r, c)) ++board_.fallDownCount[static_cast<std::size_t>(Board::index(r, c))];
}

void DataMgr::popFallDownColumnCount(int r, int c) {
  if (!Board::onBoard(r, c)) return;
  int& n = board_.fallDownCount[static_cast<std::size_t>(Board::index(r, c))];
  if (n > 0) --n;
}

int DataMgr::getFallDownCount(int r, int c) const {
  return Board::onBoard(r, c) ? board_.fallDownCount[static_cast<std::size_t>(Board::index(r, c))] : 0;
}

int DataMgr::getFallDownColumnCountFromRow(int r, int c) const {
  int sum = 0;
  // Each cell is visited at most once, so portals that feed each other in a circle end the walk too.
  for (int visited = 0; Board::onBoard(r, c) && visited < Board::kCells; ++visited) {
    const CTile* tile = tileAtRowColumnNew(r, c);
    if (tile == nullptr) break;
    sum += board_.fallDownCount[static_cast<std::size_t>(Board::index(r, c))];
    if (tile->isPortalTarget()) {
      const int sr = tile->getPortalSourceRow();
      c = tile->getPortalSourceColumn();
      r = sr;
    } else {
      --r;
    }
  }
  return sum;
}

int DataMgr::getPendingArrivals(int c) const {
  return c >= 0 && c < Board::kColumns ? board_.pendingArrivals[static_cast<std::size_t>(c)] : 0;
}

void DataMgr::addPendingArrivals(int c, int n) {
  if (c >= 0 && c < Board::kColumns) board_.pendingArrivals[static_cast<std::size_t>(c)] += n;
}

void DataMgr::takePendingArrival(int c) {
  if (c < 0 || c >= Board::kColumns) return;
  int& n = board_.pendingArrivals[static_cast<std::size_t>(c)];
  if (n > 0) --n;
}

void DataMgr::clearPendingArrivals() { board_.pendingArrivals.fill(0); }

void DataMgr::setRatioForChocolateID(int id) {
  ++board_.destroyedCounts[id][board_.gameMoves - board_.gameValue];
}

// ---------------------------------------------------------------------------------------------------------------
// One step of a piece

void DataMgr::buildHeldCells() {
  // Usually no blast is pending: every sum is 0 and nothing is held.
  if (std::all_of(board_.fallDownCount.begin(), board_.fallDownCount.end(), [](int n) { return n == 0; })) {
    refill_.held.fill(false);
    refill_.lineSum.fill(0);
    refill_.heldValid = true;
    return;
  }
  // A cell fed from above adds its counter to the sum of the cell above (rows in order); a portal target
  // walks its feeding line, which may lead anywhere.
  for (int r = 0; r < Board::kRows; ++r) {
    for (int c = 0; c < Board::kColumns; ++c) {
      const std::size_t i = static_cast<std::size_t>(Board::index(r, c));
      const CTile* tile = board_.tiles[i];
      if (tile == nullptr) {
        refill_.held[i] = false;
        refill_.lineSum[i] = 0;
      } else if (tile->isPortalTarget()) {
        refill_.lineSum[i] = getFallDownColumnCountFromRow(r, c);
      } else {
        refill_.lineSum[i] = board_.fallDownCount[i] + (r > 0 ? refill_.lineSum[i - Board::kColumns] : 0);
      }
      refill_.held[i] = refill_.lineSum[i] != 0;
    }
  }
  refill_.heldValid = true;
}

bool DataMgr::swapChocolateNew(int r, int c, Chocolate* piece) {
  if (piece == nullptr || !Board::onBoard(r, c)) return false;
  const CTile* tile = tileAtRowColumnNew(r, c);
  if (tile == nullptr || tile->isBlocked() || chocolateAtRowColumnNew(r, c) != nullptr) return false;
  if (isColumnHeld(r, c)) return false;
  return swapChocolate(r, c, piece, false);
}

int DataMgr::fallDownByDirectionNew(Chocolate* piece, int dir) {
  if (piece == nullptr || !piece->canFallDownNew()) return 0;
  const int row = piece->getRow(), column = piece->getColumn();
  const CTile* tile = tileAtRowColumn(row, column);
  if (tile != nullptr && tile->hasPortal())
    return swapChocolateNew(tile->getPortalTargetRow(), tile->getPortalTargetColumn(), piece) ? 3 : 0;
  const int r = row + 1;
  const int c = column + dir;
  if (r > 8 || c < 0 || c > 8) return 0;
  return swapChocolateNew(r, c, piece) ? 1 : 0;
}

void DataMgr::updateChocolate(Chocolate* piece, float dt) {
  if (piece != nullptr && piece->update(dt)) takePendingArrival(piece->getColumn());
}

bool DataMgr::stepPiece(Chocolate* piece, int dir) {
  const int r0 = piece->getRow();
  const int c0 = piece->getColumn();
  const int result = fallDownByDirectionNew(piece, dir);
  if (result == 0) return false;
  if (result == 3) {
    const int r1 = piece->getRow();
    const int c1 = piece->getColumn();
    piece->addPathPoint(Vec2((static_cast<float>(c0) + 0.5f) * Board::kCellWidth,
                             static_cast<float>(Board::kRows - 1 - r0) * Board::kCellHeight));
    piece->addPathPoint(Vec2(Chocolate::kJumpOffset + (static_cast<float>(c1) + 0.5f) * Board::kCellWidth,
                             (static_cast<float>(Board::kRows - r1) + 0.5f) * Board::kCellHeight));
  }
  markStepped(piece);
  return true;
}

void DataMgr::markStepped(Chocolate* piece) {
  piece->savePathPoint();
  piece->setMoved(true);
  piece->setStop(false);  // travelling until Chocolate::update lands it
  if (piece->getSprite() != nullptr) piece->setFallTime(1);
}

bool DataMgr::createEntrancePiece(int r, int c) {
  Chocolate* piece = getEmptyChocolate();
  setPieceAt(Board::index(r, c), piece);
  piece->setNewChocolate(true);
  piece->setFalling(true);
  const int id = chooseNewChocolateID(c);
  piece->setRowColumn(r, c);
  piece->setChocolateID(id, true);
  if (PieceID::has(id, PieceID::kCountdownBomb)) piece->setBombCount(board_.bombNum);
  piece->setPlaced(1);
  refill_.received[static_cast<std::size_t>(c)] = true;
  const int k = ++refill_.spawned[static_cast<std::size_t>(c)];
  piece->setFallTime(k);
  piece->clearPath();
  piece->setRowColumnFrom(r - k - getPendingArrivals(c), c);
  piece->addPathPoint(pointForRowColumn(r - 1, c));
  piece->savePathPoint();
  piece->setMoved(true);
  piece->setStop(false);
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Settling

bool DataMgr::diagonalTargetOpen(int r, int c) const {
  if (r + 1 >= Board::kRows) return false;
  for (int dc = -1; dc <= 1; dc += 2) {
    const int cc = c + dc;
    if (cc < 0 || cc >= Board::kColumns) continue;
    const std::size_t i = static_cast<std::size_t>(Board::index(r + 1, cc));
    if (board_.tiles[i] != nullptr && board_.pieces[i] == nullptr) return true;
  }
  return false;
}

bool DataMgr::diagonalPass(int maxRow, bool receivedOnly) {
  for (int j = board_.minRow; j <= maxRow; ++j) {
    // Nothing in row j can slide unless row j + 1 has an empty tile or row j a portal; the board is unchanged
    // until the first slide, so the row is skipped whole.
    bool possible = refill_.portalRow[static_cast<std::size_t>(j)];
    if (!possible && j + 1 < Board::kRows) {
      const std::size_t below = static_cast<std::size_t>(Board::index(j + 1, 0));
      for (std::size_t k = 0; k < Board::kColumns && !possible; ++k)
        possible = board_.tiles[below + k] != nullptr && board_.pieces[below + k] == nullptr;
    }
    if (!possible) continue;
    bool slid = false;
    for (int k = board_.minColumn; k <= board_.maxColumn; ++k) {
      if (receivedOnly && !refill_.received[static_cast<std::size_t>(k)]) continue;
      if (isColumnHeld(j, k)) continue;
      Chocolate* piece = chocolateAtRowColumnNew(j, k);
      if (piece == nullptr || !piece->canFallDownNew()) continue;
      const CTile* tile = tileAtRowColumnNew(j, k);
      if (tile == nullptr || (!tile->hasPortal() && !diagonalTargetOpen(j, k))) continue;
      if (k > board_.minColumn && !isColumnHeld(j, k - 1) && stepPiece(piece, -1)) {
        refill_.received[static_cast<std::size_t>(k - 1)] = true;
        slid = true;
        continue;
      }
      if (!slid && k < board_.maxColumn && !isColumnHeld(j, k + 1) && stepPiece(piece, 1)) {
        refill_.received[static_cast<std::size_t>(k + 1)] = true;
        slid = true;
      }
    }
    if (slid) return true;
  }
  return false;
}

bool DataMgr::fruitsLeave(std::vector<Chocolate*>& list) {
  bool any = false;
  for (int r = 0; r < Board::kRows; ++r) {
    for (int c = 0; c < Board::kColumns; ++c) {
      Chocolate* piece = chocolateAtRowColumnNew(r, c);
      if (piece == nullptr || !piece->isFruit() || board_.exits[static_cast<std::size_t>(Board::index(r, c))] == 0)
        continue;
      removeFruitFromTile(piece);
      list.push_back(piece);
      piece->addPathPoint(pointForRowColumn(r, c) - Vec2(0.0f, kQuarterCell));
      any = true;
    }
  }
  return any;
}

void DataMgr::exchangeNewFruits(int maxRow) {
  std::vector<Chocolate*> fruits;
  std::vector<Chocolate*> others;
  for (int r = maxRow; r >= board_.minRow; --r) {
    for (int c = board_.maxColumn; c >= board_.minColumn; --c) {
      Chocolate* piece = chocolateAtRowColumn(r, c);
      if (piece == nullptr || !piece->isNewChocolate()) continue;
      (piece->isFruit() ? fruits : others).push_back(piece);
    }
  }
  for (std::size_t k = 0; k < fruits.size() && k < others.size(); ++k) {
    Chocolate* other = others[others.size() - 1 - k];
    const int fruitId = fruits[k]->getChocolateID();
    fruits[k]->setChocolateID(other->getChocolateID(), false);
    other->setChocolateID(fruitId, false);
  }
}

bool DataMgr::hasHoleToFill() const {
  // Nothing can move on a board without a hole (fruit levels may still let a fruit out).
  if (board_.gameType == GameType::kFruit) return true;
  for (int i = 0; i < Board::kCells; ++i) {
    const CTile* tile = board_.tiles[static_cast<std::size_t>(i)];
    if (tile != nullptr && !tile->isBlocked() && board_.pieces[static_cast<std::size_t>(i)] == nullptr) return true;
  }
  return false;
}

void DataMgr::buildRefillTables() {
  refill_.fillable.fill(false);
  refill_.entrance.fill(false);
  refill_.open.fill(false);
  refill_.portal.fill(false);
  refill_.portalColumn.fill(false);
  refill_.portalRow.fill(false);
  for (int i = 0; i < Board::kCells; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    const CTile* tile = board_.tiles[at];
    if (tile == nullptr) continue;
    refill_.fillable[at] = !tile->isBlocked();
    refill_.entrance[at] = refill_.fillable[at] && board_.entrances[at] == 1;
    refill_.open[at] = !refill_.held[at];
    refill_.portal[at] = tile->hasPortal();
    if (refill_.portal[at]) {
      refill_.portalColumn[static_cast<std::size_t>(i % Board::kColumns)] = true;
      refill_.portalRow[static_cast<std::size_t>(i / Board::kColumns)] = true;
    }
  }
}

bool DataMgr::verticalPasses(int maxRow) {
  // Below the lowest hole of a column nothing can fall (portal cells aside), so those cells are skipped.
  // Straight falls and new pieces never open a hole below the lowest one of a column without a portal, so
  // each pass looks for it from where the pass before found it.
  std::array<int, Board::kColumns> lowestHole;
  lowestHole.fill(maxRow);
  bool moved = false;
  for (int pass = 0; pass < kMaxVerticalPasses; ++pass) {
    if (!verticalPass(maxRow, lowestHole)) break;
    moved = true;
  }
  return moved;
}

bool DataMgr::verticalPass(int maxRow, std::array<int, Board::kColumns>& lowestHole) {
  std::array<unsigned, Board::kRows> lowestAt{};  // bit b: column b has its lowest hole (or a portal) in the row
  int startRow = -1;
  for (int b = board_.minColumn; b <= board_.maxColumn; ++b) {
    int& low = lowestHole[static_cast<std::size_t>(b)];
    const int from = low;
    low = refill_.portalColumn[static_cast<std::size_t>(b)] ? maxRow : -1;
    for (int i = from; i >= board_.minRow && low < 0; --i) {
      const std::size_t at = static_cast<std::size_t>(Board::index(i, b));
      if (refill_.fillable[at] && board_.pieces[at] == nullptr) low = i;
    }
    if (low >= 0) lowestAt[static_cast<std::size_t>(low)] |= 1u << b;
    startRow = std::max(startRow, low);
  }
  bool moved = false;
  unsigned columns = 0;  // columns whose lowest hole is at or below row i, visited left to right
  for (int i = startRow; i >= board_.minRow; --i) {
    columns |= lowestAt[static_cast<std::size_t>(i)];
    for (unsigned m = columns; m != 0; m &= m - 1) {
      const int b = std::countr_zero(m);
      const std::size_t at = static_cast<std::size_t>(Board::index(i, b));
      if (!refill_.open[at]) continue;
      if (refill_.entrance[at] && board_.pieces[at] == nullptr) moved = createEntrancePiece(i, b) || moved;
      Chocolate* piece = board_.pieces[at];
      if (piece == nullptr) continue;
      // Most pieces stand on another piece: skip them without a full step.
      if (refill_.portal[at]) {
        if (stepPiece(piece, 0)) moved = true;
        continue;
      }
      if (i == Board::kRows - 1) continue;
      // A straight fall into the empty cell below, decided from the tables: that cell takes a piece when it is
      // fillable and open, and the piece moves when nothing holds it.
      const std::size_t below = at + Board::kColumns;
      if (board_.pieces[below] != nullptr || !refill_.fillable[below] || !refill_.open[below] ||
          !piece->canFallDownNew())
        continue;
      setPieceAt(static_cast<int>(at), nullptr);
      setPieceAt(static_cast<int>(below), piece);
      piece->setRowColumn(i + 1, b);
      markStepped(piece);
      moved = true;
    }
  }
  return moved;
}

void DataMgr::collectMovedPieces(std::vector<Chocolate*>& list, int maxRow, std::size_t first) {
  for (int r = maxRow; r >= board_.minRow; --r) {
    for (int c = board_.minColumn; c <= board_.maxColumn; ++c) {
      Chocolate* piece = board_.pieces[static_cast<std::size_t>(Board::index(r, c))];
      if (piece == nullptr || !piece->isMoved()) continue;
      piece->setMoved(false);
      list.push_back(piece);
    }
  }
  for (std::size_t i = first; i < list.size(); ++i) list[i]->filterUsefulPoint();
}

int DataMgr::fillHolesVectorWithMaxRowNew(std::vector<Chocolate*>& list, int maxRow) {
  maxRow = std::clamp(maxRow, 0, Board::kRows - 1);
  const std::size_t first = list.size();
  refill_.spawned.fill(0);
  if (!hasHoleToFill()) return 0;
  buildHeldCells();
  buildRefillTables();
  bool moved = true;
  int sweeps = 0;
  for (; moved && sweeps < kMaxSweeps; ++sweeps) {
    refill_.received.fill(false);
    moved = verticalPasses(maxRow);
    if (diagonalPass(maxRow, true)) moved = true;
    if (!moved) moved = diagonalPass(maxRow, false);
    if (!moved && board_.gameType == GameType::kFruit) moved = fruitsLeave(list);
  }
  if (sweeps >= kMaxSweeps) SV_LOGW("refill: board still moving after %d sweeps, stopped", kMaxSweeps);
  refill_.heldValid = false;
  if (board_.gameType == GameType::kFruit) exchangeNewFruits(maxRow);
  collectMovedPieces(list, maxRow, first);
  return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Fruit leaving

void DataMgr::removeFruitFromTile(Chocolate* fruit) {
  if (fruit == nullptr) return;
  leavePieceCell(fruit);
  fruit->setInUse(false);
}

void DataMgr::recycleFruitNew(Chocolate* fruit) {
  if (fruit == nullptr) return;
  fruit->setSprite(nullptr);
  fruit->resetChocolate();
  fruit->setInUse(false);
  fruit->markBlank();
}

// ---------------------------------------------------------------------------------------------------------------
// Identity of a new piece

int DataMgr::chooseFruitID() {
  const int used = board_.gameMoves - board_.gameValue;
  ScheduleTable& fruits = leveldata_.fruitSchedule;
  const auto takeSmallest = [](ScheduleTable::InfoMap* entry) {
    if (entry == nullptr) return 0;
    for (auto it = entry->begin(); it != entry->end(); ++it) {
      if (it->second < 1) continue;
      const int id = it->first;
      if (--it->second < 1) entry->erase(it);
      return id;
    }
    return 0;
  };
  if (hasFruit() != nullptr) return takeSmallest(fruits.find(used));
  // No fruit on the board: a fruit due later is brought forward.
  for (int m = used; m < board_.gameMoves; ++m) {
    const int id = takeSmallest(fruits.find(m));
    if (id != 0) return id;
  }
  return 0;
}

int DataMgr::chooseSpawnRuleID() {
  const int used = board_.gameMoves - board_.gameValue;
  for (ChocolateInfo& entry : board_.pieceList.entries) {
    if (entry.spawnMode == 1) {
      if (entry.spawnCounter >= 1.0f) {
        entry.spawnCounter -= 1.0f;
        return entry.id;
      }
    } else if (entry.spawnMode == 2) {
      const int e = used - static_cast<int>(entry.spawnValue);
      if (e < 0) continue;
      const auto found = board_.destroyedCounts.find(entry.id);
      if (found == board_.destroyedCounts.end()) continue;
      for (auto it = found->second.begin(); it != found->second.end() && it->first <= e; ++it) {
        if (it->second < 1) continue;
        if (--it->second < 1) found->second.erase(it);
        return entry.id;
      }
    }
  }
  return 0;
}

int DataMgr::chooseNewChocolateID(int b) {
  const auto randomColour = [this]() {
    const int n = board_.numBaseTypes;
    if (n < 1) return 0;
    // Redraws are bounded: a list whose base entries all have identity 0 gives no colour.
    for (int tries = 0; tries < 4 * n; ++tries) {
      const ChocolateInfo* info = getChocolateInfoForType(random_.below(n) + 1);
      if (info != nullptr && info->id != 0) return info->id;
    }
    return 0;
  };
  const auto creature = [&](int id) {
    if (id == PieceID::kBombEntry) return randomColour() | PieceID::kCountdownBomb;
    if (id == PieceID::kStoneEntry) return randomColour() | PieceID::kStone;
    return id;
  };

  if (!board_.forcedRefill.empty()) {
    const int id = board_.forcedRefill.front();
    board_.forcedRefill.pop_front();
    if (id != 0) return creature(id);
  }
  if (board_.gameType == GameType::kFruit) {
    const int id = chooseFruitID();
    if (id != 0) return id;
  }
  if (b >= 0 && b < Board::kColumns) {
    std::deque<int>& queue = board_.refillQueues[static_cast<std::size_t>(b)];
    if (!queue.empty()) {
      const int id = queue.front();
      queue.pop_front();
      return id != 0 ? creature(id) : randomColour();
    }
  }
  if (!board_.endBonusRunning) {
    const int id = chooseSpawnRuleID();
    if (id != 0) return creature(id);
  }
  return randomColour();
}
