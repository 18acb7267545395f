#pragma once
// Work state of the shuffle concern of DataMgr.

#include <array>
#include <map>
#include <utility>
#include <vector>

#include "utils/BoardGeometry.h"

class Chocolate;

// A play-mode rearrangement in progress: the cells that take part and the piece each of them gets.
struct ShuffleArrangement {
  std::array<Chocolate*, Board::kCells> pieces{};
  std::array<bool, Board::kCells> shuffleable{};

  bool isShuffleable(int r, int c) const;
  // Up to two shuffle-able cells from (r, c) in direction dir (up, down, left, right), nearest first.
  void lineCells(int r, int c, int dir, std::vector<std::pair<int, int>>& out) const;
};

struct ShuffleState {
  // Type index -> the shuffle-able pieces of that type, in board order (rows from 0, columns from 0).
  std::map<int, std::vector<Chocolate*>> typeGroups;
};
