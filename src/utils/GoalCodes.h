#pragma once
// Goal codes a level's goals and a blast's report share that are not piece identities, and the combination codes
// of a special-with-special swap (both a goal code and the effect the screen plays).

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
