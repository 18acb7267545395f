// The level-play screen: its life, the notifications it observes, the model's deferred requests and the helpers
// that chain the turn's steps.

#include "layers/GameLayer.h"

#include <cstdio>
#include <cstdlib>

#include "config/PropCfg.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "managers/AudioMgr.h"
#include "managers/DataMgr.h"
#include "managers/LayerMgr.h"
#include "managers/Notifications.h"
#include "objects/ChocolateSprite.h"
#include "utils/SettingKeys.h"
#include "utils/Utils.h"

namespace {

// The fields of a "|"-separated text, read with atoi.
std::vector<int> fieldsOf(const std::string& text) {
  std::vector<int> out;
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t bar = std::min(text.find('|', at), text.size());
    out.push_back(std::atoi(text.substr(at, bar - at).c_str()));
    at = bar + 1;
  }
  return out;
}

// A level's tutorial is due while the level is the player's highest and its tutorial was never closed.
bool tutorialDueForPlayer(const DataMgr& model) {
  const int level = model.getGameLevel();
  if (level <= 0) return false;
  const int highest = Utils::getIntegerForKey(SettingKeys::kPlayMaxLevel, SettingKeys::kDefaultPlayMaxLevel);
  const std::string key = SettingKeys::guideClosedKey(level);
  return highest == level && Utils::getIntegerForKey(key, 0) == 0;
}

}  // namespace

GameLayer::GameLayer(DataMgr* model)
    : m_(model ? *model : *DataMgr::GetInstance()),
      tutorialDue_(tutorialDueForPlayer),
      propIntroDue_([](int id) { return PropCfg::GetInstance()->isFirstPropOpened(id, false); }) {
  registerNotifications();
  selected_ = {-1, -1};
  m_.setGameLayer(this);
}

GameLayer::~GameLayer() {
  // Leaving in the middle of a hurried end bonus must not leave the next screen hurried.
  if (bonusHurried_) Director::getInstance()->setTicksPerFrame(1);
  if (bonusTap_) Director::getInstance()->getEventDispatcher()->removeEventListener(bonusTap_);
  if (m_.getGameLayer() == this) m_.setGameLayer(nullptr);
  NotificationCenter::getInstance()->removeAllObservers(this);
  ChocolateSprite::setSoundPlayer(nullptr);
  // The effects playing go back to their pools, the level's pools and textures go; the board's records go back
  // to their pools; the sprites go with this node's tree.
  releaseLevel();
  for (Chocolate* p : fruitTravellers_) m_.recycleFruitNew(p);
  m_.resetAllData();
  // Leaving while a turn had switched input off must not leave the next screen deaf.
  Director::getInstance()->getEventDispatcher()->setEnabled(true);
}

void GameLayer::registerNotifications() {
  NotificationCenter* nc = NotificationCenter::getInstance();
  const auto on = [this, nc](const char* name, void (GameLayer::*handler)(const std::string&)) {
    nc->addObserver(this, name, [this, handler](const std::string& text) { (this->*handler)(text); });
  };
  on(Notification::kUpdateProp, &GameLayer::updateProp);
  on(Notification::kSelectProp, &GameLayer::selectProp);
  on(Notification::kShowTip, &GameLayer::animateStartSwapTip);
  on(Notification::kUpdateMoves, &GameLayer::updateMoves);
  on(Notification::kPlayAnimation, &GameLayer::playAnimation);
  on(Notification::kPlayBombAnim, &GameLayer::playBombEffect);
  on(Notification::kPlayUpAnimalAnim, &GameLayer::playUpAnimalEffect);
  on(Notification::kExchangeFinished, &GameLayer::exchangeFinished);
  on(Notification::kRemoveWinAnimate, &GameLayer::removeWinAnimate);
  on(Notification::kConfirmRearrange, &GameLayer::useProp);
  nc->addObserver(this, Notification::kShuffleChocolate, [this](const std::string&) { animateRearrangeChocolate(); });
  on(Notification::kCancelUseProp, &GameLayer::cancelUseProp);
  on(Notification::kShowProp, &GameLayer::showLayerColor);
  on(Notification::kSwapAnimal, &GameLayer::animateSwapAnimal);
}

bool GameLayer::init() {
  char name[32];
  std::snprintf(name, sizeof name, "level_%d", m_.getGameLevel());
  setScreenName(name);
  if (!BaseLayer::init()) return false;
  comboVoice_ = false;
  voiceShowing_ = false;
  firstGuide_ = false;
  soundClock_ = Node::create();
  addChild(soundClock_);
  // The bar's small motions draw from a generator of their own, so that they never change a game.
  cosmetic_.seed(m_.getRandom().lastSeed());
  showPropListNode();
  startGame();
  return true;
}

void GameLayer::goBack() {
  // The back key pauses only while the scene takes input (not during a swap, a cascade or an open popup).
  if (!Director::getInstance()->getEventDispatcher()->isEnabled()) return;
  clickPauseEvent();
}

// ---------------------------------------------------------------------------------------------------------------
// Step helpers

void GameLayer::runAfter(double delay, Step step, int tag) {
  closeRequestBatch();
  std::vector<ActionPtr> steps;
  steps.push_back(DelayTime::create(delay));
  steps.push_back(CallFunc::create(std::move(step)));
  Action* a = runAction(Sequence::create(std::move(steps)));
  if (tag != Action::kInvalidTag) a->setTag(tag);
}

void GameLayer::trace(const std::string& line) const {
  if (trace_) trace_(Director::getInstance()->getTotalTime(), line);
}

void GameLayer::showPopup(int state, const DataMap& data) {
  requested_.emplace_back(state, data);
  trace("popup " + std::to_string(state));
  LayerMgr::GetInstance()->showLayerByState(state, data);
}

bool GameLayer::isWaitingForMove() const {
  if (m_.getGameFinished() || !Director::getInstance()->getEventDispatcher()->isEnabled()) return false;
  if (getNumberOfRunningActions() > 0 || updating_ || !fallingGroups_.empty() || introLayer_) return false;
  // The shuffle's word is still sliding away.
  if (LayerMgr::GetInstance()->getPopByState(LayerState::kShuffleTip) != nullptr) return false;
  return checkNoMoveAndFalldown();
}

// ---------------------------------------------------------------------------------------------------------------
// The model's deferred requests

void GameLayer::closeRequestBatch() { openBatch_.reset(); }

void GameLayer::callbackForID(int id, const GameLayerPayload& payload) {
  // Requests made one after another, with no other step scheduled in between, share one action: they are carried
  // out on the next tick in the order they came, as separate actions would be.
  if (!openBatch_) {
    auto batch = std::make_shared<std::vector<Request>>();
    runAfter(0, [this, batch] {
      if (openBatch_ == batch) openBatch_.reset();
      for (const Request& r : *batch) carryOut(r.id, r.payload);
    });
    openBatch_ = batch;
  }
  // Every score change keeps its own refresh: a refresh announces at most one star, so a wave that crosses two
  // star scores needs both.
  openBatch_->push_back({id, payload});
}

void GameLayer::carryOut(int id, const GameLayerPayload& payload) {
  const std::string* text = std::get_if<std::string>(&payload);
  switch (id) {
    case GameLayerCallback::kUpdateScore:
      updateScore();
      break;
    case GameLayerCallback::kPlayAnimation:
      if (const AnimateInfo* info = std::get_if<AnimateInfo>(&payload)) playAnimationWithInfoNew(*info);
      break;
    case GameLayerCallback::kPlayEffect:
      if (text && !text->empty()) playEffectCallabck(*text);
      break;
    case GameLayerCallback::kPlayScore: {
      if (!text) break;
      const std::vector<int> f = fieldsOf(*text);
      if (f.size() >= 6) playScoreCallback(f[2], f[0], f[1], f[3], f[4], f[5]);
      break;
    }
    case GameLayerCallback::kPlayTarget: {
      if (!text) break;
      const std::vector<int> f = fieldsOf(*text);
      if (f.size() == 3) playTargetCallback(f[0], f[1], f[2]);
      break;
    }
    case GameLayerCallback::kStartBlastTime:
      if (!isTagRunning(kTagEndBonusTimer)) runAfter(kBlastTimeStep, [this] { startChocolateBlastTime(); }, kTagEndBonusTimer);
      break;
    default:
      SV_LOGW("GameLayer: request %d unknown", id);
      break;
  }
}
