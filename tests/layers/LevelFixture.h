#pragma once
// The game started headless with the player's lives, a clock of the test's own and the level popups at hand:
// the pre-level popup opened from the map, a level played by touching moves in, the result popups.

#include <functional>
#include <string>
#include <vector>

#include "layers/CoinLifeNode.h"
#include "layers/GameCompletePop.h"
#include "layers/GameLayer.h"
#include "layers/HeadlessGame.h"
#include "layers/LevelLayer.h"
#include "support/ShellFixture.h"
#include "layers/ScreensFixture.h"

class LevelTest : public ScreensTest {
 protected:
  static constexpr long kStartTime = 1'800'000'000;  // the test's wall clock before it moves

  void SetUp() override {
    ScreensTest::SetUp();
    // The wall clock stands still unless the test moves it (passSeconds, or offset for a clock set).
    DataMgr::setClock([this] { return kStartTime + offset; });
  }

  static DataMgr* model() { return DataMgr::GetInstance(); }
  static int lives() { return model()->getPropCountForID(DataMgr::kLifeID); }
  static long now() { return DataMgr::getCurrentTime(); }

  // Lives and the stored clock start "ago" seconds back (0: stopped).
  static void setLives(int local, long ago) {
    Utils::setIntegerForKey(SettingKeys::kLocalLife, local);
    Utils::setDoubleForKey(SettingKeys::kLifeTime, ago > 0 ? static_cast<double>(now() - ago) : 0.0);
  }
  static long storedClock() { return static_cast<long>(Utils::getDoubleForKey(SettingKeys::kLifeTime, -1)); }

  static GameLayer* game() { return dynamic_cast<GameLayer*>(layers()->getLayerByState(LayerState::kGame)); }
  static LevelLayer* map() { return dynamic_cast<LevelLayer*>(layers()->getLayerByState(LayerState::kLevel)); }
  static CoinLifeNode* coinLife() {
    return map() ? dynamic_cast<CoinLifeNode*>(map()->getChildByName("coin_life")) : nullptr;
  }
  template <class T = BasePop>
  static T* pop(int state) {
    return dynamic_cast<T*>(layers()->getPopByState(state));
  }

  // Steps frames (jumping quiet ones) until the condition holds; false when `seconds` of play pass first.
  bool runUntil(const std::function<bool()>& done, double seconds = 120) {
    const double end = Director::getInstance()->getTotalTime() + seconds;
    while (!done()) {
      if (Director::getInstance()->getTotalTime() > end) return false;
      if (app.advance(30) == 0) return false;
    }
    return true;
  }

  // The map, then the pre-level popup of the level, arrived and ready to press.
  GameCompletePop* openPreLevel(int level) {
    openMap();
    Sprite* button = background()->getLevelButton(level);
    EXPECT_NE(button, nullptr);
    if (!button) return nullptr;
    tap(button);
    auto* prelevel = pop<GameCompletePop>(LayerState::kGameCompletePop);
    EXPECT_NE(prelevel, nullptr);
    EXPECT_TRUE(runUntil([&] { return readyButton() && readyButton()->isEnabled(); }, 5));
    return prelevel;
  }

  static ui::Button* readyButton() {
    auto* prelevel = pop(LayerState::kGameCompletePop);
    return prelevel && prelevel->getPanel() ? widget<ui::Button>(prelevel->getPanel(), "ready") : nullptr;
  }

  // "ready": the level screen once the board waits for the first move.
  void pressReady() {
    tap(readyButton());
    ASSERT_TRUE(runUntil([] { return game() && game()->isWaitingForMove(); }, 30)) << "the level never started";
  }

  // A finger slides the piece at (r1, c1) onto its neighbour, once the board waits for a move.
  bool play(const GameMove& m) {
    if (!runUntil([] { return game() && (game()->isWaitingForMove() || model()->getGameFinished()); }, 120)) return false;
    if (!game() || model()->getGameFinished()) return false;
    const Vec2 from = game()->cellToWorld(m.r1, m.c1), to = game()->cellToWorld(m.r2, m.c2);
    game()->clearSwapResponse();
    app.touchDown(from);
    app.touchMove(to);
    app.touchUp(to);
    return game()->getSwapResponse() == GameLayer::SwapResponse::Swapped;
  }

  // Seconds of play, one frame each, with the wall clock going on as they pass.
  void passSeconds(int seconds) {
    Director::getInstance()->setAnimationInterval(1.0);
    for (int i = 0; i < seconds; ++i) {
      ++offset;
      app.step();
    }
    Director::getInstance()->setAnimationInterval(1.0 / 60.0);
  }

  long offset = 0;  // seconds the test moved the wall clock on
};
