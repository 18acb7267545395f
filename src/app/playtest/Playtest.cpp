// Many games over worker processes, the records they send back, and the statistics of a level's games.
#include "app/playtest/Playtest.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/playtest/WorkerPool.h"

namespace Playtest {

namespace {

// Every status a record may carry. statusOfName searches this list alone, so a status missing here
// could be written by encodeRecord but would be refused by decodeRecord.
const GameStatus kStatuses[] = {GameStatus::Playing,  GameStatus::Won,        GameStatus::LostMoves,
                                GameStatus::LostBomb, GameStatus::LostAnimal, GameStatus::LostNoArrangement,
                                GameStatus::Stuck};

bool statusOfName(const std::string& name, GameStatus& status) {
  for (const GameStatus s : kStatuses)
    if (name == gameStatusName(s)) {
      status = s;
      return true;
    }
  return false;
}

}  // namespace

std::string movesText(const std::vector<GameMove>& moves) {
  std::string out;
  for (const GameMove& m : moves) out += (out.empty() ? "" : ";") + gameMoveText(m);
  return out;
}

// Seven fields with a space between them, then the moves as one word. The order must match the
// reads in decodeRecord, and a status name must not contain a space, or the fields after it would
// shift.
std::string encodeRecord(const GameRecord& g) {
  char head[160];
  std::snprintf(head, sizeof head, "%" PRId64 " %s %d %d %d %ld %d ", g.seed, gameStatusName(g.status), g.movesUsed,
                g.score, g.stars, g.frames, g.bossHits);
  // The dash stands for a game without moves: the reader expects an eighth word and would fail on
  // a line that ends early.
  return head + (g.moves.empty() ? std::string("-") : movesText(g.moves));
}

bool decodeRecord(const std::string& text, GameRecord& g) {
  std::istringstream in(text);
  std::string status, moves;
  // Clears what the caller's record held, so no moves or scores of an earlier game stay behind.
  // After a false return the record may be partly filled.
  g = GameRecord();
  if (!(in >> g.seed >> status >> g.movesUsed >> g.score >> g.stars >> g.frames >> g.bossHits >> moves)) return false;
  if (!statusOfName(status, g.status)) return false;
  if (moves == "-") return true;
  std::string error;
  return parseGameMoves(moves, g.moves, error);
}

bool playAll(const std::vector<Level>& levels, const Options& options, std::vector<LevelGames>& results,
             const std::function<void(std::size_t, std::size_t)>& progress, std::string& error) {
  results.clear();
  const std::size_t plays = static_cast<std::size_t>(std::max(0, options.plays));
  // Every result slot exists before the first game runs, so a record goes straight to its place
  // whatever order the jobs finish in.
  for (const Bot bot : options.bots)
    for (std::size_t l = 0; l < levels.size(); ++l) results.push_back({l, bot, std::vector<GameRecord>(plays)});
  // Job j is game j % plays of the level and bot results[j / plays]: consecutive games of a level go to
  // different workers, so every worker gets a share of every level.
  const std::size_t total = results.size() * plays;
  std::size_t done = 0;
  bool damaged = false;
  const auto work = [&](std::size_t job) {
    const LevelGames& entry = results[job / plays];
    const std::int64_t seed = options.seed + static_cast<std::int64_t>(job % plays);
    return encodeRecord(playGame(levels[entry.level], seed, entry.bot));
  };
  // An unreadable record doesn't stop the run here: it is remembered in damaged, still counts as
  // progress, and makes playAll fail at the end.
  const auto take = [&](std::size_t job, const std::string& text) {
    if (!decodeRecord(text, results[job / plays].games[job % plays])) damaged = true;
    ++done;
    if (progress) progress(done, total);
  };
  WorkerPool::Failure failure;
  if (!WorkerPool::run(total, options.jobs, work, take, failure)) {
    // A job number outside the games belongs to no level, so the message stands alone. The test
    // also keeps the division below from running when plays is 0, since total is then 0 too.
    if (failure.job >= total) {
      error = failure.what;
    } else {
      const LevelGames& entry = results[failure.job / plays];
      error = "level " + levels[entry.level].label + ", " + botName(entry.bot) + " bot, seed " +
              std::to_string(options.seed + static_cast<std::int64_t>(failure.job % plays)) + ": " + failure.what;
    }
    return false;
  }
  if (damaged) {
    error = "a worker sent a game record that could not be read";
    return false;
  }
  return true;
}

// With 10 wins in 100 games the centre is about 0.115 and the half width about 0.060, which gives
// 0.055 to 0.174. With 0 wins both are about 0.0185, so the interval is 0 to 0.037 and not a
// single point.
Interval wilson(int wins, int plays) {
  if (plays <= 0) return {0, 0};
  const double z = 1.959963984540054;  // the 97.5th percentile of the normal distribution
  const double n = plays, p = static_cast<double>(wins) / plays, z2 = z * z;
  const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
  const double half = z * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / (1 + z2 / n);
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

double quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // The rank may fall between two values: for 10, 20, 30, 40 and q = 0.25 it is 0.75, which gives
  // 17.5. At q = 1 lo is the last index, and the minimum below keeps hi inside the list.
  const double at = std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size() - 1);
  const std::size_t lo = static_cast<std::size_t>(at);
  const std::size_t hi = std::min(lo + 1, values.size() - 1);
  return values[lo] + (at - static_cast<double>(lo)) * (values[hi] - values[lo]);
}

Quartiles quartiles(const std::vector<double>& values) {
  return {quantile(values, 0.25), quantile(values, 0.5), quantile(values, 0.75)};
}

Summary summarise(const std::vector<GameRecord>& games) {
  Summary s;
  std::vector<double> used, scores, winScores, hits;
  for (const GameRecord& g : games) {
    ++s.plays;
    scores.push_back(g.score);
    hits.push_back(g.bossHits);
    // A loss goes to slot 0 whatever its stars say, and the clamp keeps the index within the four
    // slots.
    s.stars[static_cast<std::size_t>(std::clamp(isWon(g) ? g.stars : 0, 0, 3))]++;
    // The first game is taken unconditionally, as s.longest starts as an empty record. The strict
    // comparison keeps the earlier game on a tie.
    if (s.plays == 1 || g.frames > s.longest.frames) s.longest = g;
    switch (g.status) {
      case GameStatus::Won:
        ++s.wins;
        used.push_back(g.movesUsed);
        winScores.push_back(g.score);
        break;
      case GameStatus::LostMoves: ++s.lostMoves; break;
      case GameStatus::LostBomb: ++s.lostBomb; break;
      case GameStatus::LostAnimal: ++s.lostAnimal; break;
      case GameStatus::LostNoArrangement: ++s.lostNoArrangement; break;
      // A game still marked as playing counts as stuck, so the wins and the five loss counts add
      // up to the plays.
      case GameStatus::Playing:
      case GameStatus::Stuck: ++s.stuck; break;
    }
  }
  s.winRate = s.plays > 0 ? static_cast<double>(s.wins) / s.plays : 0;
  s.interval = wilson(s.wins, s.plays);
  // Only wins fill this list. Without a win the quartiles are 0, so a reader has to look at wins
  // before showing them.
  s.movesUsed = quartiles(used);
  s.score = quartiles(scores);
  const double percents[] = {0.1, 0.25, 0.5, 0.75, 0.9};
  for (std::size_t i = 0; i < 5; ++i) s.winScore[i] = quantile(winScores, percents[i]);
  s.bossHits = quartiles(hits);
  return s;
}

}  // namespace Playtest
