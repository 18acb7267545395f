// Match concern: runs of three or more, merging of crossing runs, and the special a chain leaves behind.

#include <algorithm>
#include <utility>

#include "managers/BoardRuns.h"
#include "managers/DataMgr.h"

namespace {
// A piece that can take the chain's special.
bool eligible(const Chocolate* p) { return p->canFallDown(false) && p->isBaseChocolate(2); }

int indexOf(const std::vector<Chocolate*>& pieces, const Chocolate* p) {
  const auto it = std::find(pieces.begin(), pieces.end(), p);
  return it == pieces.end() ? -1 : static_cast<int>(it - pieces.begin());
}

bool atEnd(int i, std::size_t size) { return i == 0 || i + 1 == static_cast<int>(size); }

// Moves every piece of from into into (duplicates skipped) and empties from. p, the shared piece, stands at
// position i of into and k of from; into's kind follows where the lines meet.
void absorb(Chain* into, Chain* from, int i, int k) {
  const bool endOfFrom = atEnd(k, from->size());
  const bool endOfInto = atEnd(i, into->size());
  for (Chocolate* piece : from->getChocolates()) into->addChocolate(piece);
  from->getChocolates().clear();
  if (into->getChainType() == Chain::kHorizontal && endOfFrom)
    into->setChainType(endOfInto ? Chain::kCorner : Chain::kCross);
  else
    into->setChainType(Chain::kCross);
}

// The first piece that shares its column (byColumn) or row with a later piece, and all later pieces there.
void lineGroup(const std::vector<Chocolate*>& pieces, bool byColumn, std::vector<Chocolate*>& group) {
  group.clear();
  for (std::size_t i = 0; i < pieces.size() && group.empty(); ++i) {
    const int line = byColumn ? pieces[i]->getColumn() : pieces[i]->getRow();
    for (std::size_t j = i + 1; j < pieces.size(); ++j) {
      if ((byColumn ? pieces[j]->getColumn() : pieces[j]->getRow()) != line) continue;
      if (group.empty()) group.push_back(pieces[i]);
      group.push_back(pieces[j]);
    }
  }
}

Chocolate* fallbackMain(const std::vector<Chocolate*>& pieces) {
  for (Chocolate* p : pieces)
    if (eligible(p)) return p;
  for (Chocolate* p : pieces)
    if (p->canFallDown(false)) return p;
  return nullptr;
}

// Main piece of a four: the moved piece, else the partner, else any eligible piece, else any piece that can
// fall. Partner and fallback scans start at the bottom of a vertical chain. The moved piece is the centre
// whenever it can fall, but takes the special only when eligible: a moved stone would break open at the
// removal and never become the special.
Chocolate* mainOfFour(Chain* chain, bool vertical) {
  const std::vector<Chocolate*>& pieces = chain->getChocolates();
  for (Chocolate* p : pieces) {
    if (p->getMainMark() == Chocolate::kMainMoved && p->canFallDown(false)) {
      chain->setCenterChocolate(p);
      break;
    }
  }
  for (Chocolate* p : pieces)
    if (p->getMainMark() == Chocolate::kMainMoved && eligible(p)) return p;
  std::vector<Chocolate*> order(pieces.begin(), pieces.end());
  if (vertical) std::reverse(order.begin(), order.end());
  for (Chocolate* p : order)
    if (p->getMainMark() == Chocolate::kMainPartner && eligible(p)) return p;
  for (Chocolate* p : order)
    if (eligible(p)) return p;
  for (Chocolate* p : order)
    if (p->canFallDown(false)) return p;
  return nullptr;
}
}  // namespace

void DataMgr::detectRuns(std::vector<Chain*>& list, bool horizontal, ColourBoard::Bits starts) {
  if (starts == 0) return;
  const ColourBoard& colours = board_.colours;
  auto rc = [horizontal](int line, int k) { return horizontal ? std::make_pair(line, k) : std::make_pair(k, line); };
  for (int line = 0; line < Board::kRows; ++line) {
    int j = 0;
    while (j < Board::kColumns - 2) {
      const auto [r, c] = rc(line, j);
      if (((starts >> ColourBoard::bitOf(r, c)) & 1) == 0) {
        ++j;
        continue;
      }
      const int slot = colours.at(r, c).slot;
      Chain* chain = getEmptyChain();
      chain->setChainType(horizontal ? Chain::kHorizontal : Chain::kVertical);
      for (; j < Board::kColumns; ++j) {
        const auto [rr, cc] = rc(line, j);
        if (colours.at(rr, cc).slot != slot) break;
        chain->addChocolate(board_.pieces[static_cast<std::size_t>(Board::index(rr, cc))]);
      }
      list.push_back(chain);
    }
  }
}

void DataMgr::detectHorizontalMatches(std::vector<Chain*>& list) {
  detectRuns(list, true, board_.colours.runStartsAcross());
}

void DataMgr::detectVerticalMatches(std::vector<Chain*>& list) {
  detectRuns(list, false, board_.colours.runStartsDown());
}

void DataMgr::mergeChains(std::vector<Chain*>& horizontal, std::vector<Chain*>& vertical) {
  bool merged = false;
  for (Chain* h : horizontal) {
    // h grows while it absorbs; absorbed pieces belong to no other vertical chain.
    for (std::size_t i = 0; i < h->size(); ++i) {
      Chocolate* p = h->getChocolates()[i];
      for (Chain* v : vertical) {
        const int k = indexOf(v->getChocolates(), p);
        if (k < 0) continue;
        absorb(h, v, static_cast<int>(i), k);
        merged = true;
      }
    }
  }
  if (!merged) return;
  for (std::size_t a = 0; a < horizontal.size(); ++a) {
    Chain* h = horizontal[a];
    for (std::size_t i = 0; i < h->size(); ++i) {
      Chocolate* p = h->getChocolates()[i];
      for (std::size_t b = a + 1; b < horizontal.size(); ++b) {
        const int k = indexOf(horizontal[b]->getChocolates(), p);
        if (k >= 0) absorb(h, horizontal[b], static_cast<int>(i), k);
      }
    }
  }
}

void DataMgr::removeMatches(std::vector<Chain*>& list, bool noScore) {
  for (Chain* chain : list) recycleChain(chain);
  list.clear();
  std::vector<Chain*>& horizontal = board_.horizontalScratch;
  std::vector<Chain*>& vertical = board_.verticalScratch;
  horizontal.clear();
  vertical.clear();
  // Most boards the rules ask about hold no run: the bitboard says so without a chain record.
  const ColourBoard::Bits across = board_.colours.runStartsAcross();
  const ColourBoard::Bits down = board_.colours.runStartsDown();
  if (across == 0 && down == 0) return;
  detectRuns(horizontal, true, across);
  detectRuns(vertical, false, down);
  mergeChains(horizontal, vertical);
  list.insert(list.end(), horizontal.begin(), horizontal.end());
  list.insert(list.end(), vertical.begin(), vertical.end());
  if (noScore) return;
  for (Chain* chain : list) chainFinished(chain, false, true);
}

void DataMgr::chainFinished(Chain* chain, bool keepSpecialCount, bool findMain) {
  chain->chainFinished(keepSpecialCount, getComboMultiplier());
  chain->setMainChocolate(findMain ? findMainChocolateAtChain(chain) : nullptr);
}

bool DataMgr::addChocolateForChain(Chain* chain, Chocolate* piece) { return chain && chain->addChocolate(piece); }

Chocolate* DataMgr::findMainChocolateAtChain(Chain* chain) {
  if (!chain) return nullptr;
  std::vector<Chocolate*>& pieces = chain->getChocolates();
  const std::size_t n = pieces.size();
  std::vector<Chocolate*>& columnGroup = board_.columnGroupScratch;
  std::vector<Chocolate*>& rowGroup = board_.rowGroupScratch;
  lineGroup(pieces, true, columnGroup);
  lineGroup(pieces, false, rowGroup);
  auto inBothGroups = [&]() -> Chocolate* {
    for (Chocolate* p : columnGroup)
      if (std::find(rowGroup.begin(), rowGroup.end(), p) != rowGroup.end()) return p;
    return nullptr;
  };

  Chocolate* main = nullptr;
  int form = 0;
  if (n == 3) {
    chain->setChainType(columnGroup.empty() ? Chain::kHorizontal : Chain::kVertical);
    main = pieces[1];
  } else if (n == 4) {
    const bool vertical = !columnGroup.empty();
    chain->setChainType(vertical ? Chain::kVertical : Chain::kHorizontal);
    // Four in a row clear the crossing direction: a horizontal four gives vertical stripes.
    form = pieces[0]->getRow() == pieces[1]->getRow() ? PieceID::kStripeV : PieceID::kStripeH;
    main = mainOfFour(chain, vertical);
  } else if (n == 5) {
    const bool straight = columnGroup.size() == 5 || rowGroup.size() == 5;
    chain->setChainType(columnGroup.size() == 5 ? Chain::kVertical
                        : rowGroup.size() == 5  ? Chain::kHorizontal
                                                : Chain::kCorner);
    if (straight) {
      for (Chocolate* p : pieces) {
        int farthest = 0;
        for (const Chocolate* q : pieces) farthest = std::max(farthest, p->distance(q));
        if (farthest < 3) {
          main = p;
          break;
        }
      }
    } else {
      main = inBothGroups();
    }
    chain->setCenterChocolate(main);
    if (!main || !eligible(main)) main = fallbackMain(pieces);
    form = straight ? PieceID::kColourBomb : PieceID::kBombSpecial;
  } else if (n >= 6) {
    chain->setChainType(rowGroup.size() >= 5     ? Chain::kHorizontal
                        : columnGroup.size() < 5 ? Chain::kCorner
                                                 : Chain::kVertical);
    main = inBothGroups();
    chain->setCenterChocolate(main);
    if (!main || !eligible(main)) main = fallbackMain(pieces);
    form = (rowGroup.size() >= 5 || columnGroup.size() >= 5) ? PieceID::kColourBomb : PieceID::kBombSpecial;
  }

  if (main && n >= 4) main->pushChocolateID(upgradeChocolateID(main->getChocolateID(), form, n >= 5));
  for (Chocolate* p : pieces) p->setMainMark(Chocolate::kMainNone);
  if (main && Board::onBoard(main->getRow(), main->getColumn()) &&
      !chocolateAtRowColumnNew(main->getRow(), main->getColumn()))
    setPieceAt(Board::index(main->getRow(), main->getColumn()), main);
  return main;
}

void DataMgr::addMainChocolate(Chocolate* piece, bool isPartner) {
  if (piece && piece->getMainMark() == Chocolate::kMainNone)
    piece->setMainMark(isPartner ? Chocolate::kMainPartner : Chocolate::kMainMoved);
}

void DataMgr::clearMainChocolate() {
  for (Chocolate* piece : board_.pieces)
    if (piece) piece->setMainMark(Chocolate::kMainNone);
}

bool DataMgr::hasChainAtRowColumn(int r, int c, bool enabled) const {
  if (!enabled) return false;
  const Chocolate* piece = chocolateAtRowColumn(r, c);
  if (!BoardRuns::canHaveRun(piece)) return false;
  return BoardRuns::lineOfThree(r, c, piece->getTypeIndex(), [this](int rr, int cc) {
    return Board::onBoard(rr, cc) ? BoardRuns::runKey(chocolateAtRowColumnNew(rr, cc)) : -2;
  });
}
