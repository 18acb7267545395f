/*
 * Makes buttons whose wobble is an endless scale action kept under one tag, kWobbleTag, so it can
 * be stopped without touching other actions. The animating_ flag says whether a wobble is wanted,
 * the tagged action whether one is running. A press removes the action but leaves the flag, and
 * the release reads the flag to start it again.
 */
#include "layers/JellyButton.h"

#include "engine/Action.h"

namespace {

constexpr float kSquashTime = 0.375f;
constexpr float kStretchTime = 0.75f;

}  // namespace

std::shared_ptr<JellyButton> JellyButton::create(const std::string& frameName, float delay, bool animate) {
  return create(frameName, {}, {}, ui::TextureResType::Plist, animate, delay);
}

std::shared_ptr<JellyButton> JellyButton::create(const std::string& normal, const std::string& pressed,
                                                 const std::string& disabled, ui::TextureResType type, bool animate,
                                                 float delay) {
  auto button = std::make_shared<JellyButton>();
  button->loadTextures(normal, pressed, disabled, type);
  button->setPressedActionEnabled(true);
  if (animate) button->initAnimate(delay);
  return button;
}

// Click listeners are not carried over, so the caller adds its own to the returned button. The
// parent owns that button; the plain pointer holds only as long as the button lives.
JellyButton* JellyButton::replace(ui::Button* old, float delay) {
  Node* parent = old ? old->getParent() : nullptr;
  if (!parent) return nullptr;
  auto button = std::make_shared<JellyButton>();
  button->loadTextures(old->getNormalTexture(), old->getPressedTexture(), old->getDisabledTexture());
  button->setContentSize(old->getContentSize());
  button->setTitleText(old->getTitleText());
  button->setTitleFontName(old->getTitleFontName());
  button->setTitleFontSize(old->getTitleFontSize());
  button->setTitleColor(old->getTitleColor());
  button->setName(old->getName());
  button->setTag(old->getTag());
  button->setPosition(old->getPosition());
  button->setAnchorPoint(old->getAnchorPoint());
  button->setVisible(old->isVisible());
  button->setEnabled(old->isEnabled());
  button->setPressedActionEnabled(true);
  // Read before the removal, which may free the old button; nothing may use old after that.
  const int z = old->getLocalZOrder();
  old->removeFromParent();
  parent->addChild(button, z);
  button->initAnimate(delay);
  return button.get();
}

void JellyButton::initAnimate(float delay) {
  animating_ = true;
  runWobble(delay);
}

void JellyButton::stopAnimate() {
  animating_ = false;
  stopAllActionsByTag(kWobbleTag);
  // A wobble cut off midway would leave the button distorted, at 1.03 by 0.98 for instance.
  setScale(1);
}

void JellyButton::runWobble(float delay) {
  // Clears an earlier wobble, so that repeated starts never leave two cycles pulling at the same
  // scale.
  stopAllActionsByTag(kWobbleTag);
  // One cycle lasts 0.375 + 0.75 + 0.375 = 1.5 s and ends at scale 1, so the repeats join without
  // a jump.
  auto cycle = Sequence::create(ScaleTo::create(kSquashTime, 1.03f, 0.98f), ScaleTo::create(kStretchTime, 0.97f, 1.02f),
                                ScaleTo::create(kSquashTime, 1.f, 1.f));
  ActionPtr wobble = RepeatForever::create(std::move(cycle));
  // The delay stands outside the repeat and is waited for once, not in every cycle. The tag is set
  // afterwards because it must sit on the outermost action, the one handed to runAction.
  if (delay > 0) wobble = Sequence::create(DelayTime::create(delay), std::move(wobble));
  wobble->setTag(kWobbleTag);
  runAction(std::move(wobble));
}

void JellyButton::onPressStateChanged() {
  if (!animating_) {
    Button::onPressStateChanged();
    return;
  }
  // The press zoom works from the button's rest size; the wobble waits for the press to end.
  if (isHighlighted()) {
    stopAllActionsByTag(kWobbleTag);
    setScale(1);
    Button::onPressStateChanged();
  } else {
    Button::onPressStateChanged();
    // The delay leaves the scale to the base class's release handling for kPressDuration before
    // the wobble takes it over.
    runWobble(static_cast<float>(kPressDuration));
  }
}
