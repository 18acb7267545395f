// The pieces that live on screen: up-animals (penguins) and eating animals (beavers) with their idle cycles,
// climbs, steps and exits; countdown bombs with their fuse and number. Every timer here runs on the sprite's own
// nodes (the idle step is a delayed call on the animation, tagged kIdleTag), so none of it holds the turn.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Skeleton.h"
#include "objects/Chocolate.h"
#include "objects/ChocolateSprite.h"
#include "utils/BoardGeometry.h"
#include "utils/HitCodes.h"
#include "utils/Random.h"

namespace {

// The idle choices are looks, not rules: they draw from a generator of their own so that a game's outcome never
// depends on how long its creatures stood around.
Random& looks() {
  static Random random(20261225);
  return random;
}

// The holder is built on first use and returned by reference, so setSoundPlayer replaces the
// player in place. It stays empty until then.
std::function<void(const std::string&)>& soundPlayer() {
  static std::function<void(const std::string&)> player;
  return player;
}

// Clip lengths are divided by these scales to get real seconds: a 1 s clip at 1.25 takes 0.8 s,
// and a 0.7 s clip at 0.7 takes 1 s.
constexpr float kClimbTimeScale = 1.25f;
constexpr float kEatTimeScale = 0.9f;
constexpr float kEatExitTimeScale = 0.7f;
constexpr int kFuseShownAt = 5;

// The result can be null, and each caller tests it before use.
std::shared_ptr<SkeletonAnimation> animationOf(const char* stem) {
  const std::string s = stem;
  return SkeletonAnimation::create(s + ".json", s + ".atlas", 1.0f);
}

// The penguin's coat by base colour (1 to 6).
const char* upAnimalSkin(int base) {
  switch (base) {
    case 1: return "purpoe";
    case 2: return "pink";
    case 3: return "blue";
    case 4: return "brown";
    case 5: return "green";
    case 6: return "gold";
    default: return "blue";
  }
}

// After delay seconds, f, as the idle step of the animation (a new step replaces it).
void nextStep(SkeletonAnimation* a, float delay, std::function<void()> f) {
  // The step hangs on the animation, not on the sprite, so it has to be cancelled there. Starting
  // any other clip without cancelling it would let the old step cut in later.
  a->stopAllActionsByTag(ChocolateSprite::kIdleTag);
  std::vector<ActionPtr> steps;
  steps.push_back(DelayTime::create(delay));
  steps.push_back(CallFunc::create(std::move(f)));
  a->runAction(Sequence::create(std::move(steps)))->setTag(ChocolateSprite::kIdleTag);
}

std::string countdownText(int n, bool capped) {
  // With capped set, 99 stays "99" and 100 becomes "99+"; without it 100 is written out.
  if (capped && n > 99) return "99+";
  char text[16];
  std::snprintf(text, sizeof text, "%d", n);
  return text;
}

}  // namespace

void ChocolateSprite::setSoundPlayer(std::function<void(const std::string&)> player) { soundPlayer() = std::move(player); }

void ChocolateSprite::playSound(const std::string& name) {
  // Calling an empty std::function throws, so an unset player is tested for first.
  if (soundPlayer()) soundPlayer()(name);
}

SkeletonAnimation* ChocolateSprite::getOwnAnimation() const {
  // Eating animals and bombs keep their animation in the container, penguins directly under the
  // picture. Once a container exists the picture itself is not searched.
  if (container_) return dynamic_cast<SkeletonAnimation*>(container_->getChildByTag(kOwnAnimationTag));
  return picture_ ? dynamic_cast<SkeletonAnimation*>(picture_->getChildByTag(kOwnAnimationTag)) : nullptr;
}

Label* ChocolateSprite::getBombLabel() const {
  return container_ ? dynamic_cast<Label*>(container_->getChildByTag(kBombLabelTag)) : nullptr;
}

void ChocolateSprite::ensureContainer() {
  // Without a picture the container stays null, so callers check picture_ before they use it.
  if (container_ || !picture_) return;
  container_ = Node::create();
  const Size size = picture_->getContentSize();
  container_->setContentSize(size);
  container_->setAnchorPoint({0.5f, 0.5f});
  // Same size and centred, the container covers the picture exactly, so positions worked out from
  // its size land on the same spot of the picture.
  container_->setPosition(size.width / 2, size.height / 2);
  picture_->addChild(container_, 1);
}

void ChocolateSprite::clearOwnAnimation() {
  if (container_) {
    // The animation and the bomb's number leave together with the container; a penguin hangs on
    // the picture and is removed separately below.
    container_->removeFromParent();
    container_.reset();
  }
  if (picture_) picture_->removeChildByTag(kOwnAnimationTag);
}

void ChocolateSprite::startAnimation() {
  // Set before the early return, so a sprite that has no piece or picture yet still counts as
  // started.
  animated_ = true;
  if (piece_ == nullptr || !picture_) return;
  const Vec2 centre(picture_->getContentSize().width / 2, picture_->getContentSize().height / 2);
  if (piece_->isUpAnimal()) {
    // The plain picture has to vanish while its child stays visible, so its opacity goes to 0 and
    // is not passed down to the children.
    picture_->setOpacity(0);
    picture_->setCascadeOpacityEnabled(false);
    // A penguin already there is kept and only its idle cycle restarts; its skin is chosen once,
    // when it is made.
    if (picture_->getChildByTag(kOwnAnimationTag) == nullptr) {
      if (auto penguin = animationOf("q1")) {
        penguin->setSkin(upAnimalSkin(piece_->getBaseID()));
        penguin->setPosition(centre);
        penguin->setTag(kOwnAnimationTag);
        picture_->addChild(penguin, 1);
      } else {
        picture_->setOpacity(255);  // the picture stands in for the missing animation
      }
    }
    playUpAnimationForType(1, 1 + looks().below(3));
  } else if (piece_->isEatAnimal()) {
    picture_->setOpacity(0);
    picture_->setCascadeOpacityEnabled(false);
    // A container without an animation is thrown away and rebuilt, so no half-built set of nodes
    // is reused.
    if (container_ == nullptr || getOwnAnimation() == nullptr) {
      clearOwnAnimation();
      ensureContainer();
      if (auto beaver = animationOf("guaishou")) {
        beaver->setPosition(container_->getContentSize().width / 2, container_->getContentSize().height / 2);
        beaver->setTag(kOwnAnimationTag);
        container_->addChild(beaver);
      } else {
        picture_->setOpacity(255);
      }
    }
    const int k = 1 + looks().below(3);
    playEatAnimationForType(k, k == 1 ? 2 : 1);
  } else if (piece_->isBomb()) {
    refreshBomb();
  } else {
    // A sprite that showed a creature before gets its picture back and drops the creature's nodes.
    picture_->setOpacity(255);
    clearOwnAnimation();
  }
}

void ChocolateSprite::refreshBomb() {
  if (piece_ == nullptr || !piece_->isBomb() || !picture_) return;
  ensureContainer();
  const float w = container_->getContentSize().width;
  auto* fuse = getOwnAnimation();
  // The fuse is an own animation: it exists from the end of the intro, on a board that is watched.
  if (fuse == nullptr && animated_) {
    if (auto made = animationOf("zhadanbaozha")) {
      made->setPosition(w / 2, container_->getContentSize().height / 2);
      made->setTag(kOwnAnimationTag);
      made->setAnimation(0, "dianhuo", true);
      container_->addChild(made, 0);
      fuse = made.get();
    }
  }
  const int count = piece_->getBombCount();
  // The fuse burns once the bomb is close (a hidden fuse plays nothing); under a cloud nothing of it shows.
  if (fuse) {
    // At a count of 6 the fuse is hidden, at 5 it burns, unless a cloud covers the bomb.
    const bool burning = count <= kFuseShownAt && !piece_->hasCloud();
    // The loop restarts only when the fuse goes from hidden to shown, so a countdown from 5 to 4
    // leaves the running flame alone.
    if (burning && !fuse->isVisible()) fuse->setAnimation(0, "dianhuo", true);
    if (!burning && fuse->isVisible()) fuse->clearTracks();
    fuse->setVisible(burning);
  }
  Label* label = getBombLabel();
  if (label == nullptr) {
    auto made = Label::createWithBMFont("bomb_number.fnt", countdownText(count, true), TextHAlignment::Center);
    // The system font stands in when the bitmap font cannot be loaded, so a label exists from here
    // on.
    if (!made) made = Label::createWithSystemFont(countdownText(count, true), "Arial", 28);
    made->setTag(kBombLabelTag);
    made->setColor(Color3B(0, 0, 0));
    made->setAnchorPoint({0.5f, 0.5f});
    container_->addChild(made, 2);
    label = made.get();
  }
  label->setVisible(!removing_);
  label->setString(countdownText(count, true));
  label->setScale(count <= 9 ? 1.0f : 0.7f);
  // Both offsets come from the width. With w = 100 a single digit stands at (64, 32); a longer
  // number is drawn smaller and one point further left, at (63, 32).
  label->setPosition(count <= 9 ? Vec2(0.63f * w + 1, 0.3f * w + 2) : Vec2(0.63f * w, 0.3f * w + 2));
}

// Changes the number only, not the fuse or what is visible. It needs the label refreshBomb makes
// and does nothing before that.
void ChocolateSprite::updateBombLabel() {
  Label* label = getBombLabel();
  if (label == nullptr || piece_ == nullptr) return;
  const int count = piece_->getBombCount();
  const float w = container_->getContentSize().width;
  label->setString(countdownText(count, false));
  label->setScale(count <= 9 ? 1.0f : 0.7f);
  label->setPosition(count <= 9 ? Vec2(0.63f * w + 1, 0.3f * w + 2) : Vec2(0.63f * w, 0.3f * w + 2));
}

// ---- up-animals ----

float ChocolateSprite::playUpAnimationForType(int kind, int loops) {
  // Looks under the picture only, so a beaver or a fuse in the container is never given penguin
  // clips.
  SkeletonAnimation* a = picture_ ? dynamic_cast<SkeletonAnimation*>(picture_->getChildByTag(kOwnAnimationTag)) : nullptr;
  if (a == nullptr) return 0;
  a->setTimeScale(1.0f);
  a->setToSetupPose();
  // Kind 5 sets no next step of its own, so a pending idle step left running would replace the
  // collection clip.
  a->stopAllActionsByTag(kIdleTag);
  // Undoes the one-cell offset that playUpClimb gives the penguin.
  a->setPosition(picture_->getContentSize().width / 2, picture_->getContentSize().height / 2);
  if (kind == 1 || kind == 2) {
    const std::string name = kind == 1 ? "daiji1" : "daiji2";
    a->setAnimation(0, name, true);
    const float length = static_cast<float>(loops) * a->getAnimationDuration(name);
    // Kind 1 is followed by two more rounds of itself in seven cases of eight, otherwise by one
    // round of kind 2, which leads back to kind 1.
    nextStep(a, length, [this, kind] {
      if (kind == 1 && (looks().next() & 7) != 0)
        playUpAnimationForType(1, 2);
      else if (kind == 1)
        playUpAnimationForType(2, 1);
      else
        playUpAnimationForType(1, 1);
    });
    return length;
  }
  if (kind == 5) {
    playSound("penguin_disappear.mp3");
    a->setAnimation(0, "shouji", false);
    return a->getAnimationDuration("shouji");
  }
  return 0;
}

float ChocolateSprite::playUpClimb(const Vec2& cell) {
  SkeletonAnimation* a = picture_ ? dynamic_cast<SkeletonAnimation*>(picture_->getChildByTag(kOwnAnimationTag)) : nullptr;
  // A slide still running would pull the sprite off the cell it is about to be placed on.
  stopAllActionsByTag(kMoveTag);
  setLocalZOrder(kClimbOrder);
  setPosition(cell);
  if (a == nullptr) return kClimbTime;
  a->setToSetupPose();
  a->stopAllActionsByTag(kIdleTag);
  a->setTimeScale(kClimbTimeScale);
  // The climb starts where the animal stood, one cell below, and ends on the new cell.
  a->setPosition(picture_->getContentSize().width / 2, picture_->getContentSize().height / 2 - Board::kCellHeight);
  a->setAnimation(0, "pa02", false);
  playSound("penguin_jump.mp3");
  // The raised draw order lasts for the clip's real time, while the turn counts kClimbTime
  // whatever the clip's length.
  nextStep(a, a->getAnimationDuration("pa02") / kClimbTimeScale, [this] {
    setLocalZOrder(kBoardOrder);
    playUpAnimationForType((looks().next() & 7) != 0 ? 1 : 2, (looks().next() & 7) != 0 ? 2 : 1);
  });
  return kClimbTime;
}

// ---- eating animals ----

void ChocolateSprite::playEatAnimationForType(int kind, int loops) {
  SkeletonAnimation* a = container_ ? getOwnAnimation() : nullptr;
  if (a == nullptr) return;
  a->stopAllActionsByTag(kIdleTag);
  if (kind >= 1 && kind <= 3) {
    const std::string name = kind == 1 ? "daiji" : (kind == 2 ? "daiji2" : "daiji3");
    a->setAnimation(0, name, true);
    // Kind 1 draws the next kind at random; kinds 2 and 3 return to one round of kind 1.
    nextStep(a, static_cast<float>(loops) * a->getAnimationDuration(name), [this, kind] {
      if (kind == 1) {
        const int k = 1 + looks().below(3);
        playEatAnimationForType(k, k == 1 ? 2 : 1);
      } else {
        playEatAnimationForType(1, 1);
      }
    });
  } else if (kind == 5) {
    playSound("creature_disappear.mp3");
    a->setToSetupPose();
    a->setTimeScale(kEatExitTimeScale);
    a->setAnimation(0, "shouji", false);
  }
}

// With piece_ null, number updates and bomb refreshes skip this sprite, and with removing_ set a
// later removal takes it away at once. Stopping the slide keeps it still while it is being eaten.
void ChocolateSprite::holdForRemoval() {
  piece_ = nullptr;
  removing_ = true;
  stopAllActionsByTag(kMoveTag);
}

float ChocolateSprite::playEatStep(ChocolateSprite* prey, const Vec2& cell, int direction) {
  stopAllActionsByTag(kMoveTag);
  setLocalZOrder(kMovedOrder);
  if (prey) prey->holdForRemoval();
  SkeletonAnimation* a = container_ ? getOwnAnimation() : nullptr;
  if (a == nullptr) {
    // Nothing to jump with: the animal slides there and its prey goes at once.
    if (prey) prey->removeFromParent();
    runAction(MoveTo::create(kSlideTime, cell))->setTag(kMoveTag);
    return kSlideTime;
  }
  a->stopAllActionsByTag(kIdleTag);
  a->setTimeScale(kEatTimeScale);
  // The skeleton mirrors itself at its root; a flip on the plain container around it would draw nothing different.
  if (direction == 4) a->setFlippedX(true);
  if (direction == 3) a->setFlippedX(false);
  prey_ = prey;
  const std::string name = direction == 1 ? "tiaochi1" : (direction == 2 ? "tiaochi2" : "tiaochi3");
  a->setAnimation(0, name, false);
  // Any event of the clip takes the prey, whatever its name; later ones find prey_ already null.
  a->setEventListener([this](TrackEntry*, const std::string&) { releasePrey(); });
  const float jump = a->getAnimationDuration(name) / kEatTimeScale;
  // Copied now because prey_ is cleared by the event, usually before the landing step asks whether
  // something was eaten.
  const bool ate = prey != nullptr;
  nextStep(a, jump, [this, a, cell, ate] {
    // An event the jump did not reach still takes the prey.
    releasePrey();
    a->setEventListener(nullptr);
    // The clip draws the jump while the sprite stays on its old cell; the sprite moves only now,
    // as the next clip takes over.
    setPosition(cell);
    setLocalZOrder(kBoardOrder);
    a->setTimeScale(1.0f);
    const int k = 1 + looks().below(3);
    const int n = k == 1 ? 2 : 1;
    if (ate) {
      playSound("creature_eat.mp3");
      a->setAnimation(0, "chi", false);
      nextStep(a, a->getAnimationDuration("chi"), [this, k, n] { playEatAnimationForType(k, n); });
    } else {
      a->setToSetupPose();
      playEatAnimationForType(k, n);
    }
  });
  // The eating clip after the landing is not counted, and the step never counts less than a slide.
  return std::max(jump, kSlideTime);
}

void ChocolateSprite::releasePrey() {
  ChocolateSprite* eaten = prey_;
  // Cleared before the removal, so a second call does nothing.
  prey_ = nullptr;
  if (eaten) eaten->removeFromParent();
}

// ---- removal ----

void ChocolateSprite::shrinkAway(double after) {
  std::vector<ActionPtr> steps;
  steps.push_back(DelayTime::create(after));
  steps.push_back(CallFunc::create([this] {
    // The fade runs on the picture and the call returns at once, so it plays alongside the 0.2 s
    // shrink of the whole sprite.
    if (picture_) picture_->runAction(FadeTo::create(0.2, 100));
  }));
  steps.push_back(ScaleBy::create(0.2, 0.1f));
  steps.push_back(RemoveSelf::create());
  runAction(Sequence::create(std::move(steps)));
}

void ChocolateSprite::removeChocolateSpriteNew(int code) {
  piece_ = nullptr;
  // A prey this animal was about to eat goes with it.
  releasePrey();
  SkeletonAnimation* own = getOwnAnimation();
  // Without an animation, or when already held or leaving, there is no exit to play and the sprite
  // goes at once, even with a creature's code.
  if (own == nullptr || removing_ ||
      (code != HitCode::kBombGone && code != HitCode::kUpAnimalGone && code != HitCode::kEatAnimalGone)) {
    removeFromParent();
    return;
  }
  removing_ = true;
  stopAllActionsByTag(kMoveTag);
  // A pending idle or landing step would otherwise start another clip over the exit.
  own->stopAllActionsByTag(kIdleTag);
  own->setEventListener(nullptr);
  if (code == HitCode::kBombGone) {
    // The fuse is hidden while the count is above kFuseShownAt, so it must be shown for the exit
    // clip to be seen.
    own->setVisible(true);
    own->setToSetupPose();
    own->setAnimation(0, "yan", false);
    if (picture_) picture_->setOpacity(0);
    if (Label* label = getBombLabel()) label->setVisible(false);
    std::vector<ActionPtr> steps;
    steps.push_back(DelayTime::create(own->getAnimationDuration("yan")));
    steps.push_back(RemoveSelf::create());
    runAction(Sequence::create(std::move(steps)));
  } else if (code == HitCode::kUpAnimalGone) {
    // For a 1 s clip the shrink starts at 1.15 s and the sprite is gone at 1.35 s.
    shrinkAway(playUpAnimationForType(5, 1) + 0.15);
  } else {
    playEatAnimationForType(5, 1);
    // The clip runs slowed, so its length is stretched to match: 0.7 s of clip means a wait of 1 s
    // before the shrink.
    shrinkAway(own->getAnimationDuration("shouji") / kEatExitTimeScale);
  }
}
