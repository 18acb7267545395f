/*
 * Plays a list of swaps on a level, with time moved on in fixed steps instead of real frames.
 * start() or startLoaded() has to come first. play() then checks and makes one swap and calls
 * runTurn(), which removes matches, lets the blasts run out and asks beginNextTurn() whether
 * another pass is needed. beginNextTurn() and decrementMoves() settle the result in status_ and
 * finished_, after which play() refuses further moves. Following a win, finish() sets off the
 * special pieces and uses up the moves left.
 */
#include "managers/Replay.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/Log.h"
#include "managers/BlastState.h"
#include "managers/DataMgr.h"
#include "utils/GameType.h"

namespace {

// Seconds of blast time that pass in one wave; one wave is as long as four frames of kFrame.
constexpr float kWave = 1.0f / 15.0f;
constexpr float kFrame = 1.0f / 60.0f;
// Bounds that only a faulty board could reach; each ends the loop with a log line.
constexpr int kMaxWaves = 20000;
// Limits the passes of one runTurn() and, counted separately, the rounds of finish().
constexpr int kMaxPasses = 1000;
// Counted for each piece: 2000 frames of 1/60 s are about 33 seconds of travel.
constexpr int kMaxFrames = 2000;

}  // namespace

// The names are string literals, so the pointer stays valid and must not be freed.
const char* replayStatusName(ReplayStatus status) {
  switch (status) {
    case ReplayStatus::Playing: return "playing";
    case ReplayStatus::Won: return "won";
    case ReplayStatus::LostMoves: return "lost-moves";
    case ReplayStatus::LostBomb: return "lost-bomb";
    case ReplayStatus::LostAnimal: return "lost-animal";
  }
  return "playing";
}

// Reads moves such as "1,2,1,3;4,4,5,4". Empty text gives true and no moves, and one trailing
// semicolon is allowed. On an error, moves keeps those read so far. Whether the cells lie on the
// board is left to play().
bool parseReplayMoves(const std::string& text, std::vector<ReplayMove>& moves, std::string& error) {
  moves.clear();
  std::size_t pos = 0;
  int index = 0;
  while (pos <= text.size()) {
    // Without a further semicolon find gives npos, which min turns into the end of the text.
    const std::size_t end = std::min(text.find(';', pos), text.size());
    std::string item = text.substr(pos, end - pos);
    // Blanks go even from inside a number, so "1 2" is read as 12.
    item.erase(std::remove_if(item.begin(), item.end(), [](unsigned char ch) { return std::isspace(ch); }),
               item.end());
    pos = end + 1;
    if (item.empty()) {
      // An empty item is fine only at the very end: "1,2,1,3;" passes, while ";" alone fails as
      // empty move 0.
      if (end >= text.size()) break;
      error = "empty move " + std::to_string(index);
      return false;
    }
    int v[4];
    std::size_t at = 0;
    for (int k = 0; k < 4; ++k) {
      // The fourth number takes the whole rest of the item, so a fifth one fails: "4,5" stops
      // strtol at the comma.
      const std::size_t comma = k < 3 ? item.find(',', at) : item.size();
      if (comma == std::string::npos) {
        error = "move " + std::to_string(index) + " needs four numbers: " + item;
        return false;
      }
      const std::string num = item.substr(at, comma - at);
      char* stop = nullptr;
      const long value = std::strtol(num.c_str(), &stop, 10);
      // The empty test is needed because strtol on "" stops at the terminator, as it does after a
      // good number. Overflow is clamped by strtol to a value far outside the range, so it is
      // refused too.
      if (num.empty() || *stop != '\0' || value < -1000 || value > 1000) {
        error = "move " + std::to_string(index) + " has a bad number: " + item;
        return false;
      }
      v[k] = static_cast<int>(value);
      at = comma + 1;
    }
    moves.push_back({v[0], v[1], v[2], v[3]});
    ++index;
    if (end >= text.size()) break;
  }
  return true;
}

bool Replay::start(const LevelData& level, int number, std::int64_t seed) {
  m_.init();
  m_.setGameLevel(number);
  if (!m_.loadLevel(level)) return false;
  startLoaded(seed);
  return true;
}

// For a level that is already loaded. The opening turn settles matches present at the start, and
// it can already end the level.
void Replay::startLoaded(std::int64_t seed) {
  m_.startLevel(seed);
  started_ = true;
  status_ = ReplayStatus::Playing;
  runTurn(true, true, false);
}

void Replay::absorb(BlastReport& report) {
  if (hitObserver_)
    for (const BlastHit& hit : report.hits) hitObserver_(hit);
  // Counted before the report is cleared below; the hits are needed for it.
  m_.countGoals(report);
  // The virtual clock lets every moved piece travel its path and land; a fruit that left at an exit arrives.
  for (Chocolate* p : report.fallen) {
    // A piece no longer in use left the board, so it has no path to travel; it matters only as a
    // fruit in a fruit level.
    if (!p->isInUse()) {
      if (m_.getGameType() == GameType::kFruit) m_.collectFruit(p);
      continue;
    }
    for (int frame = 0; frame < kMaxFrames && (p->getPathPoints().size() >= 2 || p->isFalling() || p->isNewChocolate());
         ++frame)
      m_.updateChocolate(p, kFrame);
  }
  m_.clearPendingArrivals();
  m_.updateBombExploded();
  // Callers reuse one report for the following step, so hits counted here must not remain in it.
  report.clear();
}

void Replay::runBlastWaves(bool force) {
  BlastReport report;
  // force applies to this first step only; the later ones in the loop pass false.
  m_.stepBlastQueue(force, report);
  absorb(report);
  for (int wave = 0;; ++wave) {
    if (wave >= kMaxWaves) {
      SV_LOGE("replay: blast waves did not settle after %d steps", kMaxWaves);
      return;
    }
    if (m_.isBlastListEmpty() && !m_.hasTimedBlasts()) {
      // The waiting specials go off one at a time once the board is quiet.
      if (m_.getPendingSpecials().empty()) return;
      Chocolate* next = m_.takeNextPendingSpecial();
      // The list is not empty but gave no piece, so the count is refreshed and tried once more. A
      // second null ends the waves.
      if (!next) {
        m_.refreshPendingSpecialCount();
        next = m_.takeNextPendingSpecial();
      }
      if (!next) return;
      m_.addPiecesToBlast({next}, false, 0);
    }
    m_.advanceBlastTime(kWave, report);
    absorb(report);
    m_.stepBlastQueue(false, report);
    absorb(report);
  }
}

// Repeats until a pass finds no match and beginNextTurn() answers Done. A swap whose match causes
// one cascade takes three passes: match, cascade, and one without matches.
void Replay::runTurn(bool noMove, bool afterFall, bool quiet) {
  std::vector<Chain*> chains;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    m_.removeMatches(chains, false);
    // The list may hold empty chains, so its size alone does not prove a match.
    const bool found = std::any_of(chains.begin(), chains.end(), [](const Chain* c) { return !c->empty(); });
    if (found) {
      // The combo does not rise for matches removed in the opening's first pass, before any move.
      if (!noMove) m_.increaseComboMultiplier();
      m_.addChainsToBlast(chains, true);
      chains.clear();
      runBlastWaves(false);
      noMove = false;
      afterFall = true;
      quiet = false;
      continue;
    }
    bool nextAfterFall = false, nextQuiet = false;
    if (beginNextTurn(noMove, afterFall, nextAfterFall, nextQuiet) == Pass::Done) {
      // Chains left over at the end go back through recycleChain; those given to addChainsToBlast
      // were only dropped from the list.
      for (Chain* c : chains) m_.recycleChain(c);
      return;
    }
    noMove = false;
    afterFall = nextAfterFall;
    quiet = nextQuiet;
  }
  (void)quiet;
  SV_LOGE("replay: the move did not settle after %d passes", kMaxPasses);
}

Replay::Pass Replay::beginNextTurn(bool noMove, bool afterFall, bool& nextAfterFall, bool& nextQuiet) {
  m_.clearMainChocolate();
  m_.resetComboMultiplier();
  // During the end bonus a turn stops here, so bonus blasts cause no shuffle and cannot change the
  // won status.
  if (m_.getBoardState().endBonusRunning) return Pass::Done;
  if (!m_.getBoardState().hasTracks) {
    if (!noMove && afterFall && m_.getBoardState().cloudSpreadAllowed) {
      int direction = 1, r = -1, c = -1;
      m_.getNewCloud(direction, r, c);
    }
    m_.refreshCloudCount();
  }
  if (!m_.detectPossibleSwaps() && !finished_) {
    // With the goals met no shuffle is needed, and decrementMoves() below declares the win.
    if (!m_.isGoalsComplete()) {
      std::vector<Chocolate*> moved;
      const int result = m_.shuffle(moved, false);
      m_.resetComboMultiplier();
      if (result == 0) {
        // No arrangement with a move exists: the level is over.
        SV_LOGI("replay: no arrangement with a possible move, the level ends");
        status_ = ReplayStatus::LostMoves;
        finished_ = true;
        return Pass::Done;
      }
      nextAfterFall = false;
      nextQuiet = false;
      return Pass::Again;
    }
  }
  return decrementMoves(noMove, nextAfterFall, nextQuiet);
}

// Takes no move away, since play() has already charged it; it judges the result and runs what is
// due after a move.
Replay::Pass Replay::decrementMoves(bool noMove, bool& nextAfterFall, bool& nextQuiet) {
  BoardState& board = m_.getBoardState();
  // The win is tested first, so goals met on the last move, or together with an explosion, still
  // win.
  if (m_.isGoalsComplete()) {
    status_ = ReplayStatus::Won;
    finished_ = true;
    return Pass::Done;
  }
  if (m_.isAnimalEscaped()) {
    status_ = ReplayStatus::LostAnimal;
    finished_ = true;
    return Pass::Done;
  }
  if (m_.isBombExploded()) {
    status_ = ReplayStatus::LostBomb;
    finished_ = true;
    return Pass::Done;
  }
  // Track shift, once per player move.
  if (board.cloudSpreadAllowed) {
    // Cleared before the shift, so the pass that follows a shift does not shift again.
    board.cloudSpreadAllowed = false;
    if (m_.shiftTracks() > 0) {
      nextAfterFall = false;
      nextQuiet = true;
      return Pass::Again;
    }
  }
  // Creatures' turn, once per player move.
  if (m_.isCreaturesDue()) {
    m_.setCreaturesDue(false);
    if ((board.needsAnimalEffects || m_.hasAnimal()) && !board.endBonusRunning) {
      std::vector<Chocolate*> eaters, climbers;
      m_.collectCreatures(eaters, climbers);
      const bool escaped = m_.runUpAnimalAI(climbers);
      float climb = escaped ? 0.0f : m_.playUpAnimalAnimation(climbers);
      // The tiny value makes climb positive, which forces another pass even when nothing climbed.
      if (m_.runAnimalSchedule()) climb = std::max(climb, 0.001f);
      const float eat = eaters.empty() ? 0.0f : m_.runEatAnimalAI(eaters);
      if (eat > 0.0f) {
        m_.removeEatenChocolates();
        runBlastWaves(true);
        nextAfterFall = true;
        nextQuiet = false;
        return Pass::Again;
      }
      // An escape is not judged here; the next pass finds it through isAnimalEscaped().
      if (climb > 0.0f || escaped) {
        nextAfterFall = false;
        nextQuiet = false;
        return Pass::Again;
      }
    }
  }
  // In levels with tracks the cloud spreads here, after the track shift.
  if (board.hasTracks && !board.endBonusRunning) {
    // Both exits below answer Done, so the cloud gets one spread in a turn.
    if (!noMove && !board.cloudSpreadAllowed) {
      int direction = 1, r = -1, c = -1;
      m_.getNewCloud(direction, r, c);
    }
    if (!board.cloudSpreadAllowed) m_.refreshCloudCount();
  }
  if (m_.getGameValue() > 0) return Pass::Done;
  status_ = ReplayStatus::LostMoves;
  finished_ = true;
  return Pass::Done;
}

// Answers false for a refused move, which costs nothing: the move is charged only after the swap
// is made.
bool Replay::play(const ReplayMove& move) {
  if (!started_ || finished_) return false;
  if (!Board::onBoard(move.r1, move.c1) || !Board::onBoard(move.r2, move.c2)) return false;
  // Only side neighbours pass: (3,4) to (3,5) gives 1, a diagonal gives 2, the same cell 0.
  if (std::abs(move.r1 - move.r2) + std::abs(move.c1 - move.c2) != 1) return false;
  Chocolate* a = m_.chocolateAtRowColumn(move.r1, move.c1);
  Chocolate* b = m_.chocolateAtRowColumn(move.r2, move.c2);
  if (!a || !b || b->isEatAnimal()) return false;

  BoardState& board = m_.getBoardState();
  board.cloudSpreadAllowed = false;
  m_.setCreaturesDue(false);
  if (!m_.detectPossibleSwap(a, b)) return false;

  const bool combination = DataMgr::isCombinationSwap(a, b);
  if (combination) {
    if (!a->canFallDown(false) || !b->canFallDown(false)) return false;
    if (a->isCandyCane() || b->isCandyCane() || a->isFruit() || b->isFruit()) return false;
    if (!m_.performSwap(a, b)) return false;
  } else if (!m_.isPossibleSwap(a, b) || !m_.performSwap(a, b)) {
    return false;
  }
  // Set only once the swap has succeeded, so that a refused move triggers no cloud, track shift or
  // creatures.
  board.cloudSpreadAllowed = true;
  m_.setCreaturesDue(true);
  DataMgr::addMainChocolate(a, false);
  DataMgr::addMainChocolate(b, true);
  ++played_;

  // Has to precede runTurn(), where decrementMoves() reads the moves left to tell whether this was
  // the last.
  m_.chargeMove();
  if (combination) {
    BlastReport report;
    m_.blastSpecialSwap(a, b, report);
    absorb(report);
    runBlastWaves(false);
  }
  runTurn(false, true, false);
  return true;
}

void Replay::setOffSpecials(const std::vector<Chocolate*>& pieces) {
  m_.addEndBonusBlastTime(pieces);
  runBlastWaves(false);
  runTurn(false, true, false);
}

void Replay::finish() {
  if (status_ != ReplayStatus::Won || bonusDone_) return;
  bonusDone_ = true;
  BoardState& board = m_.getBoardState();
  // Makes beginNextTurn() stop early for each turn run below.
  board.endBonusRunning = true;
  std::vector<Chocolate*> pieces;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    // Specials go before leftover moves, and are looked for again each round because blasts can
    // leave new ones.
    m_.getSpecialChocolate(pieces);
    if (!pieces.empty()) {
      setOffSpecials(pieces);
      continue;
    }
    const int moves = m_.getGameValue();
    if (moves > 0 && m_.getRandomChocolates(pieces, moves) != nullptr) {
      m_.setChocolateTime(static_cast<int>(pieces.size()));
      std::vector<int> stripes;
      m_.chooseEndBonusStripes(pieces, stripes);
      for (std::size_t i = 1; i < pieces.size(); ++i) m_.convertLeftOverMove(pieces[i], stripes[i]);
      setOffSpecials(pieces);
      continue;
    }
    // Nothing left to convert (no moves, or no piece that could take one).
    break;
  }
  m_.finishEndBonus();
  board.endBonusRunning = false;
}

// Refused moves are noted by index and the rest still played. With five moves and a win at index
// 2, indices 3 and 4 are listed, as play() refuses them.
void Replay::playAll(const std::vector<ReplayMove>& moves) {
  for (std::size_t i = 0; i < moves.size(); ++i)
    if (!play(moves[i])) invalid_.push_back(static_cast<int>(i));
  finish();
}
