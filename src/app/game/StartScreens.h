#pragma once
// `sorvelle --show LIST`: screens and popups to show once the loading screen has handed over, so that any
// one of them can be looked at, tried or captured with --screenshot. LIST is comma separated state ids
// (7 the level map, 6,102 home then settings), a message box as 134:CODE (134:19 the quit question), the
// map as it opens after level N was won for the first time as 7:N (the unlock of level N + 1, or at the end
// of a stage the crystal ball and the balloon to the next; the store's play-max level must be N + 1), and any
// other popup as STATE:VALUE with {"LAYER_ID": VALUE} (7,113:1 the pre-level popup of the level to play; a
// popup of the level-play screen after --level N: --level 3 --show 113 the win).

#include <string>
#include <vector>

#include "engine/Application.h"

namespace startscreens {

struct Step {
  int state = 0;
  int code = 0;  // the message code of the message box; for the map, the level just won; else the "LAYER_ID"
  bool hasCode = false;
};

// False, with the reason, for a list that is not state ids (and message codes).
bool parse(const std::string& list, std::vector<Step>& steps, std::string& error);

// Runs an app and, on the first frame the loading screen is gone, shows the steps in order.
class StartAt : public Application {
 public:
  StartAt(Application& app, std::vector<Step> steps) : app_(app), steps_(std::move(steps)) {}
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override { app_.applicationDidEnterBackground(); }
  void applicationWillEnterForeground() override { app_.applicationWillEnterForeground(); }
  void applicationWillTerminate() override { app_.applicationWillTerminate(); }

 private:
  void watch(float dt);
  Application& app_;
  std::vector<Step> steps_;
};

}  // namespace startscreens
