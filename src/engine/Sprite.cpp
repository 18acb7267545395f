/*
 * Fills the fields a renderer reads from a sprite: texture, rectangle, rotation, trim offset,
 * scale and untrimmed size. Setting a texture or a sprite frame resolves the name through
 * Pictures, with a different lookup order for the two, and passes the result to setPicture, which
 * also sets the content size. The batch node stores its file name without a lookup.
 */
#include "engine/Sprite.h"

#include "engine/Log.h"

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

std::shared_ptr<Sprite> Sprite::create() { return std::make_shared<Sprite>(); }

std::shared_ptr<Sprite> Sprite::create(const std::string& file) {
  auto s = std::make_shared<Sprite>();
  s->setTexture(file);
  return s;
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
  auto s = std::make_shared<Sprite>();
  s->setSpriteFrame(frameName);
  return s;
}

void Sprite::setPicture(const PictureRef& ref) {
  pictureName_ = ref.name;
  if (ref.name.empty()) {  // no picture: a plain container
    textureName_.clear();
    frameName_.clear();
    placeholder_ = false;
    return;
  }
  if (!ref.found()) {
    // Read before the content size is overwritten below: a sprite sized 40 by 30 keeps that box,
    // while one with a zero side takes the reference's size.
    const bool sized = getContentSize().width > 0 && getContentSize().height > 0;
    textureName_.clear();
    frameName_.clear();
    rotated_ = false;
    offset_ = {};
    scale_ = 1;
    placeholder_ = true;
    const Size size = sized ? getContentSize() : ref.size;
    rect_ = Rect(0, 0, size.width, size.height);
    untrimmed_ = size;
    setContentSize(size);
    return;
  }
  placeholder_ = false;
  textureName_ = ref.texture;
  frameName_ = ref.kind == PictureRef::Kind::Frame ? ref.name : std::string();
  rect_ = ref.rect;
  rotated_ = ref.rotated;
  offset_ = ref.offset;
  // setTextureRect divides by this, so a scale of zero or less becomes 1.
  scale_ = ref.scale > 0 ? ref.scale : 1.f;
  untrimmed_ = ref.size;
  setContentSize(ref.size);
}

bool Sprite::setTexture(const std::string& file) {
  const PictureRef ref = Pictures::resolve(file, Pictures::Order::FileFirst);
  setPicture(ref);
  return ref.found();
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
  const PictureRef ref = Pictures::resolve(frameName, Pictures::Order::FrameFirst);
  setPicture(ref);
  return ref.found();
}

void Sprite::setTextureRect(const Rect& r) {
  rect_ = r;
  offset_ = {};
  // Pixels to design units: a 100 by 60 rectangle at scale 2 gives a content size of 50 by 30. The
  // rotation flag stays as the last picture left it.
  untrimmed_ = Size(r.size.width / scale_, r.size.height / scale_);
  setContentSize(untrimmed_);
}

std::shared_ptr<Scale9Sprite> Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
  auto s = std::make_shared<Scale9Sprite>();
  s->setTexture(file);
  s->capInsets_ = capInsets;
  return s;
}

std::shared_ptr<Scale9Sprite> Scale9Sprite::createWithSpriteFrameName(const std::string& frameName,
                                                                      const Rect& capInsets) {
  auto s = std::make_shared<Scale9Sprite>();
  s->setSpriteFrame(frameName);
  s->capInsets_ = capInsets;
  return s;
}

std::shared_ptr<SpriteBatchNode> SpriteBatchNode::create(const std::string& file) {
  // A batch only groups its children; a missing picture is reported by the sprites that name it.
  auto b = std::make_shared<SpriteBatchNode>();
  b->textureName_ = file;
  return b;
}
