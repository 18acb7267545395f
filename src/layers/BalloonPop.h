#pragma once
// The balloon flight that carries the player to the next stage (state 115): it plays once, then the popup
// goes and "NOTIFICATION_LOAD_STAGE" asks the level map for the next stage.

#include "layers/BasePop.h"

class BalloonPop : public BasePop {
 public:
  static constexpr float kTimeScale = 1.1f;
  static constexpr const char* kAnimation = "02reqiqiu2";

  BalloonPop() = default;
  const char* getTypeName() const override { return "BalloonPop"; }
  bool init() override;
  void closeFinishedCallback(Node* sender) override;
  void animationFinished();
};
