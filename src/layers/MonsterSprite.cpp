/*
 * Shows a figure with hit points, its bar and its reactions to hits. setMonsterInfo() must come
 * first, as it sets the points and builds the picture and the bar; startAnimation() then adds the
 * skeletons and starts the idle cycle. Hits gather in pending_ through startAttackMonster() until
 * addHitNumber() or playDeathAnimation() takes them into hp_, moves the bar and plays the
 * reaction. Reactions and idles chain through a timed action tagged kStepTag, which
 * playMonsterAnimation() stops before it starts the next.
 */
#include "layers/MonsterSprite.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/ClippingNode.h"
#include "engine/Skeleton.h"
#include "engine/Sprite.h"
#include "layers/UiNodes.h"
#include "managers/AudioMgr.h"
#include "managers/SoundNames.h"
#include "objects/Chocolate.h"

namespace {

constexpr float kBarMoveTime = 0.5f;
constexpr double kShrinkTime = 0.25;
// Length assumed for an animation the figure cannot play (its file is missing): the reactions keep their rhythm.
constexpr float kFallbackLength = 1.0f;
constexpr float kHighShare = 60.0f;

}  // namespace

std::shared_ptr<MonsterSprite> MonsterSprite::create() { return std::make_shared<MonsterSprite>(); }

// One number holds it all: above 4999 the figure is mirrored, the last two digits are the points,
// and last three digits from 100 to 199 mean that it regenerates. So 5130 is a mirrored figure
// with 30 points that heals.
void MonsterSprite::setMonsterInfo(int value, int /*value2*/) {
  id_ = value;
  mirrored_ = value > 4999;
  const int kind = value % 1000;
  regenerates_ = kind >= 100 && kind <= 199;
  hp_ = value % 100;
  pending_ = 0;
  maxHp_ = static_cast<float>(std::max(1, hp_));
  lastShare_ = 100.0f;
  movesWithoutHit_ = 0;
  random_.seed(value);

  picture_ = UiNodes::sprite("boss_large.png", {200, 200});
  picture_->setPosition(3, -10);
  picture_->setFlippedX(mirrored_);
  addChild(picture_, 2);

  // The bar over the figure's head: the red fill is cut by a stencil that slides left as points go.
  std::shared_ptr<Sprite> fill = UiNodes::sprite("ui_icon2_boss2.png", {160, 20});
  const Size barSize = fill->getContentSize();
  const float h = picture_->getContentSize().height;
  fill->setAnchorPoint({0.0f, 0.5f});
  stencil_ = UiNodes::scale9("ui_icon2_boss2.png", barSize);
  stencil_->setContentSize(barSize);
  stencil_->setAnchorPoint({0.0f, 0.5f});
  bar_ = ClippingNode::create(stencil_);
  bar_->setAlphaThreshold(0.65f);
  bar_->setInverted(false);
  // The fill is anchored at its left edge, so half the width to the left centres it: a width of
  // 160 starts at -80.
  bar_->setPosition(-barSize.width / 2, h / 2 - barSize.height / 2);
  bar_->addChild(fill);
  addChild(bar_, 1);
  // The empty part of the bar reads as a dark groove, so the points left stay readable on any background.
  std::shared_ptr<Sprite> groove = UiNodes::sprite("ui_icon2_boss2.png", barSize);
  groove->setAnchorPoint({0.0f, 0.5f});
  groove->setColor(Color3B(60, 24, 30));
  groove->setPosition(bar_->getPosition());
  addChild(groove, 0);
  std::shared_ptr<Sprite> heart = UiNodes::sprite("ui_icon2_boss1.png", {34, 34});
  heart->setAnchorPoint({1.0f, 0.5f});
  heart->setPosition(bar_->getPosition().x - 1, bar_->getPosition().y);
  addChild(heart, 1);
  std::shared_ptr<Sprite> cap = UiNodes::sprite("ui_icon2_boss3.png", {12, 24});
  cap->setAnchorPoint({0.0f, 0.5f});
  cap->setPosition(bar_->getPosition().x + barSize.width + 1, bar_->getPosition().y);
  addChild(cap, 0);
  // Width of one point: 160 units over 40 points gives 4. The maximum is kept at 1 or more, so
  // this does not divide by zero.
  hpWidth_ = barSize.width / maxHp_;
  barTarget_ = 0;
}

void MonsterSprite::addChocolate(const std::vector<Chocolate*>& pieces) {
  for (Chocolate* p : pieces)
    if (p != nullptr && std::find(pieces_.begin(), pieces_.end(), p) == pieces_.end()) pieces_.push_back(p);
}

void MonsterSprite::startAnimation() {
  // Built once, and only if both skeletons load; otherwise figure_ stays null and the still
  // picture remains in view.
  if (figure_ == nullptr) {
    auto figure = SkeletonAnimation::create("gesila.json", "gesila.atlas", 1.0f);
    auto heal = SkeletonAnimation::create("gesila.json", "gesila.atlas", 1.0f);
    if (figure && heal && picture_) {
      // The animation draws the figure; the picture stays as its place and size.
      picture_->setOpacity(0);
      // Otherwise the zero opacity would reach the skeletons, which are children of the picture.
      picture_->setCascadeOpacityEnabled(false);
      const Vec2 centre(picture_->getContentSize().width / 2, picture_->getContentSize().height / 2);
      // A sprite's flip mirrors its own picture only, not its children: the skeletons mirror themselves.
      figure->setFlippedX(mirrored_);
      heal->setFlippedX(mirrored_);
      figure->setTag(kAnimationTag);
      figure->setPosition(centre);
      picture_->addChild(figure);
      heal->setTag(kHealTag);
      heal->setPosition(centre);
      heal->setVisible(false);
      picture_->addChild(heal);
      figure_ = figure.get();
      heal_ = heal.get();
    }
  }
  playMonsterAnimation(2, 1, 4, 1);
}

bool MonsterSprite::startAttackMonster() {
  movesWithoutHit_ = 0;
  if (isDead()) return false;
  // The hit is only noted here; hp_ keeps its old value until the pending hits are settled.
  --pending_;
  if (getCurHp() > 0) {
    for (Chocolate* p : pieces_) p->setMonsterHP(hp_);
    return false;
  }
  return true;
}

void MonsterSprite::resumeHp(int hp) {
  // Can only lower the points, and not to zero. maxHp_ stays, so the bar shows the earlier loss.
  if (hp <= 0 || hp >= hp_) return;
  hp_ = hp;
  updateBar();
}

void MonsterSprite::addHitNumber(bool endOfMove) {
  // pending_ is negative: after two hits it is -2, so hits is 2 and 30 points become 28.
  const int hits = -pending_;
  hp_ += pending_;
  pending_ = 0;
  if (hits > 0) {
    // The cells keep the points left, so that a game resumed from a copy of its model finds them.
    for (Chocolate* p : pieces_) p->setMonsterHP(hp_);
    updateBar();
    if (!isDead()) playMonsterAnimation(1, 1, 1, hits);
  }
  if (!endOfMove || !regenerates_ || isDead()) return;
  ++movesWithoutHit_;
  // startAttackMonster() resets the count, but the move of that hit is then counted as well: it
  // makes 1, the next quiet move 2, and the one after heals a point. Later quiet moves heal one
  // each until the maximum.
  if (movesWithoutHit_ > 2 && hp_ < static_cast<int>(maxHp_)) {
    ++hp_;
    for (Chocolate* p : pieces_) p->setMonsterHP(hp_);
    updateBar();
    playMonsterAnimation(3, 1, 1, 0);
  }
}

double MonsterSprite::playDeathAnimation() {
  const int hits = -pending_;
  hp_ += pending_;
  pending_ = 0;
  updateBar();
  // Stops a waiting idle or reaction, which could otherwise play over the death.
  stopActionByTag(kStepTag);
  std::vector<ActionPtr> steps;
  steps.push_back(DelayTime::create(kBarMoveTime));
  steps.push_back(CallFunc::create([this, hits] { playMonsterAnimation(1, 1, 1, hits); }));
  runAction(Sequence::create(std::move(steps)))->setTag(kStepTag);
  std::vector<ActionPtr> exit;
  exit.push_back(DelayTime::create(kDeathTime - kShrinkTime));
  exit.push_back(ScaleTo::create(kShrinkTime, 0.0f));
  exit.push_back(RemoveSelf::create());
  // Has no kStepTag, so the reaction started meanwhile cannot stop it. The delay is kDeathTime
  // less the shrink, so the figure is gone as the returned time ends.
  runAction(Sequence::create(std::move(exit)));
  return kDeathTime;
}

void MonsterSprite::updateBar() {
  // With 30 of 40 points left at 4 units each, the stencil goes to -40 and hides the right quarter
  // of the fill.
  barTarget_ = static_cast<float>(getCurHp() - maxHp_) * hpWidth_;
  if (getCurHp() - maxHp_ > 0) barTarget_ = 0;
  ++barMoves_;
  if (!stencil_) return;
  stencil_->stopAllActions();
  stencil_->runAction(
      EaseAction::create(MoveTo::create(kBarMoveTime, {barTarget_, stencil_->getPosition().y}), EaseType::ExponentialOut));
}

void MonsterSprite::playSound(const char* name) {
  sounds_.emplace_back(name);
  if (soundPlayer_)
    soundPlayer_(name);
  else
    AudioMgr::GetInstance()->playEffect(name);
}

void MonsterSprite::play(const std::string& name, std::function<void()> next) {
  played_.push_back(name);
  float length = kFallbackLength;
  if (figure_ != nullptr && figure_->hasAnimation(name)) {
    figure_->setAnimation(0, name, false);
    length = figure_->getAnimationDuration(name);
  }
  if (!next) return;
  // Without its animation the figure has nothing to show between reactions: the idle cycle waits for the next hit.
  if (figure_ == nullptr && name.compare(0, 5, "daiji") == 0) return;
  std::vector<ActionPtr> steps;
  steps.push_back(DelayTime::create(std::max(0.05f, length)));
  steps.push_back(CallFunc::create(std::move(next)));
  runAction(Sequence::create(std::move(steps)))->setTag(kStepTag);
}

void MonsterSprite::playMonsterAnimation(int kind, int first, int countdown, int hits) {
  const float d = percentage();
  // Healing plays on its own skeleton, so the figure's pose is left alone then.
  if (kind != 3 && d > 0 && figure_ != nullptr) figure_->setToSetupPose();
  stopActionByTag(kStepTag);
  const auto idle = [this](int f, int n) { return [this, f, n] { playMonsterAnimation(2, f, n, 1); }; };
  if (kind == 1) {
    if (d > kLowShare) {
      play(hits == 1 ? "shouji01" : "shouji02", idle(1, 4));
      playSound(Sound::kBossAttacked);
    } else if (d <= 0) {
      play("siwang", nullptr);
      playSound(Sound::kBossDisappear);
    } else if (lastShare_ > kLowShare) {
      // lastShare_ is the share at the previous call, so this plays for the hit that crosses
      // kLowShare; further hits below it get 30shouji.
      play("change30", idle(1, 4));
      playSound(Sound::kBossBecomeShell);
    } else {
      play("30shouji", idle(1, 4));
      playSound(Sound::kBossShell);
    }
  } else if (kind == 2) {
    playIdle(first, countdown);
  } else if (kind == 3) {
    played_.emplace_back("huixue");
    playSound(Sound::kBossGainHp);
    float length = kFallbackLength;
    if (heal_ != nullptr && heal_->hasAnimation("huixue")) {
      heal_->setVisible(true);
      heal_->setAnimation(1, "huixue", false);
      length = heal_->getAnimationDuration("huixue");
    }
    std::vector<ActionPtr> steps;
    steps.push_back(DelayTime::create(length));
    steps.push_back(CallFunc::create([this] {
      if (heal_ != nullptr) heal_->setVisible(false);
      playMonsterAnimation(2, 2, 1, 1);
    }));
    runAction(Sequence::create(std::move(steps)))->setTag(kStepTag);
  }
  lastShare_ = d;
}

void MonsterSprite::playIdle(int first, int countdown) {
  const float d = percentage();
  if (d <= 0) return;
  const char* plain = d > kHighShare ? "daiji100" : d > kLowShare ? "daiji3060" : "30daiji01";
  // Starting from (1, 4), two plain idles play, as (2, 3) is still above 2, and (2, 2) then rolls
  // for a special one.
  if (first == 1 || countdown > 2) {
    const int next = std::max(countdown - 1, 1);
    play(plain, [this, next] { playMonsterAnimation(2, 2, next, 1); });
    return;
  }
  // Above kHighShare two of the ten values give a special idle, below it one does.
  const int r = random_.below(10);
  const char* special = nullptr;
  if (d > kHighShare)
    special = r == 0 ? "houjiao" : r == 1 ? "daijibikong" : nullptr;
  else if (d > kLowShare)
    special = r == 0 ? "houjiao" : nullptr;
  else
    special = r == 1 ? "30daiji03" : nullptr;
  if (special == nullptr) {
    play(plain, [this] { playMonsterAnimation(2, 2, 1, 1); });
    return;
  }
  // Restarting at (1, 5) puts three plain idles before the next roll, against one after a roll
  // that gives none.
  play(special, [this] { playMonsterAnimation(2, 1, 5, 1); });
  // quiet_ silences the sound alone; the animation plays either way.
  if (std::string(special) == "houjiao" && !(quiet_ && quiet_())) playSound(Sound::kBossIdle);
}
