/*
 * Opens transparent and without a panel, and closes without any animation.
 */
#include "layers/WaitingPop.h"

bool WaitingPop::init() {
  if (!BasePop::init()) return false;
  setShowMainPop(false);
  setOpacity(0);
  return true;
}

void WaitingPop::closeFinishedCallback(Node* /*sender*/) { removeFromParent(); }
