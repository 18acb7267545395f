#pragma once
// The tutorial popup (state 114): the screen darkens except the cells of the current tutorial step, a bubble with
// the mascot says what to do and, for a swap step, a finger shows the swipe. Only a touch on one of the step's
// swap cells reaches the board; every other touch stays with the popup (its buttons still work).
//
// The step lives in the model (the guide index); the popup holds only whether it has shown the goals
// introduction of level 1. A step it cannot draw (swap cells other than two, a cell without a tile or a piece to
// swap) is skipped with one log line and the level plays on.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "layers/BasePop.h"

class DataMgr;
class GameLayer;
class Label;

class GuidePop : public BasePop {
 public:
  static constexpr int kPopType = 10;
  static constexpr int kDimTag = 100;
  static constexpr int kBubbleTag = 101;
  static constexpr int kPointerTag = 102;
  static constexpr std::uint8_t kDimOpacity = 180;
  // Text numbers of the language table.
  static constexpr int kStepTextBase = 20000;
  static constexpr int kGoalsIntroText = 20013;
  static constexpr int kHelpText = 20052;
  static constexpr int kSkipText = 1130;
  static constexpr int kNextText = 1132;
  static constexpr int kPropTextBase = 20001;

  GuidePop();
  ~GuidePop() override;
  const char* getTypeName() const override { return "GuidePop"; }
  bool init() override;
  void onEnter() override;

  // Draws the current step.
  void nextStep();
  void confirmCallback();
  void skipCallback();
  void closeCallback();

  // The boosters it introduces (opening at this level, introduction due), collected as it enters.
  const std::vector<int>& getIntroducedProps() const { return props_; }
  // What it shows now: "boosters", "goals", "swap", "light", "help" or "" (nothing yet).
  const std::string& getShownStep() const { return shown_; }
  // The text of the bubble shown now.
  const std::string& getTipText() const { return tipText_; }
  // Whether the popup has something to show for the model's current step (logging a step it cannot draw).
  static bool hasStepToShow(const DataMgr& m);
  // Whether the current step's cells are drawable (on board, with a tile; two swap cells holding pieces).
  static bool isStepDrawable(const DataMgr& m, int index, bool logProblems);

 protected:
  bool onBackdropTouchBegan(const Vec2& point) override;

 private:
  GameLayer* game() const;
  void clearStep();
  // The screen darkens except where the stencil draws.
  void addDimmingOutside(const NodePtr& stencil);
  void addDimming(const std::vector<std::pair<int, int>>& holes, bool extraHoles);
  void showTips(int text, int buttonText, const Vec2& at, void (GuidePop::*action)());
  void showGoalsIntro();
  void showSwapStep(const std::vector<std::pair<int, int>>& cells);
  void showLightStep(const std::vector<std::pair<int, int>>& cells);
  void showHelp();
  void collectProps();
  void showPropIntro();

  std::vector<int> props_;
  int shownOnce_ = 0;
  bool entered_ = false;
  std::string shown_;
  std::string tipText_;
};
