#pragma once
// Work tables of the refill concern of DataMgr, rebuilt by every settlement call.

#include <array>

struct RefillState {
  std::array<bool, 9> received{};  // a new piece entered or a piece slid into the column in this sweep
  std::array<int, 9> spawned{};    // new pieces the column got in this call
};
