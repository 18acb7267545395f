#include "objects/CTrack.h"

#include <cstdio>

#include "objects/TrackInfo.h"

namespace {

bool isVertical(int d) { return d == TrackInfo::kUp || d == TrackInfo::kDown; }
bool isHorizontal(int d) { return d == TrackInfo::kRight || d == TrackInfo::kLeft; }

}  // namespace

void CTrack::setTrackInfo(int incoming, int outgoing) {
  family_ = "b2t";
  flipX_ = flipY_ = false;
  anchorX_ = anchorY_ = 0.5f;
  if (incoming == 0) incoming = outgoing;
  if (outgoing == 0) outgoing = incoming;

  if (isHorizontal(incoming) && isHorizontal(outgoing)) {
    family_ = "l2r";
    flipX_ = outgoing == TrackInfo::kLeft;
  } else if (isVertical(incoming) && isVertical(outgoing)) {
    flipY_ = outgoing == TrackInfo::kDown;
  } else if (incoming != 0) {
    // A turn. The images draw the bottom-right corner: "b2r" enters from below and leaves to the right, "r2b" the
    // reverse. The other three corners are mirror images of it.
    const bool entersVertically = isVertical(incoming);
    const int vertical = entersVertically ? incoming : outgoing;
    const int horizontal = entersVertically ? outgoing : incoming;
    // Side of the cell the belt touches: below when it moves up into the cell or down out of it.
    const bool touchesBottom = entersVertically ? vertical == TrackInfo::kUp : vertical == TrackInfo::kDown;
    const bool touchesRight = entersVertically ? horizontal == TrackInfo::kRight : horizontal == TrackInfo::kLeft;
    family_ = entersVertically ? "b2r" : "r2b";
    flipX_ = !touchesRight;
    flipY_ = !touchesBottom;
    // The curve's centre sits a third into the cell from the corner it turns around.
    anchorX_ = flipX_ ? 2.0f / 3.0f : 1.0f / 3.0f;
    anchorY_ = flipY_ ? 2.0f / 3.0f : 1.0f / 3.0f;
  }
  frame_ = frameName(1);
}

bool CTrack::startPlayAnimation() {
  if (playing_) return false;
  playing_ = true;
  return true;
}

std::string CTrack::frameName(int n) const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%02d.png", family_.c_str(), n);
  return buf;
}
