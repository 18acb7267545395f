#pragma once
// The one background under every screen, kept for the whole run: the title picture behind the loading
// and home screens; the level map builds its scrolling map of a stage on it; the level play screen draws
// its own background, so there it shows nothing.

#include "layers/BaseLayer.h"

class BackgroundLayer : public BaseLayer {
 public:
  static constexpr const char* kTitlePicture = "Begin background.jpg";
  static constexpr int kPictureTag = 100;

  BackgroundLayer() = default;
  const char* getTypeName() const override { return "BackgroundLayer"; }

  // Every screen change: what was shown for the last state goes, then what this state shows comes.
  virtual void setState(int state);
  int getState() const { return state_; }

 private:
  void showTitlePicture();

  int state_ = LayerState::kNone;
};
