#pragma once
// The two small popups of the goals: the shuffle tip (state 106), a word that slides across while the board
// shuffles, and the goals popup (state 117), the level's goals shown for a moment.

#include "layers/BasePop.h"

class DataMgr;

// "Shuffling!" slides in from the left; 0.75 s after it has started it asks the level screen to shuffle
// ("NOTIFICATION_SHUFFLE_CHOCOLATE"), and the screen closes it when the shuffle is done.
class ShuffleTip : public BasePop {
 public:
  static constexpr double kShuffleDelay = 0.75;
  ShuffleTip();
  const char* getTypeName() const override { return "ShuffleTip"; }
  bool init() override;
  void startCallback(Node* sender) override;
  void startShuffle();
  void closeFinishedCallback(Node* sender) override;

 private:
  bool asked_ = false;
};

// The level's goals on a panel under their title; it closes by itself 1.5 s after opening.
class TargetListPop : public BasePop {
 public:
  static constexpr double kShowTime = 1.5;
  // model: the model of the level being played when null.
  explicit TargetListPop(DataMgr* model = nullptr);
  const char* getTypeName() const override { return "TargetListPop"; }
  bool init() override;
  void onEnter() override;
  void removeList();
  void closeFinishedCallback(Node* sender) override;

 private:
  DataMgr& m_;
  bool listed_ = false;
};
