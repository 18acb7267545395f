#pragma once
// Places rectangles into one atlas picture: shelves filled left to right, tallest first, at the width that
// gives the smallest picture. Every rectangle keeps `padding` free pixels on each side, so neighbours never
// touch and edge pixels can be repeated into the gap.

#include <vector>

#include "app/pack/Image.h"

namespace AtlasPacker {

struct Layout {
  int width = 0;
  int height = 0;
  std::vector<PixelRect> places;  // one per input size, same order; w and h as given
};

// False when the rectangles do not fit into maxSide x maxSide.
bool pack(const std::vector<PixelRect>& sizes, int padding, int maxSide, Layout& out);

}  // namespace AtlasPacker
