#pragma once
// The board as the tool prints it (text or one JSON object), the loading of a LEVEL argument and the building
// of a level's first board. Shared by the commands that show a board.

#include <cstdint>
#include <string>
#include <vector>

class DataMgr;
struct GameMove;

namespace BoardOutput {

// A whole decimal integer (the --seed value); false for anything else.
bool parseSeed(const std::string& text, std::int64_t& seed);

// Loads the piece, layer, image and resource tables from the search paths; false (with a message on stderr)
// when the piece or layer table is missing.
bool loadTables();

// LEVEL is a level number ("Level_%d.crypto" on the search paths) or a file path (from the working folder):
// readable JSON when it ends in ".json", else readable JSON or an encrypted level file. Sets the model's game
// level (0 for a path not named "Level_%d...") and loads the level (DataMgr::loadLevel; the start of play is
// DataMgr::startLevel); what the reader repaired is printed, one line each. False when the level cannot be
// loaded or played, with the one line "LEVEL: reason" in error (empty when that line was printed already).
bool loadLevelArgument(DataMgr& model, const std::string& level, std::string& error);

// One line per row of short cell tokens: "--" hole, "##" blocked cell, "." a cell without a piece, else the
// piece identity in hex followed by L (box or shell), C (chain), K (cloud), I (ice).
std::string boardText(const DataMgr& model, std::int64_t seed);

// {"level":N,"type":T,"moves":M,"seed":S,"cells":[[cell,...],...],"swaps":[[r1,c1,r2,c2],...]}; a cell is null
// for a hole or {"tile":flags,"piece":id,"lock":l,"chain":c,"cloud":k,"ice":i}.
std::string boardJson(const DataMgr& model, std::int64_t seed);

// Plays moves on the level loaded into model from its start with seed, through the level-play screen on the
// headless clock (each move touched in when the board waits for one; refused moves are listed with their
// reason, a won level runs its end bonus), and returns what the replay command prints: the final board, score,
// stars, moves left, goals with what remains of them, the status and the refused moves; as text or as one JSON
// object. With trace, the turn cycle's steps with their virtual times come first (text) or as a "trace" list.
//
// Boosters: with extras.before the boosters are picked before the level; with extras.showBoosters the count the
// player holds of every booster follows the moves left ("boosters 1001:99 1002:98 ...", JSON "boosters":{...}).
struct ReplayExtras {
  std::vector<int> before;
  bool showBoosters = false;
};
std::string replayLoaded(DataMgr& model, std::int64_t seed, const std::vector<GameMove>& moves, bool json,
                         bool trace = false, const ReplayExtras& extras = {});

// The boosters a replay's player can hold, in the order the replay prints their counts.
const std::vector<int>& replayBoosters();

}  // namespace BoardOutput
