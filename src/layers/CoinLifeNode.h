#pragma once
// The coin and life bar at the top of the level map: the back button, the coins with a button to buy
// more, the lives with a button for more. It shows the stored counts and follows "NOTIFICATION_UPDATE_PROP".
//
// The countdown to the next life belongs to the life clock: until one is handed in (setRefillClock), the
// countdown beside a heart that is not full stays empty, and "max" shows when the lives are full.

#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"

class Label;
class JellyButton;

class CoinLifeNode : public Node {
 public:
  static constexpr int kFullLives = 5;
  static constexpr int kRefillSeconds = 1500;  // one life every 25 minutes
  static constexpr const char* kFont = "small_level_number.fnt";

  // Seconds the life clock has run towards the next life (0 to kRefillSeconds), or negative when unknown.
  using RefillClock = std::function<int()>;
  static void setRefillClock(RefillClock clock);

  CoinLifeNode();
  ~CoinLifeNode() override;
  const char* getTypeName() const override { return "CoinLifeNode"; }
  static std::shared_ptr<CoinLifeNode> create();

  // Shows the life count and the countdown (or "max", or the count of extra lives).
  void updateLife();
  // Observer of "NOTIFICATION_UPDATE_PROP": 1011 the coins, 1012 the lives.
  void updateProp(const std::string& item);
  void onClickEvent(Node* sender);

  Label* getCoinLabel() const { return coinLabel_.get(); }
  Label* getLifeLabel() const { return lifeLabel_.get(); }
  Label* getCountdownLabel() const { return countdownLabel_.get(); }

 private:
  void build();
  std::shared_ptr<Label> label(const std::string& text, const Vec2& at);

  std::shared_ptr<Label> coinLabel_;
  std::shared_ptr<Label> lifeLabel_;
  std::shared_ptr<Label> countdownLabel_;
};
