#pragma once
// The coin and life bar at the top of the level map: the back button, the coins with a button to buy
// more, the lives with a button for more. It shows the stored counts and follows "NOTIFICATION_UPDATE_PROP".
//
// Beside a heart that is not full the countdown to the next life (DataMgr's life clock, which tells the bar every
// second); "max" at five lives; the count at scale 1.2 beyond five.

#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"

class Label;
class JellyButton;

class CoinLifeNode : public Node {
 public:
  static constexpr int kFullLives = 5;
  static constexpr const char* kFont = "small_level_number.fnt";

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
