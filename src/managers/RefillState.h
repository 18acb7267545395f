#pragma once
// Work tables of the refill concern of DataMgr, rebuilt by every settlement call.

#include <array>

struct RefillState {
  std::array<bool, 9> received{};  // a new piece entered or a piece slid into the column in this sweep
  std::array<int, 9> spawned{};    // new pieces the column got in this call
  // Blocked column test of every cell, computed once per settlement call (the counters do not change inside it).
  std::array<bool, 81> held{};
  std::array<int, 81> lineSum{};
  bool heldValid = false;
  // Cells of the board, per settlement call (tiles do not change inside it): a tile that can take a piece, a
  // kind-1 entrance among them, a tile whose feeding line has no pending blast, a portal; and the rows and
  // columns holding a portal.
  std::array<bool, 81> fillable{};
  std::array<bool, 81> entrance{};
  std::array<bool, 81> open{};
  std::array<bool, 81> portal{};
  std::array<bool, 9> portalRow{};
  std::array<bool, 9> portalColumn{};
};
