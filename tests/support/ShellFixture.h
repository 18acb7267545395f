#pragma once
// The whole game started headless, as the desktop program starts it: a fresh engine and shell, the packed
// assets of this build, a fresh writable folder, our desktop host with a machine of the test's choosing,
// and the start-up routine. Screen and popup tests derive from it and step frames with `app`.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Analytics.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Skeleton.h"
#include "engine/Texture.h"
#include "engine/backend/headless/HeadlessApp.h"
#include "host/DesktopHost.h"
#include "layers/BackgroundLayer.h"
#include "layers/BaseLayer.h"
#include "layers/BasePop.h"
#include "managers/AppDelegate.h"
#include "managers/LayerMgr.h"
#include "support/TempDir.h"
#include "utils/Keys.h"

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetEverything();
    Keys::setFile(std::string(SORVELLE_SOURCE_DIR) + "/assets/keys.conf");
    FileUtils::getInstance()->setWritablePath(dir.path());
    Log::setSink([this](LogLevel level, const std::string& line) {
      if (level >= LogLevel::Warn) warnings.push_back(line);
    });
  }

  void TearDown() override {
    Log::setSink(nullptr);
    resetEverything();
  }

  static void resetEverything() { AppDelegate::resetShell(); }

  // An English desktop with no cache folder and a working network.
  static MachineInfo plainMachine() {
    MachineInfo m;
    m.language = "en";
    return m;
  }

  // Runs start-up on a device frame of the given size.
  void launch(Size frame = {640, 960}, MachineInfo machine = plainMachine()) {
    Director::getInstance()->setFrameSize(frame.width, frame.height);
    host = std::make_unique<DesktopHost>(std::move(machine));
    host->setConnectionOverride(true);
    host->install();
    delegate = std::make_unique<AppDelegate>(LaunchOptions{SORVELLE_ASSETS, 42});
    ASSERT_TRUE(app.launch(*delegate));
  }

  // Steps frames until the loading screen has handed over (at most about ten seconds of play).
  void runUntilLoaded() {
    for (int i = 0; i < 600 && LayerMgr::GetInstance()->getCurrentState() == LayerState::kLoad; ++i) app.step();
    ASSERT_NE(LayerMgr::GetInstance()->getCurrentState(), LayerState::kLoad) << "still loading";
  }

  static LayerMgr* layers() { return LayerMgr::GetInstance(); }
  static SilentAudioEngine* audio() { return dynamic_cast<SilentAudioEngine*>(AudioEngine::getInstance()); }

  // Messages the game sent to the host since start, by id, in order.
  std::vector<int> sentToHost() const {
    std::vector<int> ids;
    for (const std::string& line : host->getLog())
      if (line.rfind("game>host ", 0) == 0) ids.push_back(std::stoi(line.substr(10)));
    return ids;
  }

  // A skeleton file NAME.json in the writable folder (found first) with one animation of that length.
  void writeSkeleton(const std::string& name, const std::string& animation, float length) const {
    dir.write(name + ".json", R"({"bones": [{"name": "root"}], "animations": {")" + animation + R"(": {"duration": )" +
                                  std::to_string(length) + "}}}");
  }

  int countWarnings(const std::string& part) const {
    return static_cast<int>(std::count_if(warnings.begin(), warnings.end(),
                                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }

  // Every file of the writable folder with its bytes, for checking that nothing saved changed.
  std::map<std::string, std::string> savedFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.is_regular_file()) files[e.path().filename().string()] = dir.read(e.path().filename().string());
    return files;
  }

  TempDir dir;
  HeadlessApp app;
  std::unique_ptr<DesktopHost> host;
  std::unique_ptr<AppDelegate> delegate;
  std::vector<std::string> warnings;
};

// A popup that records what happened to it and removes itself when closed, as popups do.
class TestPop : public BasePop {
 public:
  explicit TestPop(int type = 1) : type_(type) {}
  bool init() override {
    if (!BasePop::init()) return false;
    setPopType(type_);
    return true;
  }
  void closeFinishedCallback(Node*) override {
    ++closed;
    removeFromParent();
  }
  int closed = 0;

 private:
  int type_;
};

// A screen that counts its back-key presses.
class TestScreen : public BaseLayer {
 public:
  void goBack() override { ++backPresses; }
  int backPresses = 0;
};
