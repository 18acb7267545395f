#pragma once
// Plays a list of moves on the level-play screen of a running game, one frame at a time, as a finger would: a
// swap when the board waits for a move; a booster's button, then (once its panel has slid up) its cells or the
// panel's confirmation. The desktop game uses it to bring a level into a given state for a look or a screenshot
// (sorvelle --level N --play MOVES); what each move came to goes to the log.

#include <cstddef>
#include <vector>

#include "layers/HeadlessGame.h"

class ScriptedPlay {
 public:
  explicit ScriptedPlay(std::vector<GameMove> moves) : moves_(std::move(moves)) {}
  ~ScriptedPlay();
  ScriptedPlay(const ScriptedPlay&) = delete;
  ScriptedPlay& operator=(const ScriptedPlay&) = delete;

  // Runs on every frame of the engine's scheduler from now on.
  void start();
  // One frame: at most one touch step.
  void step();
  bool isDone() const { return next_ >= moves_.size() && stage_ == Stage::Idle; }

 private:
  enum class Stage { Idle, PropChosen };
  std::vector<GameMove> moves_;
  std::size_t next_ = 0;  // the move to start next
  std::size_t tap_ = 0;   // with a booster chosen: the tap made next, 1-based
  Stage stage_ = Stage::Idle;
};
