/*
 * Decides whether a level can be dealt, testing the grid first and the piece list second, so a
 * level with both faults reports only the grid.
 */
#include "config/LevelCheck.h"

#include "config/ChocolateCfg.h"
#include "utils/LevelData.h"

namespace LevelCheck {

const char* const kNoBoardCell = "the \"tiles\" grid has no board cell";
const char* const kNoBaseColour = "\"chocolates\" lists no base colour";

bool hasBoardCell(const LevelData& level) {
  for (const auto& row : level.tiles)
    for (const int cell : row)
      if (cell != 0) return true;
  return false;
}

// The lookup is by exact identity, with no reduction to the base. The piece table must be loaded
// first: against an empty one every level fails here.
bool hasBaseColour(const LevelData& level, const ChocolateCfg& pieces) {
  for (const int id : level.chocolates) {
    const ChocolateInfo* info = pieces.getChocolateInfoForOriginID(id);
    if (info && info->hasType(kChocolateTypeBase)) return true;
  }
  return false;
}

std::string unplayableReason(const LevelData& level, const ChocolateCfg& pieces) {
  if (!hasBoardCell(level)) return kNoBoardCell;
  if (!hasBaseColour(level, pieces)) return kNoBaseColour;
  return {};
}

}  // namespace LevelCheck
