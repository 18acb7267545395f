/*
 * Loads what the next screen needs behind a progress bar, then shows that screen. The work runs in
 * a fixed order: sound effects, map pictures, interface pictures, skeletons. Effects and skeletons
 * are taken one per frame by update(), while pictures arrive through callbacks with update()
 * switched off. step_ says which phase is running, and the last item of a phase starts the next.
 * gotoNextLayer() ends it and, when the map comes next, may also open a popup or announce the next
 * level there.
 */
#include "layers/LoadLayer.h"

#include <algorithm>
#include <cstdio>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Texture.h"
#include "layers/MapStages.h"
#include "layers/UiNodes.h"
#include "managers/AnimationPool.h"
#include "managers/AudioMgr.h"
#include "managers/DataMgr.h"
#include "managers/HostMessages.h"
#include "managers/LayerMgr.h"
#include "managers/Notifications.h"
#include "managers/ProxyManager.h"
#include "managers/SessionState.h"
#include "managers/SoundNames.h"
#include "utils/SettingKeys.h"
#include "utils/Utils.h"
#include "utils/levelparser.h"

namespace {

constexpr float kStartDelay = 0.01f;
constexpr float kHandOverDelay = 0.001f;
constexpr float kLogoHeight = 0.775f;
constexpr float kBarBelowCentre = 70;
constexpr float kBarInset = 6;  // between the frame's outer edge and the bar at 100 %

int playMaxLevel() { return DataMgr::GetInstance()->getPlayMaxLevel(); }

// The format must hold exactly one %d. A result over 63 characters is cut.
std::string format(const char* fmt, int n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, n);
  return buf;
}

}  // namespace

bool LoadLayer::init() {
  if (!BaseLayer::init()) return false;
  SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kFramesSheet, kFramesPicture);
  const Rect visible = VisibleRect::getVisibleRect();
  const Vec2 centre = VisibleRect::center();

  auto logo = UiNodes::sprite(kLogoFrame, {520, 300});
  logo->setName("logo");
  logo->setPosition(centre.x, visible.origin.y + visible.size.height * kLogoHeight);
  addChild(logo, 1);

  // The background, the bar and its frame make one capsule: the bar fills the frame's inside from the left.
  auto background = UiNodes::sprite(kBarBackground, {440, 50});
  background->setName("bar_background");
  background->setPosition(centre.x, centre.y - kBarBelowCentre);
  addChild(background, 1);

  auto frame = UiNodes::sprite(kBarFrame, background->getContentSize());
  frame->setName("bar_frame");
  frame->setPosition(background->getPosition());
  addChild(frame, 3);

  bar_ = UiNodes::scale9(kBar, {60, 34});
  bar_->setName("bar");
  // Rounded ends stay round however far the bar is stretched.
  const Size piece = bar_->getContentSize();
  // Half the height makes a round end, but the two ends must leave a middle to stretch. A piece of
  // 60 by 34 gives ends of 17 and a middle of 26.
  const float cap = std::min(piece.height / 2, piece.width / 2 - 1);
  if (cap > 0) bar_->setCapInsets(Rect(cap, 0, piece.width - 2 * cap, piece.height));
  // A frame 440 wide leaves 428 for the full bar. The lower limit keeps room for both ends in a
  // very narrow frame.
  barFullWidth_ = std::max(frame->getContentSize().width - 2 * kBarInset, 2 * cap);
  // Anchored at its left edge, so a change of width moves only the right end.
  bar_->setAnchorPoint({0, 0.5f});
  bar_->setPosition(frame->getPositionX() - barFullWidth_ / 2, frame->getPositionY());
  addChild(bar_, 2);

  // Until this call the bar has the width of its picture, not that of the starting percentage.
  showBar();
  return true;
}

void LoadLayer::onEnter() {
  BaseLayer::onEnter();
  // Without a screen in the data the main screen comes next.
  nextState_ = static_cast<int>(getDataValue(DataMapKey::kLayerID, LayerState::kMain));
  if (nextState_ != LayerState::kMain && nextState_ != LayerState::kLevel && nextState_ != LayerState::kGame) {
    // Anything but a screen (itself included) would leave the player on this screen for good.
    SV_LOGW("LoadLayer: next screen %d is not a screen; going home", nextState_);
    nextState_ = LayerState::kMain;
  }
  // Loading starts from the scheduler, after the entry into the scene is complete, not in the
  // middle of it.
  scheduleOnce([this](float) { startLoading(); }, kStartDelay, "startLoading");
}

// Adds copies to the end and clears nothing, so several kinds can be gathered into one list.
void LoadLayer::appendResources(std::vector<ResourceInfo>& list, int kind, int type) {
  std::vector<const ResourceInfo*> found;
  ResourceCfg::GetInstance()->getLevelInfoList(found, kind, type);
  for (const ResourceInfo* r : found) list.push_back(*r);
}

void LoadLayer::dropSpriteFrames(int kind) {
  std::vector<const ResourceInfo*> found;
  ResourceCfg::GetInstance()->getLevelInfoList(found, kind, 1);
  // Entries without a plist are single pictures and have no frames to remove.
  for (const ResourceInfo* r : found)
    if (!r->plist.empty()) SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(r->plist);
}

void LoadLayer::buildLists() {
  // Emptied first, because appendResources() only adds; a second run would otherwise load and
  // count everything twice.
  effects_.clear();
  mapPictures_.clear();
  interfacePictures_.clear();
  appendResources(effects_, kResourceAudio, 1);

  const int stage = DataMgr::GetInstance()->getCurStage();
  // Two groups: the pictures shared by every stage, then those of the current stage, which also
  // depend on the highest level reached.
  appendResources(mapPictures_, kResourceRgb565, MapStages::kEveryStage);
  appendResources(mapPictures_, kResourceRgb565, MapStages::mapPictureType(stage, playMaxLevel()));

  // The map and the game each drop the other's sprite frames before their own are loaded. The main
  // screen drops none and loads all four kinds, the common one included, which the other two cases
  // do not load.
  switch (nextState_) {
    case LayerState::kLevel:
      dropSpriteFrames(kResourceGame);
      appendResources(interfacePictures_, kResourceHome, 1);
      appendResources(interfacePictures_, kResourceLevel, 1);
      break;
    case LayerState::kGame:
      dropSpriteFrames(kResourceHome);
      dropSpriteFrames(kResourceLevel);
      appendResources(interfacePictures_, kResourceGame, 1);
      break;
    case LayerState::kMain:
      for (int kind : {kResourceCommon, kResourceHome, kResourceLevel, kResourceGame})
        appendResources(interfacePictures_, kind, 1);
      break;
    default: break;
  }
}

void LoadLayer::startLoading() {
  ProxyManager::GetInstance()->sendMessageFromNative(ToHost::kLoginState, HostStatus::kNone);
  buildLists();
  AnimationPool::GetInstance()->initAnimation();
  effectsLoaded_ = mapLoaded_ = interfaceLoaded_ = skeletonsWarmed_ = 0;
  // Counted after buildLists() and initAnimation(), since the lists and the animation table give
  // the sizes. A kind of work left out here would make the bar run ahead.
  total_ = static_cast<int>(effects_.size() + mapPictures_.size() + interfacePictures_.size() +
                            AnimationPool::GetInstance()->getAnimationTable().size());
  step_ = Step::Effects;
  scheduleUpdate();
}

// Takes at most one item per frame, so the bar can be drawn between items. In the picture phases
// it has nothing to do.
void LoadLayer::update(float /*dt*/) {
  if (step_ == Step::Effects) {
    if (effectsLoaded_ < static_cast<int>(effects_.size())) {
      AudioEngine::getInstance()->preloadEffect(effects_[static_cast<std::size_t>(effectsLoaded_)].name);
      ++effectsLoaded_;
      updatePercentage();
    }
    // Tested again after the item above, so the last effect moves on in the same frame and an
    // empty list moves on at once.
    if (effectsLoaded_ >= static_cast<int>(effects_.size())) {
      // Pictures report by callback; startSkeletons() switches the frame updates on again.
      unscheduleUpdate();
      startMapPictures();
    }
    return;
  }
  if (step_ == Step::Skeletons) {
    const auto& table = AnimationPool::GetInstance()->getAnimationTable();
    if (skeletonsWarmed_ < static_cast<int>(table.size())) {
      AnimationPool::GetInstance()->warmUp(table[static_cast<std::size_t>(skeletonsWarmed_)]);
      ++skeletonsWarmed_;
      updatePercentage();
    }
    if (skeletonsWarmed_ >= static_cast<int>(table.size())) finishLoading();
  }
}

// Asks for the whole list at once. The index travels with each callback, so the pictures may
// arrive in any order; the callbacks count arrivals and do not wait for the last index.
void LoadLayer::loadPicturesAsync(const std::vector<ResourceInfo>& list,
                                  void (LoadLayer::*callback)(Texture2D*, std::size_t)) {
  // The screen may be gone when a picture arrives.
  const std::weak_ptr<Node> weak = getSharedPtr();
  for (std::size_t i = 0; i < list.size(); ++i) {
    TextureCache::getInstance()->addImageAsync(list[i].name, [weak, i, callback](Texture2D* texture) {
      if (auto self = weak.lock()) (static_cast<LoadLayer*>(self.get())->*callback)(texture, i);
    });
  }
}

void LoadLayer::addSheet(const ResourceInfo& r) {
  // Called when the picture has arrived, so the frames are registered with their picture already
  // loaded. Without a plist there is nothing to register.
  if (!r.plist.empty()) SpriteFrameCache::getInstance()->addSpriteFramesWithFile(r.plist, r.name);
}

void LoadLayer::startMapPictures() {
  // Set before the requests, because loadJpgCallBack() ignores whatever arrives in another step.
  step_ = Step::MapPictures;
  if (mapPictures_.empty()) {
    startInterfacePictures();
    return;
  }
  // The map pictures are opaque: 16 bits a pixel are enough.
  Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGB565);
  loadPicturesAsync(mapPictures_, &LoadLayer::loadJpgCallBack);
}

// The texture itself is not looked at, so a callback with a null one counts too and a picture that
// failed cannot hold up the loading.
void LoadLayer::loadJpgCallBack(Texture2D* /*texture*/, std::size_t index) {
  if (step_ != Step::MapPictures || index >= mapPictures_.size()) return;
  addSheet(mapPictures_[index]);
  ++mapLoaded_;
  updatePercentage();
  // Only the arrival that completes the count goes on, so the next phase starts once.
  if (mapLoaded_ < static_cast<int>(mapPictures_.size())) return;
  startInterfacePictures();
}

void LoadLayer::startInterfacePictures() {
  // After the map pictures, or at once when the stage has none.
  AudioEngine::getInstance()->preloadBackgroundMusic(Sound::kGameMusic);
  step_ = Step::InterfacePictures;
  // The default format applies to every texture loaded after it. RGB565 has no alpha, so the
  // interface pictures would lose their transparency without this. It stands before the early
  // return, so the format is restored even when there are no pictures.
  Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
  if (interfacePictures_.empty()) {
    startSkeletons();
    return;
  }
  loadPicturesAsync(interfacePictures_, &LoadLayer::loadPngCallBack);
}

// Works like loadJpgCallBack() for the interface pictures, and leads on to the skeletons.
void LoadLayer::loadPngCallBack(Texture2D* /*texture*/, std::size_t index) {
  if (step_ != Step::InterfacePictures || index >= interfacePictures_.size()) return;
  addSheet(interfacePictures_[index]);
  ++interfaceLoaded_;
  updatePercentage();
  if (interfaceLoaded_ < static_cast<int>(interfacePictures_.size())) return;
  startSkeletons();
}

void LoadLayer::startSkeletons() {
  if (nextState_ == LayerState::kGame) AnimationPool::GetInstance()->initAnimation();
  AudioEngine::getInstance()->preloadBackgroundMusic(Sound::kMenuMusic);
  // The step is set before updates resume, so the first frame already takes a skeleton.
  step_ = Step::Skeletons;
  scheduleUpdate();
}

void LoadLayer::finishLoading() {
  unscheduleUpdate();
  step_ = Step::Finished;
  // Built once and dropped, so that the files are read and checked before the next screen needs them.
  LayoutLoader::createNode("HomeLayer.csb");
  const int stage = DataMgr::GetInstance()->getCurStage();
  LayoutLoader::createNode(MapStages::stageLayoutName(stage, playMaxLevel()));
  // This runs inside update(). Waiting for the scheduler lets that call return before the next
  // screen replaces this one.
  scheduleOnce([this](float) { gotoNextLayer(); }, kHandOverDelay, "gotoNextLayer");
}

void LoadLayer::updatePercentage() {
  const int done = getLoadedCount();
  // Each item adds its share of 100 to the starting value: 20 of 80 items add 25. Because of that
  // start the sum can pass the maximum before the end, hence the cap below. With no items at all
  // the division is skipped.
  const float p = total_ > 0 ? kStartPercentage + static_cast<float>(done) * 100.f / static_cast<float>(total_)
                             : kStartPercentage;
  percentage_ = std::min(p, kMaxPercentage);
  showBar();
}

void LoadLayer::showBar() {
  if (!bar_) return;
  // Both round ends together are the least width. With a full width of 428 and ends of 17, 50 %
  // gives 214, but 5 % gives 34 and not 21.4.
  const float ends = 2 * bar_->getCapInsets().origin.x;
  bar_->setContentSize({std::max(ends, barFullWidth_ * percentage_ / 100.f), bar_->getContentSize().height});
}

void LoadLayer::gotoNextLayer() {
  TextureCache* textures = TextureCache::getInstance();
  for (const char* name : {kBarBackground, kBar, kBarFrame}) textures->removeTextureForKey(name);

  ProxyManager* proxy = ProxyManager::GetInstance();
  const bool signedIn = SessionState::GetInstance()->getLogin();
  const auto dimension = [proxy](const char* index, const std::string& value) {
    proxy->sendMessageFromNative(ToHost::kDimension, HostStatus::kNone, ProxyManager::Dictionary{{"index", index}, {"value", value}});
  };
  dimension("1", format("game_level_%d", playMaxLevel()));
  dimension("4", AudioMgr::GetInstance()->getOpenEffect() ? "on" : "off");
  dimension("2", signedIn ? "signedIn" : "unsigned");
  // Signed out, the friends count is reported as zero; signed in, nothing is sent for it here.
  if (!signedIn) dimension("3", "friends_count_0");

  // This screen goes with the next one; what it still needs is copied first.
  const DataMap data = getDataMap();
  const int next = nextState_;
  LayerMgr* layers = LayerMgr::GetInstance();
  layers->showLayerByState(next);
  // Only the map can be followed by a popup, and only when the data names one. A missing type or
  // value counts as 0.
  if (next != LayerState::kLevel) return;
  const auto popIt = data.find(DataMapKey::kPopID);
  if (popIt == data.end()) return;
  const auto typeIt = data.find(DataMapKey::kPopType);
  const long popType = typeIt == data.end() ? 0 : typeIt->second;
  const auto valueIt = data.find(DataMapKey::kPopValue);
  const long popValue = valueIt == data.end() ? 0 : valueIt->second;
  DataMgr* model = DataMgr::GetInstance();
  // Type 0 opens the named popup directly and hands it the value as its layer id. Type 1 goes on
  // to the next level by notification. Other types open nothing.
  if (popType == 0) {
    model->loadDataFromFile();
    layers->showLayerByState(static_cast<int>(popIt->second), DataMap{{DataMapKey::kLayerID, popValue}});
  } else if (popType == 1) {
    const int level = model->getGameLevel() + 1;
    // From level 12 this looks for the file of 13. If there is none the player stays on the map,
    // with the stored level unchanged.
    if (!levelparser::GetInstance()->isLevelFileExist(level)) return;
    // Stored before the load, which is given no level of its own.
    model->setGameLevel(level);
    model->loadDataFromFile();
    // Cleared before the post, so observers of the notification already find it off.
    SessionState::GetInstance()->setNextLevelAnimation(false);
    char payload[64];
    // Three numbers with bars between: level, popup, value. Level 13 with popup 105 and value 0
    // gives "13|105|0". Three ints of any size fit the buffer.
    std::snprintf(payload, sizeof payload, "%d|%d|%d", level, static_cast<int>(popIt->second), static_cast<int>(popValue));
    NotificationCenter::getInstance()->postNotification(Notification::kNextLevel, payload);
  }
}
