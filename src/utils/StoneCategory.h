#pragma once
// Categories of a level's "stonelist": what a broken stone becomes, given an identity g of the category.

namespace StoneCategory {
constexpr int kPiece = 2;        // the piece g (also any category not named here)
constexpr int kBox = 3;          // an empty box of lock g
constexpr int kChain = 4;        // a random base colour under chain g
constexpr int kCloud = 5;        // a random base colour under cloud g
constexpr int kWithColour = 6;   // g combined with a random base colour
}  // namespace StoneCategory
