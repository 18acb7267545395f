// Games played headless through the level-play screen: the same level, seed and moves give the same game, a
// refused move costs nothing and says why, and the start of play.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "managers/BlastState.h"
#include "support/GameScene.h"

namespace {

using Replay = GameScene;

// Every piece on the board has landed and its sprite stands at its cell centre.
void expectSettled(const PlayedGame& g, int move) {
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c)
      if (const Chocolate* p = g.m().chocolateAtRowColumn(r, c)) {
        for (const Vec2& point : p->getPathPoints())
          EXPECT_EQ(point, DataMgr::pointForRowColumn(r, c)) << "move " << move << " at " << r << "," << c;
        EXPECT_FALSE(p->isFalling() || p->isNewChocolate()) << r << "," << c;
        EXPECT_TRUE(p->canAttack() && p->isStop()) << r << "," << c;
        const Node* sprite = static_cast<const Node*>(p->getSprite());
        ASSERT_NE(sprite, nullptr) << r << "," << c;
        EXPECT_EQ(sprite->getPosition(), DataMgr::pointForRowColumn(r, c)) << r << "," << c;
      }
}

TEST_F(Replay, SameLevelSeedAndMovesGiveTheSameGame) {
  const LevelFixture level = obstacleLevel();
  // Play a possible swap on each turn, recording the moves.
  std::vector<GameMove> moves;
  std::string expected;
  {
    PlayedGame first = startGame(level, 77);
    for (int i = 0; i < 12 && !first->isDecided(); ++i) {
      const auto options = first->possibleMoves();
      ASSERT_FALSE(options.empty());
      moves.push_back(options[static_cast<std::size_t>(i) % options.size()]);
      ASSERT_TRUE(first->play(moves.back())) << "move " << i;
      if (!first->isDecided()) expectSettled(first, i);
    }
    first->settle();
    expected = snapshot(first);
    EXPECT_GT(first.m().getGameScore(), 0);
  }
  for (int again = 0; again < 2; ++again) {
    PlayedGame run = startGame(level, 77);
    run->playAll(moves);
    EXPECT_TRUE(run->refusals().empty());
    EXPECT_EQ(snapshot(run), expected) << "run " << again;
  }
  PlayedGame other = startGame(level, 78);
  other->playAll(moves);
  EXPECT_NE(snapshot(other), expected) << "another seed makes another game";
}

TEST_F(Replay, RefusedMovesConsumeNothingAndSayWhy) {
  LevelFixture level = obstacleLevel();
  level.rows[6][6] = 'x';  // a blocked cell
  PlayedGame run = startGame(level, 5);
  const std::string before = snapshot(run);
  const int moves = run.m().getGameValue();
  struct Case {
    GameMove move;
    const char* reason;
  };
  const Case refused[] = {
      {{0, 0, 0, 2}, "not-neighbours"},
      {{0, 0, 1, 1}, "not-neighbours"},
      {{-1, 0, 0, 0}, "off-board"},
      {{8, 8, 8, 9}, "off-board"},
      {{0, 0, 0, 1}, "hole"},
      {{0, 1, 0, 0}, "hole"},
      {{6, 6, 6, 7}, "blocked"},
      {{6, 5, 6, 6}, "blocked"},
      {{2, 2, 2, 3}, "locked"},          // a boxed piece
      {{5, 6, 5, 5}, "locked"},          // a chained piece
      {{1, 4, 1, 3}, "locked"},          // a clouded piece
      {{4, 1, 4, 0}, "eating-animal"},
  };
  for (const auto& k : refused) {
    std::string why;
    EXPECT_FALSE(run->play(k.move, &why)) << k.reason;
    EXPECT_EQ(why, k.reason);
    EXPECT_EQ(run.m().getGameValue(), moves);
    EXPECT_EQ(snapshot(run), before) << k.reason;
  }
  // A swap that makes no run plays there and back and is refused as well.
  bool triedNoRun = false;
  for (int r = 0; r < 9 && !triedNoRun; ++r)
    for (int c = 0; c + 1 < 9 && !triedNoRun; ++c) {
      Chocolate* a = run.m().chocolateAtRowColumn(r, c);
      Chocolate* b = run.m().chocolateAtRowColumn(r, c + 1);
      if (!a || !b || run.m().isPossibleSwap(a, b) || !run.m().detectPossibleSwap(a, b)) continue;
      if (DataMgr::isCombinationSwap(a, b) || !a->canMove() || !b->canMove() || b->isEatAnimal()) continue;
      std::string why;
      EXPECT_FALSE(run->play({r, c, r, c + 1}, &why));
      EXPECT_EQ(why, "no-match");
      triedNoRun = true;
    }
  EXPECT_TRUE(triedNoRun);
  EXPECT_EQ(snapshot(run), before);

  // In a list the refused moves are recorded and the rest goes on.
  std::vector<GameMove> list;
  for (const auto& k : refused) list.push_back(k.move);
  list.push_back(run->possibleMoves().front());
  run->playAll(list);
  ASSERT_EQ(run->refusals().size(), std::size(refused));
  for (std::size_t i = 0; i < std::size(refused); ++i) {
    EXPECT_EQ(run->refusals()[i].index, static_cast<int>(i));
    EXPECT_EQ(run->refusals()[i].reason, refused[i].reason);
  }
  EXPECT_EQ(run.m().getGameValue(), moves - 1);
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
// cells a match beside the boss strikes (the boss display counts its points from these hits).
TEST_F(Replay, HitObserverSeesTheMatchAndTheBossCellsBesideIt) {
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
  PlayedGame run = startGame(s, 3);
  std::vector<BlastHit> hits;
  run->setHitObserver([&hits](const BlastHit& h) { hits.push_back(h); });
  ASSERT_TRUE(run->play({6, 4, 5, 4}));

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
  // Two points off a boss of thirty: the goal stays open.
  EXPECT_EQ(run.m().getGoal(29)->remaining, 1);
  EXPECT_EQ(run->status(), GameStatus::Playing);
}

TEST(HeadlessGameMoves, Parsing) {
  struct Case {
    const char* text;
    bool ok;
    std::size_t count;
  };
  const Case cases[] = {{"", true, 0},          {"1,2,1,3", true, 1},     {"1,2,1,3;4,4,5,4", true, 2},
                        {" 1, 2,1,3 ; 0,0,0,1;", true, 2}, {"1,2,1", false, 0}, {"1,2,1,3;;2,2,2,3", false, 0},
                        {"a,b,c,d", false, 0},  {"1,2,1,3,4", false, 0}, {"99999,0,0,0", false, 0}};
  for (const auto& k : cases) {
    std::vector<GameMove> moves;
    std::string error;
    EXPECT_EQ(parseGameMoves(k.text, moves, error), k.ok) << k.text;
    if (k.ok) {
      EXPECT_EQ(moves.size(), k.count) << k.text;
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
  std::vector<GameMove> moves;
  std::string error;
  ASSERT_TRUE(parseGameMoves("4,4,5,4", moves, error));
  EXPECT_EQ(moves[0].r1, 4);
  EXPECT_EQ(moves[0].c2, 4);
  EXPECT_EQ(moves[0].r2, 5);
}

}  // namespace
