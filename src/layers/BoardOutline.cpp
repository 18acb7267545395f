#include "layers/BoardOutline.h"

#include <cstdio>

#include "layers/UiNodes.h"
#include "managers/DataMgr.h"

namespace {

// The corner pictures are drawn for cells of 76 units and shown at the board's cell size.
constexpr float kCornerScale = 0.90789473f;
constexpr Size kCornerSize{76, 84};

bool hasCell(const DataMgr& model, int r, int c) {
  return Board::onBoard(r, c) && model.tileAtRowColumn(r, c) != nullptr;
}

}  // namespace

int BoardOutline::cornerMask(const DataMgr& model, int r, int c) {
  return (hasCell(model, r, c - 1) ? 1 : 0) | (hasCell(model, r, c) ? 2 : 0) | (hasCell(model, r - 1, c - 1) ? 4 : 0) |
         (hasCell(model, r - 1, c) ? 8 : 0);
}

NodePtr BoardOutline::create(const DataMgr& model) {
  NodePtr outline = Node::create();
  outline->setContentSize({Board::kWidth, Board::kHeight});
  for (int r = 0; r <= Board::kRows; ++r) {
    for (int c = 0; c <= Board::kColumns; ++c) {
      const int mask = cornerMask(model, r, c);
      if (mask == 0) continue;
      char name[24];
      std::snprintf(name, sizeof name, "tile_%d.png", mask);
      auto corner = UiNodes::sprite(name, kCornerSize);
      corner->setPosition(static_cast<float>(c) * Board::kCellWidth,
                          Board::kHeight - static_cast<float>(r) * Board::kCellHeight);
      // The two diagonal corners alternate their mirror image, so neighbouring ones join up.
      const bool odd = (r + c) % 2 == 1;
      float sx = kCornerScale, sy = kCornerScale;
      if (mask == 6 && odd) sx = sy = -kCornerScale;
      if (mask == 9) (odd ? sx : sy) = -kCornerScale;
      corner->setScaleX(sx);
      corner->setScaleY(sy);
      outline->addChild(corner);
    }
  }
  return outline;
}
