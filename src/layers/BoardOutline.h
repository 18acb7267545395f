#pragma once
// The board's outline: on every grid corner that touches a cell of the board, the corner picture "tile_%d.png"
// whose number says which of the four cells around the corner exist (1 below-left, 2 below-right, 4 above-left,
// 8 above-right). Together the pictures cover the board's cells with rounded outer corners: the tile background,
// the stencil that keeps the pieces inside the board, and the bright hole in the booster panel's dimming.

#include "engine/Node.h"

class DataMgr;

namespace BoardOutline {

// Which cells around grid corner (r, c), r and c from 0 to 9, exist (the bits above); cells off the board do not.
int cornerMask(const DataMgr& model, int r, int c);
// The corner pictures in the board's node space (the piece layer's: cell (0, 0) at the top left).
NodePtr create(const DataMgr& model);

}  // namespace BoardOutline
