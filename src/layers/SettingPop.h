#pragma once
// Settings (state 102): the music, sound and reminder switches, each showing its state and a short
// status text when flipped; log in or out; about.

#include <string>

#include "layers/BasePop.h"

class SettingPop : public BasePop {
 public:
  static constexpr const char* kLayout = "SettingLayer.csb";
  static constexpr float kStatusIn = 0.25f;
  static constexpr float kStatusStay = 3;
  static constexpr float kStatusOut = 0.5f;

  SettingPop();
  ~SettingPop() override;
  const char* getTypeName() const override { return "SettingPop"; }

  bool init() override;
  void closeFinishedCallback(Node* sender) override;
  void touchEvent(Node* sender);

  Node* getLayout() const { return layout_.get(); }
  // The picture each switch shows for a state.
  static const char* pictureFor(const std::string& button, bool on);

 private:
  void showSwitches();
  void showLoginState();
  void showStatus(int languageID);

  NodePtr layout_;
};
