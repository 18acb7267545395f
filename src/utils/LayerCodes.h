#pragma once
// The layers over a cell and the bits of a layer value.
//
// A layer value (ice of a tile; box, chain or cloud of a piece) carries a kind bit, which picks the category of
// its layer table entry, and extra-layer bits, which one hit each takes away.

namespace CellLayer {
// Layer numbers of the layer table lookup: which table a value is looked up in (anything else: the tile table).
constexpr int kTile = 1;
constexpr int kIce = 2;
constexpr int kBox = 3;
constexpr int kBoxAlias = 4;  // the box table under a second number
constexpr int kChain = 5;
constexpr int kCloud = 6;
}  // namespace CellLayer

namespace LayerBits {
constexpr int kExtra1 = 0x01;  // one more layer
constexpr int kExtra2 = 0x02;  // a second extra layer (boxes)
constexpr int kExtraMask = 0x0F;
constexpr int kKindA = 0x10;  // a box, a hard chain, ice, a spreading cloud
constexpr int kKindB = 0x20;  // a shell: its piece takes no part in matches
constexpr int kKindC = 0x40;  // a boss or monster shell
}  // namespace LayerBits
