// A copy of a model is an independent game: it plays on through the level-play screen exactly as its original
// would, and playing it leaves the original as it was, whether it is copied between moves or in the middle of
// blasts, and whether or not the original is still there.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "managers/BlastState.h"
#include "support/GameScene.h"

namespace {

using ModelCopy = GameScene;

// The game's snapshot, and what it does not show but the game depends on: the next draws of the generator
// (read from a copy of it), the pending arrivals, the creatures' flags and counts, the blasts and timers
// waiting, the pending specials, the schedules and the spawn counters.
std::string state(DataMgr& m, const std::string& status = "-") {
  std::ostringstream o;
  o << snapshot(m, status) << "\n";
  Random probe = m.getRandom();
  o << "draws " << probe.next() << ' ' << probe.next();
  for (int c = 0; c < 9; ++c) o << ' ' << m.getPendingArrivals(c);
  o << " bomb " << m.isBombExploded() << " escaped " << m.isAnimalEscaped() << " clouds " << m.getLastCloudCount()
    << '/' << m.getStaticCloudCount() << " due " << m.isCreaturesDue() << " combo " << m.getComboMultiplier()
    << " queue " << m.isBlastListEmpty() << " timed " << m.getTimedBlasts().size() << " pending "
    << m.getPendingSpecials().size() << '/' << m.getPendingSpecialCount();
  for (const auto& [move, ids] : m.getAnimalSchedule().list())
    for (const auto& [id, n] : ids) o << " a" << move << ':' << id << 'x' << n;
  for (const ChocolateInfo& e : m.getLevelPieceList()) o << " s" << e.id << ':' << e.spawnCounter;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c)
      if (const Chocolate* p = m.chocolateAtRowColumn(r, c))
        o << ' ' << p->getScore() << '/' << p->getBombCount() << '/' << p->getTypeIndex();
  return o.str();
}

// A level long enough for 35 moves, with every obstacle and creature of the replay tests.
LevelFixture longLevel() {
  LevelFixture level = obstacleLevel();
  level.moves = 45;
  return level;
}

// Plays up to n moves, each the possible swap at a rotating place of the list; the moves and the state after each
// go to the lists.
void playMoves(HeadlessGame& g, int n, std::vector<GameMove>& moves, std::vector<std::string>& after) {
  for (int i = 0; i < n && !g.isDecided(); ++i) {
    const std::vector<GameMove> options = g.possibleMoves();
    ASSERT_FALSE(options.empty());
    moves.push_back(options[static_cast<std::size_t>(i * 7 + 3) % options.size()]);
    ASSERT_TRUE(g.play(moves.back())) << "move " << i;
    after.push_back(state(g.model()));
  }
}

TEST_F(ModelCopy, ACopyPlaysThirtyMovesAsTheOriginalWouldAndLeavesItUntouched) {
  for (const int before : {0, 5}) {
    SCOPED_TRACE(std::to_string(before) + " moves before the copy");
    std::vector<GameMove> moves;
    std::vector<std::string> states;
    // Two copies of the game as it waits for its next move, then the original is gone.
    auto copy = std::make_unique<DataMgr>();
    auto twin = std::make_unique<DataMgr>();
    std::string atCopy;
    {
      PlayedGame original = startGame(longLevel(), 31);
      playMoves(*original.game, before, moves, states);
      atCopy = state(original.m());
      *copy = original.m();
      *twin = original.m();
    }
    EXPECT_EQ(state(*copy), atCopy);
    std::vector<GameMove> copyMoves;
    std::vector<std::string> copyStates;
    {
      HeadlessGame game(HeadlessGame::Options(), copy.get());
      game.resume();
      playMoves(game, 30, copyMoves, copyStates);
    }
    ASSERT_EQ(copyStates.size(), 30u) << "the level lasts the thirty moves";
    EXPECT_EQ(state(*twin), atCopy) << "playing the copy left its twin as it was";

    // The twin, played the same way, goes through the same states.
    HeadlessGame game(HeadlessGame::Options(), twin.get());
    game.resume();
    for (std::size_t i = 0; i < copyMoves.size(); ++i) {
      ASSERT_TRUE(game.play(copyMoves[i])) << "move " << i;
      ASSERT_EQ(state(*twin), copyStates[i]) << "after move " << i;
    }
  }
}

TEST_F(ModelCopy, ACopyGoesOnAsTheGameItWasTakenFrom) {
  // Copied after five moves into a model that already played another level; the original goes on from there.
  std::vector<GameMove> moves, rest;
  std::vector<std::string> states, originalStates;
  PlayedGame other = startGame(obstacleLevel(), 99);
  DataMgr scratch;
  {
    PlayedGame original = startGame(longLevel(), 31);
    playMoves(*original.game, 5, moves, states);
    scratch = original.m();
    playMoves(*original.game, 30, rest, originalStates);
  }
  DataMgr& copy = other.m();
  other.game.reset();
  copy = scratch;
  HeadlessGame game(HeadlessGame::Options(), &copy);
  game.resume();
  for (std::size_t i = 0; i < rest.size(); ++i) {
    ASSERT_TRUE(game.play(rest[i])) << "move " << i;
    ASSERT_EQ(state(copy), originalStates[i]) << "after move " << i;
  }
}

// Runs the waves and timers of the blasts in flight, with refill, and returns what they hit, wave by wave.
std::string runWaves(DataMgr& m) {
  std::ostringstream o;
  BlastReport report;
  for (int wave = 0; wave < 400 && (!m.isBlastListEmpty() || m.hasTimedBlasts()); ++wave) {
    m.advanceBlastTime(1.0f / 15.0f, report);
    m.stepBlastQueue(false, report);
    o << "wave " << wave << ':';
    for (const BlastHit& h : report.hits) o << ' ' << h.row << h.column << '=' << h.effect << '+' << h.score;
    o << " fallen " << report.fallen.size() << '\n';
    for (Chocolate* p : report.fallen)
      for (int frame = 0; frame < 2000 && p->isInUse() && p->getPathPoints().size() >= 2; ++frame)
        m.updateChocolate(p, 1.0f / 60.0f);
  }
  return o.str();
}

TEST_F(ModelCopy, ACopyTakenInTheMiddleOfBlastsFinishesThemAsTheOriginalDoes) {
  // Two colour bombs side by side: a sweep of timed rings; a striped piece in a run: a ray in the queue.
  LevelFixture level;
  level.rows = std::vector<std::string>(9, ".........");
  level.fillRandom = true;
  level.guides[{4, 3}] = 0x101;
  level.guides[{4, 4}] = 0x102;
  auto original = loadBoard(level);
  ASSERT_TRUE(original);
  original->startLevel(5);
  Chocolate* a = original->chocolateAtRowColumn(4, 3);
  Chocolate* b = original->chocolateAtRowColumn(4, 4);
  ASSERT_TRUE(a->isSpecialSameChocolate() && b->isSpecialSameChocolate());
  ASSERT_TRUE(original->performSwap(a, b));
  BlastReport report;
  ASSERT_TRUE(original->blastSpecialSwap(a, b, report));
  original->stepBlastQueue(false, report);
  original->advanceBlastTime(0.7f, report);
  ASSERT_TRUE(original->hasTimedBlasts());

  auto copy = std::make_unique<DataMgr>(*original);
  const std::string atCopy = state(*original);
  const std::string copyWaves = runWaves(*copy);
  const std::string copyAfter = state(*copy);
  EXPECT_EQ(state(*original), atCopy);
  EXPECT_NE(copyWaves.find("wave 20"), std::string::npos) << "the sweep takes its time:\n" << copyWaves;

  // A copy of the copy, taken before the original goes on, and the original itself.
  auto second = std::make_unique<DataMgr>(*original);
  EXPECT_EQ(runWaves(*original), copyWaves);
  EXPECT_EQ(state(*original), copyAfter);
  original.reset();
  EXPECT_EQ(runWaves(*second), copyWaves);
  EXPECT_EQ(state(*second), copyAfter);
}

TEST_F(ModelCopy, ACopyHasNoScreenAndKeepsItsBestScoresToItself) {
  PlayedGame original = startGame(obstacleLevel(), 3);
  struct Screen : GameLayerSink {
    int requests = 0;
    void callbackForID(int, const GameLayerPayload&) override { ++requests; }
  } screen;
  original.m().setGameLayer(&screen);
  original.m().updateScoreForLevel(1, 700);
  DataMgr copy(original.m());
  EXPECT_EQ(copy.getGameLayer(), nullptr);
  copy.addGameScore(50);
  EXPECT_EQ(screen.requests, 0) << "the copy's requests reach no screen";
  EXPECT_EQ(copy.getScoreForLevel(1), 700) << "the copy starts with the best score of its level";
  EXPECT_EQ(copy.updateScoreForLevel(1, 900), 200);
  EXPECT_EQ(original.m().getScoreForLevel(1), 700) << "and keeps what it stores to itself";
  original.m().addGameScore(50);
  EXPECT_EQ(screen.requests, 1);
}

}  // namespace
