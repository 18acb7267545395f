/*
 * Draws one piece as a stack of child nodes: the piece picture, with lock, chain, cloud and
 * selection frame added as the piece calls for them. initChocolate binds the piece first; after a
 * change updateChocolate reads the piece again and replaces what differs. The motions here act on
 * the piece picture alone and share one tag, so one that starts takes the place of the one before.
 * highlighted_ marks the hint nudge, which must not be restarted while it runs.
 */
#include "objects/ChocolateSprite.h"

#include <set>

#include "engine/Action.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Skeleton.h"
#include "engine/Texture.h"
#include "objects/Chocolate.h"
#include "utils/BoardGeometry.h"
#include "utils/LayerCodes.h"

namespace {

// A picture name the loaded sheets and the files do not know is reported once per process: a board shows the
// same piece many times, and the sprite keeps its cell's size so the board stays in place.
bool applyPicture(Sprite& sprite, const std::string& name) {
  if (SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr) return sprite.setSpriteFrame(name);
  static std::set<std::string> reported;
  // A name already reported skips the file lookup, so a missing picture is not searched for again
  // on later refreshes.
  if (reported.count(name) == 0 && FileUtils::getInstance()->isFileExist(name)) return sprite.setTexture(name);
  if (reported.insert(name).second) SV_LOGW("piece picture '%s' is neither a loaded frame nor a file", name.c_str());
  sprite.setContentSize({Board::kCellWidth, Board::kCellHeight});
  return false;
}

ActionPtr sequenceOf(std::vector<ActionPtr> steps) { return Sequence::create(std::move(steps)); }

constexpr const char* kSelectSkeleton = "xuanzekuang";

// Lock values that draw a picture over the piece: a box, a shell, a boss cell (drawn clear: the boss shows it).
constexpr int kDrawnLockBits = LayerBits::kKindA | LayerBits::kKindB | LayerBits::kKindC;

// A skeletal animation of ours (N.json / N.atlas) at scale 1, or null when it cannot be made (logged by the
// engine once).
std::shared_ptr<SkeletonAnimation> ownAnimation(const char* name) {
  const std::string stem = name;
  return SkeletonAnimation::create(stem + ".json", stem + ".atlas", 1.0f);
}

}  // namespace

std::shared_ptr<ChocolateSprite> ChocolateSprite::create() { return std::make_shared<ChocolateSprite>(); }

// The piece is not owned; it has to stay valid for as long as the sprite reads it.
void ChocolateSprite::initChocolate(Chocolate* piece) {
  piece_ = piece;
  updateChocolate(false);
}

void ChocolateSprite::showPicture(const std::string& name) {
  if (!picture_) {
    picture_ = Sprite::create();
    addChild(picture_, kPictureOrder);
  }
  if (name != pictureName_) {
    applyPicture(*picture_, name);
    // Kept even when the picture could not be applied, so a missing name is not tried again on
    // each update.
    pictureName_ = name;
  }
  picture_->setVisible(true);
}

void ChocolateSprite::updateChocolate(bool full) {
  const std::string name = piece_ ? piece_->spriteName() : std::string();
  if (name.empty()) {
    if (picture_) picture_->setVisible(false);
    pictureName_.clear();
  } else {
    // Has to be read before showPicture, which overwrites pictureName_.
    const bool changed = name != pictureName_;
    showPicture(name);
    // A piece that became another kind (a penguin turned back into a plain piece, a new beaver) shows its own
    // animation afresh; one that stays what it was keeps its idle cycle running.
    if (full && animated_ && changed) {
      clearOwnAnimation();
      startAnimation();
    }
  }
  refreshLayers(full);
  refreshBomb();
}

// Creates the layer on first use, swaps its picture when the name differs and removes it for an
// empty name. z counts only at creation.
void ChocolateSprite::setLayer(std::shared_ptr<Sprite>& layer, const std::string& name, int z) {
  if (name.empty()) {
    removeLayer(layer);
    return;
  }
  if (!layer) {
    layer = Sprite::create();
    addChild(layer, z);
  }
  // A missing picture leaves the engine's marked placeholder (told once per name).
  if (layer->getPictureName() != name) layer->setSpriteFrame(name);
}

void ChocolateSprite::removeLayer(std::shared_ptr<Sprite>& layer) {
  if (!layer) return;
  layer->removeFromParent();
  layer.reset();
}

// With full, the chain and lock layers are made to match the piece, removals included. Without it
// they are only added or updated, and a layer whose lock or chain is gone stays until a full
// refresh. The cloud is handled the same way in both cases.
void ChocolateSprite::refreshLayers(bool full) {
  if (piece_ == nullptr) return;
  const int lock = piece_->getLockID();
  if (full) {
    setLayer(chain_, piece_->chainSpriteName(), kChainOrder);
    const std::string lockName = piece_->lockSpriteName();
    if (!lockName.empty()) {
      // Read before setLayer creates the lock: the floor is made together with a new lock layer
      // and left alone when that layer only changes its picture.
      const bool made = !lock_;
      setLayer(lock_, lockName, kLockOrder);
      lock_->setOpacity((lock & LayerBits::kKindC) != 0 ? 0 : 255);
      if (made) setLayer(lockBg_, piece_->lockBgSpriteName(), kLockBgOrder);
    } else {
      removeLayer(lock_);
      // An emptied box keeps its floor under the piece that comes out of it.
      const bool keepFloor = lock == 0 && !piece_->hasChain() && (piece_->getFirstLockID() & LayerBits::kKindA) != 0;
      if (!keepFloor) removeLayer(lockBg_);
    }
  } else {
    if ((lock & kDrawnLockBits) != 0) {
      setLayer(lock_, piece_->lockSpriteName(), kLockOrder);
      if (lock_) lock_->setOpacity((lock & LayerBits::kKindC) != 0 ? 0 : 255);
      setLayer(lockBg_, piece_->lockBgSpriteName(), kLockBgOrder);
    }
    if ((piece_->getChainID() & LayerBits::kKindA) != 0) setLayer(chain_, piece_->chainSpriteName(), kChainOrder);
  }
  if (!piece_->hasCloud()) {
    removeLayer(cloud_);
    removeLayer(cloudBelow_);
  } else if (!cloud_) {
    // A cloud that came onto the piece is built hidden; its spreading effect shows it.
    initCloud(false);
  }
}

// Returns false only when there is no cloud to draw; a static cloud is shown whatever visible
// says.
bool ChocolateSprite::initCloud(bool visible) {
  if (piece_ == nullptr || !piece_->hasCloud()) return false;
  setLayer(cloud_, piece_->cloudSpriteName(), kCloudOrder);
  setLayer(cloudBelow_, piece_->cloudSpriteBelowName(), kCloudBelowOrder);
  if (!cloud_) return true;
  if (piece_->isCloudStatic()) {
    // The machine's animation draws it; without that animation the picture stays, so the cell never looks
    // empty.
    cloud_->setVisible(true);
    if (cloudBelow_) cloudBelow_->setVisible(true);
    if (cloud_->getChildByTag(kOwnAnimationTag) == nullptr) {
      if (auto machine = ownAnimation("zbj")) {
        machine->setTag(kOwnAnimationTag);
        machine->setPosition(cloud_->getContentSize().width / 2, cloud_->getContentSize().height / 2);
        cloud_->addChild(machine);
        cloud_->setOpacity(0);
        // The picture has just been made clear, and that opacity must not pass down to the
        // machine, which is its child.
        cloud_->setCascadeOpacityEnabled(false);
        playCloudMachineAnimation(false);
      }
    }
    return true;
  }
  cloud_->setVisible(visible);
  if (cloudBelow_) cloudBelow_->setVisible(visible);
  return true;
}

// With puff, daiji2 runs once and the daiji loop queued behind it takes over by itself. Without a
// machine nothing happens.
void ChocolateSprite::playCloudMachineAnimation(bool puff) {
  auto* machine = cloud_ ? dynamic_cast<SkeletonAnimation*>(cloud_->getChildByTag(kOwnAnimationTag)) : nullptr;
  if (machine == nullptr) return;
  if (puff) {
    machine->setToSetupPose();
    machine->setTimeScale(1.0f);
    machine->setAnimation(0, "daiji2", false);
    machine->addAnimation(0, "daiji", true);
  } else {
    machine->setAnimation(0, "daiji", true);
  }
}

// The copy has no piece: it takes the picture and cloud by name and leaves out lock, chain and
// selection frame. Calling updateChocolate on it would hide the picture, since without a piece the
// name is empty.
std::shared_ptr<ChocolateSprite> ChocolateSprite::clone() const {
  auto copy = create();
  if (!pictureName_.empty()) copy->showPicture(pictureName_);
  if (cloud_ && piece_ && piece_->hasCloud()) {
    copy->setLayer(copy->cloud_, cloud_->getPictureName(), kCloudOrder);
    if (cloudBelow_) copy->setLayer(copy->cloudBelow_, cloudBelow_->getPictureName(), kCloudBelowOrder);
  }
  return copy;
}

// Leaves the picture wherever the stopped motion had it, which is why the motions below that move
// or scale it set position or scale first.
void ChocolateSprite::stopMotion() {
  if (picture_) picture_->stopAllActionsByTag(kMotionTag);
}

// More path points give a harder landing: for 2 points the picture goes down 2.8, up 5.8 and down
// 2.3, in about 0.23 seconds.
void ChocolateSprite::startDropStopAnimation(int points) {
  if (!picture_) return;
  stopMotion();
  picture_->setPosition(0, 0);
  const float n = static_cast<float>(points);
  std::vector<ActionPtr> steps;
  steps.push_back(MoveBy::create(0.05, {0, -2.5f - 0.15f * n}));
  steps.push_back(MoveBy::create(0.11666668, {0, 5.5f + 0.15f * n}));
  steps.push_back(MoveBy::create(0.06666667, {0, -2.0f - 0.15f * n}));
  // The three steps add up to +1 - 0.15n; the picture ends where it started.
  steps.push_back(Place::create({0, 0}));
  Action* a = picture_->runAction(sequenceOf(std::move(steps)));
  a->setTag(kMotionTag);
  highlighted_ = false;
}

void ChocolateSprite::stopDropStopAnimation() {
  if (!picture_) return;
  stopMotion();
  picture_->setPosition(0, 0);
}

void ChocolateSprite::startBufferingAnimation() {
  if (!picture_) return;
  stopMotion();
  picture_->setScale(1.0f);
  std::vector<ActionPtr> steps;
  steps.push_back(DelayTime::create(0.1));
  // The scale is already 1, so this only lengthens the pause: the first squash starts after about
  // 0.27 seconds.
  steps.push_back(ScaleTo::create(0.17142858, 1.0f, 1.0f));
  steps.push_back(ScaleTo::create(0.2, 1.06f, 0.975f));
  steps.push_back(ScaleTo::create(0.2, 1.0f, 1.0f));
  steps.push_back(ScaleTo::create(0.2, 1.048f, 0.98f));
  steps.push_back(ScaleTo::create(0.2, 1.0f, 1.0f));
  picture_->runAction(sequenceOf(std::move(steps)))->setTag(kMotionTag);
  highlighted_ = false;
}

void ChocolateSprite::startJumpingAnimation() {
  if (!picture_) return;
  stopMotion();
  picture_->setScale(1.0f);
  std::vector<ActionPtr> steps;
  steps.push_back(ScaleTo::create(0.22222222, 1.12f, 0.95f));
  steps.push_back(ScaleTo::create(0.2857143, 1.0f, 1.0f));
  steps.push_back(ScaleTo::create(0.2857143, 1.09f, 0.9625f));
  steps.push_back(DelayTime::create(0.5));
  picture_->runAction(sequenceOf(std::move(steps)))->setTag(kMotionTag);
  highlighted_ = false;
}

// Calls while the nudge is marked as running are ignored, so its cycle is not restarted; another
// direction needs stopHighlightedAnimation first. An unknown code returns before stopMotion and
// leaves the current motion alone.
void ChocolateSprite::startHighightedAnimation(int code) {
  if (!picture_ || highlighted_) return;
  Vec2 d;
  switch (code) {
    case 1: d = {-6, 0}; break;
    case 2: d = {6, 0}; break;
    case 3: d = {0, 6}; break;
    case 4: d = {0, -6}; break;
    default: return;
  }
  stopMotion();
  picture_->setPosition(0, 0);
  picture_->setScale(1.0f);
  std::vector<ActionPtr> nudge;
  nudge.push_back(MoveBy::create(0.1, d));
  nudge.push_back(MoveBy::create(0.1, {-d.x, -d.y}));
  std::vector<ActionPtr> round;
  // Three nudges of 0.2 seconds and a rest of 6 make a cycle of 6.6 seconds.
  round.push_back(Repeat::create(sequenceOf(std::move(nudge)), 3));
  round.push_back(DelayTime::create(6.0));
  picture_->runAction(RepeatForever::create(sequenceOf(std::move(round))))->setTag(kMotionTag);
  highlighted_ = true;
}

// The turns add up to zero, 10 - 20 + 10, so the endless swing does not drift. A negative
// direction mirrors it, and 0 counts as positive.
void ChocolateSprite::startShakeChocolate(int direction) {
  if (!picture_ || piece_ == nullptr || piece_->isFruit() || piece_->hasCloud()) return;
  stopMotion();
  const float s = direction < 0 ? -1.0f : 1.0f;
  std::vector<ActionPtr> steps;
  steps.push_back(RotateBy::create(0.05, 10.0f * s));
  steps.push_back(RotateBy::create(0.1, -20.0f * s));
  steps.push_back(RotateBy::create(0.05, 10.0f * s));
  picture_->runAction(RepeatForever::create(sequenceOf(std::move(steps))))->setTag(kMotionTag);
  highlighted_ = false;
}

void ChocolateSprite::stopHighlightedAnimation() {
  if (!picture_) return;
  // Only the nudge is stopped here; a drop or shake under the same tag goes on.
  if (highlighted_) stopMotion();
  highlighted_ = false;
  picture_->setScale(1.0f);
  picture_->setPosition(0, 0);
}

// The frame is found by its tag, so turning it on twice keeps the one already playing. A piece
// with a lock, chain or cloud gets none.
void ChocolateSprite::setSelectBg(bool on) {
  if (Node* frame = getChildByTag(kSelectTag)) {
    if (on) return;
    frame->removeFromParent();
    return;
  }
  if (!on || piece_ == nullptr || !piece_->canFallDown(false)) return;
  auto frame = SkeletonAnimation::create(std::string(kSelectSkeleton) + ".json", std::string(kSelectSkeleton) + ".atlas",
                                         1.0f);
  if (!frame) return;
  frame->setAnimation(0, kSelectSkeleton, true);
  frame->setTag(kSelectTag);
  addChild(frame, kSelectOrder);
}
