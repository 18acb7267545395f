#pragma once
// The door of a level (state 113). Shown with {"LAYER_ID": 1} on the level map it is the pre-level form: the
// level's goal, the pre-level boosters to pick, and "ready", which spends a life and starts the level. Shown
// by the level-play screen after a win it is the result form: the score, the stars one after another, and
// retry or next, both back through the level map.

#include <string>
#include <vector>

#include "layers/PopParts.h"

class JellyButton;
class Label;

class GameCompletePop : public LevelPop {
 public:
  static constexpr int kReadyTag = 1012;
  static constexpr int kPreLevelForm = 1;  // "LAYER_ID" of the pre-level form
  static constexpr float kStarStep = 0.4f;  // seconds between the stars

  GameCompletePop();
  ~GameCompletePop() override;
  const char* getTypeName() const override { return "GameCompletePop"; }

  void startCallback(Node* sender) override;
  void closeFinishedCallback(Node* sender) override;

  // Pre-level form: "ready" (tag 1012) or a booster button (tagged with its booster).
  void onClickEvent(Node* sender);
  // "NOTIFICATION_SELECT_PROP": selects the booster as its button does.
  void selectProp(const std::string& text);
  // "NOTIFICATION_UPDATE_PROP": the booster buttons show their counts.
  void updateProp(const std::string& text);

  // Result form: retry, next, the close button.
  void clickLeftEvent(Node* sender);
  void clickRightEvent(Node* sender);
  void clickCloseCallback2(Node* sender) override;
  void playStarAnimation(int index);
  void delayFinished();
  void delayShowReview();

  bool isPreLevel() const { return preLevel_; }
  bool isLevelStarting() const { return starting_; }
  int getStarsShown() const { return starsShown_; }

 protected:
  void prepare() override;
  void build(Node* panel) override;

 private:
  void buildPreLevel();
  void buildResult();
  void buildGoals(Node* panel, float y);
  void buildBoosters(Node* panel, float y);
  void showBooster(int booster);
  void toggleBooster(int booster);
  void enableResultButtons(bool on);

  bool preLevel_ = false;
  bool starting_ = false;
  int starsShown_ = 0;
  JellyButton* ready_ = nullptr;
  JellyButton* left_ = nullptr;
  JellyButton* right_ = nullptr;
  std::vector<int> boosters_;  // the pre-level boosters, in the order of their buttons
};
