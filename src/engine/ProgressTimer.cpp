/*
 * Wraps a sprite in a centred node that copies the sprite's content size once, at creation;
 * without a sprite there is no timer.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>

std::shared_ptr<ProgressTimer> ProgressTimer::create(const std::shared_ptr<Sprite>& sprite) {
  if (!sprite) return nullptr;
  auto p = std::make_shared<ProgressTimer>();
  p->sprite_ = sprite;
  p->setAnchorPoint({0.5f, 0.5f});
  p->setContentSize(sprite->getContentSize());
  return p;
}

void ProgressTimer::setPercentage(float p) { percentage_ = std::clamp(p, 0.f, 100.f); }
