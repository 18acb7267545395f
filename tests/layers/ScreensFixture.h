#pragma once
// The game started headless on the home screen, with helpers to set the player's progress, open the level
// map and touch what is on the screen.

#include <string>
#include <vector>

#include "config/LevelCfg.h"
#include "engine/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "layers/BackgroundLayer.h"
#include "layers/PopCounts.h"
#include "layers/TipMsgPop.h"
#include "managers/DataMgr.h"
#include "managers/SessionState.h"
#include "support/ShellFixture.h"
#include "utils/SettingKeys.h"
#include "utils/Utils.h"

class ScreensTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    PopCounts::setSources(nullptr, nullptr);
  }

  void TearDown() override {
    PopCounts::setSources(nullptr, nullptr);
    ShellTest::TearDown();
  }

  // Start-up to the home screen.
  void start() {
    launch();
    runUntilLoaded();
  }

  static void setProgress(int playMax, int stage) {
    Utils::setIntegerForKey(SettingKeys::kPlayMaxLevel, playMax);
    Utils::setIntegerForKey(SettingKeys::kStageIndex, stage);
  }

  static BackgroundLayer* background() { return LayerMgr::GetInstance()->getBackground(); }

  // The level map, built, and a frame for it to settle.
  void openMap() {
    layers()->showLayerByState(LayerState::kLevel);
    app.step();
  }

  // Every node under root with that name.
  static std::vector<Node*> named(Node* root, const std::string& name) {
    std::vector<Node*> out;
    if (!root) return out;
    if (root->getName() == name) out.push_back(root);
    for (const NodePtr& c : root->getChildren())
      for (Node* n : named(c.get(), name)) out.push_back(n);
    return out;
  }

  // The middle of a node on the screen.
  static Vec2 centreOf(Node* node) {
    const Size s = node->getContentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
  }

  void tap(Node* node) { app.tap(centreOf(node)); }

  // A widget of the current screen or of a popup, by name.
  template <class T = ui::Widget>
  static T* widget(Node* root, const std::string& name) {
    return root ? root->findChildByName<T>(name) : nullptr;
  }

  // The message code of the open message box, 0 when none is open.
  static int openMessage() {
    auto* box = dynamic_cast<TipMsgPop*>(LayerMgr::GetInstance()->getPopByState(LayerState::kTipMsgPop));
    return box ? box->getCode() : 0;
  }

  int effectsPlayed(const std::string& name) const {
    int n = 0;
    for (const auto& r : audio()->getRequests()) n += r.op == "playEffect" && r.file == name ? 1 : 0;
    return n;
  }
};
