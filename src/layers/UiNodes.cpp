#include "layers/UiNodes.h"

namespace {

bool isFrame(const std::string& name) { return SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr; }

template <class T>
std::shared_ptr<T> create(const std::string& name, const Size& fallbackSize) {
  auto s = std::make_shared<T>();
  if (isFrame(name) ? s->setSpriteFrame(name) : s->setTexture(name)) return s;
  s->setContentSize(fallbackSize);
  return s;
}

}  // namespace

namespace UiNodes {

std::shared_ptr<Sprite> sprite(const std::string& name, const Size& fallbackSize) {
  return create<Sprite>(name, fallbackSize);
}

std::shared_ptr<Scale9Sprite> scale9(const std::string& name, const Size& fallbackSize) {
  return create<Scale9Sprite>(name, fallbackSize);
}

}  // namespace UiNodes
