#pragma once
// The game model: board, level state and player data. One class, defined across files by concern
// (DataMgr_board.cpp, DataMgr_match.cpp, ...). Its state is grouped in plain structs, one per concern.
//
// Each concern keeps its declarations between its own section markers below.

#include "utils/Singleton.h"

class DataMgr : public Singleton<DataMgr> {
 public:
  // Tests and tools may make their own model; the game uses GetInstance().
  DataMgr() = default;

  // ==== section: board (records, pools, level start, identities, matches, swaps) ====
  // ==== end section: board ====

  // ==== section: blast (blast queue, specials, combinations) ====
  // ==== end section: blast ====

  // ==== section: refill (gravity, portals, new pieces) ====
  // ==== end section: refill ====

  // ==== section: shuffle ====
  // ==== end section: shuffle ====

  // ==== section: creatures (bombs, animals, clouds) ====
  // ==== end section: creatures ====

  // ==== section: tracks (conveyor tracks, path search) ====
  // ==== end section: tracks ====

  // ==== section: score (score, stars, goals) ====
  // ==== end section: score ====

  // ==== section: leveldata (star threshold table, animal list of the level file) ====
  // ==== end section: leveldata ====

  // ==== section: player (current player id, settings routing) ====
  // ==== end section: player ====

  // ==== section: inventory (boosters, coins, lives) ====
  // ==== end section: inventory ====
};
