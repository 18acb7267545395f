#pragma once
// Run tests shared by match detection and the possible-swap search. Both look at pieces through a run key: the
// piece's type index when it takes part in matches, else -1 (never equal to anything a run can hold). The colour
// bitboard (ColourBoard) holds these keys for every cell; the single-cell test below reads the pieces.

#include "managers/BoardState.h"

namespace BoardRuns {

inline int runKey(const Chocolate* p) { return p && p->isInvolved(true) ? p->getTypeIndex() : -1; }

// A piece whose entry lets it be tested for a run at its cell: involved, listed in the level (type index 0 never
// matches, so a run of unlisted pieces would promise a move that does nothing), and a base colour or a cane.
inline bool canHaveRun(const Chocolate* p) {
  if (!p || !p->isInvolved(true) || p->getTypeIndex() == 0) return false;
  const ChocolateInfo* info = p->getInfo();
  return info && info->hasType(kChocolateTypeBase | kChocolateTypeCane);
}

// Whether the cell (r, c), holding key, lies in three or more equal keys along its row or its column;
// keyOf(r, c) gives the key of any cell (something no run holds for cells off the board).
template <typename KeyOf>
bool lineOfThree(int r, int c, int key, KeyOf&& keyOf) {
  int across = 1;
  for (int k = 1; keyOf(r, c - k) == key; ++k) ++across;
  for (int k = 1; keyOf(r, c + k) == key; ++k) ++across;
  if (across > 2) return true;
  int down = 1;
  for (int k = 1; keyOf(r - k, c) == key; ++k) ++down;
  for (int k = 1; keyOf(r + k, c) == key; ++k) ++down;
  return down > 2;
}

}  // namespace BoardRuns
