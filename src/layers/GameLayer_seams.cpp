// Where the tutorials, the creatures and the result's storage meet the turn cycle. Each does what the turn cycle
// relies on today; the tutorial popup and the full result storage are built on top of these entries.

#include "config/PropCfg.h"
#include "engine/Analytics.h"
#include "engine/Log.h"
#include "layers/BasePop.h"
#include "layers/GameLayer.h"
#include "layers/GuidePop.h"
#include "managers/DataMgr.h"
#include "managers/LayerMgr.h"
#include "managers/SessionState.h"
#include "utils/SettingKeys.h"
#include "utils/Utils.h"

// ---------------------------------------------------------------------------------------------------------------
// Creatures

void GameLayer::animateSwapAnimal(const std::string& /*text*/) {}

// ---------------------------------------------------------------------------------------------------------------
// Tutorials

void GameLayer::delayShowGuide() {
  trace("delayShowGuide");
  // The popup opens only with a step to show (a step it cannot draw is told once and passed by).
  if (tutorialDue_(m_) && m_.isTutorialRunning() && GuidePop::hasStepToShow(m_)) showPopup(LayerState::kGuidePop);
  // A tutorial that cannot show its step would hold the board to swaps the player is never shown: it ends. The
  // first level's ends so after its last swap, which completes it (else it would come back every time).
  if (LayerMgr::GetInstance()->getPopByState(LayerState::kGuidePop) == nullptr) {
    if (m_.isTutorialRunning() && m_.getGameLevel() == 1 && m_.getGuideIndex() > m_.getGuideStepCount())
      setFirstGuideClose(1);
    m_.setTutorialRunning(false);
  }
  showButton(true, true);
}

void GameLayer::delayShowGuide2() {
  trace("delayShowGuide2");
  // The introduction of the bar's boosters that open at this level (the popup records it as shown).
  std::vector<const PropInfo*> bar;
  PropCfg::GetInstance()->getPropInfoList(bar, PropCfg::kTypeBar);
  for (const PropInfo* p : bar) {
    if (!propIntroDue_(p->id)) continue;
    showPopup(LayerState::kGuidePop);
    break;
  }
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
  // The stars, the best score, the life given back and the progress; a level reached for the first time
  // plays its unlock on the map. The first-win gift and the upload to the server come with the social side.
  if (m_.saveGameData()) SessionState::GetInstance()->setNextLevelAnimation(true);
}
