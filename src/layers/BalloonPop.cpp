/*
 * Plays the win sound and one balloon animation, with a timer of the same length that removes the
 * popup and then posts the request to load the stage.
 */
#include "layers/BalloonPop.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Skeleton.h"
#include "managers/AudioMgr.h"
#include "managers/LayerMgr.h"
#include "managers/Notifications.h"
#include "managers/SoundNames.h"

bool BalloonPop::init() {
  if (!BasePop::init()) return false;
  setShowMainPop(false);
  AudioMgr::GetInstance()->playEffect(Sound::kWin);
  setOpacity(0);
  const Rect visible = VisibleRect::getVisibleRect();
  float seconds = 0;
  if (auto balloon = SkeletonAnimation::create("skeleton.json", "skeleton.atlas")) {
    balloon->setName("balloon");
    balloon->setTimeScale(kTimeScale);
    balloon->setPosition(VisibleRect::center().x, visible.origin.y + visible.size.height * 0.75f);
    balloon->setAnimation(0, kAnimation, false);
    addChild(balloon, 1);
    const float length = balloon->getAnimationDuration(kAnimation);
    // The time scale shortens the wait: 3.3 seconds at 1.1 take 3. A missing skeleton or an empty
    // length gives 0.
    seconds = length > 0 ? length / kTimeScale : 0;
  }
  // Without its animation the flight is over at once: the stage still changes.
  runAction(Sequence::create(DelayTime::create(seconds), CallFunc::create([this] { animationFinished(); })));
  return true;
}

void BalloonPop::animationFinished() {
  // Removing the layer may drop the last reference to this popup, so self keeps it alive until the
  // function returns.
  const NodePtr self = getSharedPtr();
  LayerMgr::GetInstance()->removeLayerByState(LayerState::kBalloonPop);
  NotificationCenter::getInstance()->postNotification(Notification::kLoadStage);
}

void BalloonPop::closeFinishedCallback(Node* /*sender*/) { removeFromParent(); }
