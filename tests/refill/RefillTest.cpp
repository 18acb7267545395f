/*
 * Checks how the holes of a board are refilled: which piece goes to which cell, the path it gets,
 * what a new piece is, and how it then travels. A test loads a level from JSON, draws a board
 * without runs, empties some cells and changes the model's counters or queues before it asks for
 * one fill. It then reads the board, the list of moved pieces and their path points. The travel
 * tests go on from there and step one piece frame by frame until it has landed. The order matters:
 * the level is loaded before the board is drawn, and whatever steers the fill is set before the
 * fill runs.
 */
#include <algorithm>
#include <cmath>

#include "board/BoardTestSupport.h"
#include "utils/Random.h"

namespace {

// A full board without any run of three (colour (c + 2r) mod 3 + 1).
std::vector<std::string> plainRows() {
  std::vector<std::string> rows;
  for (int r = 0; r < 9; ++r) {
    std::string row;
    // Row 0 reads 1 2 3 1 2 3 and row 1 reads 3 1 2 3 1 2. Neighbours differ along rows and
    // columns alike, so no piece matches the one beside or below it.
    for (int c = 0; c < 9; ++c) row += (c ? " " : "") + std::to_string((c + 2 * r) % 3 + 1);
    rows.push_back(row);
  }
  return rows;
}

// A jump is marked in the path itself: the x of its point lies at kJumpOffset or beyond.
bool hasJump(const Chocolate* p) {
  return std::any_of(p->getPathPoints().begin(), p->getPathPoints().end(),
                     [](const Vec2& v) { return v.x >= Chocolate::kJumpOffset; });
}

}  // namespace

class RefillTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    // A fixed seed makes the random colours of the new pieces the same in each run.
    model.seedRandom(11);
  }
  // Loads a full level with extra keys and draws the plain board with the given cells emptied.
  void start(const std::string& extra = "", std::vector<std::pair<int, int>> holes = {},
             const std::string& tiles = fullTiles()) {
    // The extra text is pasted straight after the tiles, so it must be empty or begin with a
    // comma, as in ,"paths":[...]. The bombnum of 4 is the count a new bomb is expected to carry
    // further down.
    ASSERT_TRUE(loadLevel(R"({"tiles":)" + tiles + extra +
                          R"(,"chocolates":[1,2,3,4,5,6,7,8,9,26],"value":20,"bombnum":4})"));
    draw(plainRows());
    // The plain board is drawn over all 81 places, so pieces that landed where the level has no
    // cell are taken away again.
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c)
        if (!model.tileAtRowColumn(r, c) && at(r, c)) model.recycleChocolateNew(at(r, c));
    for (const auto& [r, c] : holes)
      if (Chocolate* p = at(r, c)) model.recycleChocolateNew(p);
  }
  // The list is emptied first, so it holds the pieces of this fill alone.
  void fill() {
    moved.clear();
    model.fillHolesVectorWithMaxRowNew(moved, model.getBoardMaxRow());
  }
  // Places without a cell and blocked cells may stay empty; an empty cell of any other kind is a
  // hole.
  bool full() const {
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c)
        if (model.tileAtRowColumn(r, c) && !model.isBlockedAtRowColumn(r, c) && !at(r, c)) return false;
    return true;
  }
  std::vector<Chocolate*> moved;
};

TEST_F(RefillTest, ColumnHeldWhileABlastIsPendingAboveIt) {
  // Both holes are in the bottom row, but only column 4 gets a pending blast, at row 5. Column 2
  // shows that the hold does not spread to other columns.
  start("", {{8, 2}, {8, 4}});
  model.pushFallDownColumnCount(5, 4);
  fill();
  EXPECT_NE(at(8, 2), nullptr) << "the rest of the board settles";
  EXPECT_EQ(at(8, 4), nullptr);
  // The count takes in the given row and those above it, so the blast at row 5 is seen from row 8
  // but not from row 4.
  EXPECT_EQ(model.getFallDownColumnCountFromRow(8, 4), 1);
  EXPECT_EQ(model.getFallDownColumnCountFromRow(4, 4), 0) << "cells above the blast are free";
  model.popFallDownColumnCount(5, 4);
  // There was one push, so this second pop meets a counter that is already 0.
  model.popFallDownColumnCount(5, 4);
  EXPECT_EQ(model.getFallDownCount(5, 4), 0) << "a counter never goes below 0";
  fill();
  EXPECT_TRUE(full());
}

// The hole at (6, 4) lies right under an obstacle at (5, 4). Nothing can drop straight into it, so
// its piece has to come in sideways.
TEST_F(RefillTest, PiecesSlidePastCellsTheyCannotFallInto) {
  struct Case {
    const char* name;
    int tile;          // tile flags of (5, 4)
    int chain, lock;   // layers of the piece at (5, 4)
    bool piece;        // (5, 4) holds a piece
  } cases[] = {
      {"chained piece", 1, 0x10, 0, true},
      {"boxed piece", 1, 0, 0x10, true},
      {"blocked cell", 0x81, 0, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string tiles = grid([&](int r, int c) { return r == 5 && c == 4 ? k.tile : 1; });
    ASSERT_TRUE(loadLevel(R"({"tiles":)" + tiles + R"(,"chocolates":[1,2,3,4,5,6],"value":20})"));
    std::vector<std::string> rows = plainRows();
    draw(rows);
    model.recycleChocolateNew(at(6, 4));
    if (Chocolate* p = at(5, 4)) model.recycleChocolateNew(p);
    // The blocked cell gets no piece and leaves this null, so one comparison after the fill covers
    // a piece that must stay and a cell that must stay empty.
    Chocolate* stuck = k.piece ? model.createChocolateAtRowColumn(5, 4, 2, k.lock, k.chain, 0) : nullptr;
    fill();
    EXPECT_TRUE(full());
    EXPECT_EQ(at(5, 4), stuck) << "the obstacle keeps its cell";
    ASSERT_NE(at(6, 4), nullptr);
    // The first path point is where the piece set out, so its x tells which column it came from.
    const float startX = at(6, 4)->getPathPoints().front().x;
    EXPECT_NE(startX, DataMgr::pointForRowColumn(6, 4).x) << "the hole is filled from a neighbouring column";
  }
}

TEST_F(RefillTest, KthNewPieceStartsKRowsAboveItsEntrance) {
  for (int pending : {0, 2}) {
    SCOPED_TRACE(pending);
    start("", {});
    for (int r = 0; r < 9; ++r) model.recycleChocolateNew(at(r, 2));
    // The counter is brought to 0 first, so that exactly the wanted number of arrivals is pending.
    model.clearPendingArrivals();
    model.addPendingArrivals(2, pending);
    fill();
    ASSERT_EQ(moved.size(), 9u);
    for (int r = 0; r < 9; ++r) {
      const Chocolate* p = at(r, 2);
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(p->isNewChocolate());
      // The lowest hole is served first: row 8 gets piece 1 and row 0 gets piece 9. With two
      // arrivals pending, piece 9 starts at row -9 - 2 = -11, yet its fall time stays 9.
      const int k = 9 - r;
      EXPECT_EQ(p->getSourceRow(), -k - pending) << "row " << r;
      EXPECT_EQ(p->getFallTime(), k);
      ASSERT_EQ(p->getPathPoints().size(), 3u) << "a straight fall keeps its ends and the point above the entrance";
      EXPECT_EQ(p->getPathPoints().front(), DataMgr::pointForRowColumn(-k - pending, 2));
      // Row -1 is the point just above the entrance. Piece 1 with nothing pending starts there, so
      // its first two points are the same.
      EXPECT_EQ(p->getPathPoints()[1], DataMgr::pointForRowColumn(-1, 2));
      EXPECT_EQ(p->getPathPoints().back(), DataMgr::pointForRowColumn(r, 2));
    }
    EXPECT_EQ(moved.front(), at(8, 2)) << "listed from the bottom row up";
  }
}

TEST_F(RefillTest, PortalPassesItsPieceToTheTargetCell) {
  // Cell (4, 1) sends its pieces to (6, 6): W = 6 * 9 + 6 + 1.
  const std::string paths = R"(,"paths":)" + grid([](int r, int c) { return r == 4 && c == 1 ? 61 : 0; });
  // (5, 6) is no cell, so only the portal feeds (6, 6).
  const std::string tiles = grid([](int r, int c) { return r == 5 && c == 6 ? 0 : 1; });
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "target held through its portal source" : "free");
    // The piece at (4, 1) has two ways to go: down into the hole at (5, 1) or through the portal
    // to (6, 6).
    start(paths, {{6, 6}, {5, 1}}, tiles);
    ASSERT_TRUE(model.tileAtRowColumn(6, 6)->isPortalTarget());
    Chocolate* traveller = at(4, 1);
    // A blast pending at row 3 holds the cells below it in column 1, the portal's source among
    // them, so the target must wait although nothing is pending in its own column.
    if (held) model.pushFallDownColumnCount(3, 1);
    fill();
    if (held) {
      EXPECT_EQ(at(6, 6), nullptr);
      continue;
    }
    EXPECT_EQ(at(6, 6), traveller) << "even though the cell below the portal is empty";
    EXPECT_TRUE(hasJump(traveller));
    EXPECT_TRUE(full());
  }
}

TEST_F(RefillTest, FruitLeavesAtAnExitAndThePiecesAboveFallIntoItsCell) {
  const std::string tiles = grid([](int r, int) { return r == 8 ? 0x41 : 1; });
  ASSERT_TRUE(loadLevel(R"({"tiles":)" + tiles + R"(,"chocolates":[1,2,3,4,5,6,9],"type":3,"value":20})"));
  draw(plainRows());
  model.recycleChocolateNew(at(8, 3));
  // The fruit falls two cells onto the exit first: its simplified path still has two points when it leaves.
  model.recycleChocolateNew(at(6, 3));
  model.recycleChocolateNew(at(7, 3));
  // The fruit starts at row 6 with rows 7 and 8 empty below it, and the piece at row 5 follows it
  // down.
  Chocolate* fruit = model.createChocolateAtRowColumn(6, 3, 9, 0, 0, 0);
  ASSERT_TRUE(fruit->isFruit());
  Chocolate* above = at(5, 3);
  fill();
  EXPECT_FALSE(fruit->isInUse());
  EXPECT_NE(at(8, 3), fruit);
  EXPECT_EQ(at(8, 3), above) << "the pieces above fall into the exit cell";
  // The fruit has left the board but is still listed as moved, so its last path can be played out.
  EXPECT_NE(std::find(moved.begin(), moved.end(), fruit), moved.end());
  ASSERT_EQ(fruit->getPathPoints().size(), 2u);
  EXPECT_TRUE(fruit->isFruitBelow());
  // The path ends below the exit cell, as y grows upwards.
  EXPECT_FLOAT_EQ(fruit->getPathPoints().back().y, DataMgr::pointForRowColumn(8, 3).y - 19.06579f);
  EXPECT_NE(model.getEmptyChocolate(), fruit) << "a fruit record is not reused before the screen recycles it";
  model.recycleFruitNew(fruit);
  EXPECT_FALSE(fruit->isFruit());
}

TEST_F(RefillTest, ColumnQueueFromGuidesext) {
  struct Case {
    int lower, higher;  // guidesext rows: just above the board, above that
    int first, second;  // 0: any base colour
  } cases[] = {{8, 0, 8, 0}, {8, 7, 8, 7}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.lower * 100 + k.higher);
    // The higher row comes first in the JSON, yet the lower one feeds the first new piece. That
    // piece falls to row 1 and the next stops at row 0.
    std::string ext = R"(,"guidesext":[[0,0,0,)" + std::to_string(k.higher) + R"(,0,0,0,0,0],[0,0,0,)" +
                      std::to_string(k.lower) + R"(,0,0,0,0,0]])";
    start(ext, {{0, 3}, {1, 3}});
    fill();
    ASSERT_NE(at(1, 3), nullptr);
    ASSERT_NE(at(0, 3), nullptr);
    EXPECT_EQ(at(1, 3)->getChocolateID(), k.first);
    if (k.second != 0) {
      EXPECT_EQ(at(0, 3)->getChocolateID(), k.second);
    } else {
      EXPECT_GE(at(0, 3)->getChocolateID(), 1);
      EXPECT_LE(at(0, 3)->getChocolateID(), 6);
    }
    EXPECT_TRUE(model.getBoardState().refillQueues[3].empty()) << "the queue is used up";
  }
}

// Each case gets a fresh board with the single hole (0, 0), so the one new piece shows which rule
// chose it. The setup runs after the level is loaded and before the fill.
TEST_F(RefillTest, NewPieceIdentityInItsOrder) {
  struct Case {
    const char* name;
    std::function<void(DataMgr&)> setup;
    std::function<void(const Chocolate&)> check;
  };
  // Gives a reference into the model's own list, so that changes reach the refill. An id that is
  // not listed falls back to the first entry.
  const auto entry = [](DataMgr& m, int id) -> ChocolateInfo& {
    for (ChocolateInfo& e : m.getLevelPieceList())
      if (e.id == id) return e;
    return m.getLevelPieceList().front();
  };
  const Case cases[] = {
      {"mode 1: a counter of 1 gives the piece and is spent",
       [&](DataMgr& m) {
         entry(m, 7).spawnMode = 1;
         entry(m, 7).spawnCounter = 1.0f;
       },
       [&](const Chocolate& p) {
         EXPECT_EQ(p.getChocolateID(), 7);
         EXPECT_FLOAT_EQ(entry(model, 7).spawnCounter, 0.0f);
       }},
      {"mode 1 below 1 gives nothing",
       [&](DataMgr& m) {
         entry(m, 7).spawnMode = 1;
         entry(m, 7).spawnCounter = 0.5f;
       },
       [](const Chocolate& p) { EXPECT_LE(p.getChocolateID(), 6); }},
      {"mode 2: a destroyed cane comes back after the delay",
       [&](DataMgr& m) {
         entry(m, 8).spawnMode = 2;
         entry(m, 8).spawnValue = 2.0f;
         // The game value is 20 when the cane's destruction is noted and 18 at the refill. The
         // difference of 2 meets the spawnValue of 2; the next case stops at 19, a difference of
         // 1, and gets a base colour.
         m.setGameValue(20);
         m.setRatioForChocolateID(8);
         m.setGameValue(18);
       },
       [&](const Chocolate& p) {
         EXPECT_EQ(p.getChocolateID(), 8);
         EXPECT_TRUE(model.getBoardState().destroyedCounts.at(8).empty());
       }},
      {"mode 2 before the delay gives nothing",
       [&](DataMgr& m) {
         entry(m, 8).spawnMode = 2;
         entry(m, 8).spawnValue = 2.0f;
         m.setGameValue(20);
         m.setRatioForChocolateID(8);
         m.setGameValue(19);
       },
       [](const Chocolate& p) { EXPECT_LE(p.getChocolateID(), 6); }},
      {"the forced queue comes first; 27 is a bomb of a random colour",
       [&](DataMgr& m) {
         // Piece 7 is ready to spawn here too, so a bomb can come out only if the forced queue is
         // asked before the spawn rules.
         entry(m, 7).spawnMode = 1;
         entry(m, 7).spawnCounter = 1.0f;
         m.getBoardState().forcedRefill.push_back(27);
       },
       [](const Chocolate& p) {
         EXPECT_TRUE(p.isBomb());
         EXPECT_GE(p.getBaseID(), 1);
         EXPECT_LE(p.getBaseID(), 6);
         EXPECT_EQ(p.getBombCount(), 4);
       }},
      {"28 is a stone of a random colour",
       [](DataMgr& m) { m.getBoardState().forcedRefill.push_back(28); },
       [](const Chocolate& p) {
         EXPECT_TRUE(p.isStone());
         EXPECT_GE(p.getBaseID(), 1);
         EXPECT_LE(p.getBaseID(), 6);
       }},
      {"spawn rules rest while the end bonus runs",
       [&](DataMgr& m) {
         entry(m, 7).spawnMode = 1;
         entry(m, 7).spawnCounter = 1.0f;
         // The counter is ready as in the first case; this flag alone keeps piece 7 from coming.
         m.getBoardState().endBonusRunning = true;
       },
       [](const Chocolate& p) { EXPECT_LE(p.getChocolateID(), 6); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    start("", {{0, 0}});
    k.setup(model);
    fill();
    ASSERT_NE(at(0, 0), nullptr);
    EXPECT_TRUE(at(0, 0)->isNewChocolate());
    k.check(*at(0, 0));
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Travel along the path

TEST_F(RefillTest, APieceTravelsWithGrowingSpeedAndLands) {
  start("", {{6, 4}, {7, 4}, {8, 4}});
  Chocolate* p = at(5, 4);
  fill();
  ASSERT_EQ(at(8, 4), p);
  EXPECT_FALSE(p->isStop()) << "a moved piece travels before the screen's first check of its group";
  std::vector<float> ys;
  // The frame limit ends the loop for a piece that never lands, and the check after it then fails.
  for (int frame = 0; frame < 200 && p->getLandedPoints() == 0; ++frame) {
    model.updateChocolate(p, 1.0f / 60.0f);
    ys.push_back(p->getDrawPosition().y);
    if (p->getLandedPoints() == 0) {
      EXPECT_TRUE(p->isDrawVisible()) << "a piece already on the board stays visible";
      EXPECT_FALSE(p->canAttack());
    }
  }
  ASSERT_GT(p->getLandedPoints(), 0);
  ASSERT_GE(ys.size(), 3u);
  float speed = 0.0f;
  // The last step is left out because it ends exactly on the cell and may be shorter than the
  // speed.
  for (std::size_t i = 1; i + 1 < ys.size(); ++i) {
    const float step = ys[i - 1] - ys[i];
    if (i == 1) {
      // The first position is taken after one frame, so this is the second frame's step: 4.5 +
      // 0.45 = 4.95. Later steps grow by 0.45 each, 5.4 and then 5.85, up to the limit of 20.
      EXPECT_NEAR(step, 4.5f + 0.45f, 1e-3f);
    } else {
      EXPECT_NEAR(step, std::min(20.0f, speed + 0.45f), 1e-3f);
    }
    speed = step;
  }
  EXPECT_EQ(p->getDrawPosition(), DataMgr::pointForRowColumn(8, 4));
  EXPECT_TRUE(p->isStop());
  EXPECT_TRUE(p->canAttack());
  EXPECT_EQ(p->getFallSpeed(), Chocolate::kDefaultFallSpeed);
  EXPECT_EQ(p->getPathPoints().size(), 1u) << "the path restarts at the cell";
}

TEST_F(RefillTest, ANewPieceShowsFromAboveItsEntranceAndLeavesThePendingArrivals) {
  start("", {{0, 5}, {1, 5}});
  fill();
  Chocolate* p = at(0, 5);  // second new piece of the column: it starts two rows above the entrance
  ASSERT_TRUE(p->isNewChocolate());
  // The test enters both new pieces of the column as arrivals but moves only this one, so 1 must
  // be left at the end.
  model.addPendingArrivals(5, 2);
  bool hiddenSeen = false;
  for (int frame = 0; frame < 200 && p->getLandedPoints() == 0; ++frame) {
    model.updateChocolate(p, 1.0f / 60.0f);
    if (p->getLandedPoints() == 0 && !p->isDrawVisible()) {
      hiddenSeen = true;
      // As y grows upwards, a hidden piece must be at row -1 or higher; the small margin takes up
      // rounding.
      EXPECT_GT(p->getDrawPosition().y, DataMgr::pointForRowColumn(-1, 5).y - 1e-3f)
          << "hidden only above the entrance";
    }
  }
  EXPECT_TRUE(hiddenSeen);
  EXPECT_FALSE(p->isNewChocolate());
  EXPECT_EQ(model.getPendingArrivals(5), 1) << "one arrival taken off, once";
}

TEST_F(RefillTest, AJumpPointIsReachedAtOnce) {
  const std::string paths = R"(,"paths":)" + grid([](int r, int c) { return r == 4 && c == 1 ? 61 : 0; });
  start(paths, {{6, 6}}, grid([](int r, int c) { return r == 5 && c == 6 ? 0 : 1; }));
  Chocolate* traveller = at(4, 1);
  fill();
  ASSERT_EQ(at(6, 6), traveller);
  // Starting from the first path point lets a jump in the very first frame count as well.
  float previousY = traveller->getPathPoints().front().y;
  bool jumped = false;
  for (int frame = 0; frame < 300 && traveller->getLandedPoints() == 0; ++frame) {
    model.updateChocolate(traveller, 1.0f / 60.0f);
    const float y = traveller->getDrawPosition().y;
    if (previousY - y > 20.5f) jumped = true;  // farther than the top speed: no travel in between
    previousY = y;
  }
  EXPECT_TRUE(jumped) << "the sprite is put at the jump point at once";
  EXPECT_EQ(traveller->getDrawPosition(), DataMgr::pointForRowColumn(6, 6));
}
