#pragma once
// A button that can wobble like jelly to draw the eye: it squashes and stretches for ever, a cycle every
// 1.5 s. A press pauses the wobble for the press zoom, and it goes on when the press ends.

#include <memory>
#include <string>

#include "engine/ui/Widget.h"

class JellyButton : public ui::Button {
 public:
  static constexpr int kWobbleTag = 0x7E11;

  JellyButton() = default;
  const char* getTypeName() const override { return "JellyButton"; }

  // The normal picture is the sprite frame of that name (no pressed or disabled picture); with animate
  // the wobble starts after delay seconds.
  static std::shared_ptr<JellyButton> create(const std::string& frameName, float delay, bool animate);
  static std::shared_ptr<JellyButton> create(const std::string& normal, const std::string& pressed,
                                             const std::string& disabled, ui::TextureResType type, bool animate,
                                             float delay);

  // Puts a wobbling button in the place of a layout's button: same pictures, title, name, tag, place,
  // size and draw order; the old one leaves the tree. Returns the new button (null without a parent).
  static JellyButton* replace(ui::Button* button, float delay);

  // The wobble after delay seconds.
  void initAnimate(float delay);
  // The wobble at once.
  void startAnimate() { initAnimate(0); }
  void stopAnimate();
  bool isAnimating() const { return animating_; }

 protected:
  void onPressStateChanged() override;

 private:
  void runWobble(float delay);
  bool animating_ = false;
};
