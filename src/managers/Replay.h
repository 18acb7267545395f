#pragma once
// Plays a level headless: the level start and a list of player moves, each through the model operations in the
// order the turn cycle of the level-play screen uses, with no timing (blast waves step a virtual clock of 1/15 s).
// The driver holds no rule of its own; every decision is a model operation.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class Chocolate;
class DataMgr;
struct BlastHit;
struct LevelData;

struct ReplayMove {
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
};

enum class ReplayStatus { Playing, Won, LostMoves, LostBomb, LostAnimal };

// "playing", "won", "lost-moves", "lost-bomb", "lost-animal".
const char* replayStatusName(ReplayStatus status);

// Parses "r1,c1,r2,c2;r1,c1,r2,c2;..." (spaces allowed, an empty text is no move). False with a reason on a
// malformed text.
bool parseReplayMoves(const std::string& text, std::vector<ReplayMove>& moves, std::string& error);

class Replay {
 public:
  explicit Replay(DataMgr& model) : m_(model) {}
  // Drives model, a copy of the model from drives, from where from stands (status, moves played, refusals).
  Replay(DataMgr& model, const Replay& from)
      : m_(model), status_(from.status_), started_(from.started_), finished_(from.finished_),
        bonusDone_(from.bonusDone_), invalid_(from.invalid_), played_(from.played_) {}

  // Loads level into the model as level number number, then startLoaded. False when the level cannot be loaded.
  bool start(const LevelData& level, int number, std::int64_t seed);
  // Starts the level already loaded into the model (DataMgr::startLevel) and removes what its first board
  // already matches.
  void startLoaded(std::int64_t seed);
  // One player move of the piece at (r1, c1) towards (r2, c2). False when the move is refused: it consumes
  // nothing and changes nothing.
  bool play(const ReplayMove& move);
  // Plays every move; refused moves are recorded by their index. A won level then runs its end bonus.
  void playAll(const std::vector<ReplayMove>& moves);
  // Runs the end bonus of a won level (once).
  void finish();

  // Sees every hit the blast waves report, in order (for example the boss hits, which only the boss display
  // counts in the game). A driver made from another starts without one.
  void setHitObserver(std::function<void(const BlastHit&)> observer) { hitObserver_ = std::move(observer); }

  ReplayStatus status() const { return status_; }
  const std::vector<int>& invalidMoves() const { return invalid_; }
  int movesPlayed() const { return played_; }

 private:
  // One turn from a match check on: matches, blast waves with refill, cascades, the end of the move.
  void runTurn(bool noMove, bool afterFall, bool quiet);
  // The blast queue stepped until it, the timed blasts and the pending specials are done; refill after each step.
  void runBlastWaves(bool force);
  void absorb(struct BlastReport& report);
  enum class Pass { Again, Done };
  Pass beginNextTurn(bool noMove, bool afterFall, bool& nextAfterFall, bool& nextQuiet);
  Pass decrementMoves(bool noMove, bool& nextAfterFall, bool& nextQuiet);
  void setOffSpecials(const std::vector<Chocolate*>& pieces);

  DataMgr& m_;
  std::function<void(const BlastHit&)> hitObserver_;
  ReplayStatus status_ = ReplayStatus::Playing;
  bool started_ = false;
  bool finished_ = false;  // no further input (the level is decided)
  bool bonusDone_ = false;
  std::vector<int> invalid_;
  int played_ = 0;
};
