#pragma once
// The level piece list: copies of the chocolate table entries a level lists, in its order, each carrying the
// level's spawn rule. A piece's type index is the 1-based place of its base identity here; pieces match when
// their type indexes are equal. The model owns the list; its pieces read it through a pointer.

#include <cstddef>
#include <vector>

#include "config/ChocolateCfg.h"
#include "utils/PieceID.h"

struct LevelPieceList {
  std::vector<ChocolateInfo> entries;

  // The 1-based place of the first entry with the base identity of id; 0 when it is not listed.
  int typeOf(int id) const {
    const int base = PieceID::base(id);
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].id == base) return static_cast<int>(i) + 1;
    return 0;
  }
  // Entry t (1-based), or null outside the list.
  const ChocolateInfo* entryForType(int t) const {
    return t >= 1 && t <= static_cast<int>(entries.size()) ? &entries[static_cast<std::size_t>(t - 1)] : nullptr;
  }
};
