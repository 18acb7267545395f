/*
 * Gathers the distinct pieces of a match and adds up their score; the pieces are only pointed to,
 * so clearing the list deletes none of them.
 */
#include "objects/Chain.h"

#include <algorithm>

#include "objects/Chocolate.h"

void Chain::resetChainNew() {
  pieces_.clear();
  main_ = nullptr;
  centre_ = nullptr;
  kind_ = 0;
  specialCount_ = 0;
  flag1_ = false;
  flag2_ = false;
  total_ = 0;
  setInUse(false);
  markBlank();
}

bool Chain::contains(const Chocolate* piece) const {
  return std::find(pieces_.begin(), pieces_.end(), piece) != pieces_.end();
}

bool Chain::addChocolate(Chocolate* piece) {
  if (!piece || contains(piece)) return false;
  pieces_.push_back(piece);
  return true;
}

void Chain::chainFinished(bool keepSpecialCount, int combo) {
  const int n = static_cast<int>(pieces_.size());
  total_ = 0;
  // Each piece is scored for the length of the whole chain: four ordinary pieces at combo 2 are
  // worth (10 * 4 - 20) * 2 = 40 each, 160 together.
  for (Chocolate* piece : pieces_) total_ += piece->calcScoreWithCountAndCombo(n, combo, 0);
  if (!keepSpecialCount) {
    specialCount_ = static_cast<int>(std::count_if(pieces_.begin(), pieces_.end(), [](const Chocolate* p) {
      return p->isSpecialFourChocolate() || p->isSpecialBombChocolate();
    }));
  }
}
