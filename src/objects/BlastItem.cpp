/*
 * Appends and clears the blasts of one step, keeping the empty flag in line with the lists; a null
 * position is dropped.
 */
#include "objects/BlastItem.h"

void BlastItem::pushPosition(std::vector<BlastPosition*>& list, BlastPosition* position) {
  if (position == nullptr) return;
  list.push_back(position);
  empty_ = false;
}

void BlastItem::resetBlastItem() {
  empty_ = true;
  center_.clear();
  for (auto& ray : rays_) ray.clear();
}
