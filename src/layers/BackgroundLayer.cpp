#include "layers/BackgroundLayer.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Texture.h"
#include "layers/UiNodes.h"

void BackgroundLayer::setState(int state) {
  removeChildByTag(kPictureTag);
  state_ = state;
  if (state == LayerState::kLoad || state == LayerState::kMain) showTitlePicture();
}

void BackgroundLayer::showTitlePicture() {
  // An opaque picture: 16 bits a pixel are enough.
  const PixelFormat previous = Texture2D::getDefaultAlphaPixelFormat();
  Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGB565);
  auto picture = UiNodes::sprite(kTitlePicture, {640, 1136});
  Texture2D::setDefaultAlphaPixelFormat(previous);
  const Rect visible = VisibleRect::getVisibleRect();
  picture->setTag(kPictureTag);
  picture->setAnchorPoint({0.5f, 0});
  picture->setPosition(VisibleRect::bottom());
  // Never shorter than the screen (tall phones) nor narrower (tablets): scaled evenly until it covers it,
  // the top cut off rather than bars at the sides.
  const Size size = picture->getContentSize();
  if (size.width > 0 && size.height > 0)
    picture->setScale(std::max({1.f, visible.size.width / size.width, visible.size.height / size.height}));
  addChild(picture);
}
