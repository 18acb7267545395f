#pragma once
// Effect numbers: what the level-play screen plays at a cell when something happens there (an animation from
// its pool and a sound). Most blast codes post the effect of the same number; the others are named here.

namespace EffectCode {
constexpr int kVerticalRay = 2;       // a vertical striped piece fires
constexpr int kHorizontalRay = 3;     // a horizontal striped piece fires
constexpr int kBomb = 5;              // a bomb special goes off
constexpr int kPlainRemoved = 6;      // a plain piece is removed
constexpr int kPieceChanged = 7;      // a piece becomes a special, an animal or a bonus stripe
constexpr int kHammer = 9;
constexpr int kMagicWand = 10;
constexpr int kIceRemoved = 11;
constexpr int kIceWeakened = 12;
constexpr int kShatter = 13;          // a stone breaks open
constexpr int kBoxLayerCherry = 14;
constexpr int kBoxLayerCream = 15;
constexpr int kBoxGone = 16;
constexpr int kChainWeakened = 18;
constexpr int kChainRemoved = 19;
constexpr int kStarReached = 20;      // text "10", "20" or "30"
constexpr int kColourBombFires = 22;
constexpr int kColourBombRay = 23;    // text "row|column" of the target
constexpr int kColourBombRayUpgrade = 24;
constexpr int kCaneCracked = 25;
constexpr int kCaneGone = 26;
constexpr int kCloudSpread = 27;      // text: the direction it came from
constexpr int kCloudPuff = 28;
constexpr int kCloudGone = 29;
constexpr int kPushedByAnimal = 33;
}  // namespace EffectCode
