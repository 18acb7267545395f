#pragma once
// The game's start-up routine and its life in the background, run by both backends: the desktop program
// calls it on launch and when the window loses or regains focus; the headless scene tests, tools and
// benchmarks call it themselves.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Application.h"

#include "engine/Director.h"
#include "engine/Types.h"

struct LaunchOptions {
  // The packed asset folder; empty: the engine's search paths as the backend set them.
  std::string resourceRoot;
  // The random generator's seed; negative: the time of day, as a released game does.
  std::int64_t seed = -1;
  // Above 0: go straight into this level (loaded and started with levelSeed, negative: from the generator)
  // instead of home; the loading screen then loads the level-play screen's pictures.
  int level = 0;
  std::int64_t levelSeed = -1;
  // With level, for a look at a given state (they change the saves of the writable folder): the player holds
  // these counts of these boosters, has reached at least this level (which opens the boosters up to it), and
  // picked these boosters before the level.
  std::map<int, int> boosterCounts{};
  int reached = 0;
  std::vector<int> preLevelBoosters{};
  // Pieces (row, column, identity) placed in the level before its start, as the designer's are.
  std::vector<std::array<int, 3>> levelPieces{};
};

class AppDelegate : public Application {
 public:
  static constexpr float kDesignWidth = 640;
  static constexpr float kDesignHeight = 960;
  // Frames whose long side over short side is below this are wide (4:3 tablets): fixed height.
  static constexpr float kWideAspectLimit = Director::kWideAspectLimit;
  static constexpr float kMusicVolume = 0.5f;
  static constexpr const char* kViewTitle = "My Game";

  explicit AppDelegate(LaunchOptions options = {}) : options_(std::move(options)) {}

  // The engine's frame size must be set (by the backend, or by a test) before this runs.
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  bool hasLaunched() const { return launched_; }

  static bool isWideAspectFrame(const Size& frame);
  static ResolutionPolicy policyForFrame(const Size& frame);

  // The engine, the shell and the game back to the state of a fresh process (no scene, nothing scheduled,
  // no caches, no stores open, the screen table as built), so that start-up can run again in the same
  // process: scene tests, benchmarks, tools. The writable folder is left as it is.
  static void resetShell();

 private:
  static void handTextureKey();
  // The level of the launch options, loaded, started and on its way to the screen; false when none is asked for.
  bool startLevel();
  static void startSettings();

  LaunchOptions options_;
  bool launched_ = false;
};
