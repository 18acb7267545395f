#pragma once
// The booster panel (state 108): shown at the bottom of the level-play screen while a booster of the bar is
// chosen. It explains the booster, dims everything but the board (through a hole the shape of the board's
// outline), lets touches that start on the board through to the board, and ends the choice when the player taps
// anywhere else. The shuffle booster waits for its "confirm" button.
//
// Shown with "PROP_ID" = the booster.

#include <memory>
#include <string>

#include "layers/BasePop.h"

class GameLayer;
class Label;
namespace ui {
class Button;
}

class PropPop : public BasePop {
 public:
  static constexpr float kPanelWidth = 640;
  static constexpr float kPanelHeight = 115;
  static constexpr const char* kPanelFrame = "tck_an_4.png";
  static constexpr std::uint8_t kDimOpacity = 120;
  static constexpr float kStencilThreshold = 0.65f;
  static constexpr int kShuffleID = 1005;
  static constexpr int kConfirmText = 1132;

  PropPop();
  ~PropPop() override;
  const char* getTypeName() const override { return "PropPop"; }
  bool init() override;
  void onEnter() override;
  void onExit() override;
  void closeFinishedCallback(Node* sender) override;

  // "NOTIFICATION_UPDATE_PROP_TXT": the description becomes the language text of that identity.
  void updateInfo(const std::string& text);

  int getPropID() const { return propId_; }
  const std::string& getDescription() const;
  // The shuffle's confirmation (null for the other boosters).
  ui::Button* getConfirmButton() const { return confirm_.get(); }
  // The panel has slid up into its place.
  bool isInPlace() const;

 protected:
  bool onBackdropTouchBegan(const Vec2& point) override;
  void onBackdropTouchEnded(const Vec2& point) override;

 private:
  void build();
  void addDimming(GameLayer* game);
  void confirm();
  // Ends the choice (the screen lets go of the booster) and slides the panel away.
  void giveUp();
  bool onBoard(const Vec2& point) const;

  int propId_ = 0;
  bool built_ = false;
  bool closingStarted_ = false;
  NodePtr panel_;
  std::shared_ptr<Label> text_;
  std::shared_ptr<ui::Button> confirm_;
};
