// Effects at cells, floating scores, goal items and the score display.
//
// Every effect is requested through callbackForID (2) and played on the next tick: validated, sounded (throttled)
// and shown by a skeletal animation taken from its pool, played once and given back. Effects never hold the
// turn: their timers run on the effect layer, not on the screen.
//
// The one table below says which pool and animation, layer, draw order and speed each effect number plays;
// playEffectAnimation is the one place an effect's animation is taken, placed, timed and given back.

#include <cmath>
#include <cstdio>
#include <set>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/ProgressTimer.h"
#include "engine/Skeleton.h"
#include "layers/GameLayer.h"
#include "layers/UiNodes.h"
#include "managers/AnimationPool.h"
#include "managers/DataMgr.h"
#include "objects/Chocolate.h"
#include "objects/ChocolateSprite.h"
#include "managers/Notifications.h"
#include "managers/SoundNames.h"
#include "utils/EffectCodes.h"
#include "utils/GoalCodes.h"
#include "utils/HitCodes.h"

namespace {

int fieldCount(const std::string& text) {
  int n = 1;
  for (const char c : text) n += c == '|' ? 1 : 0;
  return n;
}

constexpr float kBoardScale = 0.90789473f;
constexpr int kScoreLabelsAhead = 40;

// What an effect number plays at its cell. lower: on the layer under the pieces.
struct EffectLook {
  int effect;
  const char* pool;
  const char* animation;
  int z;
  float timeScale;
  float rotation;
  bool lower;
  double extraHold;
};

const EffectLook* lookFor(int effect) {
  static const EffectLook kLooks[] = {
      {EffectCode::kVerticalRay, "hengxiangxiaochu", "hengxiangxiaochu", 3, 1.0f, 90.0f, false, 0},
      {EffectCode::kHorizontalRay, "hengxiangxiaochu", "hengxiangxiaochu", 3, 1.0f, 0.0f, false, 0},
      {EffectCode::kBomb, "baozha", "baozha", 4, 1.0f, 0.0f, false, 0},
      {EffectCode::kPlainRemoved, "jibenxiaochu", "jibenxiaochu", 1, 1.0f, 0.0f, false, 0.01},
      {EffectCode::kPieceChanged, "shengcheng", "shengcheng", 2, 1.0f, 0.0f, false, 0},
      {EffectCode::kIceRemoved, "zhishi", "zhishi", 0, 1.0f, 0.0f, true, 0},
      {EffectCode::kIceWeakened, "zhishi", "naiyouzhishi", 0, 1.0f, 0.0f, true, 0},
      {EffectCode::kShatter, "suipian", "suipian", 10, 1.0f, 0.0f, false, 0},
      {EffectCode::kBoxLayerCherry, "huafubing", "huafubing_yintao", 10, 1.0f, 0.0f, false, 0},
      {EffectCode::kBoxLayerCream, "huafubing", "huafubing_naiyou", 10, 1.0f, 0.0f, false, 0},
      {EffectCode::kBoxGone, "huafubing", "huafubing_huafubing", 10, 1.0f, 0.0f, false, 0},
      {EffectCode::kChainWeakened, "suolian", "suolian00", 10, 1.0f, 0.0f, false, 0},
      {EffectCode::kChainRemoved, "suolian", "suolian01", 10, 1.5f, 0.0f, false, 0},
      {EffectCode::kColourBombFires, "tiantianquan_guangqiu", "tiantianquan_guangqiu", 4, 1.0f, 0.0f, false, 0},
      {EffectCode::kCaneCracked, "bangbangtang_caise", "bangbangtang_caise", 10, 1.25f, 0.0f, false, 0},
      {EffectCode::kCaneGone, "bangbangtang_fense", "bangbangtang_fense", 10, 1.25f, 0.0f, false, 0},
      {EffectCode::kCloudGone, "baozha_suipian", "suipian", 10, 1.0f, 0.0f, false, 0},
      {EffectCode::kPushedByAnimal, "q1", "pa01", 10, 1.25f, 0.0f, false, 0},
  };
  for (const EffectLook& s : kLooks)
    if (s.effect == effect) return &s;
  return nullptr;
}

// The direction animations of a spreading cloud, by the side it came from.
const char* cloudDirection(const std::string& text) {
  switch (std::atoi(text.c_str())) {
    case 1: return "xia";
    case 3: return "you";
    case 4: return "zuo";
    default: return "shang";
  }
}

float cloudMistRotation(const std::string& text) {
  switch (std::atoi(text.c_str())) {
    case 1: return -90.0f;
    case 2: return 90.0f;
    case 3: return 0.0f;
    case 4: return 180.0f;
    default: return 90.0f;
  }
}

GameLayer::EffectPlay effectAt(const char* pool, const std::string& animation, const Vec2& at, int z) {
  GameLayer::EffectPlay play;
  play.pool = pool;
  play.animation = animation;
  play.at = at;
  play.z = z;
  return play;
}

ChocolateSprite* spriteAt(const DataMgr& m, int r, int c) {
  const Chocolate* p = m.chocolateAtRowColumn(r, c);
  return p ? static_cast<ChocolateSprite*>(p->getSprite()) : nullptr;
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
    case EffectCode::kPushedByAnimal: return Sound::kIceAppear;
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
  if (info.effect == EffectCode::kHammer || info.effect == EffectCode::kMagicWand) {
    playPropEffect(info);
    return;
  }
  const Vec2 p = DataMgr::pointForRowColumn(info.row, info.column);

  switch (info.effect) {
    case EffectCode::kStarReached:
      playStarReached(std::atoi(info.text.c_str()) / 10);
      return;
    case EffectCode::kCloudPuff:
      if (ChocolateSprite* s = spriteAt(m_, info.row, info.column)) s->playCloudMachineAnimation(true);
      return;
    case EffectCode::kColourBombRay:
    case EffectCode::kColourBombRayUpgrade: {
      int tr = 0, tc = 0;
      if (std::sscanf(info.text.c_str(), "%d|%d", &tr, &tc) != 2 || !Board::onBoard(tr, tc)) return;
      const Vec2 t = DataMgr::pointForRowColumn(tr, tc);
      const float cells = p.distance(t) / Board::kCellWidth;
      const bool far = static_cast<int>(cells) > 6;
      const float k = far ? 7.0f : 3.0f;
      EffectPlay ray = effectAt("dianliu", far ? "7" : "3", p, 3);
      ray.rotation = DataMgr::getAngle(p, t);
      ray.scaleX = std::max(0.05f, cells / k);
      const bool upgrade = info.effect == EffectCode::kColourBombRayUpgrade;
      ray.moments.emplace_back(1.0f, [this, t, tr, tc, upgrade] {
        playEffectAnimation(effectAt("jizhong01", "", t, 4));
        if (upgrade) {
          if (ChocolateSprite* s = spriteAt(m_, tr, tc)) s->updateChocolate(true);
          postAnimationWithInfoNew(tr, tc, EffectCode::kPieceChanged, "1");
        }
      });
      playEffectAnimation(std::move(ray));
      return;
    }
    case EffectCode::kCloudSpread: {
      ChocolateSprite* s = spriteAt(m_, info.row, info.column);
      const Chocolate* piece = s ? s->getChocolate() : nullptr;
      if (s) s->initCloud(false);
      // The cloud picture waits for the animation that brings it.
      const auto reveal = [this, r = info.row, c = info.column] {
        if (ChocolateSprite* now = spriteAt(m_, r, c))
          if (Sprite* cloud = now->getCloudPicture()) cloud->setVisible(true);
      };
      const auto revealBelow = [this, r = info.row, c = info.column] {
        if (ChocolateSprite* now = spriteAt(m_, r, c))
          if (Sprite* below = now->getCloudBelowPicture()) below->setVisible(true);
      };
      EffectPlay spread = effectAt("bingshang", cloudDirection(info.text), p, 10);
      spread.moments.emplace_back(1.0f, reveal);
      playEffectAnimation(std::move(spread));
      if (piece && piece->hasCloud() && !piece->isCloudStatic()) {
        EffectPlay floor = effectAt("dicengbing", cloudDirection(info.text), p, 0);
        floor.moments.emplace_back(1.0f, revealBelow);
        playEffectAnimation(std::move(floor));
        EffectPlay mist = effectAt("wuqi", "", p, 11);
        mist.rotation = cloudMistRotation(info.text);
        playEffectAnimation(std::move(mist));
      } else {
        revealBelow();
      }
      return;
    }
    default:
      break;
  }
  const EffectLook* look = lookFor(info.effect);
  if (look == nullptr) return;
  EffectPlay play = effectAt(look->pool, look->animation, p, look->z);
  play.layer = look->lower ? lowerEffectLayer_.get() : effectLayer_.get();
  play.timeScale = look->timeScale;
  play.rotation = look->rotation;
  play.extraHold = look->extraHold;
  if (info.effect == EffectCode::kChainWeakened) {
    // The chain shows its weaker picture once the animation has broken the old one.
    ChocolateSprite* s = spriteAt(m_, info.row, info.column);
    if (Sprite* chain = s ? s->getChainPicture() : nullptr) chain->setVisible(false);
    play.moments.emplace_back(1.0f, [this, r = info.row, c = info.column] {
      if (ChocolateSprite* now = spriteAt(m_, r, c))
        if (Sprite* chain = now->getChainPicture()) chain->setVisible(true);
    });
  }
  playEffectAnimation(std::move(play));
}

void GameLayer::playCombination(int row, int column, int code) {
  // Combination codes share their numbers with effects of other things (19 is a chain breaking): only the
  // colour bombs' pair has a look of its own.
  if (code != ComboCode::kColourBombs) return;
  postAnimationWithInfoNew(row, column, EffectCode::kColourBombFires, "1");
  playEffectAnimation(effectAt("tiantianquanduixiao", "", DataMgr::pointForRowColumn(row, column), 5));
}

SkeletonAnimation* GameLayer::playEffectAnimation(EffectPlay play, float* length) {
  if (length) *length = 0;
  Node* layer = play.layer ? play.layer : effectLayer_.get();
  if (layer == nullptr) return nullptr;
  const std::string name = play.animation.empty() ? play.pool : play.animation;
  AnimationPool* pools = AnimationPool::GetInstance();
  std::shared_ptr<SkeletonAnimation> taken =
      effectsShown_ ? pools->getSkeletonAnimationForNameNew(play.pool, false, play.madeAt) : nullptr;
  SkeletonAnimation* a = taken.get();
  if (a != nullptr) {
    a->setToSetupPose();
    a->setTimeScale(play.timeScale > 0 ? play.timeScale : 1.0f);
    if (!a->hasAnimation(name) || a->setAnimation(0, name, play.loop) == nullptr) {
      // An animation its file does not have: given back at once, and the effect's moments still come.
      static std::set<std::string> reported;
      if (reported.insert(play.pool + "/" + name).second)
        SV_LOGW("effect: '%s' has no animation '%s'", play.pool.c_str(), name.c_str());
      pools->recycleSkeletonAnimationForNameNew(a, play.pool);
      a = nullptr;
    }
  }
  double d = 0;
  if (a != nullptr) {
    const float len = std::max(0.0f, a->getAnimationDuration(name));
    if (length) *length = len;
    d = len / a->getTimeScale();
    a->setRotation(play.rotation);
    a->setScaleX(play.scaleX);
    a->setPosition(play.at);
    layer->addChild(taken, play.z);
    liveEffects_.push_back({a, play.pool});
  }
  // The timers run on the effect layer: an effect never holds the turn.
  Node* clock = effectLayer_.get();
  for (auto& [share, call] : play.moments) {
    auto fn = std::move(call);
    clock->runAction(Sequence::create(DelayTime::create(d * std::clamp(share, 0.0f, 1.0f)), CallFunc::create(std::move(fn))));
  }
  if (a != nullptr && !play.loop)
    clock->runAction(Sequence::create(DelayTime::create(d + play.extraHold), CallFunc::create([this, a] { recycleEffect(a); })));
  return a;
}

void GameLayer::recycleEffect(SkeletonAnimation* animation) {
  for (std::size_t i = 0; i < liveEffects_.size(); ++i) {
    if (liveEffects_[i].animation != animation) continue;
    const std::string pool = liveEffects_[i].pool;
    liveEffects_.erase(liveEffects_.begin() + static_cast<std::ptrdiff_t>(i));
    recycleSkeletonAnimationForNameNew(animation, pool);
    return;
  }
}

void GameLayer::recycleSkeletonAnimationForNameNew(SkeletonAnimation* animation, const std::string& name) {
  // The pool takes what the effect changed on the node (turn, stretch, speed, tracks) back to plain.
  AnimationPool::GetInstance()->recycleSkeletonAnimationForNameNew(animation, name);
}

void GameLayer::recycleAllEffects() {
  while (!liveEffects_.empty()) recycleEffect(liveEffects_.back().animation);
}

void GameLayer::playStarReached(int star) {
  Sprite* marker = getStarMarker(star);
  if (marker == nullptr) return;
  marker->setColor(Color3B(255, 255, 255));
  marker->stopAllActions();
  marker->setScale(0.8f);
  marker->runAction(Sequence::create(EaseAction::create(ScaleTo::create(0.15, 1.25f), EaseType::SineOut),
                                     EaseAction::create(ScaleTo::create(0.25, 0.8f), EaseType::BackOut)));
  Node* parent = marker->getParent();
  // The star lights, and its glint follows the pop on a second track of the same animation (it keys only the
  // glint, and ends before the star).
  EffectPlay glow = effectAt("ingdutiao", "star" + std::to_string(star), marker->getPosition(), 4);
  glow.layer = parent;
  if (SkeletonAnimation* lit = playEffectAnimation(std::move(glow)))
    if (lit->hasAnimation("jingdutiaotishi")) lit->setAnimation(1, "jingdutiaotishi", false);
}

Sprite* GameLayer::getStarMarker(int n) const {
  if (n < 1 || n > 3) return nullptr;
  return starMarkers_[static_cast<std::size_t>(n - 1)].get();
}

void GameLayer::playAnimation(const std::string& text) {
  if (fieldCount(text) != 3) return;
  int r = 0, c = 0, effect = 0;
  if (std::sscanf(text.c_str(), "%d|%d|%d", &r, &c, &effect) != 3) return;
  if (m_.chocolateAtRowColumn(r, c) == nullptr) return;
  postAnimationWithInfoNew(r, c, effect, "1");
}

void GameLayer::prepareScoreLabels() {
  // Made before play: a cascade shows many scores at once and a move makes no node.
  while (scoreLabels_.size() < kScoreLabelsAhead) scoreLabels_.push_back(numberLabel("small_level_number.fnt", "0", 24));
  // The praise words, one of each.
  for (const char* picture : {"ui_ff_6.png", "ui_ff_7.png", "ui_ff_8.png", "ui_ff_9.png"}) takePraiseWord(picture);
}

std::size_t GameLayer::getPreparedNodeCount() const { return scoreLabels_.size() + praiseWords_.size(); }

std::shared_ptr<Sprite> GameLayer::takePraiseWord(const std::string& picture) {
  for (const std::shared_ptr<Sprite>& w : praiseWords_)
    if (w->getParent() == nullptr && w->getName() == picture) return w;
  praiseWords_.push_back(UiNodes::sprite(picture, {300, 100}));
  praiseWords_.back()->setName(picture);
  return praiseWords_.back();
}

Label* GameLayer::takeScoreLabel(const std::string& text) {
  for (const std::shared_ptr<Label>& l : scoreLabels_)
    if (l->getParent() == nullptr) {
      l->setString(text);
      return l.get();
    }
  // More at once than were made: the pool grows.
  scoreLabels_.push_back(numberLabel("small_level_number.fnt", text, 24));
  return scoreLabels_.back().get();
}

void GameLayer::playScoreCallback(int score, int x, int y, int red, int green, int blue) {
  Label* label = takeScoreLabel(DataMgr::formatNum(score));
  label->stopAllActions();
  label->setOpacity(255);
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
  // Off the screen but kept for the next score.
  steps.push_back(CallFunc::create([label] { label->removeFromParent(); }));
  label->runAction(Sequence::create(std::move(steps)));
  for (const std::shared_ptr<Label>& l : scoreLabels_)
    if (l.get() == label) addChild(l, 110);
}

void GameLayer::playTargetCallback(int code, int x, int y) {
  const bool counted = m_.countGoal(code);
  // A box losing one of its extra layers flies to its goal icon (their goal codes are the hit codes of the
  // layer lost); the list shows it when it lands.
  if (code == HitCode::kBoxLostSecond || code == HitCode::kBoxLostFirst) {
    flyGoalItem(code, x, y, counted);
    return;
  }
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
  if (scoreBar_) {
    scoreBar_->stopAllActions();
    scoreBar_->runAction(ProgressTo::create(0.4, barPercentFor(score)));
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
