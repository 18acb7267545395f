#pragma once
// SVG sources to pictures, through librsvg and cairo.

#include <string>

#include "app/pack/Image.h"

namespace SvgRaster {

struct Result {
  Image image;
  double designWidth = 0;   // the document's own width and height: design units
  double designHeight = 0;
  std::string error;        // one line; empty on success
};

// Renders the document at `scale` pixels per design unit. The document must state its width and height.
Result render(const std::string& svgText, double scale);

}  // namespace SvgRaster
