#include "objects/ChocolateSprite.h"

#include <set>

#include "engine/Action.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Skeleton.h"
#include "engine/Texture.h"
#include "objects/Chocolate.h"
#include "utils/BoardGeometry.h"

namespace {

// A picture name the loaded sheets and the files do not know is reported once per process: a board shows the
// same piece many times, and the sprite keeps its cell's size so the board stays in place.
bool applyPicture(Sprite& sprite, const std::string& name) {
  if (SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr) return sprite.setSpriteFrame(name);
  static std::set<std::string> reported;
  if (reported.count(name) == 0 && FileUtils::getInstance()->isFileExist(name)) return sprite.setTexture(name);
  if (reported.insert(name).second) SV_LOGW("piece picture '%s' is neither a loaded frame nor a file", name.c_str());
  sprite.setContentSize({Board::kCellWidth, Board::kCellHeight});
  return false;
}

ActionPtr sequenceOf(std::vector<ActionPtr> steps) { return Sequence::create(std::move(steps)); }

constexpr const char* kSelectSkeleton = "xuanzekuang";

}  // namespace

std::shared_ptr<ChocolateSprite> ChocolateSprite::create() { return std::make_shared<ChocolateSprite>(); }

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
    pictureName_ = name;
  }
  picture_->setVisible(true);
}

void ChocolateSprite::updateChocolate(bool /*full*/) {
  const std::string name = piece_ ? piece_->spriteName() : std::string();
  if (name.empty()) {
    if (picture_) picture_->setVisible(false);
    pictureName_.clear();
    return;
  }
  showPicture(name);
}

void ChocolateSprite::stopMotion() {
  if (picture_) picture_->stopAllActionsByTag(kMotionTag);
}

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
  round.push_back(Repeat::create(sequenceOf(std::move(nudge)), 3));
  round.push_back(DelayTime::create(6.0));
  picture_->runAction(RepeatForever::create(sequenceOf(std::move(round))))->setTag(kMotionTag);
  highlighted_ = true;
}

void ChocolateSprite::stopHighlightedAnimation() {
  if (!picture_) return;
  if (highlighted_) stopMotion();
  highlighted_ = false;
  picture_->setScale(1.0f);
  picture_->setPosition(0, 0);
}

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

void ChocolateSprite::removeChocolateSpriteNew(int /*code*/) {
  // The creatures' removal animations (countdown bomb smoke, up-animal and eating-animal exits) belong to their
  // displays; until those exist every removal is immediate.
  piece_ = nullptr;
  removeFromParent();
}
