// Shuffle: the first board of a level (initial mode) and the rearrangement of a board without a move (play
// mode), with their repair passes, fallback pattern and last resorts.

#include <algorithm>
#include <array>

#include "engine/Log.h"
#include "managers/DataMgr.h"
#include "utils/Random.h"

namespace {

// Builds boards that offer a possible move and, as far as repair can manage, no ready match.
// shuffle() makes up to 50 attempts: each fills or rearranges the board, runs up to ten repair
// passes and is accepted once detectPossibleSwaps() finds a swap. A first board may have piece
// types rewritten, while a play-mode board keeps its pieces and only moves them, so the modes
// differ in repair and in their last steps. The type groups in shuffle_ are working state that
// filling uses up, so code that needs full groups rebuilds them first.
constexpr int kAttempts = 50;
constexpr int kRepairPasses = 10;

bool hasMatches(const std::vector<Chain*>& chains) {
  return std::any_of(chains.begin(), chains.end(), [](const Chain* c) { return c != nullptr && !c->empty(); });
}

struct Cell {
  int r;
  int c;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Helpers

void DataMgr::buildTypeGroups() {
  // The groups hold just the pieces that may move, in row order. They are a snapshot: a later
  // change of a piece's type does not regroup it.
  shuffle_.typeGroups.clear();
  for (int r = 0; r < Board::kRows; ++r) {
    for (int c = 0; c < Board::kColumns; ++c) {
      Chocolate* p = chocolateAtRowColumnNew(r, c);
      if (p != nullptr && p->canFallDown(true)) shuffle_.typeGroups[p->getTypeIndex()].push_back(p);
    }
  }
}

int DataMgr::largestTypeGroup(std::size_t* size) const {
  // The first group, in board order, to reach the greatest size.
  std::map<int, int> seen;
  int best = 0, bestType = 0;
  for (int r = 0; r < Board::kRows; ++r) {
    for (int c = 0; c < Board::kColumns; ++c) {
      const Chocolate* p = chocolateAtRowColumnNew(r, c);
      if (p == nullptr || !p->canFallDown(true)) continue;
      const int n = ++seen[p->getTypeIndex()];
      // The strict comparison settles ties by who gets there first: types 2, 1, 1, 2 in board
      // order return type 1, which reaches two before type 2 does. With no movable piece both the
      // type and the size are 0.
      if (n > best) {
        best = n;
        bestType = p->getTypeIndex();
      }
    }
  }
  if (size != nullptr) *size = static_cast<std::size_t>(best);
  return bestType;
}

bool DataMgr::canRearrange() const {
  std::size_t size = 0;
  // Three is the smallest group that can form a line; refreshChocolate() refuses a board on the
  // same condition.
  return largestTypeGroup(&size) != 0 && size >= 3;
}

bool DataMgr::fallbackCounts(int r, int c) const {
  const CTile* tile = tileAtRowColumn(r, c);
  return tile != nullptr && tile->canNewCreateChocolate() && !tile->isBlocked() &&
         baseChocolateAtRowColumn(r, c) != nullptr;
}

bool DataMgr::usefulCounts(int r, int c) const { return filterChocolateWithRC(r, c) != nullptr; }

void DataMgr::lineTable(int r, int c, bool (DataMgr::*counts)(int, int) const, std::vector<Chocolate*>& out) const {
  // The cell test is passed in as a member pointer, so that the fallback and the search for useful
  // cells share one table of lines with different conditions.
  const auto n = [&](int dr, int dc) { return (this->*counts)(r + dr, c + dc); };
  const auto at = [&](int dr, int dc) { return chocolateAtRowColumn(r + dr, c + dc); };
  const bool u = n(-1, 0), d = n(1, 0), l = n(0, -1), rr = n(0, 1);
  // Appends at most two neighbours that lie in one line with the centre, which the caller adds
  // itself. Opposite neighbours come first, column before row, then a run up, right, left or down.
  // The first matching case is final: if only the upper and right neighbours count and the cell
  // two up does not, one piece is appended even where the run to the right has two.
  if (u && d) {
    out.push_back(at(-1, 0));
    out.push_back(at(1, 0));
  } else if (l && rr) {
    out.push_back(at(0, -1));
    out.push_back(at(0, 1));
  } else if (u) {
    out.push_back(at(-1, 0));
    if (n(-2, 0)) out.push_back(at(-2, 0));
  } else if (rr && !l) {
    out.push_back(at(0, 1));
    if (n(0, 2)) out.push_back(at(0, 2));
  } else if (l && !rr) {
    out.push_back(at(0, -1));
    if (n(0, -2)) out.push_back(at(0, -2));
  } else if (d) {
    out.push_back(at(1, 0));
    if (n(2, 0)) out.push_back(at(2, 0));
  }
}

void DataMgr::getUsefulChocolate(std::vector<Chocolate*>& list, bool /*flag*/, int n) {
  for (int r = 0; r < Board::kRows; ++r) {
    for (int c = 0; c < Board::kColumns; ++c) {
      // The list is cleared for each cell, so when no cell fits it holds whatever the last cell
      // left. Callers must therefore check its size and not just whether it is empty.
      list.clear();
      Chocolate* x = filterChocolateWithRC(r, c);
      if (x == nullptr) continue;
      list.push_back(x);
      lineTable(r, c, &DataMgr::usefulCounts, list);
      // n includes the centre piece and must match exactly: a search for 2 passes over cells whose
      // line has 3.
      if (static_cast<int>(list.size()) == n) return;
    }
  }
}

Chocolate* DataMgr::getChocolate(std::vector<Chocolate*>& list, int t) {
  list.clear();
  if (t != 0) {
    const auto it = shuffle_.typeGroups.find(t);
    if (it != shuffle_.typeGroups.end() && !it->second.empty()) list.push_back(it->second.front());
  } else {
    const std::vector<Chocolate*>* best = nullptr;
    for (const auto& [type, group] : shuffle_.typeGroups) {
      // Equal groups are settled by a coin toss at each tie, so the choice can differ from call to
      // call.
      if (best == nullptr || group.size() > best->size() || (group.size() == best->size() && random_.coin()))
        best = &group;
    }
    if (best != nullptr) list = *best;
  }
  // Reached with an empty list when the wanted type has no pieces left; any group that still has
  // one then supplies a single piece. The result is null only if all groups are empty.
  if (list.empty()) {
    for (const auto& [type, group] : shuffle_.typeGroups) {
      if (!group.empty()) {
        list.push_back(group.front());
        break;
      }
    }
  }
  return list.empty() ? nullptr : list.front();
}

void DataMgr::removeSpecialChocolate(std::vector<Chocolate*>& list) {
  // This only collects: the list is refilled with the upgraded pieces in row order, and the board
  // stays as it is.
  list.clear();
  for (int r = 0; r < Board::kRows; ++r)
    for (int c = 0; c < Board::kColumns; ++c) {
      Chocolate* p = chocolateAtRowColumnNew(r, c);
      if (p != nullptr && p->isUpgradeChocolate()) list.push_back(p);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Repair passes

bool DataMgr::stepTypeAtCell(Chocolate* piece) {
  const int r = piece->getRow(), c = piece->getColumn();
  // The piece must still be the one found at its recorded cell; otherwise the neighbours read
  // below would belong to another piece.
  if (shuffleChocolateAtRowColumn(r, c) != piece) return false;
  const int k = getNumChocolateTypes();
  if (k < 1) return false;
  std::array<int, 4> neighbours{};
  const int dr[4] = {-1, 1, 0, 0};
  const int dc[4] = {0, 0, -1, 1};
  for (int i = 0; i < 4; ++i) {
    const Chocolate* n = shuffleChocolateAtRowColumn(r + dr[i], c + dc[i]);
    // Types tried below start at 1, so -1 for a missing neighbour excludes nothing.
    neighbours[static_cast<std::size_t>(i)] = n != nullptr ? n->getTypeIndex() : -1;
  }
  // Every type is tried once; when all are excluded the piece keeps its identity for a later pass or the
  // fallback pattern.
  int t = piece->getTypeIndex();
  for (int tries = 0; tries < k; ++tries) {
    // Steps through 1 to k and wraps: with k = 5, type 3 goes to 4 and type 5 to 1. A type outside
    // the range starts again at 1.
    t = t >= k || t < 1 ? 1 : t + 1;
    const ChocolateInfo* info = getChocolateInfoForType(t);
    if (info == nullptr || info->id == 0) continue;
    // Avoiding the types of all four direct neighbours means that no run can pass through this
    // cell after the change.
    if (std::find(neighbours.begin(), neighbours.end(), t) != neighbours.end()) continue;
    piece->setChocolateID(info->id);
    return true;
  }
  return false;
}

bool DataMgr::swapForRepair(Chocolate* piece) {
  // A piece that stays in its cell through a shuffle (under a chain, box or cloud, an animal) stays there
  // through its repair too: the run is broken at another of its pieces.
  if (!piece->canFallDown(true)) return false;
  const int r = piece->getRow(), c = piece->getColumn();
  // The incoming piece must differ from the old type, which would restore the run, and from the
  // four neighbours, which could start another. Unused places stay -1.
  std::array<int, 5> excluded{piece->getTypeIndex(), -1, -1, -1, -1};
  const int dr[4] = {-1, 1, 0, 0};
  const int dc[4] = {0, 0, -1, 1};
  for (int i = 0; i < 4; ++i) {
    const Chocolate* n = chocolateAtRowColumn(r + dr[i], c + dc[i]);
    if (n != nullptr) excluded[static_cast<std::size_t>(i + 1)] = n->getTypeIndex();
  }
  for (int rr = 0; rr < Board::kRows; ++rr) {
    for (int cc = 0; cc < Board::kColumns; ++cc) {
      Chocolate* other = chocolateAtRowColumnNew(rr, cc);
      if (other == nullptr || other == piece || !other->canFallDown(true)) continue;
      if (std::find(excluded.begin(), excluded.end(), other->getTypeIndex()) != excluded.end()) continue;
      // Only the cell of the broken run has been checked. The swapped-out piece may complete a run
      // in its new cell, which the next repair pass has to find. A refused swap just moves the
      // search on.
      if (performSwap(piece, other)) return true;
    }
  }
  return false;
}

void DataMgr::repairShuffleMatches(std::vector<Chain*>& chains, bool initial) {
  for (Chain* chain : chains) {
    const int d = static_cast<int>(chain->size());
    // One piece in every three is changed, the middle one of each group: positions 1, 4, 7 and so
    // on. A run of 3 changes position 1 and a run of 5 changes 1 and 4. A run of 4 also computes
    // position 4, which lies past its end and is skipped.
    for (int e = 0; e < (d + 2) / 3; ++e) {
      const int at = static_cast<int>((e + 0.5) * 3);
      if (at >= d) continue;
      Chocolate* piece = chain->getChocolates()[static_cast<std::size_t>(at)];
      if (initial) {
        stepTypeAtCell(piece);
      } else if (swapForRepair(piece)) {
        // After a swap the chains describe pieces that may have moved, so play mode stops and lets
        // the next pass search again. In the initial mode types change in place, and all chains
        // are handled in one pass.
        return;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Fallback pattern

bool DataMgr::fallbackFirstScan(std::vector<Chain*>& chains) {
  const int k = getNumChocolateTypes();
  for (int r = 0; r < Board::kRows; ++r) {
    for (int c = 0; c < Board::kColumns; ++c) {
      const Chocolate* x = shuffleChocolateAtRowColumn(r, c);
      if (x == nullptr || !x->canFallDown(false)) continue;
      const auto n = [&](int dr, int dc) { return fallbackCounts(r + dr, c + dc); };
      const bool u = n(-1, 0), d = n(1, 0), l = n(0, -1), rr = n(0, 1);
      std::vector<Cell> cells;
      // The second cell is returned without being tested; the filter below drops it if it does not
      // count, and the centre is then skipped for having fewer than three pieces.
      const auto third = [&](Cell first, Cell second) {
        return n(first.r - r, first.c - c) ? first : second;
      };
      const Cell U1{r - 1, c}, U2{r - 2, c}, D1{r + 1, c}, D2{r + 2, c};
      const Cell L1{r, c - 1}, L2{r, c - 2}, R1{r, c + 1}, R2{r, c + 2};
      // Picks three cells around x that need only one swap to line up. With U1, L1 and D1 in one
      // colour, swapping x with L1 puts L1 between the other two. With U1, L1 and U2, the same
      // swap completes the column above x. The centre x keeps its own type.
      if (u && d && l) cells = {U1, L1, D1};
      else if (u && d && rr) cells = {U1, R1, D1};
      else if (u && d) cells = {U1, D1, third(U2, D2)};
      else if (u && l && rr) cells = {U1, L1, R1};
      else if (u && l) cells = {U1, L1, third(U2, L2)};
      else if (u && rr) cells = {U1, R1, third(U2, R2)};
      else if (d && l && rr) cells = {R1, L1, D1};
      else if (d && l) cells = {L1, D1, third(L2, D2)};
      else if (d && rr) cells = {R1, D1, third(D2, R2)};
      else if (l && rr) cells = {L1, R1, third(L2, R2)};
      else continue;
      std::vector<Chocolate*> three;
      for (const Cell& cell : cells)
        if (fallbackCounts(cell.r, cell.c)) three.push_back(chocolateAtRowColumn(cell.r, cell.c));
      if (three.size() != 3) continue;

      int t = random_.below(k) + 1;
      for (int tries = 0; tries < k; ++tries) {
        const ChocolateInfo* info = getChocolateInfoForType(t);
        const int id = info != nullptr && info->id != 0 ? info->id : 1;
        // The ids are set as temporary ones so that a rejected colour can be taken back below. An
        // accepted colour returns without restoring them.
        for (Chocolate* p : three) p->setTempChocolateID(id);
        const bool swaps = detectPossibleSwaps();
        removeMatches(chains, true);
        // Both conditions are needed: a colour may offer a swap and at the same time complete a
        // ready match with pieces further out.
        const bool accepted = swaps && !hasMatches(chains);
        for (Chain* chain : chains) recycleChain(chain);
        chains.clear();
        if (accepted) return true;
        for (Chocolate* p : three) p->restoreTempChocolateID();
        // Wraps within 1 to k: with k = 5, type 4 goes to 5, and type 5 gives 6 % 6 = 0, which
        // becomes 1. Starting from a random type, k tries cover each type once.
        t = (t + 1) % (k + 1);
        if (t == 0) t = 1;
      }
    }
  }
  return false;
}

bool DataMgr::fallbackSecondScan() {
  const int k = getNumChocolateTypes();
  for (int r = 0; r < Board::kRows; ++r) {
    for (int c = 0; c < Board::kColumns; ++c) {
      const CTile* tile = tileAtRowColumn(r, c);
      Chocolate* x = shuffleChocolateAtRowColumn(r, c);
      if (tile == nullptr || x == nullptr || !x->canFallDown(true)) continue;
      std::vector<Chocolate*> three{x};
      lineTable(r, c, &DataMgr::fallbackCounts, three);
      if (three.size() != 3) continue;
      const ChocolateInfo* info = getChocolateInfoForType(random_.below(k) + 1);
      const int id = info != nullptr && info->id != 0 ? info->id : 1;
      // Unlike the first scan this colours the centre as well, with lasting ids, and takes the
      // first line of three it meets without trying other colours. The call after it rebuilds the
      // swap list for the changed types.
      for (Chocolate* p : three) p->setChocolateID(id);
      detectPossibleSwaps();
      return true;
    }
  }
  return false;
}

void DataMgr::fallbackPattern(std::vector<Chain*>& chains) {
  // Chains left from the last repair pass are handed back first, because the first scan judges
  // each colour by what it finds in this same list.
  for (Chain* chain : chains) recycleChain(chain);
  chains.clear();
  if (!fallbackFirstScan(chains)) fallbackSecondScan();
}

// ---------------------------------------------------------------------------------------------------------------
// Play-mode rearrangement

namespace {
// Directions 0 to 3 are up, down, left and right; both tables must keep the same order.
constexpr int kLineRow[4] = {-1, 1, 0, 0};
constexpr int kLineColumn[4] = {0, 0, -1, 1};
}  // namespace

bool ShuffleArrangement::isShuffleable(int r, int c) const {
  return Board::onBoard(r, c) && shuffleable[static_cast<std::size_t>(Board::index(r, c))];
}

void ShuffleArrangement::lineCells(int r, int c, int dir, std::vector<std::pair<int, int>>& out) const {
  for (int step = 1; step <= 2; ++step) {
    const int rr = r + kLineRow[dir] * step, cc = c + kLineColumn[dir] * step;
    // Stopping at the first cell that cannot be shuffled keeps a line from jumping a gap, so each
    // direction yields zero to two connected cells.
    if (!isShuffleable(rr, cc)) break;
    out.emplace_back(rr, cc);
  }
}

void DataMgr::placeLargestGroupLine(ShuffleArrangement& arrangement, std::vector<Chocolate*>& big) {
  // Candidate centres: at least three shuffle-able cells on their four short lines.
  std::vector<std::pair<int, int>> candidates;
  for (int r = 0; r < Board::kRows; ++r)
    for (int c = 0; c < Board::kColumns; ++c) {
      if (!arrangement.isShuffleable(r, c)) continue;
      std::vector<std::pair<int, int>> around;
      for (int dir = 0; dir < 4; ++dir) arrangement.lineCells(r, c, dir, around);
      if (around.size() >= 3) candidates.emplace_back(r, c);
    }
  std::size_t bigUsed = 0;
  if (!candidates.empty()) {
    const auto centre = candidates[static_cast<std::size_t>(random_.below(static_cast<int>(candidates.size())))];
    std::array<std::vector<std::pair<int, int>>, 4> lines;
    std::size_t s = 0;
    for (int dir = 0; dir < 4; ++dir) {
      arrangement.lineCells(centre.first, centre.second, dir, lines[static_cast<std::size_t>(dir)]);
      s += lines[static_cast<std::size_t>(dir)].size();
    }
    const int si = static_cast<int>(s);
    // Between 3 and si - 1 of the surrounding cells are taken: si = 4 gives 3 + below(1) = 3, and
    // the full si = 8 gives 3 to 7.
    const int k = si >= 4 ? 3 + random_.below(si - 3) : 3;
    std::vector<std::pair<int, int>> taken;
    const int start = random_.below(4);
    for (int i = 0; i < 4 && static_cast<int>(taken.size()) < k; ++i) {
      for (const auto& cell : lines[static_cast<std::size_t>((start + i) % 4)]) {
        if (static_cast<int>(taken.size()) >= k) break;
        taken.push_back(cell);
      }
    }
    // The centre goes in last, so it is the first to go without when the group is small. With
    // exactly three pieces and k = 3, the cells around it are filled and the centre is left for
    // another type.
    taken.push_back(centre);
    for (const auto& [r, c] : taken) {
      if (bigUsed >= big.size()) break;
      arrangement.pieces[static_cast<std::size_t>(Board::index(r, c))] = big[bigUsed++];
    }
  }
  // big is the group inside shuffle_.typeGroups itself, so placed pieces must leave it here or
  // fillArrangement() would place them a second time.
  big.erase(big.begin(), big.begin() + static_cast<std::ptrdiff_t>(bigUsed));
}

void DataMgr::fillArrangement(ShuffleArrangement& arrangement) {
  auto& groups = shuffle_.typeGroups;
  // Type at a cell of the new arrangement (standing pieces where nothing is rearranged).
  const auto typeAt = [&](int r, int c) {
    if (!Board::onBoard(r, c)) return -1;
    const std::size_t i = static_cast<std::size_t>(Board::index(r, c));
    // A shuffle-able cell is read from the new arrangement, where an unfilled one counts as -1. A
    // fixed piece is read from the board, so runs that include it are noticed too.
    const Chocolate* p = arrangement.shuffleable[i] ? arrangement.pieces[i] : board_.pieces[i];
    return p != nullptr ? p->getTypeIndex() : -1;
  };
  const int types = getNumChocolateTypes();
  for (int r = 0; r < Board::kRows; ++r) {
    for (int c = 0; c < Board::kColumns; ++c) {
      const std::size_t i = static_cast<std::size_t>(Board::index(r, c));
      if (!arrangement.shuffleable[i] || arrangement.pieces[i] != nullptr) continue;
      std::vector<int> refused;
      std::size_t nonEmpty = 0;
      for (const auto& [t, g] : groups)
        if (!g.empty()) ++nonEmpty;
      if (nonEmpty == 0) break;
      int chosen = 0;
      // Draws are bounded: once every group that still holds pieces has been refused, the last draw stays.
      for (int draws = 0; draws < 64 * (types + 1); ++draws) {
        const int t = random_.below(types) + 1;
        const auto it = groups.find(t);
        if (it == groups.end() || it->second.empty()) continue;
        chosen = t;
        // Cells are filled in row order, so only the two to the left and the two above are
        // compared. Pieces of the line placed earlier may still lie to the right or below; a run
        // with those is left to the repair passes.
        const bool left = typeAt(r, c - 1) == t && typeAt(r, c - 2) == t;
        const bool above = typeAt(r - 1, c) == t && typeAt(r - 2, c) == t;
        if (!left && !above) break;
        if (std::find(refused.begin(), refused.end(), t) == refused.end()) refused.push_back(t);
        // Every group with pieces would complete a run here, so the last draw is accepted and
        // repair has to break the run.
        if (refused.size() >= nonEmpty) break;
      }
      // No draw hit a group with pieces, as happens when the remaining types lie outside 1 to
      // types. The first group that is not empty is used instead.
      if (chosen == 0) {
        for (const auto& [t, g] : groups)
          if (!g.empty()) {
            chosen = t;
            break;
          }
      }
      std::vector<Chocolate*>& g = groups[chosen];
      arrangement.pieces[i] = g.back();
      g.pop_back();
    }
  }
}

bool DataMgr::refreshChocolate(std::vector<Chocolate*>& list) {
  buildTypeGroups();
  const int largest = largestTypeGroup();
  auto& groups = shuffle_.typeGroups;
  // Refusing happens before the board is touched, so the caller still has the old arrangement.
  if (largest == 0 || groups[largest].size() < 3) return false;

  ShuffleArrangement arrangement;
  for (int i = 0; i < Board::kCells; ++i) {
    const Chocolate* p = board_.pieces[static_cast<std::size_t>(i)];
    arrangement.shuffleable[static_cast<std::size_t>(i)] = p != nullptr && p->canFallDown(true);
  }
  // A line of the largest group first, so the new board has a move; the other pieces around it.
  placeLargestGroupLine(arrangement, groups[largest]);
  fillArrangement(arrangement);

  for (int i = 0; i < Board::kCells; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    if (!arrangement.shuffleable[at] || arrangement.pieces[at] == nullptr) continue;
    Chocolate* p = arrangement.pieces[at];
    const int r = i / Board::kColumns, c = i % Board::kColumns;
    // Only pieces that change cell are reported, so the comparison must come before setRowColumn()
    // overwrites the old position.
    if (p->getRow() != r || p->getColumn() != c) list.push_back(p);
    setPieceAt(i, p);
    p->setRowColumn(r, c);
  }
  return true;
}

bool DataMgr::moveSpecialChocolate(std::vector<Chocolate*>& list) {
  std::vector<Chocolate*> useful;
  getUsefulChocolate(useful, true, 2);
  if (useful.size() != 2) return false;
  std::vector<Chocolate*> specials, others;
  for (int r = 0; r < Board::kRows; ++r)
    for (int c = 0; c < Board::kColumns; ++c) {
      Chocolate* p = chocolateAtRowColumnNew(r, c);
      if (p == nullptr || !p->canFallDown(true)) continue;
      (p->isSpecialFourChocolate() || p->isSpecialFiveChocolate() ? specials : others).push_back(p);
    }
  // Both early exits come before any swap, so false means that the pieces and the list are
  // unchanged.
  if (specials.size() < 2) return false;
  std::vector<Chocolate*> mixed;
  while (!specials.empty()) {
    const auto at = specials.begin() + random_.below(static_cast<int>(specials.size()));
    mixed.push_back(*at);
    specials.erase(at);
  }
  specials.swap(mixed);

  const auto exchange = [&](Chocolate* x, Chocolate* y) {
    // Only swaps that really took place reach the list; a piece paired with itself is already
    // where it should be.
    if (x == y || !performSwap(x, y)) return;
    list.push_back(x);
    list.push_back(y);
  };
  for (std::size_t i = 0; i + 1 < specials.size(); ++i) {
    std::vector<Chocolate*> candidates;
    for (int side = 1; side <= 4; ++side) {
      Chocolate* n = getSideChocolateNew(specials[i], side);
      if (n != nullptr && n->canFallDown(true)) candidates.push_back(n);
    }
    if (candidates.empty()) continue;
    Chocolate* partner = specials[i + 1];
    // The next special in the random order moves to a neighbour cell of this one, so that the two
    // stand side by side. If the drawn neighbour is the partner itself, nothing needs to move.
    exchange(partner, candidates[static_cast<std::size_t>(random_.below(static_cast<int>(candidates.size())))]);
    const std::size_t h = others.size() / 2;
    // Keeps h + 2 inside the list: with 5 others h is 2 and the first two trade in turn with
    // others[4]; with 4 nothing is exchanged.
    if (h + 2 < others.size())
      for (std::size_t k = 0; k < h; ++k) exchange(others[k], others[h + 2]);
    return true;
  }
  // No special with a neighbour: the two specials go onto the two useful cells.
  const Cell cells[2] = {{useful[0]->getRow(), useful[0]->getColumn()}, {useful[1]->getRow(), useful[1]->getColumn()}};
  // The cells were noted as coordinates because the first exchange can move the second useful
  // piece; each cell is looked up afresh.
  for (int i = 0; i < 2; ++i) exchange(chocolateAtRowColumn(cells[i].r, cells[i].c), specials[static_cast<std::size_t>(i)]);
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// The shuffle

int DataMgr::shuffleLastResort(std::vector<Chocolate*>& list) {
  // A line of one colour on three useful cells, else two specials side by side.
  std::vector<Chocolate*> useful;
  getUsefulChocolate(useful, true, 3);
  // Earlier attempts have emptied the groups by placing their pieces, so they are rebuilt from the
  // present board.
  buildTypeGroups();
  const int largest = largestTypeGroup();
  const std::vector<Chocolate*> group = largest != 0 ? shuffle_.typeGroups[largest] : std::vector<Chocolate*>{};
  if (useful.size() == 3 && group.size() > 2) {
    const Cell cells[3] = {{useful[0]->getRow(), useful[0]->getColumn()},
                           {useful[1]->getRow(), useful[1]->getColumn()},
                           {useful[2]->getRow(), useful[2]->getColumn()}};
    for (int i = 0; i < 3; ++i) {
      // Looked up in each round, since an earlier swap may have changed which piece stands on this
      // cell.
      Chocolate* at = chocolateAtRowColumn(cells[i].r, cells[i].c);
      Chocolate* g = group[static_cast<std::size_t>(i)];
      if (at != g && performSwap(at, g)) {
        list.push_back(at);
        list.push_back(g);
      }
    }
    detectPossibleSwaps();
    return 2;
  }
  const int result = moveSpecialChocolate(list) ? 1 : 0;
  if (result == 1) detectPossibleSwaps();
  return result;
}

int DataMgr::shuffle(std::vector<Chocolate*>& list, bool initial) {
  std::vector<Chain*> chains;
  const auto recycleChains = [&]() {
    for (Chain* chain : chains) recycleChain(chain);
    chains.clear();
  };
  int result = 1;
  bool accepted = false;
  bool fallback = false;
  bool refused = false;
  // The result is 1 for an accepted board. A first board that needs the fallback after 50 failed
  // attempts keeps 2. In play mode the last resort gives 2 for a line of one colour, 1 for moved
  // specials and 0 when neither was possible.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    recycleChains();
    list.clear();
    if (initial) {
      createGuideChocolate(list);
      createInitialChocolate(list);
    } else {
      // Repair moves pieces through performSwap(), which refuses swaps outside the tutorial's
      // cells while guides are active, so they are switched off first.
      board_.hasGuides = false;
      if (!refreshChocolate(list)) {
        // Further attempts are pointless: rearranging does not change how many pieces a type has.
        refused = true;
        break;
      }
    }
    for (int pass = 0; pass < kRepairPasses; ++pass) {
      removeMatches(chains, true);
      if (!hasMatches(chains)) break;
      repairShuffleMatches(chains, initial);
    }
    if (detectPossibleSwaps()) {
      result = 1;
      if (initial) {
        removeMatches(chains, true);
        // A first board must not start with a ready match. If ten passes have left one, the
        // fallback pattern runs although a swap exists.
        fallback = hasMatches(chains);
      }
      accepted = true;
      break;
    }
    result = 2;
  }

  if (initial) {
    if (!accepted || fallback) fallbackPattern(chains);
  } else if (!accepted && !(refused && detectPossibleSwaps())) {
    // Reached in play mode when all attempts failed, or when rearranging was refused and the
    // untouched board has no move. A refused board that does have a move is kept with result 1.
    result = shuffleLastResort(list);
  } else if (!accepted) {
    result = 1;
  }

  recycleChains();
  for (int i = 0; i < Board::kCells; ++i) {
    Chocolate* p = board_.pieces[static_cast<std::size_t>(i)];
    if (p != nullptr) p->resetPathAtCell();
  }
  if (result == 0) SV_LOGI("shuffle: no arrangement with a possible move exists");
  return result;
}
