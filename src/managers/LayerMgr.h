#pragma once
// Shows and removes every screen and popup by state id. It owns the root scene the engine runs for the
// whole process, the shared background at draw order 0 and the current screen at order 1. Popups are
// children of the current screen at order id + 1000, except the login popup and the message box, which
// sit on the root scene at order 2 and survive screen changes. A popup is never opened twice.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/Layer.h"
#include "managers/LayerState.h"
#include "utils/Singleton.h"

class BackgroundLayer;
class BaseLayer;
class BasePop;

class LayerMgr : public Singleton<LayerMgr> {
 public:
  // Each makes a new, initialised screen or popup; null when its creation or init failed.
  using ScreenFactory = std::function<std::shared_ptr<BaseLayer>()>;
  using PopFactory = std::function<std::shared_ptr<BasePop>()>;
  using BackgroundFactory = std::function<std::shared_ptr<BackgroundLayer>()>;

  LayerMgr() = default;

  // First call only: the root scene, run by the engine, then the loading screen on its way home.
  void init();
  // First call only: the root scene, run by the engine, showing state with data first (the headless game starts
  // straight at the level-play screen).
  void start(int state, const DataMap& data);
  bool isStarted() const { return started_; }

  void showLayerByState(int state) { showLayerByState(state, DataMap(), CodeMap()); }
  void showLayerByState(int state, const DataMap& data) { showLayerByState(state, data, CodeMap()); }
  void showLayerByState(int state, const CodeMap& code) { showLayerByState(state, DataMap(), code); }
  void showLayerByState(int state, const DataMap& data, const CodeMap& code);
  // At once, without the closing animation. A screen id removes the current screen, whatever its id.
  void removeLayerByState(int state);

  // The current screen when its state is state, else null.
  BaseLayer* getLayerByState(int state) const;
  // The open popup of that state (on the root scene for 10 and 134, else on the current screen), or null.
  BasePop* getPopByState(int state) const;
  // The root scene holds the login popup or the message box, or the screen holds any popup 101..138.
  bool hasPopInMainLayer() const;
  // The device's back key (host message 10000): the current screen's goBack when no popup is open.
  void goBack();

  // The back-layer list: distinct screen ids, most recent last. Adding an id moves it to the end.
  void addBackLayerState(int state);
  // Takes the most recent id off the list; 0 when the list is empty.
  int removeBackLayerState();
  const std::vector<int>& getBackLayerStates() const { return backStates_; }

  int getCurrentState() const { return currentState_; }
  Scene* getRootScene() const { return root_.get(); }
  BaseLayer* getCurrentLayer() const { return screen_.get(); }
  BackgroundLayer* getBackground() const { return background_.get(); }

  // The one place where a state id meets its class (LayerTable.cpp). Registering replaces what the table
  // gives for that id (tests put their own classes in); null unregisters.
  static void registerScreen(int state, ScreenFactory factory);
  static void registerPop(int state, PopFactory factory);
  static void registerBackground(BackgroundFactory factory);
  // A screen or popup class is known for the state.
  static bool hasClass(int state);
  // Back to the table alone.
  static void resetRegistry();
  // Back to what the table gives for one screen's state id.
  static void resetScreenRegistration(int state);

  // Back to the state of a fresh process (tests): nothing shown, not started, the registry untouched.
  void reset();

 private:
  struct Registry {
    std::map<int, ScreenFactory> screens;
    std::map<int, PopFactory> pops;
    BackgroundFactory background;
  };
  static Registry& registry();
  static void fillFromTable(Registry& r);  // LayerTable.cpp

  void showScreen(int state, const DataMap& data);
  void showPop(int state, const DataMap& data, const CodeMap& code);
  Node* popParent(int state) const;

  bool started_ = false;
  int currentState_ = LayerState::kNone;
  std::shared_ptr<Scene> root_;
  std::shared_ptr<BaseLayer> screen_;
  std::shared_ptr<BackgroundLayer> background_;
  std::vector<int> backStates_;
};

// Makes and initialises a screen or popup class, for the table: null when init fails.
template <class T, class... Args>
std::shared_ptr<T> createInitialised(Args&&... args) {
  auto node = std::make_shared<T>(std::forward<Args>(args)...);
  return node->init() ? node : nullptr;
}
