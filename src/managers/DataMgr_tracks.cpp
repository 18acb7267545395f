// Conveyor tracks and the path search that steers eating animals.
#include "managers/DataMgr.h"
#include "utils/Random.h"

void DataMgr::buildTracks() {
  TrackGrid grid{};
  for (int r = 0; r < Board::kRows; ++r)
    for (int c = 0; c < Board::kColumns; ++c)
      if (const CTile* tile = tileAtRowColumn(r, c))
        grid[static_cast<std::size_t>(Board::index(r, c))] = tile->getTrackID();
  tracks_.lists = buildTrackLists(grid);
}

// Moves the contents of each track one cell along, with the last cell's contents going to the
// first. Contents a, b, c on cells A, B, C end as c, a, b. A track counts as shifted once it has
// two real cells, even if nothing lies on them.
int DataMgr::shiftTracks() {
  int shifted = 0;
  std::vector<const TrackInfo*> real;
  for (const TrackList& track : tracks_.lists) {
    real.clear();
    // Jump entries are left out, so the real cells on either side of a jump act as neighbours.
    for (const TrackInfo& e : track)
      if (!e.isJump()) real.push_back(&e);
    if (real.size() < 2) continue;

    const TrackInfo& first = *real.front();
    const TrackInfo& last = *real.back();
    CTile* lastTile = tileAtRowColumn(last.getRow(), last.getColumn());
    Chocolate* lastPiece = chocolateAtRowColumn(last.getRow(), last.getColumn());
    if (lastTile) setTileEmpty(last.getRow(), last.getColumn(), first.getRow(), first.getColumn());
    if (lastPiece) setChocolateEmpty(last.getRow(), last.getColumn(), first.getRow(), first.getColumn());

    // Works from the back so that each cell has passed its contents on before it receives new
    // ones. With three cells, k is 1 and then 0. The test comes before the decrement, so the
    // unsigned index never wraps inside the body.
    for (std::size_t k = real.size() - 1; k-- > 0;) {
      const int r = real[k]->getRow(), c = real[k]->getColumn();
      const int nr = real[k + 1]->getRow(), nc = real[k + 1]->getColumn();
      if (CTile* tile = tileAtRowColumn(r, c)) swapTile(nr, nc, tile);
      if (Chocolate* piece = chocolateAtRowColumn(r, c)) swapChocolate(nr, nc, piece, true);
    }
    if (lastTile) swapTile(first.getRow(), first.getColumn(), lastTile);
    if (lastPiece) swapChocolate(first.getRow(), first.getColumn(), lastPiece, true);
    ++shifted;
  }
  return shifted;
}

bool DataMgr::isWalkableForAnimal(int r, int c) const {
  const Chocolate* p = chocolateAtRowColumn(r, c);
  return p && !p->hasLock() && !p->hasChain() && !p->hasCloud() && !p->isAnimal() && !isEaten(p);
}

// Called once per target with the same best, which holds the shortest length so far. With best at
// 5, a path of 3 sets it to 3 and returns its first step; a later 3 wins on a coin toss, and a 4
// gives null. Null therefore means "keep the earlier step", and best is unchanged.
Chocolate* DataMgr::calcToward(const Chocolate* piece, const Chocolate* target, int& best) {
  if (!piece || !target) return nullptr;
  if (target->getRow() == piece->getRow() && target->getColumn() == piece->getColumn()) return nullptr;
  const int n = tracks_.search.search(piece->getRow(), piece->getColumn(), target->getRow(), target->getColumn(),
                                      [this](int r, int c) { return isWalkableForAnimal(r, c); });
  if (n < 0) return nullptr;
  // front() needs a non-empty path, so the same-cell and negative-result cases must have returned
  // before this.
  const PathSearch::Cell first = tracks_.search.path().front();
  Chocolate* step = chocolateAtRowColumn(first.row, first.column);
  if (n < best) {
    best = n;
    return step;
  }
  if (n == best && random_.coin()) return step;
  return nullptr;
}
