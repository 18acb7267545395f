#pragma once
// The level's "type": winning is decided by the goals alone; the type switches some mechanics.

namespace GameType {
constexpr int kChoco = 1;
constexpr int kIce = 2;
constexpr int kFruit = 3;   // fruit is scheduled and leaves at exits
constexpr int kAnimal = 4;  // the "animals" schedule does not fill the animal list
constexpr int kBomb = 5;
constexpr int kBoss = 6;
}  // namespace GameType
