#pragma once
// State of the blast concern of DataMgr: the blast position pool, the five-item blast queue with its spares, the
// pending special list and the timed blasts that wait for a delay; and the report a queue step hands back. A copy
// of the model maps the pointers held here onto its own records (DataMgr::relinkRecords).
//
// How the screen drives it: matches become positions with DataMgr::addChainsToBlast, a special-with-special swap
// with blastSpecialSwap; then, every 1/15 s while the queue or the timers hold anything, advanceBlastTime (the
// seconds since the last call) and stepBlastQueue, and it plays what the report says. While hasTimedBlasts() is
// true the board is not settled (the wait before colour-bomb targets go, the two-colour-bomb sweep). A report
// with pendingAdded or pendingRemoved asks for the set-off timer of the pending special list (callback 6).

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <vector>

#include "objects/BlastItem.h"
#include "utils/GoalCodes.h"
#include "objects/BlastPosition.h"

class Chocolate;

// What one hit did to one cell: the HitCode of the piece hit (Chocolate::blastOnceNew) and of the ice under it
// (CTile::blastOnceNew).
struct BlastHit {
  int row = -1;
  int column = -1;
  bool side = false;        // a side hit (only layers that react to neighbouring blasts)
  int effect = 0;           // code of the piece hit, 0 when nothing was hit
  int score = 0;            // score of the piece hit
  int iceEffect = 0;        // code of the ice hit, 0 when the ice was not hit
  int iceScore = 0;
  GoalCodes goals;          // goal codes of the piece hit, then of the ice hit
  int idBefore = 0;         // piece identity before the hit
  int idAfter = 0;          // piece identity after the hit (0 when removed)
  bool removed = false;     // the piece was taken off the board (its record is already reset)
  void* sprite = nullptr;   // sprite handle of a removed piece, for the screen to release
  int scoreLabel = 0;       // chain total to show at this cell, 0 for none
};

// A text effect the screen posts at a cell (row, column, effect number, text), e.g. the ComboCode effect of a
// special-with-special swap.
struct BlastEffect {
  int row = -1;
  int column = -1;
  int effect = 0;
  int text = 0;
};

// Everything one model operation on the blasts did, in order. Scores are already added to the game score;
// goal codes are only reported (the screen counts them when its goal animation arrives).
struct BlastReport {
  std::vector<BlastHit> hits;
  std::vector<BlastEffect> effects;
  std::vector<int> goals;              // goal codes not tied to a single hit (ComboCode)
  int scoreAdded = 0;                  // total added to the game score
  bool poppedNonEmpty = false;         // the queue step popped an item that held positions
  std::vector<Chocolate*> fallen;      // pieces moved or created by the refill after the step
  std::vector<Chocolate*> pendingAdded;  // pieces put on the pending special list (callback 6 is due)
  int pendingRemoved = 0;               // listed pieces that left the board (callback 6 is due)

  void clear() {
    hits.clear();
    effects.clear();
    goals.clear();
    scoreAdded = 0;
    poppedNonEmpty = false;
    fallen.clear();
    pendingAdded.clear();
    pendingRemoved = 0;
  }
};

// A blast that waits: pieces that a colour bomb picked (hit after 0.8 s) or one ring of a two-colour-bomb
// sweep (hit after its own delay); either way a direct hit of each piece, without side hits. A piece is known
// by its record and the record's use stamp at scheduling time: a piece that changed meanwhile (a stone broken
// open, a cane that lost a layer) is still hit, a record freed and taken for another piece is not.
struct TimedBlast {
  float delay = 0.0f;  // seconds left
  std::vector<Chocolate*> pieces;
  std::vector<std::uint64_t> stamps;
};

struct BlastState {
  RecordPool<BlastPosition> positionPool;
  RecordPool<BlastItem> itemPool;  // the queued items are in use, the spares free
  std::deque<BlastItem*> queue;    // oldest first, always 5 items
  std::vector<Chocolate*> pendingSpecials;  // specials made by a colour-bomb combination, set off one by one
  int pendingSpecialCount = 0;              // how many of them may be blasted now (at most 8)
  std::vector<TimedBlast> timed;
  // Cells that already took a side hit in the running step (one side hit per cell per wave).
  std::array<bool, 81> sideHitCells{};
  std::vector<Chocolate*> scratch;  // work list of the timers
  std::vector<bool> triedColours;   // work list of the random colour search, by type index
};
