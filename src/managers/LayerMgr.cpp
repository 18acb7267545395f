/*
 * Turns a state id into a node on screen. A show request splits by id into screen or popup, looks
 * up a factory in a process-wide registry, builds the node, hands it its data and attaches it
 * under the root scene or the current screen. start() must run first, since requests without a
 * root scene are only logged. currentState_ and screen_ are separate facts: a state can be current
 * while no screen exists for it. Popups are not stored here but found again by tag, which is their
 * state id.
 */
#include "managers/LayerMgr.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "layers/BackgroundLayer.h"
#include "layers/BaseLayer.h"
#include "layers/BasePop.h"
#include "managers/Notifications.h"

// Built on first use, so a registration made during static initialisation already finds the table
// filled. The object is never deleted and stays usable through shutdown. fillFromTable gets the
// new object directly, because calling registry() from there would re-enter this initialisation.
LayerMgr::Registry& LayerMgr::registry() {
  static Registry* r = [] {
    auto* fresh = new Registry();
    fillFromTable(*fresh);
    return fresh;
  }();
  return *r;
}

// Takes effect the next time the state is built; a screen already shown stays as it is.
void LayerMgr::registerScreen(int state, ScreenFactory factory) {
  if (factory)
    registry().screens[state] = std::move(factory);
  else
    registry().screens.erase(state);
}

void LayerMgr::registerPop(int state, PopFactory factory) {
  if (factory)
    registry().pops[state] = std::move(factory);
  else
    registry().pops.erase(state);
}

bool LayerMgr::hasClass(int state) {
  const Registry& r = registry();
  return LayerState::isScreen(state) ? r.screens.count(state) != 0 : r.pops.count(state) != 0;
}

// An empty factory does not remove the background: showScreen then makes a plain BackgroundLayer.
// One that already exists is kept until start or reset drops it.
void LayerMgr::registerBackground(BackgroundFactory factory) { registry().background = std::move(factory); }

void LayerMgr::resetRegistry() {
  Registry& r = registry();
  r = Registry();
  fillFromTable(r);
}

// Looks the id up in a throwaway copy of the table, so registrations for other ids survive. An id
// the table does not have is erased.
void LayerMgr::resetScreenRegistration(int state) {
  Registry table;
  fillFromTable(table);
  const auto it = table.screens.find(state);
  if (it != table.screens.end())
    registry().screens[state] = it->second;
  else
    registry().screens.erase(state);
}

void LayerMgr::init() { start(LayerState::kLoad, DataMap{{DataMapKey::kLayerID, LayerState::kMain}}); }

void LayerMgr::start(int state, const DataMap& data) {
  if (started_) return;
  started_ = true;
  currentState_ = LayerState::kNone;
  screen_.reset();
  background_.reset();
  // The root scene must exist and be running before the first show, which returns early without
  // it.
  root_ = Scene::create();
  Director::getInstance()->runWithScene(root_);
  showLayerByState(state, data);
}

void LayerMgr::reset() {
  started_ = false;
  backStates_.clear();
  currentState_ = LayerState::kNone;
  screen_.reset();
  background_.reset();
  root_.reset();
}

void LayerMgr::showLayerByState(int state, const DataMap& data, const CodeMap& code) {
  if (!root_) {
    SV_LOGW("LayerMgr: state %d asked for before start-up", state);
    return;
  }
  // A screen takes only the data map; codes passed along with a screen id are dropped.
  if (LayerState::isScreen(state))
    showScreen(state, data);
  else
    showPop(state, data, code);
}

void LayerMgr::showScreen(int state, const DataMap& data) {
  if (state == currentState_) return;
  // Set before the lookup, so a state with no screen class still becomes current, with the old
  // screen gone and the background switched to it.
  currentState_ = state;
  if (screen_) {
    // Held until the new screen is in: the old one may be running the callback that asked for this.
    const std::shared_ptr<BaseLayer> old = std::move(screen_);
    old->removeFromParent();
  }
  if (!background_) {
    const Registry& r = registry();
    background_ = r.background ? r.background() : nullptr;
    if (!background_) background_ = std::make_shared<BackgroundLayer>();
    root_->addChild(background_, LayerState::kBackgroundOrder);
  }
  background_->setState(state);
  const auto it = registry().screens.find(state);
  if (it == registry().screens.end()) {
    SV_LOGI("LayerMgr: state %d has no screen", state);
    return;
  }
  std::shared_ptr<BaseLayer> screen = it->second();
  if (!screen) {
    SV_LOGE("LayerMgr: the screen of state %d could not be built", state);
    return;
  }
  // Tag, data and screen_ are all set before the node is attached, so code that runs on attaching
  // already finds them in place.
  screen->setTag(state);
  screen->setDataMap(data);
  screen_ = screen;
  root_->addChild(screen, LayerState::kScreenOrder);
}

// Null when the wanted parent does not exist, as for a screen popup while no screen is shown.
Node* LayerMgr::popParent(int state) const {
  if (LayerState::isRootPop(state)) return root_.get();
  return screen_.get();
}

void LayerMgr::showPop(int state, const DataMap& data, const CodeMap& code) {
  if (state == LayerState::kPropPop) NotificationCenter::getInstance()->postNotification(Notification::kShowProp, "1");
  Node* parent = popParent(state);
  if (!parent) {
    SV_LOGI("LayerMgr: popup %d not shown: no screen", state);
    return;
  }
  if (parent->getChildByTag(state)) return;  // never doubled; the open one keeps its maps
  const auto it = registry().pops.find(state);
  if (it == registry().pops.end()) {
    SV_LOGI("LayerMgr: state %d has no popup", state);
    return;
  }
  std::shared_ptr<BasePop> pop = it->second();
  if (!pop) {
    SV_LOGE("LayerMgr: the popup of state %d could not be built", state);
    return;
  }
  pop->setTag(state);
  // The login popup gets neither map, so anything passed with its id is dropped.
  if (state != LayerState::kLoginPop) {
    pop->setDataMap(data);
    pop->setCodeMap(code);
  }
  // Popup 101 is drawn at 1101 and 138 at 1138 within the screen, so a higher id covers a lower
  // one. Order 2 on the root is still above them all, because the whole screen sits at order 1
  // there.
  if (LayerState::isRootPop(state))
    parent->addChild(pop, LayerState::kRootPopOrder);
  else
    parent->addChild(pop, state + LayerState::kScreenPopOrderBase);
}

void LayerMgr::removeLayerByState(int state) {
  if (state == LayerState::kPropPop) NotificationCenter::getInstance()->postNotification(Notification::kShowProp, "0");
  if (LayerState::isScreen(state)) {
    if (screen_) {
      const std::shared_ptr<BaseLayer> old = std::move(screen_);
      old->removeFromParent();
    }
    // With no screen shown, no state is current: the next show of any screen (the same one too) builds it.
    currentState_ = LayerState::kNone;
    return;
  }
  if (Node* parent = popParent(state)) parent->removeChildByTag(state);
}

BaseLayer* LayerMgr::getLayerByState(int state) const {
  // Both tests are needed, since currentState_ may name a state that has no screen.
  return screen_ && currentState_ == state ? screen_.get() : nullptr;
}

BasePop* LayerMgr::getPopByState(int state) const {
  Node* parent = popParent(state);
  return parent ? dynamic_cast<BasePop*>(parent->getChildByTag(state)) : nullptr;
}

bool LayerMgr::hasPopInMainLayer() const {
  if (root_ && (root_->getChildByTag(LayerState::kLoginPop) || root_->getChildByTag(LayerState::kTipMsgPop)))
    return true;
  if (!screen_) return false;
  for (const NodePtr& child : screen_->getChildren()) {
    // The screen's other children are told apart from popups by tag alone, so they must not use
    // tags 101 to 138.
    const int tag = child->getTag();
    if (tag >= LayerState::kFirstScreenPop && tag <= LayerState::kLastScreenPop) return true;
  }
  return false;
}

void LayerMgr::goBack() {
  if (hasPopInMainLayer() || !screen_) return;
  const std::shared_ptr<BaseLayer> screen = screen_;  // goBack may change the screen
  screen->goBack();
}

void LayerMgr::addBackLayerState(int state) {
  // Erasing first keeps the ids distinct: adding 7 to 6, 7, 8 gives 6, 8, 7.
  std::erase(backStates_, state);
  backStates_.push_back(state);
}

int LayerMgr::removeBackLayerState() {
  if (backStates_.empty()) return LayerState::kNone;
  const int state = backStates_.back();
  backStates_.pop_back();
  return state;
}
