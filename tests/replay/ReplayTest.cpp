// The headless replay: a level start and player moves through the turn cycle's order.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "managers/BlastState.h"
#include "support/ReplayGame.h"

namespace {

TEST(Replay, SameLevelSeedAndMovesGiveTheSameGame) {
  const LevelFixture level = obstacleLevel();
  // Play the first possible swap on each turn, recording the moves.
  std::vector<ReplayMove> moves;
  ReplayGame first = startReplay(level, 77);
  for (int i = 0; i < 12 && first.replay->status() == ReplayStatus::Playing; ++i) {
    const auto options = possibleMoves(*first.model);
    ASSERT_FALSE(options.empty());
    moves.push_back(options[static_cast<std::size_t>(i) % options.size()]);
    ASSERT_TRUE(first.replay->play(moves.back())) << "move " << i;
    // Between moves every piece has landed: it stands still on its cell.
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c)
        if (const Chocolate* p = first.model->chocolateAtRowColumn(r, c)) {
          EXPECT_LE(p->getPathPoints().size(), 1u) << r << "," << c;
          EXPECT_FALSE(p->isFalling() || p->isNewChocolate()) << r << "," << c;
          EXPECT_TRUE(p->canAttack() && p->isStop()) << r << "," << c;
        }
  }
  first.replay->finish();
  const std::string expected = snapshot(*first.model, *first.replay);
  EXPECT_GT(first.model->getGameScore(), 0);

  for (int again = 0; again < 2; ++again) {
    ReplayGame run = startReplay(level, 77);
    run.replay->playAll(moves);
    EXPECT_TRUE(run.replay->invalidMoves().empty());
    EXPECT_EQ(snapshot(*run.model, *run.replay), expected) << "run " << again;
  }
  ReplayGame other = startReplay(level, 78);
  other.replay->playAll(moves);
  EXPECT_NE(snapshot(*other.model, *other.replay), expected) << "another seed makes another game";
}

TEST(Replay, RefusedMovesConsumeNothing) {
  const LevelFixture level = obstacleLevel();
  ReplayGame run = startReplay(level, 5);
  const std::string before = snapshot(*run.model, *run.replay);
  const int moves = run.model->getGameValue();
  const ReplayMove refused[] = {
      {0, 0, 0, 2},    // not neighbours
      {0, 0, 1, 1},    // diagonal
      {-1, 0, 0, 0},   // off the board
      {8, 8, 8, 9},    // off the board
      {0, 0, 0, 1},    // from a hole
      {2, 2, 2, 3},    // a boxed piece
      {5, 6, 5, 5},    // a chained piece
      {4, 1, 4, 0},    // onto the eating animal
      {1, 4, 1, 3},    // a clouded piece
  };
  for (const auto& mv : refused) {
    EXPECT_FALSE(run.replay->play(mv)) << mv.r1 << "," << mv.c1 << " -> " << mv.r2 << "," << mv.c2;
    EXPECT_EQ(run.model->getGameValue(), moves);
    EXPECT_EQ(snapshot(*run.model, *run.replay), before);
  }
  // A swap that makes no run is refused as well.
  run.model->detectPossibleSwaps();
  bool triedNoRun = false;
  for (int r = 0; r < 9 && !triedNoRun; ++r)
    for (int c = 0; c + 1 < 9 && !triedNoRun; ++c) {
      Chocolate* a = run.model->chocolateAtRowColumn(r, c);
      Chocolate* b = run.model->chocolateAtRowColumn(r, c + 1);
      if (!a || !b || run.model->isPossibleSwap(a, b) || !run.model->detectPossibleSwap(a, b)) continue;
      if (DataMgr::isCombinationSwap(a, b) || b->isEatAnimal()) continue;
      EXPECT_FALSE(run.replay->play({r, c, r, c + 1}));
      triedNoRun = true;
    }
  EXPECT_TRUE(triedNoRun);
  EXPECT_EQ(snapshot(*run.model, *run.replay), before);

  std::vector<ReplayMove> list(std::begin(refused), std::end(refused));
  list.push_back(possibleMoves(*run.model).front());
  run.replay->playAll(list);
  EXPECT_EQ(run.replay->invalidMoves(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(run.model->getGameValue(), moves - 1);
}

// Text of the board: every cell's piece identity and layers.
std::string boardOf(const DataMgr& m) {
  std::ostringstream o;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c)
      if (const Chocolate* p = m.chocolateAtRowColumn(r, c))
        o << r << c << ':' << p->getChocolateID() << '/' << p->getLockID() << '/' << p->getChainID() << '/'
          << p->getCloudID() << ' ';
  return o.str();
}

TEST(LevelStart, TheStartOfPlayShowsTheFirstBoardWithNoPerMoveEventDue) {
  const LevelFixture level = obstacleLevel();
  auto m = loadLevel(level);
  ASSERT_TRUE(m);
  // What a game played before on this model may have left.
  m->setCreaturesDue(true);
  m->getBoardState().cloudSpreadAllowed = true;
  m->setBombExploded(true);
  m->startLevel(21);

  EXPECT_FALSE(m->isCreaturesDue());
  EXPECT_FALSE(m->getBoardState().cloudSpreadAllowed);
  EXPECT_FALSE(m->isBombExploded());
  std::size_t pieces = 0;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) pieces += m->chocolateAtRowColumn(r, c) != nullptr;
  EXPECT_EQ(m->getInitialChocolates().size(), pieces) << "every piece of the first board is listed for the screen";
  std::vector<Chain*> chains;
  m->removeMatches(chains, true);
  EXPECT_TRUE(chains.empty()) << "no ready-made match";
  EXPECT_FALSE(m->getPossibleSwaps().empty()) << "the possible swaps are listed";
  EXPECT_EQ(m->getStaticCloudCount(), 1) << "the cloud machine is counted";
  EXPECT_EQ(m->getLastCloudCount(), m->getCloudCount());
  ASSERT_EQ(m->getTrackList().size(), 1u);
  EXPECT_EQ(countRealEntries(m->getTrackList().front()), 4);

  auto again = loadLevel(level);
  again->startLevel(21);
  EXPECT_EQ(boardOf(*again), boardOf(*m)) << "the same seed starts the same board";
}

TEST(LevelStart, ConsecutiveSeedsDealDifferentFirstBoards) {
  LevelFixture level;
  level.rows = std::vector<std::string>(9, ".........");
  level.fillRandom = true;
  level.chocolates = {1, 2, 3, 4};
  loadSourceTables();
  levelparser parser;
  ASSERT_TRUE(parser.loadJsonText(level.json(), "four colours"));
  const LevelData record = parser.getLevelData();
  DataMgr m;
  m.init();
  std::set<std::string> boards;
  for (int seed = 1; seed <= 120; ++seed) {
    ASSERT_TRUE(m.loadLevel(record));
    m.startLevel(seed);
    boards.insert(boardOf(m));
  }
  EXPECT_GE(boards.size(), 100u) << "120 consecutive seeds of a four-colour level";
}

// The hit observer sees the hits of a move as the blast waves report them: the matched pieces, and the boss
// cells a match beside the boss strikes (a boss's points are counted only by what watches these hits).
TEST(Replay, HitObserverSeesTheMatchAndTheBossCellsBesideIt) {
  LevelFixture s;
  s.rows = std::vector<std::string>(9, ".........");
  for (const auto& cell : {std::make_pair(3, 3), std::make_pair(3, 4), std::make_pair(4, 3), std::make_pair(4, 4)}) {
    s.boxes[cell] = 0x40;
    s.monsters[cell] = 1030;
    s.guides[cell] = 0;
  }
  // Row 5 becomes 1 1 1 under the boss when the 1 at (6, 4) moves up.
  s.guides[{5, 2}] = 1;
  s.guides[{5, 3}] = 1;
  s.guides[{6, 4}] = 1;
  s.guides[{6, 5}] = 4;  // the filler would make 1 1 1 on row 6
  s.targets = {{29, 1}};
  ReplayGame run = startReplay(s, 3);
  std::vector<BlastHit> hits;
  run.replay->setHitObserver([&hits](const BlastHit& h) { hits.push_back(h); });
  ASSERT_TRUE(run.replay->play({6, 4, 5, 4}));

  std::set<std::pair<int, int>> removed, boss;
  for (const BlastHit& h : hits) {
    if (h.effect == 1) removed.insert({h.row, h.column});
    if (h.effect == 36) boss.insert({h.row, h.column});
  }
  for (const auto& cell : {std::make_pair(5, 2), std::make_pair(5, 3), std::make_pair(5, 4)})
    EXPECT_TRUE(removed.count(cell)) << cell.first << "," << cell.second;
  // The two boss cells above the run take a side hit each; no other cell reports a boss hit.
  EXPECT_TRUE(boss.count({4, 3}));
  EXPECT_TRUE(boss.count({4, 4}));
  for (const auto& cell : boss) EXPECT_TRUE(cell.first == 3 || cell.first == 4) << cell.first << "," << cell.second;
  // The headless game has no boss display: the goal stays open.
  EXPECT_EQ(run.model->getGoal(29)->remaining, 1);
  EXPECT_EQ(run.replay->status(), ReplayStatus::Playing);
}

TEST(Replay, ParsingMoves) {
  struct Case {
    const char* text;
    bool ok;
    std::size_t count;
  };
  const Case cases[] = {{"", true, 0},          {"1,2,1,3", true, 1},     {"1,2,1,3;4,4,5,4", true, 2},
                        {" 1, 2,1,3 ; 0,0,0,1;", true, 2}, {"1,2,1", false, 0}, {"1,2,1,3;;2,2,2,3", false, 0},
                        {"a,b,c,d", false, 0},  {"1,2,1,3,4", false, 0}, {"99999,0,0,0", false, 0}};
  for (const auto& k : cases) {
    std::vector<ReplayMove> moves;
    std::string error;
    EXPECT_EQ(parseReplayMoves(k.text, moves, error), k.ok) << k.text;
    if (k.ok) {
      EXPECT_EQ(moves.size(), k.count) << k.text;
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
  std::vector<ReplayMove> moves;
  std::string error;
  ASSERT_TRUE(parseReplayMoves("4,4,5,4", moves, error));
  EXPECT_EQ(moves[0].r1, 4);
  EXPECT_EQ(moves[0].c2, 4);
  EXPECT_EQ(moves[0].r2, 5);
}

}  // namespace
