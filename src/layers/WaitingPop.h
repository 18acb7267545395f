#pragma once
// Blocks every touch for a moment, showing nothing (state 137): the level map holds it up while a new
// level opens.

#include "layers/BasePop.h"

class WaitingPop : public BasePop {
 public:
  WaitingPop() = default;
  const char* getTypeName() const override { return "WaitingPop"; }
  bool init() override;
  void closeFinishedCallback(Node* sender) override;
};
