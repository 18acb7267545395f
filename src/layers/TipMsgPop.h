#pragma once
// The game's one message box (state 134): a numbered catalogue of short messages, each with its own
// layout and buttons (purchase results, the free gift, about, the log-out and quit questions, a permission
// request, and a feature this build does not have yet). It sits on the root scene, above every screen and
// popup, and survives screen changes. It builds no standard panel: its layout pops up from the centre.

#include <map>
#include <memory>
#include <string>

#include "layers/BasePop.h"

namespace ui {
class Button;
}

class TipMsgPop : public BasePop {
 public:
  static constexpr float kPopTime = 0.25f;
  static constexpr const char* kPropIDKey = "PROP_ID";

  TipMsgPop() = default;
  const char* getTypeName() const override { return "TipMsgPop"; }

  // Shows the message of that code, with the items (item number -> count) a purchase message lists.
  static void show(int code, const std::map<int, int>& items = {});
  // Shows the popup of the state when this build has one; otherwise tells the player, with the message of
  // a feature not available yet, rather than doing nothing.
  static void showOrUnavailable(int state, const DataMap& data = {});
  // Asks the host to log in when this build has the login popup that follows it; otherwise tells the
  // player the social features are not available yet.
  static void logInOrUnavailable();
  // The layout of a message code; empty for a code the catalogue does not hold.
  static const char* layoutForCode(int code);

  bool init() override;
  void onEnter() override;
  // Having no panel, a close of every popup removes it at once (the base's close).
  void closeFinishedCallback(Node* sender) override;

  void touchEvent(Node* sender);
  void showSuccessAnimation();
  void playDropCoins();
  void delayShowPropList();
  void enableButton();
  // Plays that animation of the skeleton, looping.
  void playAnimatoin(Node* skeleton, const std::string& animation);

  int getCode() const { return code_; }
  const std::map<int, int>& getItems() const { return items_; }
  Node* getLayout() const { return layout_.get(); }

 private:
  void readMaps();
  void build();
  void layOutItems();
  void putTextInPlace(int languageID);
  void wire(const char* name);
  void closeAnimated();

  int code_ = 0;
  std::map<int, int> items_;
  NodePtr layout_;
  ui::Button* okButton_ = nullptr;
  int followUp_ = 0;  // the message shown once this one has closed, 0 for none
};
