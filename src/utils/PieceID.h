#pragma once
// Bit layout of a piece identity. The base identity (what the piece is) is the identity with the form and
// creature bits cleared; the flags add a special form or make the piece an up-animal, countdown bomb or stone.

namespace PieceID {

constexpr int kFormMask = 0x3FE0;     // cleared to get the base identity
constexpr int kStripeH = 0x20;        // horizontal striped (clears its row)
constexpr int kStripeV = 0x40;        // vertical striped (clears its column)
constexpr int kBombSpecial = 0x80;    // area blast
constexpr int kColourBomb = 0x100;    // clears one colour
constexpr int kGuideSwap = 0x200;     // tutorial marks: level file only
constexpr int kGuideLight = 0x400;
constexpr int kGuideMarks = kGuideSwap | kGuideLight;
constexpr int kUpAnimal = 0x800;
constexpr int kCountdownBomb = 0x1000;
constexpr int kStone = 0x2000;
constexpr int kStripes = kStripeH | kStripeV;
constexpr int kUpgrades = kStripeH | kStripeV | kBombSpecial | kColourBomb;
constexpr int kCreatures = kUpAnimal | kCountdownBomb | kStone;

// Fixed base identities.
constexpr int kCandyCane1 = 7;   // one hit left
constexpr int kCandyCane2 = 8;   // two hits left
constexpr int kUpAnimalEntry = 25;
constexpr int kEatAnimal = 26;
constexpr int kBombEntry = 27;
constexpr int kStoneEntry = 28;

// Type index of a colour bomb: never equal to a colour's index.
constexpr int kColourBombType = 100000;

constexpr int base(int id) { return id & ~kFormMask; }
constexpr bool has(int id, int bits) { return (id & bits) != 0; }

}  // namespace PieceID
