#pragma once
// Out of lives (NoMoreLives, 127) and the life shop (LifeShopPop, 128).

#include <memory>
#include <string>

#include "layers/PopParts.h"

class Label;

// The lives held and the time to the next one; more lives from the shop or from friends.
class NoMoreLives : public LevelPop {
 public:
  static constexpr const char* kMoreLivesTitle = "tck_word_morelive.png";
  static constexpr const char* kNoLivesTitle = "tck_word_nolive.png";

  NoMoreLives();
  ~NoMoreLives() override;
  const char* getTypeName() const override { return "NoMoreLives"; }
  bool init() override;
  void closeFinishedCallback(Node* sender) override;
  // "Button_Close", "Button_GetMore" (the life shop follows), "Button_AskFriend" (asking friends follows).
  void touchEvent(Node* sender);
  // "NOTIFICATION_UPDATE_PROP" with "1012": the count and the countdown.
  void updateLife(const std::string& text);
  int getFollowUp() const { return followUp_; }
  const std::string& getTitlePicture() const { return title_; }

 protected:
  void build(Node* panel) override;

 private:
  int followUp_ = 0;
  std::string title_;
  std::shared_ptr<Label> count_;
  std::shared_ptr<Label> countdown_;
};

// Lives for coins: one row per life item (amount, former amount and price).
class LifeShopPop : public LevelPop {
 public:
  struct LifeItem {
    int id;
    int amount;
    int formerAmount;
    int price;
  };
  static constexpr LifeItem kItems[] = {{1, 1, 1, 10}, {2, 5, 5, 40}, {3, 10, 10, 75}, {4, 30, 30, 200}};

  LifeShopPop();
  ~LifeShopPop() override;
  const char* getTypeName() const override { return "LifeShopPop"; }
  // A row's "Button_Coin" (tag: item index + 1) and "Button_Close".
  void touchEvent(Node* sender);
  void updateProp(const std::string& text);

 protected:
  void build(Node* panel) override;

 private:
  void addRow(Node* panel, int index, float y);
  std::shared_ptr<Label> coins_;
};
