// Effects at cells, floating scores, goal items and the score display.
//
// Every effect is requested through callbackForID (2) and played on the next tick. Here each effect is validated
// as it arrives and sounds (throttled); the pooled skeletal animation of each effect number belongs to the board
// presentation, which plugs into playAnimationWithInfoNew.

#include <cstdio>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/NotificationCenter.h"
#include "layers/GameLayer.h"
#include "managers/DataMgr.h"
#include "managers/Notifications.h"
#include "managers/SoundNames.h"
#include "utils/EffectCodes.h"
#include "utils/HitCodes.h"

namespace {

int fieldCount(const std::string& text) {
  int n = 1;
  for (const char c : text) n += c == '|' ? 1 : 0;
  return n;
}

const char* soundForEffect(int effect) {
  switch (effect) {
    case EffectCode::kVerticalRay:
    case EffectCode::kHorizontalRay: return Sound::kLineBlastEffect;
    case EffectCode::kBomb: return Sound::kBombEffect;
    case EffectCode::kIceRemoved:
    case EffectCode::kIceWeakened: return Sound::kCheeseDisappear;
    case EffectCode::kShatter:
    case EffectCode::kCloudGone: return Sound::kIceCoverDisappear;
    case EffectCode::kBoxLayerCherry:
    case EffectCode::kBoxLayerCream:
    case EffectCode::kBoxGone: return Sound::kWaffleDisappear;
    case EffectCode::kChainWeakened:
    case EffectCode::kChainRemoved: return Sound::kChainDisappear;
    case EffectCode::kCaneCracked: return Sound::kLollipopDestroyed2;
    case EffectCode::kCaneGone: return Sound::kLollipopDestroyed1;
    case EffectCode::kCloudSpread: return Sound::kIceAppear;
    case EffectCode::kStarReached: return Sound::kStarEarned;
    default: return nullptr;
  }
}

}  // namespace

int GameLayer::effectForHit(int code) {
  switch (code) {
    case HitCode::kPlain: return EffectCode::kPlainRemoved;
    case HitCode::kColourBomb: return EffectCode::kColourBombFires;
    case HitCode::kBecameSpecial: return EffectCode::kPieceChanged;
    case HitCode::kStoneBroke:
    case HitCode::kStoneBrokeUnderCloud: return EffectCode::kShatter;
    case HitCode::kStripedV:
    case HitCode::kStripedH:
    case HitCode::kBombSpecial:
    case HitCode::kBoxLostSecond:
    case HitCode::kBoxLostFirst:
    case HitCode::kBoxGone:
    case HitCode::kChainLost:
    case HitCode::kChainGone:
    case HitCode::kCaneCracked:
    case HitCode::kCaneGone:
    case HitCode::kCloudGone: return code;
    // Creatures leave with their sprite's own removal; a boss hit is the boss display's.
    default: return 0;
  }
}

void GameLayer::postAnimationWithInfoNew(int row, int column, int effect, const std::string& text) {
  AnimateInfo info;
  info.row = row;
  info.column = column;
  info.effect = effect;
  info.text = text;
  callbackForID(GameLayerCallback::kPlayAnimation, info);
}

void GameLayer::playAnimationWithInfoNew(const AnimateInfo& info) {
  // A ray to a colour bomb's target names that target; any other effect carries one short parameter.
  if (info.effect == EffectCode::kColourBombRay || info.effect == EffectCode::kColourBombRayUpgrade) {
    if (fieldCount(info.text) != 2) return;
  } else if (info.effect == EffectCode::kStarReached) {
    if (info.text != "10" && info.text != "20" && info.text != "30") return;
  }
  effects_.push_back(info.effect);
  if (const char* sound = soundForEffect(info.effect)) playEffect(sound);
  // The hammer and the wand act on the board when their animation reaches the piece.
  if (info.effect == EffectCode::kHammer || info.effect == EffectCode::kMagicWand) playPropEffect(info);
}

void GameLayer::playAnimation(const std::string& text) {
  if (fieldCount(text) != 3) return;
  int r = 0, c = 0, effect = 0;
  if (std::sscanf(text.c_str(), "%d|%d|%d", &r, &c, &effect) != 3) return;
  if (m_.chocolateAtRowColumn(r, c) == nullptr) return;
  postAnimationWithInfoNew(r, c, effect, "1");
}

void GameLayer::playScoreCallback(int score, int x, int y, int red, int green, int blue) {
  const std::string text = std::to_string(score);
  std::shared_ptr<Label> label = numberLabel("small_level_number.fnt", text, 24);
  label->setColor(Color3B(static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                          static_cast<std::uint8_t>(blue)));
  label->setAnchorPoint({0.5f, 0.0f});
  const Vec2 board = boardNode_ ? boardNode_->getPosition() : Vec2();
  label->setPosition(Vec2(static_cast<float>(x), static_cast<float>(y) - 9.532895f) + board);
  label->setScale(0.0f);
  std::vector<ActionPtr> rise;
  rise.push_back(MoveBy::create(0.5, {0, 19.06579f}));
  rise.push_back(Sequence::create(DelayTime::create(0.3125), FadeOut::create(0.1875)));
  std::vector<ActionPtr> steps;
  steps.push_back(EaseAction::create(ScaleTo::create(0.25, 1.0f), EaseType::ExponentialOut));
  steps.push_back(Spawn::create(std::move(rise)));
  steps.push_back(RemoveSelf::create());
  label->runAction(Sequence::create(std::move(steps)));
  addChild(label, 110);
}

void GameLayer::playTargetCallback(int code, int /*x*/, int /*y*/) {
  m_.countGoal(code);
  // A box losing one of its extra layers flies to its goal icon, which the goals display places.
  // (Their goal codes are the hit codes of the layer lost.)
  if (code == HitCode::kBoxLostSecond || code == HitCode::kBoxLostFirst) return;
  postTargetNum(code);
}

void GameLayer::postTargetNum(int code) {
  const std::string text = std::to_string(code);
  NotificationCenter::getInstance()->postNotification(Notification::kUpdateTarget, text);
  NotificationCenter::getInstance()->postNotification(Notification::kUpdateTargetNum, text);
}

void GameLayer::updateScore() {
  const int score = m_.getGameScore();
  if (scoreLabel_) {
    scoreLabel_->setString(std::to_string(score));
    scoreLabel_->stopAllActions();
    scoreLabel_->setScale(1.0f);
    scoreLabel_->runAction(Sequence::create(ScaleTo::create(0.05, 1.25f), ScaleTo::create(0.1, 1.0f)));
  }
  // One star at most per refresh, the lowest one crossed.
  const std::array<int, 3>& stars = m_.getStarScores();
  const char* star = nullptr;
  if (announced_ < stars[0] && stars[0] <= score) {
    announced_ = stars[1] - 1;
    star = "10";
  } else if (announced_ < stars[1] && stars[1] <= score) {
    announced_ = stars[2] - 1;
    star = "20";
  } else if (announced_ < stars[2] && stars[2] <= score) {
    announced_ = stars[2];
    star = "30";
  }
  if (star) postAnimationWithInfoNew(-1, -1, EffectCode::kStarReached, star);
}
