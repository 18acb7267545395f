#pragma once
// Bits of a cell's "tiles" value. Any non-zero value makes the cell part of the board.

namespace TileFlag {
constexpr int kEntrance1 = 0x10;  // new pieces enter here
constexpr int kEntrance2 = 0x20;  // an entrance of the second kind (up-animals do not escape through it)
constexpr int kExit = 0x40;       // fruit leaves the board here
constexpr int kBlocked = 0x80;    // a cell that gets a tile but never a piece
constexpr int kAnimalSpawn = 0x100;
}  // namespace TileFlag
