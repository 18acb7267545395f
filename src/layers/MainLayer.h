#pragma once
// The home screen (state 6): the title, the play button and the doors to settings, help, friends, mail
// and invites. The back key asks whether to quit.

#include <string>

#include "layers/BaseLayer.h"

namespace ui {
class Button;
}

class MainLayer : public BaseLayer {
 public:
  static constexpr const char* kLayout = "HomeLayer.csb";
  static constexpr int kConnectPromptLevel = 25;  // the connect prompt waits until the player is past this

  MainLayer() = default;
  ~MainLayer() override;
  const char* getTypeName() const override { return "MainLayer"; }

  bool init() override;
  void onEnter() override;
  void goBack() override;

  void onClickEvent(Node* sender);
  // Observer of "NOTIFICATION_POP_NUM": the message and invite badges.
  void updatePopNum();

  Node* getLayout() const { return layout_.get(); }

 private:
  void wire(const std::string& name);
  void placeEdges();
  void animateScenery();
  void showLoginState();
  void askOnce();

  NodePtr layout_;
  bool entered_ = false;
};
