#pragma once
// The board's geometry: 9 x 9 cells addressed by (row, column), row 0 at the top, and their place in design units
// (origin at the board's bottom-left corner). Every floor of the game shares these.

#include "engine/Types.h"

namespace Board {
constexpr int kRows = 9;
constexpr int kColumns = 9;
constexpr int kCells = kRows * kColumns;
constexpr int kGridRows = 11;  // rows 9 and 10 of a level grid exist for guides only ("guidesext")
constexpr float kCellWidth = 69.0f;
constexpr float kCellHeight = 76.26316f;
constexpr float kWidth = 621.0f;
constexpr float kHeight = 686.36847f;
constexpr int kLevelCount = 150;

constexpr bool onBoard(int r, int c) { return r >= 0 && r < kRows && c >= 0 && c < kColumns; }
constexpr int index(int r, int c) { return r * kColumns + c; }

// Centre of cell (r, c).
inline Vec2 pointForRowColumn(int r, int c) {
  return Vec2((static_cast<float>(c) + 0.5f) * kCellWidth, (static_cast<float>(kRows - r) - 0.5f) * kCellHeight);
}
}  // namespace Board
