/*
 * Turns a comma separated list of state ids into steps and shows them once the game has finished
 * loading. StartAt wraps another application: it launches that one first, then has the scheduler
 * call watch until the current state is past loading and any level board is ready for a move.
 * watch then unschedules itself and shows all steps in one pass, in list order.
 */
#include "app/game/StartScreens.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Scheduler.h"
#include "layers/GameLayer.h"
#include "managers/DataMgr.h"
#include "managers/LayerMgr.h"
#include "managers/Notifications.h"
#include "managers/SessionState.h"

namespace startscreens {

namespace {

// Takes one to six digits and nothing else, so atoi cannot overflow and a sign or a space is
// refused. out keeps its value on failure.
bool number(const std::string& s, int& out) {
  if (s.empty() || s.size() > 6) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::atoi(s.c_str());
  return true;
}

// The key and the target together identify the scheduled callback, so both calls must use the same
// pair.
constexpr const char* kWatchKey = "startscreens";

}  // namespace

bool parse(const std::string& list, std::vector<Step>& steps, std::string& error) {
  steps.clear();
  std::size_t at = 0;
  // The <= lets an empty last item through to be refused, so "6," and an empty list both fail. For
  // "6,102" the first pass takes "6" and moves to 2, the second takes "102" and moves to 6, past
  // the size of 5.
  while (at <= list.size()) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    const std::string item = list.substr(at, comma - at);
    const std::size_t colon = item.find(':');
    Step step;
    const bool ok = number(item.substr(0, colon), step.state) &&
                    (colon == std::string::npos || number(item.substr(colon + 1), step.code));
    step.hasCode = colon != std::string::npos;
    // A message box needs its code, and a level won must be at least 1: "134" and "7:0" fail,
    // while "7" and "113:0" pass.
    if (!ok || (step.state == LayerState::kTipMsgPop && !step.hasCode) ||
        (step.state == LayerState::kLevel && step.hasCode && step.code < 1)) {
      error = "'" + item + "' is not a state id (134:CODE for a message, 7:LEVEL for the map after a win, "
              "STATE:VALUE for a popup's LAYER_ID)";
      return false;
    }
    steps.push_back(step);
    at = comma + 1;
  }
  return true;
}

bool StartAt::applicationDidFinishLaunching() {
  if (!app_.applicationDidFinishLaunching()) return false;
  // The callback holds this object, so it must stay alive until watch has unscheduled it.
  Director::getInstance()->getScheduler()->schedule([this](float dt) { watch(dt); }, this, kWatchKey, 0, Scheduler::kRepeatForever, 0);
  return true;
}

void StartAt::watch(float /*dt*/) {
  LayerMgr* layers = LayerMgr::GetInstance();
  const int state = layers->getCurrentState();
  if (state == LayerState::kNone || state == LayerState::kLoad) return;
  // A popup of the level-play screen waits for the board's introduction to end, as in play.
  if (auto* game = dynamic_cast<GameLayer*>(layers->getLayerByState(LayerState::kGame)); game && !game->isWaitingForMove())
    return;
  // Unscheduled before the steps run, so the list is shown only once.
  Director::getInstance()->getScheduler()->unschedule(kWatchKey, this);
  for (const Step& s : steps_) {
    if (s.state == LayerState::kTipMsgPop) {
      layers->showLayerByState(s.state, CodeMap{{DataMapKey::kPopID, {{s.code, s.code}}}});
    } else if (s.state == LayerState::kLevel && s.code > 0) {
      // As the result of a first win hands over: the level won, then the next one opens on the map.
      DataMgr* model = DataMgr::GetInstance();
      // A mismatch is only logged and the step still runs. For 7:12 the stored play-max level
      // should be 13.
      if (model->getPlayMaxLevel() != s.code + 1)
        SV_LOGW("--show 7:%d: the play-max level is %d, not %d: nothing opens", s.code, model->getPlayMaxLevel(), s.code + 1);
      model->setGameLevel(s.code);
      // The flag is up only while this map is being shown, so a later step in the list does not
      // find it set. The notification follows once the map is there; 7:12 sends "13|0|0".
      SessionState::GetInstance()->setNextLevelAnimation(true);
      layers->showLayerByState(s.state);
      SessionState::GetInstance()->setNextLevelAnimation(false);
      NotificationCenter::getInstance()->postNotification(Notification::kNextLevel, std::to_string(s.code + 1) + "|0|0");
    } else if (s.hasCode) {
      // The pre-level popup reads the level it opens for: the one to play when none is loaded.
      DataMgr* model = DataMgr::GetInstance();
      if (s.state == LayerState::kGameCompletePop && s.code == 1) {
        // A level already loaded is kept. Otherwise the play-max level is used, capped at the
        // level count so that it stays a level that exists. The data is loaded before the popup
        // opens.
        if (model->getGameLevel() < 1) model->setGameLevel(std::min(model->getPlayMaxLevel(), model->getLevelCount()));
        model->loadDataFromFile();
      }
      layers->showLayerByState(s.state, DataMap{{DataMapKey::kLayerID, s.code}});
    } else {
      layers->showLayerByState(s.state);
    }
  }
}

}  // namespace startscreens
