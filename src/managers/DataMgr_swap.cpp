// Swap concern: the list of swaps that do something, the tutorial restriction, performing a swap, and the hint.

#include <algorithm>
#include <utility>

#include "managers/BoardRuns.h"
#include "managers/DataMgr.h"
#include "utils/Random.h"

namespace {
// A piece that may take part in a swap at all.
bool swappable(const Chocolate* p) { return p && !p->hasLockOrChain(false) && !p->isEatAnimal(); }

bool stripedOrBomb(const Chocolate* p) { return p->isSpecialFourChocolate() || p->isSpecialBombChocolate(); }

// Pairs the hint prefers: with a colour bomb, or two striped or bomb specials.
bool specialPair(const Swap* s) {
  const Chocolate* a = s->getChocolateA();
  const Chocolate* b = s->getChocolateB();
  return a->isSpecialSameChocolate() || b->isSpecialSameChocolate() || (stripedOrBomb(a) && stripedOrBomb(b));
}
}  // namespace

void DataMgr::clearPossibleSwaps() {
  for (Swap* swap : board_.possibleSwaps) recycleSwap(swap);
  board_.possibleSwaps.clear();
}

namespace {
// Run keys and run-test eligibility of every cell, for trying exchanges without touching the board.
struct ExchangeGrid {
  BoardRuns::KeyGrid keys;
  std::array<bool, Board::kCells> testable;

  explicit ExchangeGrid(const std::array<Chocolate*, Board::kCells>& pieces) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      keys[i] = BoardRuns::runKey(pieces[i]);
      testable[i] = BoardRuns::canHaveRun(pieces[i]);
    }
  }
  bool runAt(int i) const {
    const std::size_t at = static_cast<std::size_t>(i);
    return testable[at] && BoardRuns::lineOfThree(keys, i / Board::kColumns, i % Board::kColumns, keys[at]);
  }
  // Exchanges the two cells, tests both for a run, and exchanges back.
  bool runAfterExchange(int a, int b) {
    exchange(a, b);
    const bool run = runAt(b) || runAt(a);
    exchange(a, b);
    return run;
  }
  void exchange(int a, int b) {
    std::swap(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)]);
    std::swap(testable[static_cast<std::size_t>(a)], testable[static_cast<std::size_t>(b)]);
  }
};
}  // namespace

namespace {
// Whether the pair (a upper or left, n its neighbour) does something: a special combination, or a run.
bool recordsSwapPair(ExchangeGrid& grid, const Chocolate* a, int ia, const Chocolate* n, int in) {
  if (a->isSpecialSameChocolate()) return !n->isUpAnimal() || grid.runAfterExchange(ia, in);
  if (stripedOrBomb(a)) {
    if ((stripedOrBomb(n) || n->isSpecialSameChocolate()) && !n->isUpAnimal()) return true;
    return grid.runAfterExchange(ia, in);
  }
  if (n->isSpecialSameChocolate() && a->isInvolved(true) && !a->isUpAnimal()) return true;
  return grid.runAfterExchange(ia, in);
}
}  // namespace

bool DataMgr::detectPossibleSwaps() {
  clearPossibleSwaps();
  ExchangeGrid grid(board_.pieces);
  for (int r = 0; r < Board::kRows; ++r) {
    for (int c = 0; c < Board::kColumns; ++c) {
      Chocolate* a = chocolateAtRowColumnNew(r, c);
      if (!swappable(a)) continue;
      const std::pair<int, int> neighbours[2] = {{r + 1, c}, {r, c + 1}};
      for (const auto& [nr, nc] : neighbours) {
        Chocolate* n = chocolateAtRowColumn(nr, nc);
        if (!swappable(n)) continue;
        if (a->isSpecialSameChocolate() && !n->isInvolved(true)) continue;
        if (!recordsSwapPair(grid, a, Board::index(r, c), n, Board::index(nr, nc))) continue;
        Swap* swap = getEmptySwap();
        swap->setChocolates(a, n);
        board_.possibleSwaps.push_back(swap);
      }
    }
  }
  return !board_.possibleSwaps.empty();
}

bool DataMgr::isPossibleSwap(const Chocolate* a, const Chocolate* b) const {
  if (!a || !b) return false;
  return std::any_of(board_.possibleSwaps.begin(), board_.possibleSwaps.end(), [&](const Swap* s) {
    return (s->getChocolateA() == a && s->getChocolateB() == b) || (s->getChocolateA() == b && s->getChocolateB() == a);
  });
}

bool DataMgr::detectPossibleSwap(const Chocolate* a, const Chocolate* b) const {
  if (!a || !b || a->hasLockOrChain(false) || b->hasLockOrChain(false)) return false;
  if (!board_.hasGuides) return true;
  const int index = board_.guideIndex;
  if (index != 1 && index != 2) return true;
  const auto& cells = board_.guideSteps[static_cast<std::size_t>(index - 1)].swapCells;
  if (cells.empty()) return true;
  return std::find(cells.begin(), cells.end(), std::make_pair(b->getRow(), b->getColumn())) != cells.end();
}

bool DataMgr::performSwap(Chocolate* a, Chocolate* b) {
  if (!detectPossibleSwap(a, b)) return false;
  if (!Board::onBoard(a->getRow(), a->getColumn()) || !Board::onBoard(b->getRow(), b->getColumn())) return false;
  exchangePieces(a, b);
  return true;
}

void DataMgr::exchangePieces(Chocolate* a, Chocolate* b) {
  const int ar = a->getRow(), ac = a->getColumn(), br = b->getRow(), bc = b->getColumn();
  board_.pieces[Board::index(ar, ac)] = b;
  board_.pieces[Board::index(br, bc)] = a;
  a->setRowColumn(br, bc);
  b->setRowColumn(ar, ac);
}

bool DataMgr::tipForPiece(Chocolate* piece, const Chocolate* other) {
  const int r = piece->getRow(), c = piece->getColumn(), t = piece->getTypeIndex();
  auto match = [&](int rr, int cc) -> Chocolate* {
    Chocolate* p = chocolateAtRowColumn(rr, cc);
    return p && p != other && p->isInvolved(true) && p->getTypeIndex() == t ? p : nullptr;
  };
  std::vector<Chocolate*>& tip = board_.tipChocolates;
  // Along the row, then along the column: two on one side, or one on each side.
  for (int vertical = 0; vertical < 2; ++vertical) {
    const int dr = vertical, dc = 1 - vertical;
    Chocolate* before1 = match(r - dr, c - dc);
    Chocolate* before2 = match(r - 2 * dr, c - 2 * dc);
    if (before1 && before2) {
      tip = {before1, before2, piece};
      return true;
    }
    if (Chocolate* after1 = match(r + dr, c + dc)) {
      Chocolate* partner = before1 ? before1 : match(r + 2 * dr, c + 2 * dc);
      if (partner) {
        tip = {partner, after1, piece};
        return true;
      }
    }
  }
  return false;
}

void DataMgr::detectTipChocolate() {
  board_.tipChocolates.clear();
  std::vector<Swap*> specials;
  for (Swap* s : board_.possibleSwaps) {
    if (s->getChocolateA()->isSpecialSameChocolate() && s->getChocolateB()->isSpecialSameChocolate()) {
      board_.tipChocolates = {s->getChocolateA(), s->getChocolateB()};
      return;
    }
    if (specialPair(s)) specials.push_back(s);
  }
  if (!specials.empty()) {
    const Swap* s = specials[static_cast<std::size_t>(random_.below(static_cast<int>(specials.size())))];
    board_.tipChocolates = {s->getChocolateA(), s->getChocolateB()};
    return;
  }
  if (board_.possibleSwaps.empty()) return;
  const Swap* s =
      board_.possibleSwaps[static_cast<std::size_t>(random_.below(static_cast<int>(board_.possibleSwaps.size())))];
  Chocolate* first = s->getChocolateA();
  Chocolate* second = s->getChocolateB();
  if (!performSwap(first, second)) return;
  if (!tipForPiece(first, second)) tipForPiece(second, first);
  // Undo by exchanging back; this always restores the board, whatever the tutorial allows.
  exchangePieces(second, first);
}
