#include "engine/Sprite.h"

#include "engine/Log.h"

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

std::shared_ptr<Sprite> Sprite::create() { return std::make_shared<Sprite>(); }

std::shared_ptr<Sprite> Sprite::create(const std::string& file) {
  auto s = std::make_shared<Sprite>();
  if (!s->setTexture(file)) return nullptr;
  return s;
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
  auto s = std::make_shared<Sprite>();
  if (!s->setSpriteFrame(frameName)) return nullptr;
  return s;
}

bool Sprite::setTexture(const std::string& file) {
  TexturePtr tex = TextureCache::getInstance()->addImage(file);
  if (!tex) return false;
  textureName_ = file;
  frameName_.clear();
  rotated_ = false;
  rect_ = Rect(0, 0, tex->getContentSize().width, tex->getContentSize().height);
  setContentSize(rect_.size);
  return true;
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
  const SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
  if (!f) {
    SV_LOGW("Sprite: sprite frame '%s' not loaded", frameName.c_str());
    return false;
  }
  textureName_ = f->textureName;
  frameName_ = frameName;
  rect_ = f->rect;
  rotated_ = f->rotated;
  setContentSize(f->originalSize);
  return true;
}

void Sprite::setTextureRect(const Rect& r) {
  rect_ = r;
  setContentSize(r.size);
}

std::shared_ptr<Scale9Sprite> Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
  auto s = std::make_shared<Scale9Sprite>();
  if (!s->setTexture(file)) return nullptr;
  s->capInsets_ = capInsets;
  return s;
}

std::shared_ptr<Scale9Sprite> Scale9Sprite::createWithSpriteFrameName(const std::string& frameName,
                                                                      const Rect& capInsets) {
  auto s = std::make_shared<Scale9Sprite>();
  if (!s->setSpriteFrame(frameName)) return nullptr;
  s->capInsets_ = capInsets;
  return s;
}

std::shared_ptr<SpriteBatchNode> SpriteBatchNode::create(const std::string& file) {
  if (!TextureCache::getInstance()->addImage(file)) return nullptr;
  auto b = std::make_shared<SpriteBatchNode>();
  b->textureName_ = file;
  return b;
}
