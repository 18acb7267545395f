// The boosters of the level-play screen: the booster bar, choosing a booster, what each does to the board, giving
// up a choice, charging, and the boosters picked before the level.
//
// A booster is charged once, when its action starts (the wand, the hammer, the shuffle), when the free switch's
// swap is made, or when +3 moves are added; a choice that is given up or a tap the booster may not use charges
// nothing. Every booster action is free: it uses no move, no cloud spreads and no creature acts after it.

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "config/PropCfg.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Skeleton.h"
#include "engine/Sprite.h"
#include "engine/ui/Widget.h"
#include "layers/GameLayer.h"
#include "layers/PropPop.h"
#include "layers/TipMsgPop.h"
#include "layers/UiNodes.h"
#include "managers/AudioMgr.h"
#include "managers/DataMgr.h"
#include "managers/LayerMgr.h"
#include "managers/Notifications.h"
#include "managers/SoundNames.h"
#include "objects/ChocolateSprite.h"
#include "utils/EffectCodes.h"
#include "utils/PieceID.h"

namespace {

// Booster identities with a rule of their own here.
constexpr int kWand = 1001;
constexpr int kHammer = 1002;
constexpr int kSwitch = 1003;
constexpr int kShuffle = 1005;
constexpr int kExtraMoves = 1010;
constexpr int kExtraMovesCount = 3;
constexpr int kNoShuffleText = 1291;  // the shuffle's panel: nothing on the board can be mixed up

// The bar.
constexpr float kBarHeight = 140.0f;
constexpr float kBarExtraWidth = 53.0f;
constexpr int kBarSlots = 4;  // the bar spreads at least this many slots across the screen
constexpr float kButtonRise = 0.8f;  // a button's centre stands this many of its heights above the bottom
constexpr const char* kBadgeCount = "ui_tool_6_3.png";
constexpr const char* kBadgeEmpty = "ui_tool_6_2.png";
constexpr const char* kLockPicture = "prop_lock.png";
constexpr const char* kCountFont = "Helvetica-Bold";
constexpr float kCountSize = 20;
constexpr float kBadgeMargin = 8;  // the badge's rim, left clear of its number
constexpr int kLockOrder = 10;
constexpr int kBadgeOrder = 2;
constexpr int kBubbleTag = 4242;
constexpr const char* kBubbles = "daojupaopao";

// The dim overlay and the pieces above and below it.
constexpr int kOverlayOrder = ChocolateSprite::kBoardOrder + 1;
constexpr int kAboveOverlay = ChocolateSprite::kBoardOrder + 2;
constexpr int kBelowOverlay = ChocolateSprite::kBoardOrder - 2;
constexpr std::uint8_t kOverlayOpacity = 120;

// The hammer and the wand over their cell: the skeletal animation's length, or these when its file is missing.
constexpr const char* kHammerAnimation = "chuizi";
constexpr const char* kWandAnimation = "mofabang";
constexpr float kHammerLength = 1.1f;
constexpr float kWandLength = 1.25f;
constexpr float kHammerTimeScale = 1.1f;
constexpr float kHammerHitAt = 0.45f;  // share of the animation at which the hammer lands
constexpr float kWandChangeAt = 0.40f;
constexpr int kEffectOrder = 8;
constexpr double kWandBlastDelay = 0.5;
constexpr float kHammerScale = 1.35f;  // the hammer towers over its cell
constexpr float kWandScale = 1.3f;

// The pre-level +3 moves: the picture's flight to the moves counter.
constexpr const char* kMovesPicture = "tck_mm_4.png";
constexpr double kMovesWait = 0.35;
constexpr double kMovesFlight = 0.5;
constexpr double kMovesStartDelay = 0.65;
constexpr int kFlightOrder = 10000;

ChocolateSprite* spriteOf(const Chocolate* p) { return p ? static_cast<ChocolateSprite*>(p->getSprite()) : nullptr; }

// A skeletal animation of the manifest, playing once; null (and no log line) when the manifest lacks it.
std::shared_ptr<SkeletonAnimation> skeletonOnce(const std::string& name, float scale, float timeScale, float& length) {
  const std::string json = name + ".json";
  if (SkeletonManifest::getInstance()->find(json) == nullptr) return nullptr;
  auto skeleton = SkeletonAnimation::create(json, name + ".atlas", scale);
  if (!skeleton) return nullptr;
  const float d = skeleton->getAnimationDuration(name);
  if (d > 0) length = d;
  skeleton->setTimeScale(timeScale);
  skeleton->setAnimation(0, name, false);
  return skeleton;
}

bool neighbours(const Chocolate* a, const Chocolate* b) {
  return std::abs(a->getRow() - b->getRow()) + std::abs(a->getColumn() - b->getColumn()) == 1;
}

int preLevelForm(int id) {
  switch (id) {
    case 1006: return PieceID::kStripeH;
    case 1007: return PieceID::kStripeV;
    case 1008: return PieceID::kBombSpecial;
    case 1009: return PieceID::kColourBomb;
    default: return 0;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The bar

void GameLayer::showPropListNode() {
  if (propBar_) return;
  const Rect visible = VisibleRect::getVisibleRect();
  propBar_ = Node::create();
  propBar_->setName("prop_bar");
  propBar_->setPosition(VisibleRect::bottom().x, 0);
  addChild(propBar_, kPropBarOrder);
  NodePtr inner = Node::create();
  inner->setName(kPropBarInner);
  inner->setContentSize({visible.size.width + kBarExtraWidth, kBarHeight});
  propBar_->addChild(inner);
  std::vector<const PropInfo*> list;
  PropCfg::GetInstance()->getPropInfoList(list, PropCfg::kTypeBar);
  for (std::size_t i = 0; i < list.size(); ++i)
    placePropButton(static_cast<int>(i), static_cast<int>(list.size()), list[i]->id);
  playPopAnimation(-1);
}

void GameLayer::placePropButton(int index, int count, int id) {
  const PropInfo* info = PropCfg::GetInstance()->getPropInfoForID(id);
  Node* inner = propBar_->getChildByName(kPropBarInner);
  const float width = VisibleRect::getVisibleRect().size.width;
  PropSlot slot;
  slot.id = id;

  auto button = ui::Button::create(info->getIcon1PngName(), "", "", ui::TextureResType::Plist);
  button->setTag(id);
  button->setPressedActionEnabled(true);
  button->addClickEventListener([this](Node* b) { clickProp(b); });
  const Size size = button->getContentSize();
  const float slots = static_cast<float>(std::max(count, kBarSlots));
  const float x = (static_cast<float>(index) - static_cast<float>(count - 1) / 2.0f) * width / slots;
  button->setPosition(x, kButtonRise * size.height);
  inner->addChild(button);
  slot.button = button.get();

  const bool open = PropCfg::GetInstance()->isPropOpened(id) > 0;
  auto badge = UiNodes::sprite(kBadgeEmpty, {38, 38});
  badge->setAnchorPoint({1, 1});
  badge->setPosition(size.width + 20, size.height + 20);
  badge->setTag(id);
  badge->setVisible(open);
  button->addChild(badge, kBadgeOrder);
  slot.badge = badge.get();
  auto number = Label::createWithSystemFont("", kCountFont, kCountSize);
  number->setAnchorPoint({0.0f, 0.5f});
  number->setTag(id);
  badge->addChild(number);
  slot.count = number.get();

  float length = 0;
  if (auto bubbles = skeletonOnce(kBubbles, 1.0f, 1.0f, length)) {
    bubbles->clearTracks();
    bubbles->setPosition(size.width / 2, size.height / 2);
    button->addChild(bubbles, 1);
    slot.bubble = bubbles.get();
  }

  auto lock = ui::Button::create(kLockPicture, "", "", ui::TextureResType::Plist);
  lock->setPosition(button->getPosition());
  lock->setPressedActionEnabled(false);
  lock->setVisible(!open);
  lock->setTouchEnabled(!open);
  lock->addClickEventListener([this](Node* l) {
    propResponse_ = PropResponse::Locked;
    shakeButton(l);
  });
  inner->addChild(lock, kLockOrder);
  slot.lock = lock.get();

  // A booster that opens at this very level is introduced when the level starts; the introduction finds its
  // button here.
  if (PropCfg::GetInstance()->isPropOpened(id) == m_.getGameLevel() && propIntroDue_(id)) {
    firstGuide_ = true;
    m_.setPropPosition(id, button->getPosition() + propBar_->getPosition());
  }
  propSlots_.push_back(slot);
  updateProp(id);
}

ui::Button* GameLayer::getPropButton(int id) const {
  for (const PropSlot& s : propSlots_)
    if (s.id == id) return s.button;
  return nullptr;
}

bool GameLayer::getPropButtonWorld(int id, Vec2& point) const {
  const ui::Button* b = getPropButton(id);
  if (b == nullptr) return false;
  const Size size = b->getContentSize();
  point = b->convertToWorldSpace({size.width / 2, size.height / 2});
  return true;
}

void GameLayer::updateProp(int id) {
  const auto it = std::find_if(propSlots_.begin(), propSlots_.end(), [id](const PropSlot& s) { return s.id == id; });
  if (it == propSlots_.end()) return;
  const int n = m_.getPropCountForID(id);
  it->badge->setSpriteFrame(n > 0 ? kBadgeCount : kBadgeEmpty);
  it->count->setString(n > 99 ? "99+" : std::to_string(n));
  const Size badge = it->badge->getContentSize();
  const Size text = it->count->getContentSize();
  // "99+" is wider than the round badge: the number shrinks to stay inside it.
  const float room = badge.width - kBadgeMargin;
  const float scale = text.width > room ? room / text.width : 1.0f;
  it->count->setScale(scale);
  it->count->setPosition((badge.width - text.width * scale) / 2 - 1, 1 + badge.height / 2);
  it->count->setVisible(n > 0);
}

void GameLayer::updateProp() {
  const int id = m_.getSelectedProp();
  if (id == 0) return;
  m_.setSelectedProp(0);
  updateProp(id);
}

void GameLayer::updateProp(const std::string& text) { updateProp(std::atoi(text.c_str())); }

void GameLayer::shakeButton(Node* lock) {
  if (m_.getGameFinished() || lock == nullptr) return;
  lock->stopAllActions();
  lock->setRotation(0);
  const float s = cosmetic_.coin() ? 1.0f : -1.0f;
  std::vector<ActionPtr> shake;
  shake.push_back(RotateBy::create(0.05, 10 * s));
  shake.push_back(RotateBy::create(0.1, -20 * s));
  shake.push_back(RotateBy::create(0.05, 10 * s));
  lock->runAction(Repeat::create(Sequence::create(std::move(shake)), 3));
}

void GameLayer::playPopAnimation(int excluded) {
  const int n = static_cast<int>(propSlots_.size());
  // An index other than the excluded one must exist.
  if (n == 0 || (n == 1 && excluded == 0)) return;
  int k = 0;
  do {
    k = cosmetic_.below(n);
  } while (k == excluded);
  const PropSlot& slot = propSlots_[static_cast<std::size_t>(k)];
  Node* node = slot.bubble ? slot.bubble : slot.button;
  node->stopActionByTag(kBubbleTag);
  if (m_.isEndBonusRunning()) return;
  if (slot.bubble != nullptr) {
    static_cast<SkeletonAnimation*>(slot.bubble)->setAnimation(0, kBubbles, false);
  } else {
    // Without the bubbles' animation the button wiggles once.
    std::vector<ActionPtr> wiggle;
    wiggle.push_back(RotateTo::create(0.08, -8));
    wiggle.push_back(RotateTo::create(0.16, 8));
    wiggle.push_back(RotateTo::create(0.12, -4));
    wiggle.push_back(RotateTo::create(0.08, 0));
    node->runAction(Sequence::create(std::move(wiggle)))->setTag(kBubbleTag + 1);
  }
  const int a = cosmetic_.below(8);
  const int b = cosmetic_.below(9) + 5;
  const double wait = 4.0 + static_cast<double>(a * b) / 2.0;
  std::vector<ActionPtr> again;
  again.push_back(DelayTime::create(wait));
  again.push_back(CallFunc::create([this, excluded] { playPopAnimation(excluded); }));
  node->runAction(Sequence::create(std::move(again)))->setTag(kBubbleTag);
}

// ---------------------------------------------------------------------------------------------------------------
// Choosing

void GameLayer::clickProp(Node* button) {
  if (m_.getGameFinished() || button == nullptr) return;
  AudioMgr::GetInstance()->playClickButtonEffect();
  const int id = button->getTag();
  trace("clickProp " + std::to_string(id));
  if (PropCfg::GetInstance()->isPropOpened(id) == 0) {
    propResponse_ = PropResponse::Locked;
    const auto it = std::find_if(propSlots_.begin(), propSlots_.end(), [id](const PropSlot& s) { return s.id == id; });
    if (it != propSlots_.end()) shakeButton(it->lock);
    return;
  }
  if (m_.getPropCountForID(id) < 1) {
    offerPropShop(id);
    return;
  }
  m_.setSelectedProp(id);
  if (id == kExtraMoves) {
    if (m_.usePropForID(id, 1, true)) {
      propResponse_ = PropResponse::Used;
      m_.setGameValue(m_.getGameValue() + kExtraMovesCount);
      updateMoveLeft(true);
    }
    updateProp();
    return;
  }
  propResponse_ = PropResponse::Selected;
  // The hint waits while a booster is chosen.
  stopShowTip();
  // The panel of a choice just given up may still be sliding away (it lets touches through): it makes way at
  // once, or the new choice would have no panel of its own.
  if (LayerMgr::GetInstance()->getPopByState(LayerState::kPropPop) != nullptr)
    LayerMgr::GetInstance()->removeLayerByState(LayerState::kPropPop);
  showPopup(LayerState::kPropPop, DataMap{{DataMapKey::kPropID, id}});
}

void GameLayer::offerPropShop(int id) {
  trace("propShop " + std::to_string(id));
  propResponse_ = PropResponse::NotOwned;
  clearSelectedProp(true);
  LayerMgr::GetInstance()->removeLayerByState(LayerState::kPropPop);
  requested_.emplace_back(LayerState::kPropShopPop, DataMap{{DataMapKey::kPropID, id}});
  // Until boosters can be bought the player is told so, rather than left with a tap that does nothing.
  TipMsgPop::showOrUnavailable(LayerState::kPropShopPop, DataMap{{DataMapKey::kPropID, id}});
}

void GameLayer::selectProp(const std::string& text) {
  const int id = std::atoi(text.c_str());
  if (id < 1001 || id > 1005) return;
  if (ui::Button* button = getPropButton(id)) clickProp(button);
}

Chocolate* GameLayer::getFirstSwitchPiece() const {
  // A record that left the board (or was reused) is no longer the piece the player picked.
  if (firstSwitch_ == nullptr || !firstSwitch_->isInUse() || firstSwitch_->getChocolateID() != firstSwitchStamp_)
    return nullptr;
  return firstSwitch_;
}

void GameLayer::letGoFirstSwitchPiece() {
  if (ChocolateSprite* s = spriteOf(getFirstSwitchPiece())) s->setSelectBg(false);
  firstSwitch_ = nullptr;
}

void GameLayer::clearSelectedProp(bool letGo) {
  if (letGo) letGoFirstSwitchPiece();
  m_.setSelectedProp(0);
}

bool GameLayer::canSwitchWith(const Chocolate* piece, const Chocolate* first) const {
  // The free switch swaps neighbours only.
  return piece->checkSwap(first) && (first == nullptr || neighbours(piece, first));
}

// ---------------------------------------------------------------------------------------------------------------
// The dim overlay

void GameLayer::showPropOverlay(bool on) {
  if (!pieceLayer_) return;
  if (!propOverlay_) {
    if (!on) return;
    propOverlay_ = LayerColor::create({0, 0, 0, kOverlayOpacity}, Board::kWidth, Board::kHeight);
    propOverlay_->setName("prop_overlay");
    pieceLayer_->addChild(propOverlay_, kOverlayOrder);
  }
  propOverlay_->setVisible(on);
  if (on) return;
  for (int r = 0; r < Board::kRows; ++r)
    for (int c = 0; c < Board::kColumns; ++c)
      if (ChocolateSprite* s = spriteOf(m_.chocolateAtRowColumn(r, c)))
        if (s->getLocalZOrder() == kAboveOverlay || s->getLocalZOrder() == kBelowOverlay)
          s->setLocalZOrder(ChocolateSprite::kBoardOrder);
}

void GameLayer::showLayerColor(const std::string& text) {
  showPropOverlay(false);
  const int id = m_.getSelectedProp();
  if (text != "1" || id == 0 || id == kShuffle) return;
  showPropOverlay(true);
  // Only the pieces the booster may target stay bright; the others go under the overlay.
  if (id != kWand && id != kHammer && id != kSwitch) return;
  const Chocolate* first = id == kSwitch ? getFirstSwitchPiece() : nullptr;
  for (int r = 0; r < Board::kRows; ++r) {
    for (int c = 0; c < Board::kColumns; ++c) {
      const Chocolate* p = m_.chocolateAtRowColumn(r, c);
      ChocolateSprite* s = spriteOf(p);
      if (s == nullptr) continue;
      bool bright = p->checkPropWithID(id);
      if (bright && id == kSwitch) bright = first == nullptr || p == first || canSwitchWith(p, first);
      s->setLocalZOrder(bright ? kAboveOverlay : kBelowOverlay);
    }
  }
}

// ---------------------------------------------------------------------------------------------------------------
// A tap on the board with a booster chosen

void GameLayer::applySelectedProp(const Vec2& point) {
  const int id = m_.getSelectedProp();
  Vec2 cell = pieceLayer_->convertToNodeSpace(point);
  Chocolate* piece = DataMgr::rowColumnForPoint(cell)
                         ? m_.chocolateAtRowColumn(static_cast<int>(cell.y), static_cast<int>(cell.x))
                         : nullptr;
  trace("applySelectedProp " + std::to_string(id) +
        (piece ? " " + std::to_string(piece->getRow()) + "," + std::to_string(piece->getColumn()) : " -"));
  if (piece == nullptr || !piece->checkPropWithID(id)) {
    propResponse_ = PropResponse::Cancelled;
  } else if (id == kWand || id == kHammer) {
    propResponse_ = PropResponse::Cancelled;
    if (m_.usePropForID(id, 1, true)) {
      // Only a use that goes ahead is free: a failed charge leaves the next move counted.
      m_.setFreeAction(true);
      propResponse_ = PropResponse::Used;
      showButton(false, true);
      propBlastForID(id, piece);
      updateProp();
    }
  } else if (id == kSwitch) {
    Chocolate* first = getFirstSwitchPiece();
    if (first == piece) {
      // The same piece again: it is let go, and the switch waits for a new first piece.
      letGoFirstSwitchPiece();
      showLayerColor("1");
      NotificationCenter::getInstance()->postNotification(Notification::kUpdatePropTxt, "1012");
      propResponse_ = PropResponse::Deselected;
      return;
    }
    if (first == nullptr) {
      firstSwitch_ = piece;
      firstSwitchStamp_ = piece->getChocolateID();
      if (ChocolateSprite* s = spriteOf(piece)) s->setSelectBg(true);
      playEffect(Sound::kFreeSwitcher);
      showLayerColor("1");
      NotificationCenter::getInstance()->postNotification(Notification::kUpdatePropTxt, "10131");
      propResponse_ = PropResponse::FirstPicked;
      return;
    }
    propResponse_ = PropResponse::Cancelled;
    if (canSwitchWith(piece, first)) {
      if (ChocolateSprite* s = spriteOf(first)) s->setSelectBg(false);
      if (m_.getPropCountForID(kSwitch) >= 1 && m_.performSwap(piece, first)) {
        m_.usePropForID(kSwitch, 1, true);
        propResponse_ = PropResponse::Used;
        firstSwitch_ = nullptr;
        animateSwap(first, piece, true);
      }
      updateProp();
    }
    letGoFirstSwitchPiece();
  } else {
    // The shuffle waits for its confirmation; a booster that cannot target pieces does nothing.
    propResponse_ = PropResponse::Ignored;
    return;
  }
  clearSelectedProp(true);
  LayerMgr::GetInstance()->removeLayerByState(LayerState::kPropPop);
}

void GameLayer::useProp(const std::string& text) {
  const int id = std::atoi(text.c_str());
  if (id <= 0) {
    // The choice was given up (a tap beside the board).
    if (m_.getSelectedProp() != 0) propResponse_ = PropResponse::Cancelled;
    clearSelectedProp(true);
    return;
  }
  if (id != kShuffle) {
    SV_LOGW("GameLayer: booster %d has no confirmation; ignored", id);
    return;
  }
  trace("useProp " + std::to_string(id));
  if (m_.getPropCountForID(id) < 1) {
    offerPropShop(id);
    return;
  }
  if (!m_.canRearrange()) {
    // No colour has three pieces that may move: the shuffle would leave the board as it is. The player keeps
    // the booster, and the panel stays up saying why.
    propResponse_ = PropResponse::NoEffect;
    playEffect(Sound::kMatchInvalid);
    NotificationCenter::getInstance()->postNotification(Notification::kUpdatePropTxt, std::to_string(kNoShuffleText));
    return;
  }
  if (!m_.usePropForID(id, 1, true)) return;
  propResponse_ = PropResponse::Used;
  clearSelectedProp(true);
  m_.setFreeAction(true);
  animateRearrangeChocolate();
  updateProp(id);
}

void GameLayer::cancelUseProp(const std::string& /*text*/) {
  clearSelectedProp(true);
  LayerMgr::GetInstance()->removeLayerByState(LayerState::kPropPop);
}

// ---------------------------------------------------------------------------------------------------------------
// The hammer and the wand

void GameLayer::propBlastForID(int id, Chocolate* piece) {
  if (piece == nullptr) return;
  const int effect = id == kHammer ? EffectCode::kHammer : id == kWand ? EffectCode::kMagicWand : 0;
  if (effect != 0) postAnimationWithInfoNew(piece->getRow(), piece->getColumn(), effect, "1");
}

void GameLayer::playPropEffect(const AnimateInfo& info) {
  const bool hammer = info.effect == EffectCode::kHammer;
  const float timeScale = hammer ? kHammerTimeScale : 1.0f;
  float length = hammer ? kHammerLength : kWandLength;
  const char* name = hammer ? kHammerAnimation : kWandAnimation;
  NodePtr shown = skeletonOnce(name, hammer ? kHammerScale : kWandScale, timeScale, length);
  const double playTime = length / timeScale;
  const double at = (hammer ? kHammerHitAt : kWandChangeAt) * playTime;
  if (shown) {
    shown->setPosition(DataMgr::pointForRowColumn(info.row, info.column));
    shown->runAction(Sequence::create(DelayTime::create(playTime), RemoveSelf::create()));
    effectLayer_->addChild(shown, kEffectOrder);
  } else {
    // A game without its animation files still plays the booster, on the animation's timing.
    SV_LOGW("GameLayer: the animation %s.json is missing; the booster acts without it", name);
  }
  const int r = info.row, c = info.column;
  runAfter(at, [this, hammer, r, c] {
    Chocolate* piece = m_.chocolateAtRowColumn(r, c);
    if (hammer)
      removeChocolateByHammer(piece);
    else
      updateMagicWandChocolate(piece);
  });
}

void GameLayer::removeChocolateByHammer(Chocolate* piece) {
  trace("hammer");
  playEffect(Sound::kHammer);
  m_.setFreeAction(true);
  if (piece == nullptr || !piece->isInUse()) {
    // Nothing left to hit: the turn ends as after any booster.
    handleMatches(false, false, false);
    return;
  }
  blastSingleChocolate(piece);
}

void GameLayer::updateMagicWandChocolate(Chocolate* piece) {
  trace("magicWand");
  playEffect(Sound::kMagicWand);
  if (piece == nullptr || !piece->isInUse()) {
    handleMatches(false, false, false);
    return;
  }
  const int type = piece->getTypeIndex();
  piece->setChocolateID(m_.upgradeChocolateID(piece->getChocolateID(), PieceID::kColourBomb, true));
  if (ChocolateSprite* s = spriteOf(piece)) s->updateChocolate(true);
  postAnimationWithInfoNew(piece->getRow(), piece->getColumn(), EffectCode::kPieceChanged, "1");
  runAfter(kWandBlastDelay, [this, piece, type] { callbackBlastSameChocolateNew(piece, type); });
}

void GameLayer::callbackBlastSameChocolateNew(Chocolate* piece, int typeIndex) {
  trace("wandBlast " + std::to_string(typeIndex));
  playEffect(Sound::kDonutEffect);
  if (piece == nullptr || !piece->isInUse()) {
    handleMatches(false, false, false);
    return;
  }
  syncTimedBlasts(false);
  std::vector<Chocolate*> targets;
  m_.blastMagicWand(piece, typeIndex, targets);
  // A ray from the bomb to each piece of its colour; the bomb's own blast shows it firing.
  char cell[24];
  for (const Chocolate* t : targets) {
    std::snprintf(cell, sizeof cell, "%d|%d", t->getRow(), t->getColumn());
    postAnimationWithInfoNew(piece->getRow(), piece->getColumn(), EffectCode::kColourBombRay, cell);
  }
  watchTimedBlasts();
  if (!isTagRunning(kTagBlastWave)) blastItemList(false);
}

// ---------------------------------------------------------------------------------------------------------------
// Boosters picked before the level

double GameLayer::applyPreLevelProps() {
  const std::vector<int> chosen = m_.getSelectedProps();
  m_.clearPropList();
  if (chosen.empty()) return 0;
  std::vector<Chocolate*> candidates = m_.getInitialChocolates();
  // The pieces the level's tutorial shows are left as they are.
  const bool spareTutorial = tutorialDue_(m_) && m_.isTutorialRunning();
  double delay = 0;
  bool placed = false;
  for (const int id : chosen) {
    if (id == kExtraMoves) {
      if (!m_.usePropForID(id, 1, true)) continue;
      trace("preLevel " + std::to_string(id));
      placed = true;
      delay = kMovesStartDelay;
      auto flight = UiNodes::sprite(kMovesPicture, {100, 100});
      flight->setPosition(VisibleRect::leftTop() + Vec2(flight->getContentSize().width, -150));
      const Vec2 target = movesLabel_ ? movesLabel_->getParent()->convertToWorldSpace(movesLabel_->getPosition())
                                      : VisibleRect::leftTop();
      std::vector<ActionPtr> fly;
      fly.push_back(EaseAction::create(MoveTo::create(kMovesFlight, target), EaseType::SineOut));
      fly.push_back(EaseAction::create(ScaleTo::create(kMovesFlight, 0.25f), EaseType::SineOut));
      std::vector<ActionPtr> steps;
      steps.push_back(DelayTime::create(kMovesWait));
      steps.push_back(Spawn::create(std::move(fly)));
      steps.push_back(RemoveSelf::create());
      flight->runAction(Sequence::create(std::move(steps)));
      addChild(flight, kFlightOrder);
      // The moves count when the picture arrives: a step of the turn, so nothing decides the level before.
      runAfter(kMovesWait + kMovesFlight, [this] { callbackAdd3Step(); });
      continue;
    }
    const int form = preLevelForm(id);
    if (form == 0) {
      SV_LOGW("GameLayer: booster %d is no pre-level booster; not placed", id);
      continue;
    }
    Chocolate* piece = m_.choosePreLevelPiece(candidates, spareTutorial);
    // With no plain piece left the booster is neither placed nor charged.
    if (piece == nullptr || !m_.usePropForID(id, 1, true)) continue;
    trace("preLevel " + std::to_string(id) + " " + std::to_string(piece->getRow()) + "," +
          std::to_string(piece->getColumn()));
    placed = true;
    const int before = piece->getChocolateID();
    piece->setChocolateID(before | form);
    if (piece->getChocolateID() == before) continue;
    postAnimationWithInfoNew(piece->getRow(), piece->getColumn(), EffectCode::kPieceChanged, "1");
    playEffect(Sound::kMatch4);
    if (ChocolateSprite* s = spriteOf(piece)) s->updateChocolate(true);
  }
  if (placed) m_.detectPossibleSwaps();
  return delay;
}

void GameLayer::callbackAdd3Step() {
  trace("add3Step");
  m_.setGameValue(m_.getGameValue() + kExtraMovesCount);
  updateMoveLeft(true);
  playEffect(Sound::kMatch4);
  if (!movesLabel_) return;
  float length = 0;
  if (auto glow = skeletonOnce("shengcheng", 1.0f, 1.0f, length)) {
    glow->setPosition(movesLabel_->getParent()->convertToWorldSpace(movesLabel_->getPosition()));
    glow->runAction(Sequence::create(DelayTime::create(length), RemoveSelf::create()));
    addChild(glow, kFlightOrder);
  }
}
