// The blast queue: record pools, the shapes of special blasts, turning chains into positions, applying a
// position to its cell, and the queue step the screen runs every 1/15 s.

#include <algorithm>

#include "managers/DataMgr.h"
#include "utils/Random.h"
#include "utils/HitCodes.h"
#include "utils/StoneCategory.h"

namespace {

// An item is applied while it is last in the queue and leaves from the front four steps later.
// From [a, b, c, d, e], the step that applies e leaves [b, c, d, e, next], and e is popped after
// b, c and d.
constexpr int kQueueLength = 5;
constexpr int kInitialPositions = 324;
constexpr int kInitialSpareItems = 1;
constexpr int kMaxPendingBatch = 8;

// Ray list of an item and the direction code of getBlastPositionWithDirector.
constexpr BlastItem::RayList kRayLists[BlastItem::kRayCount] = {BlastItem::kUp, BlastItem::kDown, BlastItem::kLeft,
                                                                BlastItem::kRight};
// Codes run in the order of kRayLists, so index i picks both the list and its direction. Rows grow
// downward: code 2 lowers the row (up), -2 raises it (down), and -1 and 1 change the column.
constexpr int kRayDirection[BlastItem::kRayCount] = {2, -2, -1, 1};

// Ray directions of addRaysToBlast.
constexpr int kRayUp = 1;
// Each mask bit is 1 << i for index i of kRayLists; addRaysToBlast relies on that match, so
// reordering one means reordering the other.
constexpr int kRayDown = 2;
constexpr int kRayLeft = 4;
constexpr int kRayRight = 8;
constexpr int kRaysVertical = kRayUp | kRayDown;
constexpr int kRaysHorizontal = kRayLeft | kRayRight;

// Side masks: neighbours of a cell.
constexpr int kSideBelow = 1;
constexpr int kSideLeft = 2;
constexpr int kSideRight = 4;
constexpr int kSideAbove = 8;
constexpr int kSideAll = kSideBelow | kSideLeft | kSideRight | kSideAbove;

// Piece codes after which the ice under the piece is hit too, and codes that take the piece off the board.
bool takesPiece(int code) { return code >= HitCode::kPlain && code <= HitCode::kBombSpecial; }
// A piece that becomes special or a stone that breaks stays on the board yet still lets the hit
// through to the ice. A box, cane or eating animal that goes is missing here, so its last hit
// leaves the ice alone.
bool hitsPiece(int code) {
  return takesPiece(code) || code == HitCode::kBecameSpecial || code == HitCode::kStoneBroke ||
         code == HitCode::kBombGone || code == HitCode::kUpAnimalGone || code == HitCode::kStoneBrokeUnderCloud;
}
// A broken stone is left out because openStone has already given the same piece its new content;
// recycling it would lose that.
bool removesPiece(int code) {
  return takesPiece(code) || code == HitCode::kBoxGone || code == HitCode::kCaneGone || code == HitCode::kBombGone ||
         code == HitCode::kUpAnimalGone || code == HitCode::kEatAnimalGone;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Pools and the queue

void DataMgr::resetBlastQueue() {
  for (BlastItem& item : blast_.itemPool) {
    // Positions go back before the item is reset, since the item's lists are the way to find them
    // and each one still holds a column count that must be released.
    for (BlastPosition* p : item.getCenterList()) recycleBlastPosition(p);
    for (int i = 0; i < BlastItem::kRayCount; ++i)
      for (BlastPosition* p : item.getRayList(kRayLists[i])) recycleBlastPosition(p);
    item.resetBlastItem();
  }
  if (blast_.positionPool.empty()) blast_.positionPool.grow(kInitialPositions);
  blast_.itemPool.grow(static_cast<std::size_t>(kQueueLength + kInitialSpareItems));
  blast_.queue.clear();
  // The first five records of the pool form the queue and the others are marked free, so the queue
  // is back at its full length whatever it held before.
  for (BlastItem& item : blast_.itemPool) {
    const bool queued = blast_.queue.size() < static_cast<std::size_t>(kQueueLength);
    item.setInUse(queued);
    if (queued) blast_.queue.push_back(&item);
  }
  blast_.pendingSpecials.clear();
  blast_.pendingSpecialCount = 0;
  blast_.timed.clear();
  blast_.sideHitCells.fill(false);
}

BlastPosition* DataMgr::getEmptyBlastPosition() {
  if (blast_.positionPool.empty()) resetBlastQueue();
  BlastPosition* p = blast_.positionPool.take();
  p->resetBlastPosition();
  p->setInUse(true);
  return p;
}

// Releasing a position undoes the column count taken when it was placed. The in-use test makes a
// second recycle of the same record do nothing, so the count is released once. Row and column are
// read before the reset.
void DataMgr::recycleBlastPosition(BlastPosition* position) {
  if (position == nullptr || !position->isInUse()) return;
  if (Board::onBoard(position->getRow(), position->getColumn()))
    popFallDownColumnCount(position->getRow(), position->getColumn());
  position->resetBlastPosition();
}

BlastItem* DataMgr::getEmptyBlastItem() {
  if (blast_.itemPool.empty()) resetBlastQueue();
  BlastItem* item = blast_.itemPool.take();
  item->resetBlastItem();
  return item;
}

// The item must already be out of the queue, as this frees its positions and marks the record for
// reuse.
void DataMgr::recycleBlastItem(BlastItem* item) {
  if (item == nullptr) return;
  for (BlastPosition* p : item->getCenterList()) recycleBlastPosition(p);
  for (int i = 0; i < BlastItem::kRayCount; ++i)
    for (BlastPosition* p : item->getRayList(kRayLists[i])) recycleBlastPosition(p);
  item->resetBlastItem();
  item->setInUse(false);
  item->markBlank();
}

// The last item is the one the next step applies, so new chains and timed blasts are added here.
// An empty queue is rebuilt first, which also clears the pending and timed lists.
BlastItem* DataMgr::getEndBlastItem() {
  if (blast_.queue.empty()) resetBlastQueue();
  return blast_.queue.back();
}

BlastItem* DataMgr::getBeginBlastItem() {
  if (blast_.queue.empty()) resetBlastQueue();
  return blast_.queue.front();
}

BlastItem* DataMgr::popBlastItem() {
  if (blast_.queue.empty()) return nullptr;
  BlastItem* item = blast_.queue.front();
  blast_.queue.pop_front();
  return item;
}

void DataMgr::pushBlastItem(BlastItem* item) {
  if (item != nullptr) blast_.queue.push_back(item);
}

// The queue normally holds items even when nothing is blasting, so the test looks at their
// content, not at the queue's size. Timed blasts still waiting are not counted.
bool DataMgr::isBlastListEmpty() const {
  return std::all_of(blast_.queue.begin(), blast_.queue.end(), [](const BlastItem* i) { return i->isEmpty(); });
}

// ---------------------------------------------------------------------------------------------------------------
// Positions and shapes

BlastPosition* DataMgr::addBlastPositionForVectorNew(BlastItem* item, int r, int c, bool check, bool side) {
  // A null result means the cell is off the board or, with check set, already listed. Callers
  // treat it as nothing to add.
  if (item == nullptr || !Board::onBoard(r, c)) return nullptr;
  if (check) {
    // The side flag is part of the match, so one cell may hold both a direct and a side position,
    // but not two of the same kind.
    for (const BlastPosition* p : item->getCenterList())
      if (p->isExist(r, c, side)) return nullptr;
  }
  BlastPosition* p = getEmptyBlastPosition();
  p->setRowColumn(r, c);
  p->setSide(side);
  p->setSpecialScoreValue(Chocolate::kSpecialScore);
  item->pushPosition(item->getCenterList(), p);
  // Paired with the release in recycleBlastPosition; a position placed without this call would
  // make that release unbalanced.
  pushFallDownColumnCount(r, c);
  return p;
}

// Fills a diamond: the row at distance n from the centre reaches radius - n cells to each side.
// Radius 2 gives rows of 1, 3, 5, 3 and 1 cells, 13 in all, less those off the board.
void DataMgr::blastWithRadiusNew(BlastItem* item, int r, int c, int radius, bool check) {
  if (radius < 1) return;
  for (int i = r - radius; i <= r + radius; ++i) {
    const int d = radius - std::abs(i - r);
    // Radius 4 is trimmed to a rounder shape: the tips are dropped and the half width is capped at
    // 3. Its seven rows hold 3, 5, 7, 7, 7, 5 and 3 cells, 37 instead of the 41 of a full diamond.
    const int e = (radius == 4 && d > 2) ? 3 : d;
    if (radius == 4 && d <= 0) continue;
    for (int j = c - e; j <= c + e; ++j) {
      if (Board::onBoard(i, j)) addBlastPositionForVectorNew(item, i, j, check, false);
    }
  }
}

// Makes the position `step` cells further along a ray. Null ends the ray, because the following
// step only extends positions it finds. The board edge and an iron piece end it; an empty cell
// does not. The new position belongs to the caller, who must push it into an item so that it gets
// recycled.
BlastPosition* DataMgr::getBlastPositionWithDirector(const BlastPosition* position, int direction, int step) {
  if (position == nullptr) return nullptr;
  int r = position->getRow();
  int c = position->getColumn();
  switch (direction) {
    case 1: c += step; break;
    case -1: c -= step; break;
    case 2: r -= step; break;
    case -2: r += step; break;
    default: return nullptr;
  }
  if (!Board::onBoard(r, c)) return nullptr;
  const Chocolate* piece = chocolateAtRowColumn(r, c);
  if (piece != nullptr && piece->isIron()) return nullptr;
  BlastPosition* p = getEmptyBlastPosition();
  p->setRowColumn(r, c);
  p->setSpecialScoreValue(Chocolate::kSpecialScore);
  pushFallDownColumnCount(r, c);
  return p;
}

BlastPosition* DataMgr::getSideBlastPositionWithDirector(const std::vector<Chocolate*>& pieces, BlastItem* item,
                                                         int r, int c, int direction) {
  // Here 1 is below, 2 left, 3 right and 4 above, a different numbering from the ray codes and
  // from the getSideChocolate methods.
  switch (direction) {
    case 1: ++r; break;
    case 2: --c; break;
    case 3: ++c; break;
    case 4: --r; break;
    default: return nullptr;
  }
  if (item == nullptr || !Board::onBoard(r, c)) return nullptr;
  // Cells of the group itself get a direct hit, so they must not receive a side hit as well.
  for (const Chocolate* p : pieces)
    if (p != nullptr && p->getRow() == r && p->getColumn() == c) return nullptr;
  BlastPosition* p = addBlastPositionForVectorNew(item, r, c, true, true);
  if (p != nullptr) p->setSpecialScoreValue(0);
  return p;
}

// Appends matching pieces to the list, either of type t or, for 0, of random colours. Clouded
// pieces and same-colour specials are passed over. Whole colours are added at a time, so the list
// can end well above three.
void DataMgr::blastWithTypeNew(std::vector<Chocolate*>& list, int t) {
  const auto collect = [&](int type, bool bottomUp) {
    for (int k = 0; k < Board::kRows; ++k) {
      const int r = bottomUp ? Board::kRows - 1 - k : k;
      for (int c = 0; c < Board::kColumns; ++c) {
        Chocolate* p = chocolateAtRowColumnNew(r, c);
        if (p == nullptr || p->getTypeIndex() != type || p->hasCloud() || p->isSpecialSameChocolate()) continue;
        if (std::find(list.begin(), list.end(), p) != list.end()) continue;
        // The score is set while collecting, as for a single piece with no combo.
        p->calcScoreWithCountAndCombo(0, 1, Chocolate::kSpecialScore);
        list.push_back(p);
      }
    }
  };
  if (t != 0) {
    collect(t, false);
    return;
  }
  // Random colours until three pieces are found, bounded by the number of piece types. The colour step skips
  // a type, so with an even number of types it would come back to colours already tried: a colour already
  // tried moves on to the next untried one instead.
  const int types = getNumChocolateTypes();
  if (types < 1) return;
  std::vector<bool>& tried = blast_.triedColours;
  // Colours count from 1, so slot 0 stays unused and the vector needs one extra entry.
  tried.assign(static_cast<std::size_t>(types) + 1, false);
  int colour = getRandomChocolateType(false);
  // With four types and a start at 1 the order is 1, 3, 2, 4: after 3 the step returns to 1, which
  // is tried, so 2 is taken. At most types - 1 colours are tried when a pass begins, so the inner
  // loop finds a free one.
  for (int tries = 0; tries < types && list.size() < 3; ++tries) {
    while (tried[static_cast<std::size_t>(colour)]) colour = colour % types + 1;
    tried[static_cast<std::size_t>(colour)] = true;
    collect(colour, true);
    colour = (colour + 1) % types + 1;
  }
}

// Sides are 1 left, 2 right, 3 above and 4 below. The neighbour comes back whatever covers it,
// unlike in getSideChocolate.
Chocolate* DataMgr::getSideChocolateNew(const Chocolate* piece, int side) const {
  if (piece == nullptr || !piece->isInUse()) return nullptr;
  const int r = piece->getRow(), c = piece->getColumn();
  switch (side) {
    case 1: return chocolateAtRowColumn(r, c - 1);
    case 2: return chocolateAtRowColumn(r, c + 1);
    case 3: return chocolateAtRowColumn(r - 1, c);
    case 4: return chocolateAtRowColumn(r + 1, c);
    default: return nullptr;
  }
}

Chocolate* DataMgr::getSideChocolateWithPosition(const BlastPosition* position, int side) const {
  if (position == nullptr) return nullptr;
  return getSideChocolateNew(chocolateAtRowColumn(position->getRow(), position->getColumn()), side);
}

// Sides 3 and 4 are below and above here, the reverse of getSideChocolateNew, so side numbers
// cannot be passed from one to the other. Locked, chained or clouded neighbours and animals count
// as no neighbour.
Chocolate* DataMgr::getSideChocolate(const Chocolate* piece, int side) const {
  if (piece == nullptr || !piece->isInUse()) return nullptr;
  const int r = piece->getRow(), c = piece->getColumn();
  Chocolate* n = nullptr;
  switch (side) {
    case 1: n = chocolateAtRowColumn(r, c - 1); break;
    case 2: n = chocolateAtRowColumn(r, c + 1); break;
    case 3: n = chocolateAtRowColumn(r + 1, c); break;
    case 4: n = chocolateAtRowColumn(r - 1, c); break;
    default: return nullptr;
  }
  if (n == nullptr || n->hasLock() || n->hasChain() || n->hasCloud() || n->isAnimal()) return nullptr;
  return n;
}

// ---------------------------------------------------------------------------------------------------------------
// Chains into positions

void DataMgr::addRaysToBlast(BlastItem* item, int r, int c, int directions) {
  if (item == nullptr || !Board::onBoard(r, c)) return;
  // The origin lives on the stack and only supplies coordinates. It takes no column count and
  // needs no recycling. The starting cell itself is not hit; rays begin one cell away.
  BlastPosition origin;
  origin.setRowColumn(r, c);
  for (int i = 0; i < BlastItem::kRayCount; ++i) {
    if ((directions & (1 << i)) == 0) continue;
    BlastPosition* p = getBlastPositionWithDirector(&origin, kRayDirection[i], 1);
    if (p != nullptr) item->pushPosition(item->getRayList(kRayLists[i]), p);
  }
}

// Builds a cross at least three lines thick. The centre's own rays reach (r, c - 1) and (r - 1,
// c), so the neighbouring lines need rays only in their own direction. Lines whose start is off
// the board drop out in addRaysToBlast.
void DataMgr::addCrossToBlast(BlastItem* item, int r, int c, int specials, int kind) {
  addBlastPositionForVectorNew(item, r, c, true, false);
  addRaysToBlast(item, r, c, kRaysVertical | kRaysHorizontal);
  addRaysToBlast(item, r, c - 1, kRaysVertical);
  addRaysToBlast(item, r, c + 1, kRaysVertical);
  addRaysToBlast(item, r - 1, c, kRaysHorizontal);
  addRaysToBlast(item, r + 1, c, kRaysHorizontal);
  // Three specials give three columns and three rows. Four in a horizontal chain widen the columns
  // to c - 2 through c + 2, four in a vertical chain widen the rows, and five or more widen both.
  const bool wideColumns = specials >= 5 || (specials == 4 && kind == Chain::kHorizontal);
  const bool wideRows = specials >= 5 || (specials == 4 && kind == Chain::kVertical);
  if (wideColumns) {
    addRaysToBlast(item, r, c - 2, kRaysVertical);
    addRaysToBlast(item, r, c + 2, kRaysVertical);
  }
  if (wideRows) {
    addRaysToBlast(item, r - 2, c, kRaysHorizontal);
    addRaysToBlast(item, r + 2, c, kRaysHorizontal);
  }
}

void DataMgr::addPiecesToBlast(const std::vector<Chocolate*>& pieces, bool sideHits, int specialScore) {
  BlastItem* item = getEndBlastItem();
  if (sideHits) {
    // Side positions enter the centre list before the direct ones, so they are applied first
    // within the step. A chained piece sends out no side hits.
    for (const Chocolate* p : pieces) {
      if (p == nullptr || !p->isInUse() || p->hasChain()) continue;
      for (int dir = 1; dir <= 4; ++dir)
        getSideBlastPositionWithDirector(pieces, item, p->getRow(), p->getColumn(), dir);
    }
  }
  for (const Chocolate* p : pieces) {
    if (p == nullptr || !p->isInUse()) continue;
    BlastPosition* pos = addBlastPositionForVectorNew(item, p->getRow(), p->getColumn(), true, false);
    // The cell already has a direct position from an earlier group; that one keeps its score
    // settings.
    if (pos == nullptr) continue;
    // With 0, applyBlastPosition leaves the piece's score as it was calculated before; a positive
    // value makes it recalculate.
    pos->setSpecialScoreValue(specialScore);
    pos->setShowScore(false);
  }
}

void DataMgr::addChainToBlast(Chain* chain, bool sideHits) {
  if (chain == nullptr || chain->empty()) return;
  std::vector<Chocolate*>& pieces = chain->getChocolates();
  BlastItem* item = getEndBlastItem();
  // Three or more specials replace the chain's ordinary hits with one cross, so no side positions
  // and no chain score label are made.
  if (chain->getSpecialCount() >= 3) {
    const Chocolate* centre = chain->getCenterChocolate() != nullptr ? chain->getCenterChocolate()
                              : chain->getMainChocolate() != nullptr ? chain->getMainChocolate()
                                                                      : pieces.front();
    addCrossToBlast(item, centre->getRow(), centre->getColumn(), chain->getSpecialCount(), chain->getChainType());
    return;
  }
  addPiecesToBlast(pieces, sideHits, 0);
  bool onIce = false;
  for (const Chocolate* p : pieces) {
    const CTile* tile = tileAtRowColumn(p->getRow(), p->getColumn());
    // One piece on a locked tile is enough to drop the chain's score label.
    if (tile != nullptr && tile->hasLock()) onIce = true;
  }
  const Chocolate* main = chain->getMainChocolate();
  if (main == nullptr || onIce) return;
  // The list may also hold positions of other chains, so the main piece is found by its cell.
  // hitPiece later turns the value into the label.
  for (BlastPosition* pos : item->getCenterList()) {
    if (pos->isExist(main->getRow(), main->getColumn(), false)) {
      pos->setScoreValue(chain->getTotalScore());
      pos->setShowScore(true);
    }
  }
}

void DataMgr::addChainsToBlast(std::vector<Chain*>& chains, bool sideHits) {
  for (Chain* chain : chains) {
    addChainToBlast(chain, sideHits);
    // Each chain is finished with once its cells are in the item, and the list is cleared
    // afterwards so that it keeps no recycled pointers.
    recycleChain(chain);
  }
  chains.clear();
}

// ---------------------------------------------------------------------------------------------------------------
// Applying a position

void DataMgr::hitIce(int r, int c, BlastHit& hit) {
  CTile* tile = tileAtRowColumn(r, c);
  if (tile == nullptr) return;
  const ChocolateIDInfo* info = tile->blastOnceNew();
  if (info == nullptr) return;
  hit.iceEffect = info->getBlastEffect();
  hit.iceScore = info->getBlastScore();
  // Ice goals join those of the piece above, so one hit record can carry both.
  hit.goals.append(info->getTargetIDs());
}

// Hits a piece once, records the result and returns its code, or 0 when the hit changed nothing.
// The piece may have been recycled on return, so callers should rely on the code and on
// coordinates read earlier.
int DataMgr::hitPiece(Chocolate* piece, bool side, const BlastPosition* position, BlastReport& report) {
  const int r = piece->getRow();
  const int c = piece->getColumn();
  const int before = piece->getChocolateID();
  ChocolateIDInfo* info = piece->blastOnceNew(side, false);
  if (info == nullptr) return 0;
  if (info->getDestroyedID() != 0) setRatioForChocolateID(info->getDestroyedID());
  // Must run before the record is filled: opening a stone can change the effect to the under-cloud
  // code, and the steps below decide by that effect.
  if (info->getBlastEffect() == HitCode::kStoneBroke) openStone(piece, *info);
  BlastHit hit;
  hit.row = r;
  hit.column = c;
  hit.side = side;
  hit.effect = info->getBlastEffect();
  hit.score = info->getBlastScore();
  hit.goals.append(info->getTargetIDs());
  hit.idBefore = before;
  if (position != nullptr && position->isShowScore() && position->getScoreValue() > 0)
    hit.scoreLabel = position->getScoreValue();
  if (!side && hitsPiece(hit.effect)) hitIce(r, c, hit);
  if (removesPiece(hit.effect)) {
    hit.removed = true;
    hit.sprite = piece->getSprite();
    // The pending list is cleaned before the piece is recycled, so that it does not go on pointing
    // at a free record. The sprite is likewise taken while the piece still has it.
    if (removePendingSpecial(piece)) ++report.pendingRemoved;
    recycleChocolateAll(piece);
  } else {
    hit.idAfter = piece->getChocolateID();
  }
  addGameScore(hit.score + hit.iceScore);
  report.scoreAdded += hit.score + hit.iceScore;
  // Saved because the record is moved into the report on the next line.
  const int code = hit.effect;
  report.hits.push_back(std::move(hit));
  return code;
}

// The forced flag skips only the canAttack test; a held-back piece is refused either way.
bool DataMgr::takesHit(const Chocolate* piece, bool forced) const {
  return piece != nullptr && piece->isInUse() && (forced || piece->canAttack()) && !isHeldBack(piece);
}

void DataMgr::startSideHit(int r, int c, bool forced, BlastReport& report) {
  if (!Board::onBoard(r, c)) return;
  bool& done = blast_.sideHitCells[static_cast<std::size_t>(Board::index(r, c))];
  if (done) return;
  // Marked before the piece is looked at, so a cell gets one side attempt per step even if nothing
  // reacts. A box between two matched pieces is therefore hit once, not twice.
  done = true;
  Chocolate* piece = board_.pieces[static_cast<std::size_t>(Board::index(r, c))];
  // A piece still falling beside a cascade match, or one waiting on the pending list, is left alone.
  if (!takesHit(piece, forced)) return;
  // Only clouds, boxes and shells, candy canes and eating animals react to a side hit.
  if (piece->getCloudID() == 0 && piece->getLockID() == 0 && !piece->isCandyCane() && !piece->isEatAnimal() &&
      !piece->isLollipop())
    return;
  hitPiece(piece, true, nullptr, report);
}

void DataMgr::sideHitsAround(int r, int c, int mask, bool forced, BlastReport& report) {
  if ((mask & kSideBelow) != 0) startSideHit(r + 1, c, forced, report);
  if ((mask & kSideLeft) != 0) startSideHit(r, c - 1, forced, report);
  if ((mask & kSideRight) != 0) startSideHit(r, c + 1, forced, report);
  if ((mask & kSideAbove) != 0) startSideHit(r - 1, c, forced, report);
}

// A negative rayList means a centre position; otherwise it names the list the position came from.
// Follow-up blasts go into next and land one step later, while side hits act at once and start no
// further blasts.
void DataMgr::applyBlastPosition(BlastPosition* position, BlastItem* next, int rayList, bool forced,
                                 BlastReport& report) {
  if (position == nullptr) return;
  const int r = position->getRow();
  const int c = position->getColumn();
  if (position->isSide()) {
    startSideHit(r, c, forced, report);
    return;
  }
  Chocolate* piece = chocolateAtRowColumn(r, c);
  if (!takesHit(piece, forced)) return;
  if (position->getSpecialScoreValue() > 0) piece->calcScoreWithCountAndCombo(0, 1, position->getSpecialScoreValue());
  const int code = hitPiece(piece, false, position, report);
  if (code == 0) return;

  // Follow-up blasts of what was hit; a position without its blast flag only removes.
  if (!position->isBlast()) return;
  const bool centre = rayList < 0;
  switch (code) {
    case HitCode::kPlain:
      // A centre hit touches all four neighbours. A ray touches only those beside its path, as the
      // cells along the path are its own.
      if (centre)
        sideHitsAround(r, c, kSideAll, forced, report);
      else if (rayList == BlastItem::kUp || rayList == BlastItem::kDown)
        sideHitsAround(r, c, kSideLeft | kSideRight, forced, report);
      else
        sideHitsAround(r, c, kSideAbove | kSideBelow, forced, report);
      break;
    case HitCode::kStripedV:
      addRaysToBlast(next, r, c, kRaysVertical);
      sideHitsAround(r, c, kSideLeft | kSideRight, forced, report);
      break;
    case HitCode::kStripedH:
      addRaysToBlast(next, r, c, kRaysHorizontal);
      sideHitsAround(r, c, kSideAbove | kSideBelow, forced, report);
      break;
    case HitCode::kColourBomb: {
      // Targets are chosen now but hit after the delay; the timed blast checks then whether they
      // are still the same pieces.
      std::vector<Chocolate*> targets;
      blastWithTypeNew(targets, 0);
      scheduleTimedBlast(targets, 0.8f);
      sideHitsAround(r, c, kSideAll, forced, report);
      break;
    }
    case HitCode::kBombSpecial:
      // The diamond includes the bomb's own cell.
      blastWithRadiusNew(next, r, c, position->getBombRadius(), true);
      break;
    case HitCode::kStoneBroke:
    case HitCode::kBombGone:
    case HitCode::kUpAnimalGone:
    case HitCode::kStoneBrokeUnderCloud:
      if (centre) sideHitsAround(r, c, kSideAll, forced, report);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// The queue step and the timers

void DataMgr::stepBlastQueue(bool force, BlastReport& report) {
  report.clear();
  blast_.sideHitCells.fill(false);
  // Kept out of the queue until all hits are done, so the end item stays the one being applied.
  BlastItem* next = getEmptyBlastItem();
  BlastItem* newest = getEndBlastItem();
  // Rays move on before any hit, so the iron test sees the board as it was at the start of the
  // step. A vertical stripe hit at row 4 queues rows 3 and 5; the next step hits those and queues
  // 2 and 6.
  for (int i = 0; i < BlastItem::kRayCount; ++i) {
    for (const BlastPosition* p : newest->getRayList(kRayLists[i])) {
      BlastPosition* ahead = getBlastPositionWithDirector(p, kRayDirection[i], 1);
      if (ahead != nullptr) next->pushPosition(next->getRayList(kRayLists[i]), ahead);
    }
  }
  for (int i = 0; i < BlastItem::kRayCount; ++i) {
    const std::vector<BlastPosition*>& ray = newest->getRayList(kRayLists[i]);
    for (std::size_t k = 0; k < ray.size(); ++k) applyBlastPosition(ray[k], next, kRayLists[i], false, report);
  }
  const std::vector<BlastPosition*>& centre = newest->getCenterList();
  for (std::size_t k = 0; k < centre.size(); ++k) applyBlastPosition(centre[k], next, -1, false, report);

  // One item leaves and one enters, which keeps the queue at its length.
  BlastItem* popped = popBlastItem();
  pushBlastItem(next);
  // Read before recycling, which empties the item.
  report.poppedNonEmpty = popped != nullptr && !popped->isEmpty();
  recycleBlastItem(popped);
  // Holes are filled when an item with positions leaves the queue, four steps after its hits, and
  // by then its column counts are released. The force flag fills them in any step.
  if (force || report.poppedNonEmpty) fillHolesVectorWithMaxRowNew(report.fallen, board_.maxRow);
}

void DataMgr::scheduleTimedBlast(const std::vector<Chocolate*>& pieces, float delay) {
  if (pieces.empty()) return;
  TimedBlast timed;
  timed.delay = delay;
  timed.pieces = pieces;
  timed.stamps.reserve(pieces.size());
  // A piece record can be recycled and reused during the wait. The stamp tells the original use
  // from a later one, so a newcomer in the same record is not blasted. Entries must not be null.
  for (const Chocolate* p : pieces) timed.stamps.push_back(p->getUseStamp());
  blast_.timed.push_back(std::move(timed));
}

void DataMgr::advanceBlastTime(float dt, BlastReport& report) {
  (void)report;
  std::vector<Chocolate*>& live = blast_.scratch;
  for (std::size_t k = 0; k < blast_.timed.size();) {
    TimedBlast& t = blast_.timed[k];
    t.delay -= dt;
    // The tolerance absorbs rounding: twelve steps of 1/15 should use up 0.8, but a tiny remainder
    // could otherwise delay the blast by a step.
    if (t.delay > 1e-6f) {
      ++k;
      continue;
    }
    live.clear();
    for (std::size_t i = 0; i < t.pieces.size(); ++i) {
      Chocolate* p = t.pieces[i];
      if (p->isInUse() && p->getUseStamp() == t.stamps[i] && Board::onBoard(p->getRow(), p->getColumn()))
        live.push_back(p);
    }
    // The reference t ends here, so the live pieces are copied out first. The index stays put,
    // because the next entry moves into this slot.
    blast_.timed.erase(blast_.timed.begin() + static_cast<std::ptrdiff_t>(k));
    addPiecesToBlast(live, false, Chocolate::kSpecialScore);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Pending special list

void DataMgr::refreshPendingSpecialCount() {
  // The count is how many listed pieces may be taken in the current batch. With ten listed it
  // becomes 8; the last two wait for another refresh.
  blast_.pendingSpecialCount = std::min(static_cast<int>(blast_.pendingSpecials.size()), kMaxPendingBatch);
}

void DataMgr::addPendingSpecial(Chocolate* piece) {
  if (piece == nullptr) return;
  if (std::find(blast_.pendingSpecials.begin(), blast_.pendingSpecials.end(), piece) != blast_.pendingSpecials.end())
    return;
  // The count is left alone, so a new entry can be taken only as far as the batch already allows.
  blast_.pendingSpecials.push_back(piece);
}

bool DataMgr::isHeldBack(const Chocolate* piece) const {
  // Listed pieces are shielded from hits only while no batch is open. Once the count is 1 or more,
  // the whole list can be hit, including entries beyond the batch.
  if (blast_.pendingSpecials.empty() || blast_.pendingSpecialCount >= 1) return false;
  return std::find(blast_.pendingSpecials.begin(), blast_.pendingSpecials.end(), piece) != blast_.pendingSpecials.end();
}

bool DataMgr::removePendingSpecial(const Chocolate* piece) {
  const auto it = std::find(blast_.pendingSpecials.begin(), blast_.pendingSpecials.end(), piece);
  if (it == blast_.pendingSpecials.end()) return false;
  blast_.pendingSpecials.erase(it);
  // Lowered along with the list, so the count cannot exceed the number of entries.
  if (blast_.pendingSpecialCount > 0) --blast_.pendingSpecialCount;
  return true;
}

Chocolate* DataMgr::takeNextPendingSpecial() {
  while (blast_.pendingSpecialCount >= 1 && !blast_.pendingSpecials.empty()) {
    Chocolate* p = blast_.pendingSpecials.front();
    blast_.pendingSpecials.erase(blast_.pendingSpecials.begin());
    // A piece no longer in use also takes up a place in the batch before it is skipped.
    --blast_.pendingSpecialCount;
    if (p->isInUse()) return p;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Stones

void DataMgr::openStone(Chocolate* piece, ChocolateIDInfo& info) {
  // breakStone writes all four values, so the old cover of the stone is fully replaced, with 0
  // clearing a layer.
  int id = 0, lock = 0, chain = 0, cloud = 0;
  info.setBlastEffect(breakStone(id, lock, chain, cloud));
  piece->setLockID(lock);
  piece->setChainID(chain);
  piece->setCloudID(cloud);
  piece->setChocolateID(id, true);
}

// Draws a category, then an entry g from its list; the category decides whether g is a cover or a
// piece.
int DataMgr::breakStone(int& id, int& lock, int& chain, int& cloud) {
  lock = 0;
  chain = 0;
  cloud = 0;
  const auto randomBase = [this]() {
    const ChocolateInfo* info = getChocolateInfoForType(getRandomChocolateType(true));
    return info != nullptr ? info->id : 0;
  };
  const std::vector<int>& categories = board_.stoneCategories;
  // The empty check comes first so that no index is drawn from an empty list.
  const auto found = categories.empty() ? board_.stoneTable.end()
                                        : board_.stoneTable.find(categories[static_cast<std::size_t>(
                                              random_.below(static_cast<int>(categories.size())))]);
  if (found == board_.stoneTable.end() || found->second.empty()) {
    // A level without a stone list: the stone opens into a plain colour rather than an empty cell.
    id = randomBase();
    return HitCode::kStoneBroke;
  }
  const std::vector<int>& list = found->second;
  const int g = list[static_cast<std::size_t>(random_.below(static_cast<int>(list.size())))];
  switch (found->first) {
    // A box has no piece inside, so the id is 0 and only the lock is set.
    case StoneCategory::kBox: id = 0; lock = g; return HitCode::kStoneBroke;
    case StoneCategory::kChain: id = randomBase(); chain = g; return HitCode::kStoneBroke;
    case StoneCategory::kCloud: id = randomBase(); cloud = g; return HitCode::kStoneBrokeUnderCloud;
    // The entry is merged into the colour's id by its bits, so it must use bits that the base id
    // leaves clear.
    case StoneCategory::kWithColour: id = randomBase() | g; return HitCode::kStoneBroke;
    default: id = g; return HitCode::kStoneBroke;
  }
}
