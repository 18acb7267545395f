#include "app/game/StartScreens.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "managers/LayerMgr.h"

namespace startscreens {

namespace {

bool number(const std::string& s, int& out) {
  if (s.empty() || s.size() > 6) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::atoi(s.c_str());
  return true;
}

constexpr const char* kWatchKey = "startscreens";

}  // namespace

bool parse(const std::string& list, std::vector<Step>& steps, std::string& error) {
  steps.clear();
  std::size_t at = 0;
  while (at <= list.size()) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    const std::string item = list.substr(at, comma - at);
    const std::size_t colon = item.find(':');
    Step step;
    const bool ok = number(item.substr(0, colon), step.state) &&
                    (colon == std::string::npos || number(item.substr(colon + 1), step.code));
    if (!ok || (colon != std::string::npos && step.state != LayerState::kTipMsgPop)) {
      error = "'" + item + "' is not a state id (or 134:CODE for a message)";
      return false;
    }
    steps.push_back(step);
    at = comma + 1;
  }
  return true;
}

bool StartAt::applicationDidFinishLaunching() {
  if (!app_.applicationDidFinishLaunching()) return false;
  Director::getInstance()->getScheduler()->schedule([this](float dt) { watch(dt); }, this, kWatchKey, 0, Scheduler::kRepeatForever, 0);
  return true;
}

void StartAt::watch(float /*dt*/) {
  LayerMgr* layers = LayerMgr::GetInstance();
  const int state = layers->getCurrentState();
  if (state == LayerState::kNone || state == LayerState::kLoad) return;
  Director::getInstance()->getScheduler()->unschedule(kWatchKey, this);
  for (const Step& s : steps_) {
    if (s.state == LayerState::kTipMsgPop) {
      layers->showLayerByState(s.state, CodeMap{{DataMapKey::kPopID, {{s.code, s.code}}}});
    } else {
      layers->showLayerByState(s.state);
    }
  }
}

}  // namespace startscreens
