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
  std::array<bool, 9> portalRow{};  // the row holds a portal (tiles do not change inside a call)
};
