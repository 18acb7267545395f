// The two bots and one game of each.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <random>

#include "app/playtest/Playtest.h"
#include "managers/DataMgr.h"
#include "objects/Chocolate.h"
#include "utils/GoalCodes.h"
#include "utils/HitCodes.h"

namespace Playtest {

const char* botName(Bot bot) { return bot == Bot::Random ? "random" : "greedy"; }

bool parseBot(const std::string& name, Bot& bot) {
  if (name == "random") bot = Bot::Random;
  else if (name == "greedy") bot = Bot::Greedy;
  else return false;
  return true;
}

Level makeLevel(const std::string& label, int number, const LevelData& data) {
  Level level{label, number, data, 0};
  // A boss is a block of cells sharing one monster value; its hit points are the value modulo 100.
  std::map<int, bool> seen;
  for (const auto& row : data.monsters)
    for (const int value : row)
      if (value > 0 && !seen[value]) {
        seen[value] = true;
        level.bossHitPoints += value % 100;
      }
  return level;
}

bool isWon(const GameRecord& game) { return game.status == GameStatus::Won; }

namespace {

constexpr double kLost = -1e12;
constexpr double kWon = 1e12;
// Moves a game may take at most, whatever its level says: a level that gives moves back could go on for ever.
constexpr int kMoveLimit = 400;

// The bot's own generator: never the model's, whose draws are the game's.
std::mt19937_64 botRandom(std::int64_t seed, Bot bot) {
  std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(static_cast<std::uint64_t>(seed) >> 32),
                    bot == Bot::Random ? 0x52u : 0x47u};
  return std::mt19937_64(seq);
}

std::size_t draw(std::mt19937_64& random, std::size_t n) { return static_cast<std::size_t>(random() % n); }

HeadlessGame::Options gameOptions() {
  HeadlessGame::Options options;
  options.jump = true;
  // Nobody watches a bot's game: no effect animations to make or pose (the game comes out the same).
  options.effects = false;
  return options;
}

// What the game came to once it is decided (or given up).
void finish(GameRecord& record, const HeadlessGame& game) {
  record.status = game.status();
  record.score = game.score();
  record.stars = record.status == GameStatus::Won ? game.stars() : 0;
  const GameLayer* layer = game.layer();
  if (record.status == GameStatus::Won && layer != nullptr)
    record.movesUsed = game.model().getGameMoves() - layer->getMovesAtWin();
}

// How far a game that goes on stands: the goals done (each goal counts alike, whatever its count), then the
// dangers kept away (fruit low towards the exits, climbing animals far from the top, bombs far from zero),
// then the special pieces waiting on the board, then the score.
double standing(const DataMgr& m, int bossHits, int bossHitPoints) {
  double value = 0;
  for (const GoalEntry& goal : m.getGoalList()) {
    if (goal.id == 0 || goal.count <= 0) continue;
    double done = static_cast<double>(goal.count - goal.remaining) / goal.count;
    // The goal counts a boss once it is dead; until then the hits dealt tell how far the bosses are.
    if (goal.id == GoalCode::kMonster && bossHitPoints > 0)
      done = std::max(done, std::min(1.0, static_cast<double>(bossHits) / bossHitPoints));
    value += 1000.0 * done;
  }
  for (int r = 0; r < Board::kRows; ++r)
    for (int c = 0; c < Board::kColumns; ++c) {
      const Chocolate* p = m.chocolateAtRowColumn(r, c);
      if (p == nullptr) continue;
      if (p->isFruit()) value += 12.0 * r;
      if (p->isUpAnimal()) value -= 80.0 / (r + 1);
      if (p->isBomb()) value -= 150.0 / (std::max(0, p->getBombCount()) + 1);
      if (p->isSpecialSameChocolate()) value += 12;
      else if (p->isSpecialBombChocolate()) value += 8;
      else if (p->isSpecialFourChocolate()) value += 5;
    }
  return value + 1e-4 * m.getGameScore();
}

double judge(const HeadlessGame& game, int bossHits, int bossHitPoints) {
  switch (game.status()) {
    case GameStatus::Won: return kWon + game.score();
    case GameStatus::Playing: return standing(game.model(), bossHits, bossHitPoints);
    default: return kLost + standing(game.model(), bossHits, bossHitPoints);
  }
}

GameRecord playRandom(const Level& level, std::int64_t seed) {
  GameRecord record;
  record.seed = seed;
  std::mt19937_64 random = botRandom(seed, Bot::Random);
  DataMgr model;
  HeadlessGame game(gameOptions(), &model);
  game.setHitObserver([&record](const BlastHit& hit) { record.bossHits += hit.effect == HitCode::kBossHit; });
  if (!game.start(level.data, level.number, seed)) {
    record.status = GameStatus::Stuck;
    return record;
  }
  while (!game.isDecided() && static_cast<int>(record.moves.size()) < kMoveLimit) {
    std::vector<GameMove> options = game.possibleMoves();
    bool played = false;
    while (!options.empty() && !played) {
      const std::size_t pick = draw(random, options.size());
      played = game.play(options[pick]);
      if (played) record.moves.push_back(options[pick]);
      else options.erase(options.begin() + static_cast<long>(pick));
    }
    if (!played) break;
  }
  record.movesUsed = static_cast<int>(record.moves.size());
  record.frames = static_cast<long>(game.app().getFrameCount());
  finish(record, game);
  // A board that waits with nothing to play, or a game past the move limit, never ends: it counts as stuck.
  if (record.status == GameStatus::Playing) record.status = GameStatus::Stuck;
  return record;
}

GameRecord playGreedy(const Level& level, std::int64_t seed) {
  GameRecord record;
  record.seed = seed;
  std::mt19937_64 random = botRandom(seed, Bot::Greedy);
  // The game goes on from one copy of the model to the next: each turn every possible swap is played on a copy
  // of where the game stands, in a headless game resumed from it, and the copy of the best becomes the game.
  // A copy is taken while its game lives: leaving the level-play screen clears the level from its model.
  DataMgr current, trial, best;
  std::vector<GameMove> options;
  {
    HeadlessGame game(gameOptions(), &trial);
    game.setHitObserver([&record](const BlastHit& hit) { record.bossHits += hit.effect == HitCode::kBossHit; });
    if (!game.start(level.data, level.number, seed)) {
      record.status = GameStatus::Stuck;
      return record;
    }
    record.frames = static_cast<long>(game.app().getFrameCount());
    finish(record, game);
    options = game.possibleMoves();
    current = trial;
  }
  while (record.status == GameStatus::Playing && !options.empty() &&
         static_cast<int>(record.moves.size()) < kMoveLimit) {
    double bestValue = -std::numeric_limits<double>::infinity();
    int ties = 0;
    GameRecord bestRecord;
    std::vector<GameMove> bestOptions;
    GameMove bestMove;
    for (const GameMove& move : options) {
      trial = current;
      HeadlessGame game(gameOptions(), &trial);
      int hits = 0;
      game.setHitObserver([&hits](const BlastHit& hit) { hits += hit.effect == HitCode::kBossHit; });
      game.resume();
      const long before = static_cast<long>(game.app().getFrameCount());
      if (!game.play(move)) continue;
      const double value = judge(game, record.bossHits + hits, level.bossHitPoints);
      // Among equally good swaps each is as likely (one pass, replacing the kept one with chance 1/ties).
      if (value > bestValue + 1e-9) {
        bestValue = value;
        ties = 1;
      } else if (std::fabs(value - bestValue) <= 1e-9) {
        ++ties;
        if (draw(random, static_cast<std::size_t>(ties)) != 0) continue;
      } else {
        continue;
      }
      bestMove = move;
      best = trial;
      bestRecord = GameRecord();
      bestRecord.frames = static_cast<long>(game.app().getFrameCount()) - before;
      bestRecord.bossHits = hits;
      bestRecord.movesUsed = static_cast<int>(record.moves.size()) + 1;
      finish(bestRecord, game);
      bestOptions = game.possibleMoves();
    }
    if (ties == 0) break;  // every swap was refused: the game cannot go on
    current = best;
    record.moves.push_back(bestMove);
    record.frames += bestRecord.frames;
    record.bossHits += bestRecord.bossHits;
    record.status = bestRecord.status;
    record.score = bestRecord.score;
    record.stars = bestRecord.stars;
    record.movesUsed = bestRecord.movesUsed;
    options = bestOptions;
  }
  if (record.status == GameStatus::Playing) {
    record.status = GameStatus::Stuck;
    record.score = current.getGameScore();
  }
  return record;
}

}  // namespace

GameRecord playGame(const Level& level, std::int64_t seed, Bot bot) {
  return bot == Bot::Random ? playRandom(level, seed) : playGreedy(level, seed);
}

}  // namespace Playtest
