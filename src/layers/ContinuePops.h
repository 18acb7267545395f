#pragma once
// The offers to continue a lost level: out of moves (OutMovesPop, 112), a countdown bomb at 0 (NoMoreTime, 123),
// an escaped up-animal (NoMoreGrid, 124), and the extra moves for coins or money (GetExteaMovesPop, 122).
//
// They show the price of their extra item and the player's coins. Paying comes with the shops: until then
// "play on" says that purchases are not available yet and charges nothing; ending the game declines.

#include <memory>
#include <string>

#include "layers/PopParts.h"

class Label;

// What one continue offer is.
struct ContinueOffer {
  const char* category;  // analytics
  int titleText;
  int bodyText;
  const char* picture;   // the extra item
  int price;             // coins
};

class ContinueOfferPop : public LevelPop {
 public:
  explicit ContinueOfferPop(const ContinueOffer& offer);
  ~ContinueOfferPop() override;
  const char* getTypeName() const override { return "ContinueOfferPop"; }
  bool init() override;
  void closeFinishedCallback(Node* sender) override;
  // "Button_PlayOn" and "Button_EndGame".
  void touchEvent(Node* sender);
  // "NOTIFICATION_UPDATE_PROP" with "1011": the coins shown.
  void updateProp(const std::string& text);
  const ContinueOffer& getOffer() const { return offer_; }

 protected:
  void build(Node* panel) override;
  // After "Button_EndGame" has closed the popup: what declining leads to.
  virtual void declined() = 0;

 private:
  ContinueOffer offer_;
  bool ended_ = false;
  std::shared_ptr<Label> coins_;
};

class OutMovesPop : public ContinueOfferPop {
 public:
  OutMovesPop();
  const char* getTypeName() const override { return "OutMovesPop"; }

 protected:
  void declined() override;
};

class NoMoreTime : public ContinueOfferPop {
 public:
  NoMoreTime();
  const char* getTypeName() const override { return "NoMoreTime"; }

 protected:
  void declined() override;
};

class NoMoreGrid : public ContinueOfferPop {
 public:
  NoMoreGrid();
  const char* getTypeName() const override { return "NoMoreGrid"; }

 protected:
  void declined() override;
};

class GetExteaMovesPop : public LevelPop {
 public:
  static constexpr int kCoinPrice = 50;
  GetExteaMovesPop();
  ~GetExteaMovesPop() override;
  const char* getTypeName() const override { return "GetExteaMovesPop"; }
  // "Button_Coin", "Button_Money", "Button_Close".
  void touchEvent(Node* sender);
  // "NOTIFICATION_UPDATE_BTN" and "NOTIFICATION_UPDATE_PROP": the prices and the coins.
  void updateProp(const std::string& text);

 protected:
  void build(Node* panel) override;

 private:
  void showMoneyPrice();
  std::shared_ptr<Label> coins_;
};
