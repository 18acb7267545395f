#pragma once
// Goal codes a level's goals and a blast's report share that are not piece identities, and the combination codes
// of a special-with-special swap (both a goal code and the effect the screen plays).

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "utils/PieceID.h"

namespace GoalCode {
constexpr int kBox = 10;
constexpr int kFrozenBox = 11;
constexpr int kIce = 13;
constexpr int kColourBomb = 16;
constexpr int kBombSpecial = 17;
constexpr int kStriped = 18;
constexpr int kUpAnimal = PieceID::kUpAnimalEntry;   // 25
constexpr int kEatAnimal = PieceID::kEatAnimal;      // 26
constexpr int kCountdownBomb = PieceID::kBombEntry;  // 27
constexpr int kStone = PieceID::kStoneEntry;         // 28
constexpr int kMonster = 29;
}  // namespace GoalCode

namespace ComboCode {
constexpr int kStripedStriped = 19;
constexpr int kBombStriped = 20;
constexpr int kColourBombStriped = 21;
constexpr int kColourBombs = 22;
constexpr int kBombs = 23;
constexpr int kColourBombBomb = 24;
}  // namespace ComboCode

// The goal codes of one hit: at most two for the piece and one for the ice under it (kept inline: hits are
// many, and a copy of the model copies every piece's last ones).
struct GoalCodes {
  using const_iterator = const int*;
  using iterator = const int*;
  using value_type = int;
  GoalCodes() = default;
  GoalCodes(std::initializer_list<int> list) { append(list); }

  std::array<int, 4> codes{};
  std::size_t count = 0;

  void clear() { count = 0; }
  void push_back(int code) {
    if (count < codes.size()) codes[count++] = code;
  }
  template <typename List>
  void append(const List& list) {
    for (int code : list) push_back(code);
  }
  const int* begin() const { return codes.data(); }
  const int* end() const { return codes.data() + count; }
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  int operator[](std::size_t i) const { return codes[i]; }
  friend bool operator==(const GoalCodes& a, const std::vector<int>& b) {
    return a.count == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }
};
