#include "layers/BackgroundLayer.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Texture.h"
#include "engine/ui/ScrollView.h"
#include "layers/UiNodes.h"
#include "managers/Notifications.h"

BackgroundLayer::BackgroundLayer() { fillDecorationTable(); }

BackgroundLayer::~BackgroundLayer() { NotificationCenter::getInstance()->removeAllObservers(this); }

void BackgroundLayer::fillDecorationTable() {
  // Key: stage x 100 + the decoration's place in the stage's list (from 1).
  const LevelAnimation fountain{"pengquanchi.json", "pengquanchi.atlas", "penquanchi"};
  const LevelAnimation wheel{"shuiche.json", "shuiche.atlas", "shuiche"};
  const LevelAnimation bigOrb{"shandianqiu.json", "shandianqiu.atlas", "shandianqiu_daqiu"};
  const LevelAnimation smallOrb{"shandianqiu.json", "shandianqiu.atlas", "shandianqiu_xiaoqiu"};
  const LevelAnimation house{"fangzi.json", "fangzi.atlas", "fangzi"};
  const auto ball = [](const char* season) { return LevelAnimation{"shuijingqiu.json", "shuijingqiu.atlas", season}; };
  decorations_ = {
      {101, fountain}, {201, fountain}, {301, fountain},
      {102, {"fengche.json", "fengche.atlas", "fengche"}},
      {103, wheel}, {203, wheel}, {303, wheel},
      {104, bigOrb}, {205, bigOrb},
      {105, smallOrb}, {206, smallOrb},
      {106, ball("shuijingqiu_xiatian")},
      {202, house}, {302, house},
      {204, {"diaoluo.json", "diaoluo.atlas", "diaoluo"}},
      {207, ball("shuijingqiu_qiutian")},
      {304, ball("shuijingqiu_dongtian")},
      {401, ball("shuijingqiu_chuntian")},
  };
}

void BackgroundLayer::setState(int state) {
  pressed_ = nullptr;
  removeChildByTag(kPictureTag);
  scroll_ = nullptr;
  clearMap();
  state_ = state;
  if (state == LayerState::kLoad || state == LayerState::kMain) {
    showTitlePicture();
  } else if (state == LayerState::kLevel) {
    pending_ = Pending();
    delayUpdateNewStage(0);
    NotificationCenter* nc = NotificationCenter::getInstance();
    // Kept for the whole run: a later post while another screen is shown finds no map and returns.
    nc->addObserver(this, Notification::kNextLevel, [this](const std::string& p) { playNewLevelAnimation(p); });
    nc->addObserver(this, Notification::kUpdateStage, [this](const std::string&) { updateNewStage(); });
  }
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
