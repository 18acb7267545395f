/*
 * Fetches the pictures that fit the current stage, with a spinner on top, and tells the map when
 * they are there. init() starts everything through setLoadingType(0), which fills resources_ and
 * asks the texture cache for each picture. loadJpgCallBack() counts the arrivals in loaded_, and
 * the last one leads to finish(), where finished_ keeps the notification from going out twice.
 */
#include "layers/LoadingPop.h"

#include <memory>

#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Skeleton.h"
#include "engine/Texture.h"
#include "layers/MapStages.h"
#include "managers/DataMgr.h"
#include "managers/Notifications.h"

bool LoadingPop::init() {
  if (!BasePop::init()) return false;
  setShowMainPop(false);
  setLoadingType(0);
  return true;
}

void LoadingPop::setLoadingType(int type) {
  if (type != 0) return;
  setColor({0, 0, 0});
  setOpacity(kBackdropOpacity);
  if (auto spinner = SkeletonAnimation::create("loading.json", "loading.atlas")) {
    spinner->setName("spinner");
    spinner->setTimeScale(kSpinnerTimeScale);
    spinner->setPosition(VisibleRect::center());
    spinner->setAnimation(0, "animation", true);
    addChild(spinner, 10);
  }
  DataMgr* model = DataMgr::GetInstance();
  const int stage = model->getCurStage();
  // With play-max level 51, stage 2 counts as reached and its type is 4; at level 50 the locked
  // bit is added, giving 1028.
  std::vector<const ResourceInfo*> found;
  ResourceCfg::GetInstance()->getLevelInfoList(found, MapStages::kMapPictureKind,
                                               MapStages::mapPictureType(stage, model->getPlayMaxLevel()));
  resources_.clear();
  for (const ResourceInfo* r : found) resources_.push_back(*r);
  loaded_ = 0;
  if (resources_.empty()) {
    // A stage with no pictures of its own is ready at once (on the next frame, as a load would be).
    scheduleOnce([this](float) { finish(); }, 0, "nothingToLoad");
    return;
  }
  // The map pictures are opaque: 16 bits a pixel are enough.
  Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGB565);
  // A load can outlast the popup, so the callbacks hold a weak pointer and do nothing once it is
  // gone.
  const std::weak_ptr<Node> weak = getSharedPtr();
  for (std::size_t i = 0; i < resources_.size(); ++i) {
    TextureCache::getInstance()->addImageAsync(resources_[i].name, [weak, i](Texture2D* texture) {
      if (auto self = weak.lock()) static_cast<LoadingPop*>(self.get())->loadJpgCallBack(texture, i);
    });
  }
}

void LoadingPop::loadJpgCallBack(Texture2D* /*texture*/, std::size_t index) {
  if (finished_ || index >= resources_.size()) return;
  const ResourceInfo& r = resources_[index];
  if (!r.plist.empty()) SpriteFrameCache::getInstance()->addSpriteFramesWithFile(r.plist, r.name);
  // The texture is not looked at, so a null one counts too. Of three pictures, the first two stop
  // here.
  if (++loaded_ < static_cast<int>(resources_.size())) return;
  Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
  finish();
}

void LoadingPop::finish() {
  if (finished_) return;
  finished_ = true;
  const NodePtr self = getSharedPtr();  // the map removes this popup as it rebuilds
  NotificationCenter::getInstance()->postNotification(Notification::kUpdateStage);
}

void LoadingPop::closeFinishedCallback(Node* /*sender*/) { removeFromParent(); }
