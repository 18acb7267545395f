// Where the boosters, the tutorials and the result's storage meet the turn cycle. Each does what the turn cycle
// relies on today; the booster bar and its actions, the tutorial popup and the full result storage are built on
// top of these entries.

#include "engine/Analytics.h"
#include "engine/Log.h"
#include "layers/BasePop.h"
#include "layers/GameLayer.h"
#include "managers/DataMgr.h"
#include "managers/LayerMgr.h"
#include "utils/SettingKeys.h"
#include "utils/Utils.h"

// ---------------------------------------------------------------------------------------------------------------
// Boosters

void GameLayer::updateProp(const std::string& /*text*/) {
  // The badge of a booster on the booster bar shows its new count once the bar exists.
}

void GameLayer::selectProp(const std::string& text) {
  const int id = std::atoi(text.c_str());
  if (id < 1001 || id > 1005) return;
  // Choosing a booster is the booster bar's; without it no booster can be chosen.
  SV_LOGI("GameLayer: booster %d asked for; the booster bar is not built", id);
}

void GameLayer::useProp(const std::string& text) {
  // Without a positive identity the selection is cancelled.
  if (std::atoi(text.c_str()) <= 0) cancelSelection();
}

void GameLayer::cancelUseProp(const std::string& /*text*/) {
  cancelSelection();
  LayerMgr::GetInstance()->removeLayerByState(LayerState::kPropPop);
}

void GameLayer::cancelSelection() { m_.setSelectedProp(0); }

void GameLayer::showLayerColor(const std::string& /*text*/) {
  // The dim overlay over the pieces a booster may not target comes with the booster bar.
}

void GameLayer::animateSwapAnimal(const std::string& /*text*/) {}

void GameLayer::applySelectedProp(const Vec2& /*point*/) {
  // A tap with a booster chosen: until the boosters' own actions exist it cancels the choice, as a tap that may
  // not use the booster does.
  cancelSelection();
  LayerMgr::GetInstance()->removeLayerByState(LayerState::kPropPop);
}

// ---------------------------------------------------------------------------------------------------------------
// Tutorials

void GameLayer::delayShowGuide() {
  trace("delayShowGuide");
  if (tutorialDue_(m_) && m_.isTutorialRunning()) showPopup(LayerState::kGuidePop);
  // A tutorial that cannot show its step would hold the board to swaps the player is never shown: it ends.
  if (LayerMgr::GetInstance()->getPopByState(LayerState::kGuidePop) == nullptr) m_.setTutorialRunning(false);
  showButton(true, true);
}

void GameLayer::delayShowGuide2() {
  trace("delayShowGuide2");
  // The introduction of a booster that opens at this level is the booster bar's.
  showButton(true, true);
}

void GameLayer::setFirstGuideClose(int kind) {
  const int level = m_.getGameLevel();
  if (!tutorialDue_(m_)) return;
  Utils::setIntegerForKey(SettingKeys::guideClosedKey(level), 1);
  if (kind == 1 || kind == 2)
    Analytics::getInstance()->logEvent("game_tutorial", kind == 1 ? "completed" : "skipped",
                                       "level_" + std::to_string(level), 0);
}

void GameLayer::advanceTutorialOnSwap() {
  if (!m_.isTutorialRunning()) return;
  LayerMgr::GetInstance()->removeLayerByState(LayerState::kGuidePop);
  const int steps = m_.getGuideStepCount();
  const int level = m_.getGameLevel();
  if (m_.getGuideIndex() == steps) {
    m_.setGuideIndex(steps + 1);
    if (level != 1) {
      if (level != 5) setFirstGuideClose(1);
      m_.setTutorialRunning(false);
    }
  } else if (level == 1 && m_.getGuideIndex() > steps) {
    setFirstGuideClose(1);
    m_.setTutorialRunning(false);
  }
}

bool GameLayer::runTutorialChecks(bool noMove) {
  const int level = m_.getGameLevel();
  if (level == 5 && tutorialDue_(m_)) {
    if (!noMove) setFirstGuideClose(1);
    showPopup(LayerState::kGuidePop);
    return LayerMgr::GetInstance()->getPopByState(LayerState::kGuidePop) != nullptr;
  }
  if (noMove) return false;
  const int steps = m_.getGuideStepCount();
  if (m_.getGuideIndex() > steps) {
    if (level != 1) {
      m_.setTutorialRunning(false);
    } else if (m_.getGuideIndex() == steps + 1) {
      m_.setGuideIndex(steps + 2);
      runAfter(0.05, [this] { delayShowGuide(); });
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------------------
// The result of a won level

void GameLayer::saveGameData() {
  // The stars and the best score; the lives, rewards and the upload to the server are the result's storage.
  m_.calcStars();
  if (m_.getGameLevel() > 0) m_.updateScoreForLevel(m_.getGameLevel(), m_.getGameScore());
}
