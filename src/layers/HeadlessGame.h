#pragma once
// A whole game played headless, as a player plays it: the level starts through the game's own path (the level
// loaded into the model, the start of play with a seed, the level-play screen shown by the screen manager), the
// engine runs on the virtual clock, and each move is touched in when the board waits for one: a finger pressed on
// a piece and slid to its neighbour, through the engine's touch dispatch. The replay tool, the scene tests, the
// benchmarks and the bots all play through it; it holds no rule of its own.
//
// Tables (pieces, layers, images, resources) must be loaded before a game starts; the asset folder is the
// engine's search path. One game at a time per process (the engine and the screen manager are the process's).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessApp.h"
#include "layers/GameLayer.h"

class DataMgr;
struct LevelData;

// One player move: the piece at (r1, c1) slid towards (r2, c2); or, when prop is not 0, a booster used: its
// button on the booster bar tapped, then the cells of taps in order (the shuffle's confirmation when there are
// none).
struct GameMove {
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  int prop = 0;
  std::vector<std::pair<int, int>> taps{};

  GameMove() = default;
  GameMove(int row1, int column1, int row2, int column2) : r1(row1), c1(column1), r2(row2), c2(column2) {}
  static GameMove booster(int id, std::vector<std::pair<int, int>> cells = {}) {
    GameMove m;
    m.prop = id;
    m.taps = std::move(cells);
    return m;
  }
  bool isProp() const { return prop != 0; }
};

// Parses a move list: moves separated by ";" (spaces allowed, an empty text is no move), each a swap
// "r1,c1,r2,c2" or a booster use "bID" (a booster without a cell: the shuffle 1005, +3 moves 1010), "bID@r,c"
// (the hammer, the wand) or "bID@r,c>r,c" (the free switch; any number of cells). False with a reason on a
// malformed text.
bool parseGameMoves(const std::string& text, std::vector<GameMove>& moves, std::string& error);
// The move as the list writes it.
std::string gameMoveText(const GameMove& move);
// A list of boosters held, "ID=COUNT,..." (counts 0 to 99999, identities 1001 to 1015). False on anything else.
bool parseBoosterCounts(const std::string& text, std::map<int, int>& counts);
// Boosters picked before the level, "ID,...", appended to ids: 1006 to 1010, each once, at most three in all.
// False on anything else.
inline constexpr int kFirstPreLevelBooster = 1006;
inline constexpr int kLastPreLevelBooster = 1010;
bool parsePreLevelBoosters(const std::string& text, std::vector<int>& ids);

enum class GameStatus {
  Playing,             // the board waits for a move (or the game has not started)
  Won,                 // the level-complete popup was asked for (after the end bonus)
  LostMoves,           // out of moves with a goal open
  LostBomb,            // a countdown bomb reached 0
  LostAnimal,          // an up-animal escaped
  LostNoArrangement,   // a shuffle found no arrangement with a possible move
  Stuck,               // the board never came to rest (a fault; logged)
};

// "playing", "won", "lost-moves", "lost-bomb", "lost-animal", "lost-no-arrangement", "stuck".
const char* gameStatusName(GameStatus status);

class HeadlessGame {
 public:
  struct Options {
    // Let the clock jump over frames in which nothing acts (the game goes exactly as frame by frame).
    bool jump = true;
    // Collect one trace line per turn-cycle step, with its virtual time.
    bool trace = false;
    // Show the effects' animations (the scene tests look at them); off, the effects still sound and their
    // moments still come, with no animation made, posed or waited for (replays and bots, which nobody watches).
    bool effects = true;
    // Virtual seconds a board may take to come to rest after a move before the game counts as stuck.
    double settleLimit = 900.0;
    // Play the levels' tutorials as a player who has not seen them. Off (the default), the outcome of a game
    // never depends on a player's saved progress.
    bool tutorials = false;
  };
  // A refused move: its index in the list played and why.
  struct Refusal {
    int index = 0;
    std::string reason;
  };

  // model: the game's model when null. The model must outlive the game.
  explicit HeadlessGame(Options options, DataMgr* model = nullptr);
  HeadlessGame() : HeadlessGame(Options()) {}
  ~HeadlessGame();
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  // ---- starting ----
  // The level given as a record, as level number `number`.
  bool start(const LevelData& level, int number, std::int64_t seed);
  // The level file of level number `level` on the search paths.
  bool startNumber(int level, std::int64_t seed);
  // The level already loaded into the model (DataMgr::loadLevel): the start of play, then the screen.
  void startLoaded(std::int64_t seed);
  // A game the model holds already, taken while its board waited for a move (a copy of a model, for one): the
  // screen is built on the board as it stands and the game goes on from there. Sprite handles the model carries
  // from another screen are dropped first.
  void resume();

  // ---- playing ----
  // Runs until the board waits for a move or the level is decided.
  GameStatus settle();
  // Touches one move in; false (with the reason) when the game refused it. A refused move costs nothing. A
  // booster use taps the booster's button on the bar, then its cells (or, for the shuffle, the panel's
  // confirmation once the panel is up); one that leaves the booster chosen is given up with a tap beside the
  // board and refused as "unfinished".
  bool play(const GameMove& move, std::string* reason = nullptr);
  // Plays every move (refused ones are recorded), then lets the game run until it rests or is decided.
  void playAll(const std::vector<GameMove>& moves);
  // The board's possible swaps as moves, in the model's order (empty unless the board waits).
  std::vector<GameMove> possibleMoves() const;

  // ---- what it came to ----
  GameStatus status() const { return status_; }
  bool isDecided() const { return status_ != GameStatus::Playing; }
  bool isWaiting() const;
  const std::vector<Refusal>& refusals() const { return refusals_; }
  int movesPlayed() const { return played_; }
  int movesLeft() const;
  int score() const;
  int stars() const;
  // Virtual seconds since the engine started.
  double virtualTime() const;
  const std::vector<std::string>& traceLines() const { return trace_; }
  // Sees every hit the blasts report (the boss hits, which only the boss display counts in the game).
  void setHitObserver(GameLayer::HitObserver observer);

  DataMgr& model() const { return model_; }
  GameLayer* layer() const;
  HeadlessApp& app() { return app_; }

 private:
  void begin();
  void showScreen();
  static void loadInterfaceSheets();
  void step();
  void updateStatus();
  std::string explain(GameLayer::SwapResponse response, const GameMove& move, bool combinationRefused) const;
  bool playProp(const GameMove& move, std::string& why);
  void tap(const Vec2& point);
  // Lets the booster panel slide into its place (a finger waits for it).
  void waitForPropPanel();
  void addTrace(double time, const std::string& line);

  Options options_;
  DataMgr& model_;
  HeadlessApp app_;
  std::weak_ptr<Node> screen_;
  GameLayer* layer_ = nullptr;  // the screen while screen_ holds it
  GameStatus status_ = GameStatus::Playing;
  std::vector<Refusal> refusals_;
  std::vector<std::string> trace_;
  GameLayer::HitObserver hitObserver_;
  int played_ = 0;
  bool started_ = false;
};
