#pragma once
// The playtest: bots play many seeded games of levels headless, through the level-play screen on the virtual
// clock, and what those games came to is summed up per level (win rate with its interval, moves, scores,
// stars, why games were lost, the longest game).
//
// Two bots. "random" plays a possible swap drawn uniformly. "greedy" tries every possible swap on a copy of the
// model, continued through the headless game's resume, and plays the swap that best advances the level's goals
// (then keeps its dangers far away, then leaves special pieces, then scores most). Each bot draws from a
// generator of its own, seeded by the game's seed, so a game is the same wherever and whenever it is played.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "layers/HeadlessGame.h"
#include "utils/LevelData.h"

namespace Playtest {

enum class Bot { Random, Greedy };
const char* botName(Bot bot);
bool parseBot(const std::string& name, Bot& bot);

// A level as the playtest plays it.
struct Level {
  std::string label;   // how the user named it: "12" or the path as typed
  int number = 0;      // the level number the game is told (0 for a file not named Level_N)
  LevelData data;
  int bossHitPoints = 0;  // all the level's bosses' hit points (the monster values modulo 100)
};
Level makeLevel(const std::string& label, int number, const LevelData& data);

// What one game came to.
struct GameRecord {
  std::int64_t seed = 0;
  GameStatus status = GameStatus::Playing;
  int movesUsed = 0;   // moves the player made; in a win, before the end bonus took the rest
  int score = 0;       // the final score (a win: with the end bonus)
  int stars = 0;       // the stars of a win, 0 for a loss
  long frames = 0;     // virtual frames (1/60 s) the game took, from the first board to the result
  int bossHits = 0;    // hits on boss cells
  std::vector<GameMove> moves;  // every move played, in order: the game's replay with its seed
};

bool isWon(const GameRecord& game);
// One game of the level with this seed.
GameRecord playGame(const Level& level, std::int64_t seed, Bot bot);

// A game record as one line of text and back (how worker processes send their games).
std::string encodeRecord(const GameRecord& game);
bool decodeRecord(const std::string& text, GameRecord& game);
// The moves as the replay command takes them: "r1,c1,r2,c2;...".
std::string movesText(const std::vector<GameMove>& moves);

// ---- many games ----
struct Options {
  int plays = 100;
  std::vector<Bot> bots{Bot::Greedy};
  std::int64_t seed = 1;   // game k of every level has seed seed + k
  std::size_t jobs = 1;    // worker processes
};

// The games of one level with one bot, in seed order.
struct LevelGames {
  std::size_t level = 0;   // index in the level list
  Bot bot = Bot::Greedy;
  std::vector<GameRecord> games;
};

// Plays options.plays games of every level with every bot, spread over options.jobs worker processes;
// progress(done, total) is told after each game. The results, in the order of the bots and then the levels,
// do not depend on the number of workers. False with a message naming the game (level, bot and seed) when a
// worker failed.
bool playAll(const std::vector<Level>& levels, const Options& options, std::vector<LevelGames>& results,
             const std::function<void(std::size_t, std::size_t)>& progress, std::string& error);

// ---- statistics ----
struct Interval {
  double low = 0, high = 0;
};
// The Wilson score interval of wins out of plays at 95 %: good at rates near 0 and 1 and for small samples,
// where the normal approximation runs outside 0 to 1 or collapses to a point.
Interval wilson(int wins, int plays);
// The q-quantile (0 to 1) by linear interpolation between the sorted values; 0 for no values.
double quantile(std::vector<double> values, double q);

struct Quartiles {
  double q1 = 0, median = 0, q3 = 0;
};
Quartiles quartiles(const std::vector<double>& values);

struct Summary {
  int plays = 0;
  int wins = 0;
  double winRate = 0;
  Interval interval;
  Quartiles movesUsed;           // of the wins
  Quartiles score;               // of every game
  std::array<double, 5> winScore{};  // 10th, 25th, 50th, 75th and 90th percentile of the wins' scores
  std::array<int, 4> stars{};    // games with 0 (every loss), 1, 2 and 3 stars
  // Losses by cause: out of moves, a bomb, an escaped animal, no arrangement, a board that never came to rest.
  int lostMoves = 0, lostBomb = 0, lostAnimal = 0, lostNoArrangement = 0, stuck = 0;
  GameRecord longest;            // the game with the most virtual frames (the first such seed)
  Quartiles bossHits;
};
Summary summarise(const std::vector<GameRecord>& games);

}  // namespace Playtest
