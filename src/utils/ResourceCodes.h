#pragma once
// Resource type codes: the effect families a level needs (the resource table lists the animations of each). Most
// share their number with the identity or goal code they are for.

namespace ResourceCode {
constexpr int kCane1 = 7;
constexpr int kCane2 = 8;
constexpr int kBox = 10;
constexpr int kIce = 12;
constexpr int kIce2 = 13;
constexpr int kUpAnimal = 25;
constexpr int kEatAnimal = 26;
constexpr int kBomb = 27;
constexpr int kMonster = 29;
constexpr int kChain = 101;
constexpr int kStaticCloud = 104;
constexpr int kCloud = 105;
}  // namespace ResourceCode
