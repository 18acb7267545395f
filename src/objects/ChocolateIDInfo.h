#pragma once
// The layered identity of a piece: box or shell (for a tile: its ice), chain, cloud and the piece itself, the
// identities it turns into at its next blast, and what its last blast reported.

#include <vector>

#include "utils/GoalCodes.h"

class ChocolateIDInfo {
 public:
  ChocolateIDInfo() { resetChocolateIDInfo(); }

  // Row and column -1, every identity, the effect and the score 0, both lists empty.
  void resetChocolateIDInfo();

  int getRow() const { return row_; }
  int getColumn() const { return column_; }
  void setRow(int r) { row_ = r; }
  void setColumn(int c) { column_ = c; }
  void setRowColumn(int r, int c) { row_ = r; column_ = c; }

  int getLockID() const { return lockID_; }
  void setLockID(int id) { lockID_ = id; }
  int getChainID() const { return chainID_; }
  void setChainID(int id) { chainID_ = id; }
  int getCloudID() const { return cloudID_; }
  void setCloudID(int id) { cloudID_ = id; }
  int getChocolateID() const { return chocolateID_; }
  void setChocolateID(int id) { chocolateID_ = id; }

  // First in, first out.
  void pushChocolateID(int id) { queued_.push_back(id); }
  // Takes the oldest queued identity; 0 when the queue is empty.
  int getNextChocolateID();
  bool hasNextChocolateID() const { return !queued_.empty(); }
  const std::vector<int>& getQueuedIDs() const { return queued_; }
  void clearQueuedIDs() { queued_.clear(); }

  // Goal codes the last blast counts towards.
  void addTargetID(int code) { targetIDs_.push_back(code); }
  const GoalCodes& getTargetIDs() const { return targetIDs_; }
  void clearTargetIDs() { targetIDs_.clear(); }

  int getBlastEffect() const { return blastEffect_; }
  void setBlastEffect(int code) { blastEffect_ = code; }
  int getBlastScore() const { return blastScore_; }
  void setBlastScore(int score) { blastScore_ = score; }
  // The identity the last blast destroyed, for the spawn rules that count destroyed pieces; 0 when none.
  int getDestroyedID() const { return destroyedID_; }
  void setDestroyedID(int id) { destroyedID_ = id; }

 private:
  int row_ = -1;
  int column_ = -1;
  int lockID_ = 0;
  int chainID_ = 0;
  int cloudID_ = 0;
  int chocolateID_ = 0;
  std::vector<int> queued_;  // oldest first; it rarely holds more than one
  GoalCodes targetIDs_;
  int blastEffect_ = 0;
  int blastScore_ = 0;
  int destroyedID_ = 0;
};
