#pragma once
// The blasts of one queue step: positions blasted where they stand (centre list) and the heads of the four
// kinds of ray, which advance one cell in the next step.

#include <vector>

#include "utils/RecordPool.h"

class BlastPosition;

class BlastItem : public PoolRecord {
 public:
  enum RayList { kUp = 0, kDown = 1, kLeft = 2, kRight = 3, kRayCount = 4 };

  // Appends position to list and marks the item as holding something.
  void pushPosition(std::vector<BlastPosition*>& list, BlastPosition* position);
  // Empties every list; the positions themselves are recycled by the model beforehand.
  void resetBlastItem();

  bool isEmpty() const { return empty_; }
  std::vector<BlastPosition*>& getCenterList() { return center_; }
  const std::vector<BlastPosition*>& getCenterList() const { return center_; }
  std::vector<BlastPosition*>& getRayList(RayList which) { return rays_[which]; }
  const std::vector<BlastPosition*>& getRayList(RayList which) const { return rays_[which]; }
  std::vector<BlastPosition*>& getUpList() { return rays_[kUp]; }
  std::vector<BlastPosition*>& getDownList() { return rays_[kDown]; }
  std::vector<BlastPosition*>& getLeftList() { return rays_[kLeft]; }
  std::vector<BlastPosition*>& getRightList() { return rays_[kRight]; }

  // A spare item is one out of use: not in the queue.
  bool isSpare() const { return !isInUse(); }

 private:
  bool empty_ = true;
  std::vector<BlastPosition*> center_;
  std::vector<BlastPosition*> rays_[kRayCount];
};
