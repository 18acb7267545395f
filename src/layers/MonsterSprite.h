#pragma once
// The display of one boss: a large animated figure over its 2 x 2 cells with a hit point bar. Every hit on one of
// its cells during a blast wave is held as a pending hit; when the wave is over the hits are shown together (one
// reaction, one bar movement). The figure changes its look below 30 %, dies at 0 and, for a regenerating boss,
// heals one point at the end of every move from the third in a row without a hit.
//
// Its idle cycle, reactions and bar run on its own nodes, never on the level screen, so they never hold the turn;
// the screen waits only for the death (deathTime).
//
// The monster value of its cells: value % 100 is the hit points, value % 1000 in 100..199 regenerates, a value
// above 4999 is mirrored.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "utils/Random.h"

class Chocolate;
class ClippingNode;
class SkeletonAnimation;
class Sprite;

class MonsterSprite : public Node {
 public:
  static constexpr int kBoardOrder = 49;       // in the piece layer: over the pieces standing round it
  static constexpr int kAnimationTag = 999;    // the figure
  static constexpr int kHealTag = 1000;        // the healing glow
  static constexpr int kStepTag = 669;         // the pending step of the state machine
  static constexpr double kDeathTime = 1.85;   // the death display, which the screen waits for
  static constexpr float kLowShare = 30.0f;    // below this percentage the figure hides in its shell

  static std::shared_ptr<MonsterSprite> create();
  const char* getTypeName() const override { return "MonsterSprite"; }

  // Builds the figure and the bar for a monster value (both arguments the same value, as the level gives it).
  void setMonsterInfo(int value, int value2);
  // The pieces of its four cells.
  void addChocolate(const std::vector<Chocolate*>& pieces);
  const std::vector<Chocolate*>& getChocolates() const { return pieces_; }
  void clearChocolates() { pieces_.clear(); }
  // Whether the idle roar stays silent now (while a tutorial or the end bonus runs, or once the level is decided).
  void setQuietWhen(std::function<bool()> quiet) { quiet_ = std::move(quiet); }
  // Plays a sound (the level screen's throttled player; the audio manager when unset).
  void setSoundPlayer(std::function<void(const std::string&)> player) { soundPlayer_ = std::move(player); }

  // Creates the animations and starts the idle cycle (the board's animations have started).
  void startAnimation();
  // One hit; true when the boss is now dead (its death display has started).
  bool startAttackMonster();
  // A boss shown again on a game resumed from a copy of its model starts from the points its cells kept
  // (a fresh level's cells carry at least its full points, which leaves it whole).
  void resumeHp(int hp);
  // Commits the wave's hits and shows them; endOfMove: a regenerating boss may heal.
  void addHitNumber(bool endOfMove);
  // Commits what is pending and plays the death; returns its length (the screen's wait).
  double playDeathAnimation();
  // The state machine: kind 1 a hit (hits of the wave), 2 idle (first, countdown), 3 healing.
  void playMonsterAnimation(int kind, int first, int countdown, int hits);

  int getMonsterID() const { return id_; }
  int getHp() const { return hp_; }
  int getCurHp() const { return hp_ + pending_; }
  int getMaxHp() const { return static_cast<int>(maxHp_); }
  bool isDead() const { return getCurHp() <= 0; }
  bool isMirrored() const { return mirrored_; }
  SkeletonAnimation* getFigure() const { return figure_; }
  bool isRegenerating() const { return regenerates_; }
  int getMovesWithoutHit() const { return movesWithoutHit_; }
  // Animations the figure was asked to play, in order (the idle loops too).
  const std::vector<std::string>& getPlayedAnimations() const { return played_; }
  // Where the bar's stencil goes: x of its right end, 0 at full and -(bar width) at none.
  float getBarTarget() const { return barTarget_; }
  int getBarMoves() const { return barMoves_; }
  // Sounds the display started, in order.
  const std::vector<std::string>& getPlayedSounds() const { return sounds_; }

 private:
  float percentage() const { return maxHp_ > 0 ? 100.0f * static_cast<float>(hp_) / maxHp_ : 0.0f; }
  void updateBar();
  void play(const std::string& name, std::function<void()> next);
  void playSound(const char* name);
  void playIdle(int first, int countdown);

  int id_ = 0;
  bool mirrored_ = false;
  bool regenerates_ = false;
  int hp_ = 0;
  int pending_ = 0;
  float maxHp_ = 1;
  float lastShare_ = 100;
  float hpWidth_ = 0;
  int movesWithoutHit_ = 0;
  float barTarget_ = 0;
  int barMoves_ = 0;
  std::vector<Chocolate*> pieces_;
  std::shared_ptr<Sprite> picture_;
  std::shared_ptr<Sprite> stencil_;
  std::shared_ptr<ClippingNode> bar_;
  SkeletonAnimation* figure_ = nullptr;
  SkeletonAnimation* heal_ = nullptr;
  std::function<bool()> quiet_;
  std::function<void(const std::string&)> soundPlayer_;
  Random random_;
  std::vector<std::string> played_;
  std::vector<std::string> sounds_;
};
