#pragma once
// What makes a level playable at all. The level reader repairs what it can; a level still left with no board
// cell or without a base colour in its piece list cannot be dealt, and every reader refuses it before a board
// is built: the game with one log line, the tool commands with one message.

#include <string>

class ChocolateCfg;
struct LevelData;

namespace LevelCheck {

extern const char* const kNoBoardCell;
extern const char* const kNoBaseColour;

// Some "tiles" cell of the level is a board cell.
bool hasBoardCell(const LevelData& level);
// Some piece of "chocolates" is a base colour of the piece table.
bool hasBaseColour(const LevelData& level, const ChocolateCfg& pieces);
// The first of the two faults above, as one phrase; empty for a playable level.
std::string unplayableReason(const LevelData& level, const ChocolateCfg& pieces);

}  // namespace LevelCheck
