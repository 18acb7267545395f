// Swap concern: the list of swaps that do something, the tutorial restriction, performing a swap, and the hint.

#include <algorithm>
#include <utility>

#include "managers/DataMgr.h"
#include "utils/Random.h"

namespace {
// Keeps the list of swaps that would do something and uses it to check moves and to choose a hint.
// detectPossibleSwaps() rebuilds the list from the colour board, so it must run again after pieces
// change, or the list describes an old board. performSwap() checks only locks, the tutorial and
// the board's edges before exchanging two pieces; whether the swap is worth making is a matter for
// the list. The hint borrows the same exchange: it tries a listed swap on the real board, reads
// the line it makes and swaps back.
bool stripedOrBomb(const Chocolate* p) { return p->isSpecialFourChocolate() || p->isSpecialBombChocolate(); }

// Pairs the hint prefers: with a colour bomb, or two striped or bomb specials.
bool specialPair(const Swap* s) {
  const Chocolate* a = s->getChocolateA();
  const Chocolate* b = s->getChocolateB();
  return a->isSpecialSameChocolate() || b->isSpecialSameChocolate() || (stripedOrBomb(a) && stripedOrBomb(b));
}
}  // namespace

void DataMgr::clearPossibleSwaps() {
  // The swaps are handed back before the list is cleared, which would drop the only pointers held
  // here.
  for (Swap* swap : board_.possibleSwaps) recycleSwap(swap);
  board_.possibleSwaps.clear();
}

bool DataMgr::detectPossibleSwaps() {
  clearPossibleSwaps();
  // Each pair is listed once, upper or left piece first, cell by cell in row order, the lower neighbour before
  // the right one.
  ColourBoard::Bits down = 0, right = 0;
  board_.colours.swapPairs(down, right);
  // Each round handles the lowest set bit, and pairs & (pairs - 1) then clears it. A bit number of
  // 2 * kStride + 3 stands for row 2, column 3.
  for (ColourBoard::Bits pairs = down | right; pairs != 0; pairs &= pairs - 1) {
    const int bit = ColourBoard::lowestBit(pairs);
    const int r = bit / ColourBoard::kStride, c = bit % ColourBoard::kStride;
    Chocolate* a = chocolateAtRowColumnNew(r, c);
    const std::pair<int, int> neighbours[2] = {{r + 1, c}, {r, c + 1}};
    const ColourBoard::Bits listed[2] = {down, right};
    for (int k = 0; k < 2; ++k) {
      // A cell may be set in both masks and then yields two swaps, one with each neighbour.
      if (((listed[k] >> bit) & 1) == 0) continue;
      Swap* swap = getEmptySwap();
      swap->setChocolates(a, chocolateAtRowColumnNew(neighbours[k].first, neighbours[k].second));
      board_.possibleSwaps.push_back(swap);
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
  // Only guide steps 1 and 2 restrict swaps; with any other index, or a step without swap cells,
  // the tutorial allows everything.
  if (index != 1 && index != 2) return true;
  const auto& cells = board_.guideSteps[static_cast<std::size_t>(index - 1)].swapCells;
  if (cells.empty()) return true;
  // Only the cell of b is compared, so during the tutorial the order of the two arguments matters.
  return std::find(cells.begin(), cells.end(), std::make_pair(b->getRow(), b->getColumn())) != cells.end();
}

bool DataMgr::performSwap(Chocolate* a, Chocolate* b) {
  if (!detectPossibleSwap(a, b)) return false;
  if (!Board::onBoard(a->getRow(), a->getColumn()) || !Board::onBoard(b->getRow(), b->getColumn())) return false;
  exchangePieces(a, b);
  return true;
}

void DataMgr::exchangePieces(Chocolate* a, Chocolate* b) {
  // All four coordinates are read first, because setRowColumn() below overwrites them.
  const int ar = a->getRow(), ac = a->getColumn(), br = b->getRow(), bc = b->getColumn();
  setPieceAt(Board::index(ar, ac), b);
  setPieceAt(Board::index(br, bc), a);
  a->setRowColumn(br, bc);
  b->setRowColumn(ar, ac);
}

bool DataMgr::tipForPiece(Chocolate* piece, const Chocolate* other) {
  const int r = piece->getRow(), c = piece->getColumn(), t = piece->getTypeIndex();
  auto match = [&](int rr, int cc) -> Chocolate* {
    Chocolate* p = chocolateAtRowColumn(rr, cc);
    // The other piece of the swap is left out, as it does not belong to the line that piece
    // completes.
    return p && p != other && p->isInvolved(true) && p->getTypeIndex() == t ? p : nullptr;
  };
  std::vector<Chocolate*>& tip = board_.tipChocolates;
  // Along the row, then along the column: two on one side, or one on each side.
  for (int vertical = 0; vertical < 2; ++vertical) {
    // The first round steps along columns (dr 0, dc 1), the second along rows (dr 1, dc 0).
    const int dr = vertical, dc = 1 - vertical;
    Chocolate* before1 = match(r - dr, c - dc);
    Chocolate* before2 = match(r - 2 * dr, c - 2 * dc);
    if (before1 && before2) {
      tip = {before1, before2, piece};
      return true;
    }
    if (Chocolate* after1 = match(r + dr, c + dc)) {
      // With a match just before the piece the line has one on each side; otherwise the second
      // cell after it must match too. For a piece in column 4, matches in 3 and 5, or in 5 and 6,
      // both give a tip.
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
    // Two such pieces together beat every other hint, so the first pair found ends the search,
    // even if other special pairs were collected.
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
  // If the tutorial refuses the swap, the board is unchanged and the hint stays empty.
  if (!performSwap(first, second)) return;
  // Must run while the pieces are exchanged, since it reads their new cells. The second piece is
  // tried only when the first completes no line.
  if (!tipForPiece(first, second)) tipForPiece(second, first);
  // Undo by exchanging back; this always restores the board, whatever the tutorial allows.
  exchangePieces(second, first);
}
