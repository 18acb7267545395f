#pragma once
// Work state of the shuffle concern of DataMgr.

#include <map>
#include <vector>

class Chocolate;

struct ShuffleState {
  // Type index -> the shuffle-able pieces of that type, in board order (rows from 0, columns from 0).
  std::map<int, std::vector<Chocolate*>> typeGroups;
};
