// A piece's path during refill and its frame-by-frame travel along it.

#include <algorithm>
#include <cmath>

#include "objects/Chocolate.h"
#include "utils/BoardGeometry.h"

namespace {

constexpr float kMaxFallSpeed = 20.0f;
constexpr float kFallAcceleration = 0.45f;

bool isJump(const Vec2& p) { return p.x >= Chocolate::kJumpOffset * 0.5f; }
Vec2 strip(const Vec2& p) { return isJump(p) ? Vec2(p.x - Chocolate::kJumpOffset, p.y) : p; }

}  // namespace

void Chocolate::savePathPoint() { path_.push_back(Board::pointForRowColumn(row_, column_)); }

void Chocolate::setRowColumnFrom(int r, int c) {
  setSource(r, c);
  path_.push_back(Board::pointForRowColumn(r, c));
}

void Chocolate::resetRowColumnFrom(int r, int c) {
  const Vec2 centre = Board::pointForRowColumn(r, c);
  setSource(r, c);
  if (path_.size() < 2) path_.resize(2);
  path_[0] = centre;
  path_[1] = centre;
}

void Chocolate::filterUsefulPoint() {
  // A new piece keeps its second point, just above its entrance: it stays hidden until it gets there.
  const std::size_t keep = isNewChocolate() ? 2 : 1;
  if (path_.size() <= keep + 1) return;
  // Compacts in place: kept points are written over the path from index keep on.
  std::size_t out = keep;
  for (std::size_t i = keep; i + 1 < path_.size(); ++i) {
    const Vec2 p = path_[i];
    if (isJump(p) || isJump(path_[i + 1])) {
      path_[out++] = p;
      continue;
    }
    const Vec2 a = strip(path_[out - 1]);
    const Vec2 d1 = p - a;
    const Vec2 d2 = path_[i + 1] - p;
    // Same direction of travel when the two segments are parallel and point the same way.
    const float cross = d1.x * d2.y - d1.y * d2.x;
    const float dot = d1.x * d2.x + d1.y * d2.y;
    const bool same = (d1.x == 0.f && d1.y == 0.f) || (std::fabs(cross) < 1e-3f && dot >= 0.f);
    if (!same) path_[out++] = p;
  }
  path_[out++] = path_.back();
  path_.resize(out);
}

bool Chocolate::update(float /*dt*/) {
  const int n = static_cast<int>(path_.size());
  if (n < 2) return land();
  if (pathIndex_ == 0) {
    drawPos_ = strip(path_[0]);
    spriteY_ = drawPos_.y;
    travelStartY_ = spriteY_;
    pathIndex_ = 1;
    arrivalTaken_ = false;
    setStop(false);
    setCanAttack(false);
  }

  const bool moving = !(strip(path_[pathIndex_ - 1]) == strip(path_[pathIndex_]));
  spriteY_ -= fallSpeed_;
  if (moving && fallSpeed_ < kMaxFallSpeed) fallSpeed_ = std::min(kMaxFallSpeed, fallSpeed_ + kFallAcceleration);

  // Advance past every point the travelled y has passed; a jump point is reached at once.
  while (pathIndex_ < n) {
    const Vec2& next = path_[pathIndex_];
    if (isJump(next)) {
      spriteY_ = next.y;
      ++pathIndex_;
      drawOrder_ = row_ + 101;
      continue;
    }
    if (spriteY_ > next.y) break;
    ++pathIndex_;
    drawOrder_ = row_ + 101;
  }
  if (pathIndex_ >= n) return land();

  const Vec2 a = strip(path_[pathIndex_ - 1]);
  const Vec2 b = path_[pathIndex_];
  if (a.y == b.y) {
    drawPos_ = b;
  } else {
    const float t = std::clamp((a.y - spriteY_) / (a.y - b.y), 0.0f, 1.0f);
    drawPos_ = Vec2(a.x + (b.x - a.x) * t, spriteY_);
  }
  drawVisible_ = !(pathIndex_ == 1 && !(strip(path_[0]) == strip(path_[1])) && isNewChocolate());
  if (isNewChocolate() && !arrivalTaken_ && travelStartY_ - spriteY_ >= Board::kCellHeight) {
    arrivalTaken_ = true;
    return true;
  }
  return false;
}

bool Chocolate::land() {
  const int points = static_cast<int>(path_.size());
  const bool arrival = isNewChocolate() && !arrivalTaken_;
  arrivalTaken_ = false;
  setNewChocolate(false);
  clearFallTime();
  pathIndex_ = 0;
  setFalling(false);
  setStop(true);
  setCanAttack(true);
  fallSpeed_ = kDefaultFallSpeed;
  landedPoints_ = points;
  resetPathAtCell();
  drawPos_ = Board::pointForRowColumn(row_, column_);
  drawVisible_ = true;
  spriteY_ = drawPos_.y;
  setParent(nullptr);
  setChild(nullptr);
  return arrival;
}
