#pragma once
// What one hit did (the effect code a blast hands the screen, and the one the identity record keeps).

namespace HitCode {
constexpr int kNone = 0;
// A piece hit and taken off the board, by what it was.
constexpr int kPlain = 1;
constexpr int kStripedV = 2;
constexpr int kStripedH = 3;
constexpr int kColourBomb = 4;
constexpr int kBombSpecial = 5;
// The piece took its queued identity and stays: a new special.
constexpr int kBecameSpecial = 8;
// Ice under the piece.
constexpr int kIceGone = 11;
constexpr int kIceCracked = 12;
// Layers over the piece.
constexpr int kBoxLostSecond = 14;  // 0x12 -> 0x11
constexpr int kBoxLostFirst = 15;   // 0x11 -> 0x10
constexpr int kBoxGone = 16;        // the piece goes with it
constexpr int kChainLost = 18;
constexpr int kChainGone = 19;
constexpr int kCaneCracked = 25;  // two hits left -> one
constexpr int kCaneGone = 26;
constexpr int kCloudGone = 29;
constexpr int kStoneBroke = 31;
constexpr int kBombGone = 32;
constexpr int kUpAnimalGone = 33;
constexpr int kEatAnimalGone = 34;
constexpr int kStoneBrokeUnderCloud = 35;
constexpr int kBossHit = 36;  // the screen hits the boss
}  // namespace HitCode
