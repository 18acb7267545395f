#pragma once
// The popups that end or hold a level: the loss (GameOverPop, 110) and the banner before it (GameUpPop, 109),
// the pause (PausePop, 107) and the end of the whole game (GameClearedPop, 116).

#include "layers/PopParts.h"

class JellyButton;

// After a loss: the life of the level stays spent. Retry goes back to the pre-level popup of the same level
// through the map; the map button and the close go to the map.
class GameOverPop : public LevelPop {
 public:
  GameOverPop() : LevelPop(3, {}) {}
  const char* getTypeName() const override { return "GameOverPop"; }
  void onExit() override;
  void startCallback(Node* sender) override;
  // The map button: the map alone.
  void clickLeftEvent(Node* sender);
  // Retry: the map, then the pre-level popup of the same level (after the unlock a win left to play).
  void clickRightEvent(Node* sender);
  void clickCloseCallback2(Node* sender) override;

 protected:
  void prepare() override;
  void build(Node* panel) override;
};

// A banner that grows in, stays a moment and hands over to the loss popup.
class GameUpPop : public BasePop {
 public:
  static constexpr float kGrowTime = 0.25f;
  static constexpr float kStayTime = 1.25f;

  GameUpPop() = default;
  const char* getTypeName() const override { return "GameUpPop"; }
  bool init() override;
  void onEnter() override;
  void playAnimation();

 private:
  NodePtr banner_;
};

// The pause: the music and sound switches, resume, and quit (the level is lost: the loss popup follows).
class PausePop : public LevelPop {
 public:
  static constexpr const char* kMusicOn = "tck_an_sound_2.png";
  static constexpr const char* kMusicOff = "tck_an_sound_1.png";
  static constexpr const char* kEffectOn = "tck_an_sound_4.png";
  static constexpr const char* kEffectOff = "tck_an_sound_3.png";

  PausePop() : LevelPop(1, {585, 740}) {}
  const char* getTypeName() const override { return "PausePop"; }
  void closeFinishedCallback(Node* sender) override;
  void clickResumeEvent(Node* sender);
  void clickQuitEvent(Node* sender);
  void quitCallback();
  void musicCallback(Node* sender);
  void effectCallback(Node* sender);
  void updateMusicItem();
  void updateEffectItem();
  bool isQuitting() const { return quitting_; }

 protected:
  void build(Node* panel) override;

 private:
  bool quitting_ = false;
  JellyButton* music_ = nullptr;
  JellyButton* effect_ = nullptr;
};

// The last level is done (or the button one past it pressed): congratulations, and the store page for updates.
class GameClearedPop : public LevelPop {
 public:
  GameClearedPop() : LevelPop(1, {585, 620}) {}
  const char* getTypeName() const override { return "GameClearedPop"; }
  // 0: more levels to come; 1: every level done; 2: an update brings more.
  void setState(int state) { state_ = state; }
  void showEffect();
  void touchEvent(Node* sender);

 protected:
  void build(Node* panel) override;

 private:
  int state_ = 0;
};
