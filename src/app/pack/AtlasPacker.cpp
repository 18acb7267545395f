#include "app/pack/AtlasPacker.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace AtlasPacker {

namespace {

// Shelf placement at a fixed picture width; false when some rectangle is wider than the picture.
bool shelves(const std::vector<PixelRect>& sizes, const std::vector<std::size_t>& order, int padding, int width, Layout& out) {
  out.places.assign(sizes.size(), {});
  int x = 0, y = 0, shelfHeight = 0;
  for (std::size_t i : order) {
    const int w = sizes[i].w + 2 * padding, h = sizes[i].h + 2 * padding;
    if (w > width) return false;
    if (x + w > width) {
      y += shelfHeight;
      x = 0;
      shelfHeight = 0;
    }
    out.places[i] = {x + padding, y + padding, sizes[i].w, sizes[i].h};
    x += w;
    shelfHeight = std::max(shelfHeight, h);
  }
  out.width = width;
  out.height = y + shelfHeight;
  return true;
}

}  // namespace

bool pack(const std::vector<PixelRect>& sizes, int padding, int maxSide, Layout& out) {
  out = {};
  if (sizes.empty()) return true;
  std::vector<std::size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return sizes[a].h != sizes[b].h ? sizes[a].h > sizes[b].h : sizes[a].w > sizes[b].w;
  });
  int widest = 0;
  long long area = 0;
  for (const auto& s : sizes) {
    widest = std::max(widest, s.w + 2 * padding);
    area += static_cast<long long>(s.w + 2 * padding) * (s.h + 2 * padding);
  }
  bool found = false;
  long long bestArea = 0;
  // Widths in steps of 64 pixels from the widest rectangle up: a little waste at the right edge, never more.
  for (int width = std::max(64, (widest + 63) / 64 * 64); width <= maxSide; width += 64) {
    if (static_cast<long long>(width) * maxSide < area) continue;
    Layout trial;
    if (!shelves(sizes, order, padding, width, trial) || trial.height > maxSide) continue;
    const long long a = static_cast<long long>(trial.width) * trial.height;
    // Equal areas: the squarer picture.
    if (!found || a < bestArea || (a == bestArea && std::abs(trial.width - trial.height) < std::abs(out.width - out.height))) {
      out = std::move(trial);
      bestArea = a;
      found = true;
    }
  }
  return found;
}

}  // namespace AtlasPacker
