// levelbot: rough win-rate estimates for level design, until the playtest of the turn controller exists.
//
// Plays N games of each level headless through the level-play screen (the headless game, which touches each
// move in when the board waits) with one of two bots: "random" picks a possible swap uniformly; "greedy" tries
// every possible swap in a forked copy of the process, scores the outcome by goal progress, then score, and
// plays the best. Games use seeds S, S+1, ...; --jobs spreads them over processes, and the results do not depend
// on it.
//
// Bosses: the headless game has no boss display, which is what takes a boss's hit points, so this program
// counts the boss hits the blast waves report (one per hit on a boss cell, as the display will) and treats a
// boss as beaten once its hits reach its hit points (a regenerating boss heals one point at the end of each
// move from the third move without a hit). Such a win ends the game at once, without the end bonus; the
// estimate of the bonus is reported separately from the levels that end normally.
//
// Output: one JSON object per level on standard output. LEVELBOT_TRACE=1 prints every move played to standard
// error.
//
// usage: levelbot --assets DIR [--plays N] [--bot random|greedy] [--seed S] [--jobs J] LEVEL.json...

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "config/ChocolateCfg.h"
#include "config/ImageCfg.h"
#include "config/ResourceCfg.h"
#include "config/TileCfg.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "managers/BlastState.h"
#include "managers/DataMgr.h"
#include "layers/HeadlessGame.h"
#include "objects/Chocolate.h"
#include "objects/Swap.h"
#include "utils/LevelData.h"
#include "utils/levelparser.h"

namespace {

struct Options {
  std::string assets;
  int plays = 20;
  bool greedy = false;
  long seed = 1;
  int jobs = 1;
  std::vector<std::string> levels;
};

struct GameResult {
  int index = 0;
  int won = 0;
  int movesUsed = 0;
  int movesLeft = 0;
  int score = 0;       // final score (after the end bonus for a normal win)
  int bonus = 0;       // what the end bonus added
  int bossWin = 0;     // won by the boss estimate (no end bonus played)
  std::string cause;   // "won", "moves", "bomb", "animal", "stuck"
};

// Boss hit counting, see the header comment.
struct Boss {
  int id = 0;
  int hp = 0;
  int maxHp = 0;
  bool regenerates = false;
  int pending = 0;
  int movesWithoutHit = 0;
  std::vector<std::pair<int, int>> cells;
};

struct BossTrack {
  std::vector<Boss> bosses;
  int bossGoal = 0;  // remaining count of goal 29 at start

  void build(const DataMgr& m) {
    std::map<int, Boss> byId;
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c) {
        const Chocolate* p = m.chocolateAtRowColumnNew(r, c);
        if (!p || !p->isBoss() || p->getMonsterID() <= 0) continue;
        Boss& b = byId[p->getMonsterID()];
        b.id = p->getMonsterID();
        b.maxHp = b.hp = p->getMonsterID() % 100;
        b.regenerates = p->getMonsterID() % 1000 >= 100 && p->getMonsterID() % 1000 <= 199;
        b.cells.emplace_back(r, c);
      }
    for (auto& [id, b] : byId)
      if (b.cells.size() == 4) bosses.push_back(b);
    if (const GoalEntry* g = m.getGoal(29)) bossGoal = g->remaining;
  }
  void hit(const BlastHit& h) {
    if (h.effect != 36) return;
    for (Boss& b : bosses)
      for (const auto& cell : b.cells)
        if (cell.first == h.row && cell.second == h.column && b.hp + b.pending > 0) {
          --b.pending;
          b.movesWithoutHit = -1;
          return;
        }
  }
  void endOfMove() {
    for (Boss& b : bosses) {
      b.hp = std::max(0, b.hp + b.pending);
      b.pending = 0;
      ++b.movesWithoutHit;
      if (b.regenerates && b.hp > 0 && b.movesWithoutHit > 2 && b.hp < b.maxHp) ++b.hp;
    }
  }
  int dead() const {
    int n = 0;
    for (const Boss& b : bosses) n += (b.hp + b.pending) <= 0;
    return n;
  }
  double progress() const {
    double total = 0, taken = 0;
    for (const Boss& b : bosses) {
      total += b.maxHp;
      taken += b.maxHp - std::max(0, b.hp + b.pending);
    }
    return total > 0 ? taken / total : 0.0;
  }
};

struct Game {
  DataMgr model;
  HeadlessGame headless{HeadlessGame::Options(), &model};
  BossTrack bosses;
  std::mt19937_64 rng;

  Game() { headless.setHitObserver([this](const BlastHit& h) { bosses.hit(h); }); }
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool loadTables() {
  if (!ChocolateCfg::GetInstance()->init() || !TileCfg::GetInstance()->init()) return false;
  ImageCfg::GetInstance()->init();
  ResourceCfg::GetInstance()->init();
  return true;
}

int levelNumber(const std::string& path) {
  const std::size_t at = path.rfind("Level_");
  return at == std::string::npos ? 0 : std::atoi(path.c_str() + at + 6);
}

bool otherGoalsDone(const DataMgr& m) {
  for (const GoalEntry& g : m.getGoalList())
    if (g.id != 29 && g.id != 0 && g.remaining > 0) return false;
  return true;
}

bool bossWin(const Game& g) {
  return g.bosses.bossGoal > 0 && g.bosses.dead() >= g.bosses.bossGoal && otherGoalsDone(g.model);
}

// The moves the player could make now (the headless game plays as a player who has seen the tutorials).
std::vector<GameMove> candidates(Game& g) { return g.headless.possibleMoves(); }

bool playMove(Game& g, const GameMove& mv) {
  if (!g.headless.play(mv)) return false;
  g.bosses.endOfMove();
  return true;
}

double evaluate(const Game& g) {
  const DataMgr& m = g.model;
  if (g.headless.status() == GameStatus::Won || bossWin(g)) return 1e9 + m.getGameValue();
  if (g.headless.status() != GameStatus::Playing) return -1e9;
  double v = 0;
  for (const GoalEntry& goal : m.getGoalList()) {
    if (goal.id == 0 || goal.count <= 0) continue;
    if (goal.id == 29)
      v += 1000.0 * g.bosses.progress();
    else
      v += 1000.0 * (goal.count - goal.remaining) / goal.count;
  }
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) {
      const Chocolate* p = m.chocolateAtRowColumnNew(r, c);
      if (!p) continue;
      if (p->isFruit()) v += 15.0 * r;                        // fruit nearer the bottom exits
      if (p->isUpAnimal()) v += 10.0 * r;                     // climbers far from the top
      if (p->isBomb()) v -= 60.0 / (p->getBombCount() + 1);   // bombs about to go off
      const int id = p->getChocolateID();
      if (id & 0x100) v += 12;
      else if (id & 0x80) v += 8;
      else if (id & 0x60) v += 5;
    }
  return v + 0.01 * m.getGameScore();
}

// Plays mv in a forked copy of this process, which runs the same game, and scores the result.
double lookAhead(Game& g, const GameMove& mv) {
  int fds[2];
  if (pipe(fds) != 0) return -1e18;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const double v = playMove(g, mv) ? evaluate(g) : -1e18;
    const ssize_t n = write(fds[1], &v, sizeof v);
    (void)n;
    _exit(0);
  }
  close(fds[1]);
  double v = -1e18;
  if (pid > 0) {
    if (read(fds[0], &v, sizeof v) != static_cast<ssize_t>(sizeof v)) v = -1e18;
    waitpid(pid, nullptr, 0);
  }
  close(fds[0]);
  return v;
}

GameResult playGame(const LevelData& record, int level, long seed, int index, bool greedy) {
  GameResult res;
  res.index = index;
  Game g;
  g.rng.seed(static_cast<std::uint64_t>(seed) * 0x9E3779B97F4A7C15ull + 17);
  if (!g.headless.start(record, level, seed)) {
    res.cause = "unreadable";
    return res;
  }
  g.bosses.build(g.model);
  const int moves = g.model.getGameMoves();
  for (int guard = 0; guard < 1000 && g.headless.status() == GameStatus::Playing && !bossWin(g); ++guard) {
    std::vector<GameMove> cands = candidates(g);
    if (cands.empty()) break;
    GameMove pick = cands[g.rng() % cands.size()];
    if (greedy) {
      double best = -1e300;
      std::vector<std::size_t> ties;
      for (std::size_t i = 0; i < cands.size(); ++i) {
        const double v = lookAhead(g, cands[i]);
        if (v > best + 1e-9) {
          best = v;
          ties.assign(1, i);
        } else if (std::fabs(v - best) <= 1e-9) {
          ties.push_back(i);
        }
      }
      pick = cands[ties[g.rng() % ties.size()]];
    }
    if (std::getenv("LEVELBOT_TRACE"))
      std::fprintf(stderr, "game %d move %d,%d,%d,%d of %zu (left %d)\n", index, pick.r1, pick.c1, pick.r2, pick.c2,
                   cands.size(), g.model.getGameValue());
    if (!playMove(g, pick)) break;
  }
  res.movesUsed = moves - g.model.getGameValue();
  res.movesLeft = g.model.getGameValue();
  if (g.headless.status() == GameStatus::Won) {
    // The end bonus has run: what it added since the goals were met.
    res.won = 1;
    res.bonus = g.model.getGameScore() - g.headless.layer()->getScoreAtWin();
    res.movesLeft = g.headless.layer()->getMovesAtWin();
    res.movesUsed = moves - res.movesLeft;
    res.cause = "won";
  } else if (bossWin(g)) {
    res.won = 1;
    res.bossWin = 1;
    res.cause = "won";
  } else {
    switch (g.headless.status()) {
      case GameStatus::LostBomb: res.cause = "bomb"; break;
      case GameStatus::LostAnimal: res.cause = "animal"; break;
      case GameStatus::LostNoArrangement: res.cause = "arrangement"; break;
      default: res.cause = g.model.getGameValue() > 0 ? "stuck" : "moves"; break;
    }
  }
  res.score = g.model.getGameScore();
  return res;
}

std::string encode(const GameResult& r) {
  char line[256];
  std::snprintf(line, sizeof line, "%d %d %d %d %d %d %d %s\n", r.index, r.won, r.movesUsed, r.movesLeft, r.score,
                r.bonus, r.bossWin, r.cause.c_str());
  return line;
}

GameResult decode(const std::string& line) {
  GameResult r;
  char cause[64] = {0};
  std::sscanf(line.c_str(), "%d %d %d %d %d %d %d %63s", &r.index, &r.won, &r.movesUsed, &r.movesLeft, &r.score,
              &r.bonus, &r.bossWin, cause);
  r.cause = cause;
  return r;
}

// Games index, index + jobs, ... of one level in worker processes; results come back as text lines.
std::vector<GameResult> playLevel(const Options& o, const std::string& path) {
  levelparser parser;
  if (!parser.loadJsonText(readFile(path), path)) return {};
  const LevelData record = parser.getLevelData();
  const int level = levelNumber(path);
  std::vector<GameResult> all;
  std::vector<std::pair<pid_t, int>> workers;
  for (int w = 0; w < o.jobs; ++w) {
    int fds[2];
    if (pipe(fds) != 0) break;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      for (int i = w; i < o.plays; i += o.jobs) {
        const std::string line = encode(playGame(record, level, o.seed + i, i, o.greedy));
        const ssize_t n = write(fds[1], line.data(), line.size());
        (void)n;
      }
      _exit(0);
    }
    close(fds[1]);
    workers.emplace_back(pid, fds[0]);
  }
  for (auto& [pid, fd] : workers) {
    std::string buf;
    char chunk[4096];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0) buf.append(chunk, static_cast<std::size_t>(n));
    close(fd);
    waitpid(pid, nullptr, 0);
    std::istringstream lines(buf);
    std::string line;
    while (std::getline(lines, line))
      if (!line.empty()) all.push_back(decode(line));
  }
  std::sort(all.begin(), all.end(), [](const GameResult& a, const GameResult& b) { return a.index < b.index; });
  return all;
}

double percentile(std::vector<int> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const double pos = q * (static_cast<double>(v.size()) - 1);
  const std::size_t lo = static_cast<std::size_t>(pos);
  const std::size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (pos - static_cast<double>(lo)) * (v[hi] - v[lo]);
}

void report(const Options& o, const std::string& path, const std::vector<GameResult>& games) {
  int wins = 0, bossWins = 0;
  std::map<std::string, int> causes;
  std::vector<int> movesUsed, movesLeft, winScores, allScores;
  double bonusPerMove = 0;
  int bonusGames = 0;
  for (const GameResult& g : games) {
    ++causes[g.cause];
    allScores.push_back(g.score);
    if (!g.won) continue;
    ++wins;
    bossWins += g.bossWin;
    movesUsed.push_back(g.movesUsed);
    movesLeft.push_back(g.movesLeft);
    winScores.push_back(g.score);
    if (!g.bossWin && g.movesLeft > 0) {
      bonusPerMove += static_cast<double>(g.bonus) / g.movesLeft;
      ++bonusGames;
    }
  }
  const double n = static_cast<double>(games.size());
  const double p = n > 0 ? wins / n : 0;
  // Wilson 95 % interval.
  const double z = 1.96;
  const double centre = n > 0 ? (p + z * z / (2 * n)) / (1 + z * z / n) : 0;
  const double half = n > 0 ? z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n) : 0;
  std::printf("{\"level\":\"%s\",\"bot\":\"%s\",\"plays\":%d,\"wins\":%d,\"bossWins\":%d,\"winRate\":%.4f,"
              "\"low\":%.4f,\"high\":%.4f,",
              path.c_str(), o.greedy ? "greedy" : "random", static_cast<int>(games.size()), wins, bossWins, p,
              std::max(0.0, centre - half), std::min(1.0, centre + half));
  std::printf("\"movesUsed\":[%.1f,%.1f,%.1f],\"movesLeft\":[%.1f,%.1f,%.1f],", percentile(movesUsed, 0.25),
              percentile(movesUsed, 0.5), percentile(movesUsed, 0.75), percentile(movesLeft, 0.25),
              percentile(movesLeft, 0.5), percentile(movesLeft, 0.75));
  std::printf("\"winScore\":[%.0f,%.0f,%.0f,%.0f,%.0f],\"score\":[%.0f,%.0f,%.0f],", percentile(winScores, 0.1),
              percentile(winScores, 0.25), percentile(winScores, 0.5), percentile(winScores, 0.75),
              percentile(winScores, 0.9), percentile(allScores, 0.25), percentile(allScores, 0.5),
              percentile(allScores, 0.75));
  std::printf("\"bonusPerMove\":%.1f,\"causes\":{", bonusGames ? bonusPerMove / bonusGames : 0.0);
  bool first = true;
  for (const auto& [k, v] : causes) {
    std::printf("%s\"%s\":%d", first ? "" : ",", k.c_str(), v);
    first = false;
  }
  std::printf("}}\n");
  std::fflush(stdout);
}

int usage() {
  std::fputs("usage: levelbot --assets DIR [--plays N] [--bot random|greedy] [--seed S] [--jobs J] LEVEL.json...\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--assets") o.assets = next();
    else if (a == "--plays") o.plays = std::atoi(next().c_str());
    else if (a == "--bot") o.greedy = next() == "greedy";
    else if (a == "--seed") o.seed = std::atol(next().c_str());
    else if (a == "--jobs") o.jobs = std::max(1, std::atoi(next().c_str()));
    else if (a.rfind("--", 0) == 0) return usage();
    else o.levels.push_back(a);
  }
  if (o.assets.empty() || o.levels.empty() || o.plays < 1) return usage();
  FileUtils* fu = FileUtils::getInstance();
  fu->addSearchPath(o.assets);
  fu->addSearchPath(o.assets + "/config");
  if (!loadTables()) {
    std::fprintf(stderr, "levelbot: no piece and layer tables under %s\n", o.assets.c_str());
    return 1;
  }
  Log::setThreshold(LogLevel::Warn);
  for (const std::string& path : o.levels) report(o, path, playLevel(o, path));
  return 0;
}
