#pragma once
// The level map screen (state 7), over the map that BackgroundLayer draws: the coin and life bar, the
// arrows to the stages on either side, the menu button and the two offer buttons.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/ResourceCfg.h"
#include "layers/BaseLayer.h"

class CoinLifeNode;
class LayerColor;
class SkeletonAnimation;
namespace ui {
class Button;
}

class LevelLayer : public BaseLayer {
 public:
  static constexpr float kFirstJump = 2;  // the offer gifts first hop this long after the map opens
  static constexpr int kDailyRewardLevel = 21;

  // What the offers of the map depend on, handed in by the offers and the daily bonus. Unset: no offer is
  // pending and the daily reward is not due, so both offer buttons stay hidden.
  struct Offers {
    std::function<bool()> activityOn;                  // the activity flag
    std::function<std::vector<int>()> activityIDs;     // the pending activity ids
    std::function<bool()> dailyRewardDue;              // the daily reward is to be offered
  };
  static void setOffers(Offers offers);

  LevelLayer() = default;
  ~LevelLayer() override;
  const char* getTypeName() const override { return "LevelLayer"; }

  bool init() override;
  void onEnter() override;
  void goBack() override;

  // The stage being left: its map pictures leave the texture cache, the arrows follow the current stage
  // and the loading popup brings the new stage's pictures.
  void loadNewStage(int oldStage);
  // Observer of "NOTIFICATION_LOAD_STAGE": after the balloon, the next stage (or the game is cleared).
  void loadStage();
  void showMenu(bool show);
  void updateMenu();
  void showCoinLife(const std::string& flag);
  void updateActivity();
  void updateLayout() {}
  void onClickEvent(Node* sender);
  void playLibaoAnimation();

  CoinLifeNode* getCoinLife() const { return coinLife_.get(); }
  ui::Button* getButton(const std::string& name) const;

 private:
  void buildButtons();
  std::shared_ptr<ui::Button> addButton(const std::string& name, const std::string& picture, const Vec2& at);
  void changeStage(int by);

  std::shared_ptr<CoinLifeNode> coinLife_;
  std::shared_ptr<LayerColor> bar_;
  std::vector<ResourceInfo> leaving_;
  SkeletonAnimation* rewardGift1_ = nullptr;
  SkeletonAnimation* rewardGift3_ = nullptr;
  bool entered_ = false;
};
