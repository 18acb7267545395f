// BackgroundLayer: after a win, the unlock of the next level on the map and the flight to the next stage.
#include <cstdlib>
#include <string>
#include <vector>

#include "config/LevelCfg.h"
#include "engine/Action.h"
#include "engine/Skeleton.h"
#include "engine/Sprite.h"
#include "layers/BackgroundLayer.h"
#include "layers/MapStages.h"
#include "managers/AudioMgr.h"
#include "managers/DataMgr.h"
#include "managers/LayerMgr.h"
#include "managers/SoundNames.h"

namespace {

constexpr float kUnlockTimeScale = 0.75f;
constexpr float kUnlockShown = 0.5f;
constexpr float kAvatarMove = 1;
constexpr float kPopupDelay = 1;
const Vec2 kUnlockOffset{-2, 33};

// "level|popup id|popup value"; a missing field reads as 0.
std::vector<int> splitTriple(const std::string& text) {
  // "12|3|1" gives 12, 3, 1. For "12" the search finds no bar and is cut to the length 2; at
  // becomes 3, the loop ends, and the other two stay 0.
  std::vector<int> out(3, 0);
  std::size_t at = 0;
  for (int i = 0; i < 3 && at <= text.size(); ++i) {
    const std::size_t bar = std::min(text.find('|', at), text.size());
    out[static_cast<std::size_t>(i)] = std::atoi(text.substr(at, bar - at).c_str());
    at = bar + 1;
  }
  return out;
}

}  // namespace

// Starts the scene for a newly opened level. The first level of a stage goes by crystal ball and
// balloon and finishes on the next map; another level is unlocked here, after the avatar's walk.
void BackgroundLayer::playNewLevelAnimation(const std::string& payload) {
  if (state_ != LayerState::kLevel || !isMapBuilt()) return;
  const std::vector<int> f = splitTriple(payload);
  const int level = f[0], popId = f[1], popValue = f[2];
  if (level != DataMgr::GetInstance()->getPlayMaxLevel()) return;
  // Each route has to take this popup away again. Most leave it to openNewLevelAnimation; on the
  // balloon route it waits until the next stage is built.
  LayerMgr::GetInstance()->showLayerByState(LayerState::kWaitingPop);

  // If a stage had 20 levels, 21 % 20 = 1 would take this branch; level 1 has no stage before it
  // and is kept out.
  if (level > 1 && level % MapStages::kLevelsPerStage == 1) {
    // The first level of a stage: the crystal ball at the top of this one opens the way, the balloon flies.
    pending_ = {level, popId, popValue};
    std::vector<const LevelInfo*> records;
    LevelCfg::GetInstance()->getLevelYuanInfoList(records, displayedStage_);
    // Counts down without going below zero, as i is unsigned: three records give 2, 1, 0. The last
    // ball in the list is the one played.
    for (std::size_t i = records.size(); i-- > 0;) {
      const auto it = decorations_.find(displayedStage_ * 100 + static_cast<int>(i) + 1);
      if (it == decorations_.end() || it->second.json != "shuijingqiu.json") continue;
      auto ball = SkeletonAnimation::create(it->second.json, it->second.atlas);
      if (!ball) break;
      ball->setName("crystal_ball");
      ball->setPosition(static_cast<float>(records[i]->x), static_cast<float>(records[i]->y));
      ball->setAnimation(0, it->second.animation, false);
      content_->addChild(ball, 3);
      const float scale = ball->getTimeScale() > 0 ? ball->getTimeScale() : 1;
      // An animation of 3 seconds at time scale 1.5 waits 2. The scale was checked above zero,
      // since it divides here.
      ball->runAction(Sequence::create(DelayTime::create(ball->getAnimationDuration(it->second.animation) / scale),
                                       CallFunc::create([this] { showBalloon(); }), RemoveSelf::create()));
      return;
    }
    showBalloon();  // no ball to play: the balloon at once
    return;
  }

  Sprite* button = getLevelButton(level);
  if (!button) {
    // Without this the waiting popup would stay, as no unlock follows to remove it.
    LayerMgr::GetInstance()->removeLayerByState(LayerState::kWaitingPop);
    return;
  }
  float delay = 0;
  int passed = level - 1;
  for (const MapUser& u : users_)
    if (u.self) passed = u.passedLevel;
  const LevelInfo* before = LevelCfg::GetInstance()->getLevelInfoForID(passed);
  // A multiple of the stage length means the level before is on another map, so its coordinates
  // would be wrong here and the walk is left out.
  if (passed % MapStages::kLevelsPerStage != 0 && avatar_ && before) {
    // The player's picture walks from the level won to the new one.
    const float lift = buttonHeight_ - 5;
    // addAvatars may already have put the picture on the new level, so it is first set back. The
    // lift is the same height less 5 used there.
    avatar_->setPosition(static_cast<float>(before->x), static_cast<float>(before->y) + lift);
    avatar_->runAction(EaseAction::create(MoveTo::create(kAvatarMove, button->getPosition() + Vec2{0, lift}),
                                          EaseType::SineInOut));
    delay = kAvatarMove;
  }
  if (Node* marker = content_->getChildByName(kMarkerName)) marker->setVisible(false);
  runUnlock(button, delay, popId, popValue);
}

// With a delay of 1 the light shows at 1 second, and the marker and popup follow at 1.5. If the
// skeleton can't be made, the level opens at once, so the waiting popup still goes.
void BackgroundLayer::runUnlock(Sprite* button, float delay, int popId, int popValue) {
  auto unlock = SkeletonAnimation::create("kaiqiguanka.json", "kaiqiguanka.atlas");
  if (!unlock) {
    openNewLevelAnimation(button, popId, popValue);
    return;
  }
  unlock->setName("unlock");
  unlock->setTimeScale(kUnlockTimeScale);
  unlock->setAnimation(0, "kaiqiguanka", true);
  unlock->setVisible(false);
  unlock->setPosition(button->getPosition() + kUnlockOffset);
  content_->addChild(unlock, 2);
  // A bare pointer, because a shared one inside the node's own action would make the node keep
  // itself alive.
  SkeletonAnimation* u = unlock.get();
  unlock->runAction(Sequence::create(DelayTime::create(delay), Show::create(),
                                     // Hidden while the avatar walks: the light starts from its beginning as it shows.
                                     CallFunc::create([u] { u->setAnimation(0, "kaiqiguanka", true); }),
                                     DelayTime::create(kUnlockShown),
                                     CallFunc::create([this, button, popId, popValue] { openNewLevelAnimation(button, popId, popValue); }),
                                     RemoveSelf::create()));
}

void BackgroundLayer::openBalloomNewLevelAnimation(int level, int popId, int popValue) {
  Sprite* button = getLevelButton(level);
  if (!button) {
    LayerMgr::GetInstance()->removeLayerByState(LayerState::kWaitingPop);
    return;
  }
  if (Node* marker = content_->getChildByName(kMarkerName)) marker->setVisible(false);
  // No delay: on a new map there is no walk to wait for.
  runUnlock(button, 0, popId, popValue);
}

// Where the unlock routes meet, and also called by addLevel on a plain rebuild. The waiting popup
// is removed before the null check, so it goes even when there is no map.
void BackgroundLayer::openNewLevelAnimation(Node* button, int popId, int popValue) {
  LayerMgr::GetInstance()->removeLayerByState(LayerState::kWaitingPop);
  if (!content_ || !button) return;
  // The old marker goes first, so a repeated call leaves one.
  content_->removeChildByName(kMarkerName);
  if (auto marker = SkeletonAnimation::create("bushu.json", "bushu.atlas")) {
    marker->setName(kMarkerName);
    marker->setPosition(button->getPosition());
    marker->setAnimation(0, "bushutixing", true);
    marker->setVisible(true);
    content_->addChild(marker, -1);
  }
  if (popId != 0) AudioMgr::GetInstance()->playEffect(Sound::kLevelUnlocked);
  if (popId >= 1 && popValue >= 1) {
    content_->runAction(Sequence::create(DelayTime::create(kPopupDelay),
                                         CallFunc::create([this, popId, popValue] { delayshowLayerByState(popId, popValue); })));
  }
}

// popId is itself the state to show, and popValue goes along as its kLayerID.
void BackgroundLayer::delayshowLayerByState(int popId, int popValue) {
  if (popId <= 0 || popValue <= 0) return;
  LayerMgr::GetInstance()->showLayerByState(popId, DataMap{{DataMapKey::kLayerID, popValue}});
}

// BalloonPop takes over from here and posts kLoadStage when the flight ends; pending_ holds the
// unlock meanwhile.
void BackgroundLayer::showBalloon() { LayerMgr::GetInstance()->showLayerByState(LayerState::kBalloonPop); }
