/*
 * Empties the identity record for reuse and takes queued identities from the front, so they come
 * out in the order they were pushed.
 */
#include "objects/ChocolateIDInfo.h"

void ChocolateIDInfo::resetChocolateIDInfo() {
  row_ = -1;
  column_ = -1;
  lockID_ = 0;
  chainID_ = 0;
  cloudID_ = 0;
  chocolateID_ = 0;
  queued_.clear();
  targetIDs_.clear();
  blastEffect_ = 0;
  blastScore_ = 0;
  destroyedID_ = 0;
}

int ChocolateIDInfo::getNextChocolateID() {
  if (queued_.empty()) return 0;
  const int id = queued_.front();
  queued_.erase(queued_.begin());
  return id;
}
