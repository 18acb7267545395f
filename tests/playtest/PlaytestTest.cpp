// The playtest: bots that play the real game, results that do not depend on how many workers played them, the
// statistics of a level's games, and the worker pool that spreads the games.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/playtest/Playtest.h"
#include "app/playtest/PlaytestReport.h"
#include "app/playtest/WorkerPool.h"
#include "support/GameScene.h"

namespace {

using Playtest::Bot;

// Silences the games' log below Error for the length of a test. The base fixture is set up first
// and torn down last, and TearDown puts the threshold to Info whatever it was before.
class PlaytestGames : public GameScene {
 protected:
  void SetUp() override {
    GameScene::SetUp();
    Log::setThreshold(LogLevel::Error);
  }
  void TearDown() override {
    Log::setThreshold(LogLevel::Info);
    GameScene::TearDown();
  }
};

// Takes the fixture through its JSON text and the level parser, so a bot plays a level loaded from
// text. The source tables are loaded before the parse. A refused text fails the test but does not
// stop it.
Playtest::Level levelOf(const LevelFixture& fixture, const std::string& label) {
  loadSourceTables();
  levelparser parser;
  EXPECT_TRUE(parser.loadJsonText(fixture.json(), label));
  return Playtest::makeLevel(label, 1, parser.getLevelData());
}

// Returns one entry for each pair of level and bot. The check is an EXPECT because gtest's ASSERT
// macros cannot be used in a function that returns a value, so callers check the size before they
// index the results.
std::vector<Playtest::LevelGames> playAll(const std::vector<Playtest::Level>& levels, int plays,
                                          std::vector<Bot> bots, std::size_t jobs, std::int64_t seed = 1) {
  Playtest::Options options;
  options.plays = plays;
  options.bots = std::move(bots);
  options.jobs = jobs;
  options.seed = seed;
  std::vector<Playtest::LevelGames> results;
  std::string error;
  EXPECT_TRUE(Playtest::playAll(levels, options, results, nullptr, error)) << error;
  return results;
}

int winsOf(const Playtest::LevelGames& games) { return Playtest::summarise(games.games).wins; }

// One worker plays the reference run, and runs with 2, 3 and 7 workers must match it record by
// record and in both report forms. Two levels, two bots and five plays make 20 games, which
// neither 3 nor 7 divides evenly.
TEST_F(PlaytestGames, TheSameSeedsGiveTheSameReportWithAnyNumberOfWorkers) {
  LevelFixture short30 = obstacleLevel();
  short30.moves = 4;
  const std::vector<Playtest::Level> levels{levelOf(short30, "obstacles"), levelOf(blueRunBoard(6, 3), "blue")};
  const std::vector<Bot> bots{Bot::Random, Bot::Greedy};
  Playtest::Report one;
  one.levels = levels;
  one.options.plays = 5;
  one.options.bots = bots;
  one.results = playAll(levels, 5, bots, 1, 40);
  ASSERT_EQ(one.results.size(), 4u);
  // The records are laid out entry by entry and game by game. The loops below walk the other runs
  // in the same order, so games that come back in another order fail too.
  std::vector<std::string> records;
  for (const auto& entry : one.results)
    for (const auto& game : entry.games) records.push_back(Playtest::encodeRecord(game));
  EXPECT_EQ(records.front().rfind("40 ", 0), 0u) << "game 0 has the first seed";
  for (const std::size_t jobs : {2u, 3u, 7u}) {
    // Only the results are replaced in this copy. Levels and options stay those of the reference,
    // so a difference between the reports can come only from the games.
    Playtest::Report many = one;
    many.results = playAll(levels, 5, bots, jobs, 40);
    std::size_t k = 0;
    for (const auto& entry : many.results)
      for (const auto& game : entry.games) EXPECT_EQ(Playtest::encodeRecord(game), records[k++]) << jobs << " jobs";
    EXPECT_EQ(Playtest::reportJson(many), Playtest::reportJson(one)) << jobs << " jobs";
    EXPECT_EQ(Playtest::reportText(many), Playtest::reportText(one)) << jobs << " jobs";
  }
  // Another first seed plays other games.
  const auto other = playAll(levels, 5, bots, 3, 41);
  EXPECT_NE(Playtest::encodeRecord(other.front().games.front()), records.front());
}

TEST_F(PlaytestGames, TheGreedyBotBeatsTheRandomOneWhereOneSwapWins) {
  // One move to collect three blue pieces, and only the swap that lines up the three blues on the board does
  // it: the greedy bot finds it every time, the random bot only when its draw lands on it (or a refill happens
  // to bring three blues together).
  LevelFixture level = blueRunBoard(3, 1);
  // Four purple runs to be made elsewhere, each by one swap that collects no blue piece.
  for (const int r : {0, 2, 6, 8}) {
    // Columns 0, 1 and 3 hold the colour and column 2 does not, so swapping columns 2 and 3 makes
    // a run in columns 0 to 2.
    level.guides[{r, 0}] = 6;
    level.guides[{r, 1}] = 6;
    level.guides[{r, 3}] = 6;
  }
  const std::vector<Playtest::Level> levels{levelOf(level, "one swap")};
  const auto results = playAll(levels, 30, {Bot::Random, Bot::Greedy}, 4);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].bot, Bot::Random);
  EXPECT_EQ(winsOf(results[1]), 30);
  // With the four purple swaps and the blue one, an even draw wins about 30 / 5 = 6 games. The
  // limit of 12 leaves room for lucky refills, and the fixed first seed keeps the outcome the same
  // from run to run.
  EXPECT_LE(winsOf(results[0]), 12) << "one swap in five or more";
  for (const auto& game : results[1].games) {
    ASSERT_EQ(game.moves.size(), 1u);
    // A won game has at least one star, and the higher limit is tested first: 2500 points give 2
    // stars, 3000 give 3.
    EXPECT_EQ(game.stars, game.score >= 3000 ? 3 : game.score >= 2000 ? 2 : 1) << "seed " << game.seed;
  }
}

TEST_F(PlaytestGames, ALevelThatCannotBeWonIsReportedAtNoneWithItsLossCause) {
  // Purple pieces to collect on a level whose pieces are never purple.
  LevelFixture level = blueRunBoard(3, 3);
  // Colour 6 is left out of the list while the target asks for five of it, so each game runs
  // through its three moves and is lost for want of moves.
  level.chocolates = {1, 2, 3, 4, 5};
  level.targets = {{6, 5}};
  const auto results = playAll({levelOf(level, "no purple")}, 6, {Bot::Random, Bot::Greedy}, 3);
  for (const auto& entry : results) {
    const Playtest::Summary s = Playtest::summarise(entry.games);
    EXPECT_EQ(s.plays, 6);
    EXPECT_EQ(s.wins, 0);
    EXPECT_EQ(s.winRate, 0.0);
    EXPECT_EQ(s.lostMoves, 6) << Playtest::botName(entry.bot);
    EXPECT_EQ(s.stars[0], 6);
    // For 0 wins in 6 plays the Wilson bound with z = 1.96 is 3.84 / (6 + 3.84), about 0.39.
    EXPECT_GT(s.interval.high, 0.0) << "six games do not prove a level unwinnable";
    for (const auto& game : entry.games) EXPECT_EQ(game.moves.size(), 3u);
  }
}

TEST_F(PlaytestGames, AGreedyGameIsTheRealGameItsMovesReplay) {
  // The greedy bot goes on from copies of the model; its moves, replayed in one game from the same seed, come
  // to the same end.
  LevelFixture level = obstacleLevel();
  level.moves = 8;
  const Playtest::Level greedyLevel = levelOf(level, "obstacles");
  const Playtest::GameRecord record = Playtest::playGame(greedyLevel, 9, Bot::Greedy);
  ASSERT_EQ(record.moves.size(), 8u);
  EXPECT_EQ(record.status, GameStatus::LostMoves);
  AppDelegate::resetShell();
  PlayedGame replay = startGame(level, 9);
  replay->playAll(record.moves);
  // A replay that drifted from the recorded game could meet a swap it must refuse, so this is
  // checked before the end state.
  EXPECT_TRUE(replay->refusals().empty());
  EXPECT_EQ(replay->status(), record.status);
  EXPECT_EQ(replay->score(), record.score);
}

TEST(PlaytestRecords, RoundTripAndRefuseDamage) {
  Playtest::GameRecord game;
  game.seed = -12;
  game.status = GameStatus::LostBomb;
  game.movesUsed = 7;
  game.score = 12345;
  game.frames = 9000;
  game.bossHits = 3;
  game.moves = {{1, 2, 1, 3}, {8, 8, 7, 8}};
  Playtest::GameRecord back;
  ASSERT_TRUE(Playtest::decodeRecord(Playtest::encodeRecord(game), back));
  EXPECT_EQ(Playtest::encodeRecord(back), Playtest::encodeRecord(game));
  EXPECT_EQ(back.status, GameStatus::LostBomb);
  EXPECT_EQ(back.moves.size(), 2u);
  game.moves.clear();
  // The target record still holds the two moves of the first decode, so an empty move list has to
  // replace them.
  ASSERT_TRUE(Playtest::decodeRecord(Playtest::encodeRecord(game), back));
  EXPECT_TRUE(back.moves.empty());
  // In turn: no text, too few fields, an unknown status word, and a move with three numbers
  // instead of four.
  for (const char* damaged : {"", "1 won 3", "1 sideways 1 2 3 4 5 -", "1 won 1 2 3 4 5 1,2,3"})
    EXPECT_FALSE(Playtest::decodeRecord(damaged, back)) << damaged;
}

TEST(PlaytestStatistics, WilsonIntervalsAndQuantiles) {
  struct Case {
    int wins, plays;
    double low, high;
  };
  // Worked out from the Wilson score formula with z = 1.96.
  const Case cases[] = {{0, 10, 0.0, 0.2775}, {5, 10, 0.2366, 0.7634}, {10, 10, 0.7225, 1.0},
                        {1, 100, 0.0018, 0.0545}, {50, 100, 0.4038, 0.5962}};
  for (const Case& c : cases) {
    const Playtest::Interval i = Playtest::wilson(c.wins, c.plays);
    // The table has four decimals, hence the tolerance.
    EXPECT_NEAR(i.low, c.low, 5e-4) << c.wins << "/" << c.plays;
    EXPECT_NEAR(i.high, c.high, 5e-4) << c.wins << "/" << c.plays;
  }
  // No plays must give a plain 0, not a division by zero.
  EXPECT_EQ(Playtest::wilson(0, 0).high, 0.0);
  EXPECT_EQ(Playtest::quantile({}, 0.5), 0.0);
  EXPECT_EQ(Playtest::quantile({7}, 0.9), 7.0);
  // The input is unsorted on purpose of the check: sorted it is 1 to 5, and the first quartile
  // sits at index 0.25 * 4 = 1, which holds 2.
  const Playtest::Quartiles q = Playtest::quartiles({4, 1, 3, 2, 5});
  EXPECT_EQ(q.q1, 2.0);
  EXPECT_EQ(q.median, 3.0);
  EXPECT_EQ(q.q3, 4.0);
  // Between two values the quantile is interpolated: index 0.25 * 1 gives 10 + 0.25 * 10 = 12.5.
  EXPECT_DOUBLE_EQ(Playtest::quantile({10, 20}, 0.25), 12.5);
}

TEST(PlaytestStatistics, ASummaryCountsEachLossByItsCause) {
  std::vector<Playtest::GameRecord> games(7);
  const GameStatus statuses[] = {GameStatus::Won,       GameStatus::Won,        GameStatus::LostMoves,
                                 GameStatus::LostBomb,  GameStatus::LostAnimal, GameStatus::LostNoArrangement,
                                 GameStatus::Stuck};
  for (std::size_t i = 0; i < games.size(); ++i) {
    games[i].seed = static_cast<std::int64_t>(i);
    games[i].status = statuses[i];
    games[i].stars = i == 0 ? 3 : i == 1 ? 1 : 0;
    // The games use 10 to 16 moves. The two wins used 10 and 11, so their median is 10.5, while
    // the median over all seven would be 13.
    games[i].movesUsed = 10 + static_cast<int>(i);
    games[i].frames = i == 4 ? 5000 : 100;
  }
  const Playtest::Summary s = Playtest::summarise(games);
  EXPECT_EQ(s.wins, 2);
  EXPECT_EQ(s.lostMoves + s.lostBomb + s.lostAnimal + s.lostNoArrangement + s.stuck, 5);
  EXPECT_EQ(s.lostBomb, 1);
  EXPECT_EQ(s.lostAnimal, 1);
  EXPECT_EQ(s.lostNoArrangement, 1);
  EXPECT_EQ(s.stuck, 1);
  // The index is the number of stars: five losses with none, one win with one star, one with
  // three.
  EXPECT_EQ(s.stars, (std::array<int, 4>{5, 1, 0, 1}));
  EXPECT_EQ(s.movesUsed.median, 10.5) << "moves are counted over the wins";
  EXPECT_EQ(s.longest.seed, 4);
}

TEST(PlaytestWorkers, ResultsComeBackTaggedAndAFailedWorkerIsNamed) {
  // One worker, fewer workers than jobs, and more workers than the ten jobs.
  for (const std::size_t workers : {1u, 3u, 16u}) {
    std::vector<std::string> got(10);
    WorkerPool::Failure failure;
    // Each result has its own length and holds a line break, so a result cut at a line end or
    // filed under another job's index shows up.
    const bool ok = WorkerPool::run(
        10, workers, [](std::size_t i) { return std::string(i, 'x') + std::to_string(i) + "\nmore"; },
        [&got](std::size_t i, const std::string& r) { got[i] = r; }, failure);
    ASSERT_TRUE(ok) << failure.what;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], std::string(i, 'x') + std::to_string(i) + "\nmore");
  }
  // Job 5 ends its worker: the jobs before it still come back, and the failure names job 5.
  std::vector<std::size_t> arrived;
  WorkerPool::Failure failure;
  const bool ok = WorkerPool::run(
      9, 2,
      [](std::size_t i) {
        // This ends the whole process at once, so the jobs must run in processes apart from the
        // test's own. The exit code 7 is looked for in the failure text below.
        if (i == 5) ::_exit(7);
        return std::to_string(i);
      },
      [&arrived](std::size_t i, const std::string&) { arrived.push_back(i); }, failure);
  EXPECT_FALSE(ok);
  EXPECT_EQ(failure.job, 5u);
  EXPECT_NE(failure.what.find("status 7"), std::string::npos) << failure.what;
  EXPECT_NE(std::find(arrived.begin(), arrived.end(), 3u), arrived.end());
  EXPECT_EQ(std::find(arrived.begin(), arrived.end(), 5u), arrived.end());
}

}  // namespace
