#pragma once
// The level map's side menu (state 101): settings, mail, invites and friends fold out of the menu button
// at the bottom left, and fold back in when one is chosen, when the menu is closed or when the dimmed
// screen around them is tapped.

#include <string>
#include <vector>

#include "layers/BasePop.h"

class MenuPop : public BasePop {
 public:
  static constexpr const char* kLayout = "LevelMenuLayer.csb";
  static constexpr float kMoveTime = 0.3f;
  static constexpr float kCloseDelay = 0.1f;
  // The buttons in the order of their places above the menu button.
  static constexpr const char* kButtons[] = {"Button_Setting", "Button_Email", "Button_Invite", "Button_Rank"};

  MenuPop();
  ~MenuPop() override;
  const char* getTypeName() const override { return "MenuPop"; }

  bool init() override;
  void onEnter() override;
  void closeFinishedCallback(Node* sender) override;

  // Show: the buttons move out to their places; otherwise they move back in and the popup closes.
  void showMenu(bool show);
  void onClickEvent(Node* sender);
  // Observer of "NOTIFICATION_POP_NUM".
  void updateEmailNum();

  Node* getLayout() const { return layout_.get(); }
  bool isFolding() const { return folding_; }

 private:
  Vec2 place(int index) const;

  NodePtr layout_;
  bool folding_ = false;
};
