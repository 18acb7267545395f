/*
 * Checks how a level document becomes a playable board: the parsed lists, tiles, entrances,
 * portals and refill queues, then the designer pieces and the random fill. Most level-start tests
 * go through one helper that loads a fixture, seeds the generator and creates pieces in two steps,
 * so what they check depends on that order. Others build a small JSON level in place or call the
 * loading and starting methods directly. Later tests cover reset, record pools, board lookups,
 * coordinate conversion and random selection. The fixtures share a model and a captured log; piece
 * pointers held by the tests refer to records that the model hands out and takes back.
 */
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "board/BoardTestSupport.h"
#include "support/TempDir.h"
#include "utils/CryptoFile.h"
#include "utils/Keys.h"
#include "utils/Random.h"

namespace {

// Holds the list that the two creation steps fill. The pointers are borrowed from the model's
// pool, so nothing here deletes them, and a record may later come back as a different piece.
class LevelStartTest : public BoardTest {
 protected:
  // Loads a fixture level and makes its first pieces as the level start does before the shuffle.
  void start(const std::string& name, long seed) {
    // A fatal assertion returns only from the function it stands in, and only a void function can
    // hold one. The calling test therefore continues after a failure here.
    ASSERT_TRUE(loadLevel(readText(fixture(name))));
    // Seeding comes after the load and before the first random piece, so the colours depend on the
    // seed given here and not on draws made by an earlier test step.
    model.seedRandom(seed);
    // Both creation steps append to the same list, so it is emptied once before them and not in
    // between.
    pieces.clear();
    model.createGuideChocolate(pieces);
    model.createInitialChocolate(pieces);
  }
  // Pieces made by the latest start, designer pieces first, then those of the random fill.
  std::vector<Chocolate*> pieces;
};

TEST_F(LevelStartTest, ReadsTheLevelLists) {
  start("layers.json", 1);
  EXPECT_EQ(model.getGameType(), 5);
  EXPECT_EQ(model.getGameValue(), 25);
  EXPECT_EQ(model.getGameMoves(), 25);
  EXPECT_EQ(model.getBombNum(), 7);
  // Seven types are counted but only five are base colours. Random pieces draw from the base
  // colours, which is why later tests on this fixture expect type indexes from 1 to 5.
  EXPECT_EQ(model.getNumChocolateTypes(), 7);
  EXPECT_EQ(model.getNumBaseChocolateTypes(), 5);
  const auto& list = model.getLevelPieceList();
  // The list is indexed from zero, so entry 5 is the sixth piece. Entries 4 and 6 are its
  // counterparts: their rules leave the spawn mode at 0 for two different reasons.
  EXPECT_EQ(list[5].id, 27);
  EXPECT_EQ(list[5].spawnMode, 1);
  EXPECT_FLOAT_EQ(list[5].spawnValue, 0.5f);
  EXPECT_EQ(list[4].spawnMode, 0) << "a rule with mode 0 is not applied";
  EXPECT_EQ(list[6].spawnMode, 0) << "a rule with two elements is not read";
  EXPECT_EQ(model.getStarScores(), (std::array<int, 3>{1000, 2000, 3000}));
  EXPECT_EQ(model.getScoreBarMax(), 3600);
  ASSERT_EQ(model.getGoalList().size(), 2u);
  EXPECT_EQ(model.getGoalList()[1].id, 13);
  EXPECT_EQ(model.getGoalList()[1].count, 2);
  // The remaining amount starts equal to the goal's count, as nothing has been collected yet.
  EXPECT_EQ(model.getGoalList()[1].remaining, 2);
  const BoardState& b = model.getBoardState();
  EXPECT_EQ(b.stoneTable.at(3), (std::vector<int>{16, 17})) << "duplicates dropped";
  EXPECT_EQ(b.stoneTable.at(4), (std::vector<int>{16}));
  EXPECT_EQ(b.stoneCategories, (std::vector<int>{2, 3, 4}));
  // Vectors compare element by element, so this fixes the order of the resource types as well as
  // their presence.
  EXPECT_EQ(model.getResourceTypes(), (std::vector<int>{27, 10, 101, 12, 105, 25, 29, 104, 13}));
}

TEST_F(LevelStartTest, BuildsCellsEntrancesPortalsAndQueues) {
  start("layers.json", 1);
  // Holes get no tile; a blocked cell gets a tile.
  for (int c = 0; c < 9; ++c) {
    // Rows 0 and 1 are holes across the whole width, which moves the top of the usable board down
    // to row 2. The entrance, minimum row and missing cell checks below follow from that.
    EXPECT_EQ(model.tileAtRowColumn(0, c), nullptr);
    EXPECT_EQ(model.tileAtRowColumn(1, c), nullptr);
  }
  EXPECT_EQ(model.tileAtRowColumn(5, 4), nullptr);
  ASSERT_NE(model.tileAtRowColumn(6, 6), nullptr);
  EXPECT_TRUE(model.isBlockedAtRowColumn(6, 6));
  // No explicit entrance: the first row holding a cell gets them, and only there.
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c)
      EXPECT_EQ(model.entranceAtRowColumn(r, c), r == 2 && c >= 3 && c <= 5 ? 1 : 0) << r << "," << c;
  // Cell (2,4) is itself the top of its column, with only holes above it, while (3,4) has (2,4)
  // above.
  EXPECT_FALSE(model.hasTopTileForColumn(2, 4));
  EXPECT_TRUE(model.hasTopTileForColumn(3, 4));
  EXPECT_EQ(model.getBoardMinRow(), 2);
  EXPECT_EQ(model.getBoardMaxRow(), 8);
  EXPECT_EQ(model.getBoardMinColumn(), 0);
  EXPECT_EQ(model.getBoardMaxColumn(), 8);
  // Missing cells are counted from the first used row down. Columns 3 and 5 expect 0 although rows
  // 0 and 1 are holes there too. Column 4 expects 1 for the hole at (5,4). Column 6 expects 1 for
  // its missing row 2 cell, so its blocked cell at (6,6) adds nothing.
  const int missing[9] = {1, 1, 1, 0, 1, 0, 1, 1, 1};
  for (int c = 0; c < 9; ++c) EXPECT_EQ(model.getMissingCells(c), missing[c]) << c;
  const CTile* portal = model.tileAtRowColumn(6, 0);
  // A portal link is stored at both ends: (6,0) knows its target (8,0), and (8,0) knows its source
  // (6,0). The cell between them, (7,0), takes no part.
  EXPECT_EQ(portal->getPortalTargetRow(), 8);
  EXPECT_EQ(portal->getPortalTargetColumn(), 0);
  EXPECT_EQ(model.tileAtRowColumn(8, 0)->getPortalSourceRow(), 6);
  EXPECT_EQ(model.tileAtRowColumn(8, 0)->getPortalSourceColumn(), 0);
  EXPECT_FALSE(model.tileAtRowColumn(7, 0)->hasPortal());
  EXPECT_EQ(model.tileAtRowColumn(8, 6)->getIDInfo().getLockID(), 0x11);
  EXPECT_TRUE(model.tileAtRowColumn(8, 6)->hasLock());
  EXPECT_FALSE(model.tileAtRowColumn(8, 5)->hasLock());
  const BoardState& b = model.getBoardState();
  // A queue's front is the next piece to enter its column. A 0 is kept as an entry, so column 1
  // holds two entries and not one.
  EXPECT_EQ(b.refillQueues[1], (std::deque<int>{3, 0}));
  EXPECT_EQ(b.refillQueues[2], (std::deque<int>{4, 5})) << "the row above the board comes out first";
  EXPECT_TRUE(b.refillQueues[0].empty());
  // Grid rows count up from the bottom, grid row = 8 - board row, so rows 9 and 10 lie above the
  // board. Row 9 holds the 3 that leads queue 1, and row 10 holds the 5 that ends queue 2.
  EXPECT_EQ(model.getLevelGridValue(kGridGuides, 10, 2), 5);
  EXPECT_EQ(model.getLevelGridValue(kGridGuides, 9, 1), 3);
  EXPECT_EQ(model.getLevelGridValue(kGridGuides, 8 - 4, 4), 0x23);
}

TEST_F(LevelStartTest, ExplicitEntrancesComeFromTheTileBits) {
  start("entrances.json", 1);
  // Odd columns of row 0 hold tiles yet get no entrance, so marking entrances explicitly switches
  // off the rule that gives them to the first used row.
  for (int c = 0; c < 9; ++c) EXPECT_EQ(model.entranceAtRowColumn(0, c), c % 2 == 0 ? 1 : 0) << c;
  EXPECT_EQ(model.entranceAtRowColumn(4, 4), 2);
  EXPECT_TRUE(model.hasTopTileForColumn(4, 4)) << "kind 2 is no top entrance";
  EXPECT_EQ(model.entranceAtRowColumn(1, 0), 0);
  // A row outside the board reads as no entrance instead of failing, so callers may ask about the
  // cell above row 0.
  EXPECT_EQ(model.entranceAtRowColumn(-1, 0), 0);
}

TEST_F(LevelStartTest, DesignerPiecesStandAsWritten) {
  start("layers.json", 3);
  struct Case {
    int r, c, id, lock, chain, cloud;
  };
  // The columns are row, column, piece id, lock, chain and cloud. A boxed cell such as (8,2)
  // expects id 0, meaning the piece record carries the layer but no colour. Cloud 0x20 at (8,5)
  // also has no colour, unlike cloud 0x10 at (3,8), which is checked separately below.
  const Case cases[] = {
      {3, 0, 2, 0, 0, 0},      {3, 1, 2, 0, 0, 0},        {4, 4, 0x23, 0, 0, 0}, {2, 3, 1, 0, 0, 0},
      {2, 4, 1, 0, 0, 0},      {7, 8, 0x1002, 0, 0, 0},   {8, 1, 0x2003, 0, 0, 0},
      {8, 2, 0, 0x10, 0, 0},   {8, 3, 0, 0x40, 0, 0},     {8, 5, 0, 0, 0, 0x20}, {4, 5, 0, 0x12, 0, 0},
  };
  for (const Case& k : cases) {
    const Chocolate* p = at(k.r, k.c);
    // The null check must be fatal, because the lines after it read through the pointer.
    ASSERT_NE(p, nullptr) << k.r << "," << k.c;
    EXPECT_EQ(p->getChocolateID(), k.id) << k.r << "," << k.c;
    EXPECT_EQ(p->getLockID(), k.lock) << k.r << "," << k.c;
    EXPECT_EQ(p->getChainID(), k.chain) << k.r << "," << k.c;
    EXPECT_EQ(p->getCloudID(), k.cloud) << k.r << "," << k.c;
    EXPECT_EQ(p->getRow(), k.r);
    EXPECT_EQ(p->getColumn(), k.c);
  }
  EXPECT_EQ(at(7, 8)->getBombCount(), 5);
  EXPECT_EQ(at(8, 3)->getMonsterID(), 5003);
  EXPECT_EQ(at(8, 3)->getMonsterHP(), 3);
  // The up-animal gets a random colour; the chained and clouded cells get random colours under their layer.
  EXPECT_TRUE(at(8, 0)->isUpAnimal());
  // The colour is random, so only its range can be checked: index 1 to 5 for the five base colours
  // of this fixture.
  EXPECT_GE(at(8, 0)->getTypeIndex(), 1);
  EXPECT_LE(at(8, 0)->getTypeIndex(), 5);
  EXPECT_EQ(at(8, 4)->getChainID(), 0x10);
  EXPECT_NE(at(8, 4)->getChocolateID(), 0);
  EXPECT_EQ(at(3, 8)->getCloudID(), 0x10);
  EXPECT_NE(at(3, 8)->getChocolateID(), 0);
  // The tile keeps its initial piece after creation.
  EXPECT_EQ(model.tileAtRowColumn(8, 0)->getGuideID(), 0x800);
  // Holes, the blocked cell and a countdown bomb with no countdown get no piece.
  EXPECT_EQ(at(5, 4), nullptr);
  EXPECT_EQ(at(6, 6), nullptr);
  EXPECT_EQ(at(7, 7), nullptr);
  EXPECT_EQ(at(0, 0), nullptr);
  // Every piece is listed once.
  const std::set<Chocolate*> unique(pieces.begin(), pieces.end());
  EXPECT_EQ(unique.size(), pieces.size());
  // Uniqueness alone would not notice a piece that stands on the board but was left out of the
  // list, so the list size is also compared with the number of occupied cells.
  int onBoard = 0;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) onBoard += at(r, c) != nullptr;
  EXPECT_EQ(static_cast<int>(pieces.size()), onBoard);
}

TEST_F(LevelStartTest, ABlockedCellGetsNoPieceWhateverTheDesignerPutThere) {
  // Row 4 is blocked from column 2 on; each blocked cell carries something a designer might have drawn.
  struct Designed {
    int c;
    const char* grid;
    int value;
  };
  // Columns 2 to 7 carry one designed value each, spread over four grids. Column 8 is blocked with
  // nothing drawn on it, so it checks the random fill by itself.
  const Designed designed[] = {{2, "guides", 3},  {3, "guides", 0x803}, {4, "guides", 0x2002},
                               {5, "boxes", 0x10}, {6, "chains", 0x10},  {7, "clouds", 0x20}};
  // Blocked cells use 0x81, the ordinary tile value 1 with a further bit set, so a tile exists but
  // must stay without a piece.
  std::string json = R"({"tiles":)" + grid([](int r, int c) { return r == 4 && c >= 2 ? 0x81 : 1; });
  for (const char* name : {"guides", "boxes", "chains", "clouds"}) {
    json += std::string(",\"") + name + "\":" + grid([&](int r, int c) {
              // Each of the four grids picks out only the entries that name it. The names are
              // compared as std::string because comparing two char pointers would compare
              // addresses, not text.
              for (const Designed& d : designed)
                if (r == 4 && c == d.c && std::string(d.grid) == name) return d.value;
              return 0;
            });
  }
  json += R"(,"chocolates":[1,2,3,4,5],"value":20})";
  ASSERT_TRUE(loadLevel(json));
  for (int seed : {1, 2}) {
    SCOPED_TRACE(seed);
    // This runs the model's own level start and not the two-step helper, so whatever it does after
    // the first pieces is covered too.
    model.startLevel(seed);
    for (int c = 2; c < 9; ++c) {
      ASSERT_NE(model.tileAtRowColumn(4, c), nullptr);
      EXPECT_EQ(at(4, c), nullptr) << "column " << c;
    }
    for (const Chocolate* p : model.getInitialChocolates()) EXPECT_FALSE(p->getRow() == 4 && p->getColumn() >= 2);
    // A blocked cell must also be absent from the moves on offer, so both pieces of each detected
    // swap are checked.
    model.detectPossibleSwaps();
    for (const Swap* s : model.getPossibleSwaps())
      for (const Chocolate* p : {s->getChocolateA(), s->getChocolateB()})
        EXPECT_FALSE(p->getRow() == 4 && p->getColumn() >= 2);
  }
}

// Repeats the random fill over 300 seeds and looks for a run of three ending at each randomly
// coloured cell.
TEST_F(LevelStartTest, NoRandomPieceCompletesARunOverManySeeds) {
  for (long seed = 1; seed <= 300; ++seed) {
    start("layers.json", seed);
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) {
        const CTile* tile = model.tileAtRowColumn(r, c);
        const Chocolate* p = at(r, c);
        // Skips cells whose colour the plain draw did not choose: designer pieces, boxes and
        // clouded pieces. The box test is a bit mask, so 0x12 is skipped because 0x12 & 0x50 is
        // 0x10.
        if (!tile || !p || tile->getGuideID() != 0 || (tile->getBoxID() & 0x50) || p->hasCloud()) continue;
        const int t = p->getTypeIndex();
        ASSERT_GE(t, 1);
        ASSERT_LE(t, 5);
        // The fill goes row by row from the left, so when a cell is drawn only the cells to its
        // left and above can already hold random pieces. Checking two cells each way is enough,
        // since the last cell of a run sees the other two. A missing neighbour breaks the run.
        const Chocolate* l1 = at(r, c - 1);
        const Chocolate* l2 = at(r, c - 2);
        const Chocolate* u1 = at(r - 1, c);
        const Chocolate* u2 = at(r - 2, c);
        ASSERT_FALSE(l1 && l2 && l1->getTypeIndex() == t && l2->getTypeIndex() == t)
            << "seed " << seed << " cell " << r << "," << c;
        ASSERT_FALSE(u1 && u2 && u1->getTypeIndex() == t && u2->getTypeIndex() == t)
            << "seed " << seed << " cell " << r << "," << c;
      }
    }
  }
}

TEST_F(LevelStartTest, TheSameSeedMakesTheSameBoard) {
  auto snapshot = [this]() {
    std::vector<int> ids;
    // An empty cell is recorded as -1 because 0 is a real id for boxed pieces. A piece that
    // appeared or vanished would therefore show up in the comparison.
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c) ids.push_back(at(r, c) ? at(r, c)->getChocolateID() : -1);
    return ids;
  };
  start("layers.json", 77);
  const std::vector<int> first = snapshot();
  // The board made from another seed in between proves that the snapshot can differ, and that the
  // repeat of seed 77 does not depend on what the model held before.
  start("layers.json", 78);
  EXPECT_NE(snapshot(), first);
  start("layers.json", 77);
  EXPECT_EQ(snapshot(), first);
}

// With so few colours some runs cannot be avoided, so the draw has to accept one instead of
// retrying for ever.
TEST_F(LevelStartTest, OneOrTwoColoursNeverHangTheDraw) {
  struct Case {
    const char* list;
    int colours;
  };
  for (const Case& k : {Case{"[1]", 1}, Case{"[1,2]", 2}}) {
    ASSERT_TRUE(loadLevel(R"({"tiles":)" + fullTiles() + R"(,"chocolates":)" + k.list + "}"));
    for (long seed = 1; seed <= 20; ++seed) {
      model.seedRandom(seed);
      pieces.clear();
      model.createInitialChocolate(pieces);
      // A full board of 9 x 9 = 81 pieces is required before going on, because the check below
      // reads neighbours without testing for null.
      ASSERT_EQ(pieces.size(), 81u) << k.list;
      // A run is made only where every colour would make one; elsewhere the draw still avoids it.
      auto completes = [this](int r, int c, int t) {
        const bool left = c >= 2 && at(r, c - 1)->getTypeIndex() == t && at(r, c - 2)->getTypeIndex() == t;
        const bool above = r >= 2 && at(r - 1, c)->getTypeIndex() == t && at(r - 2, c)->getTypeIndex() == t;
        return left || above;
      };
      for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
          // A cell that completes a run is allowed only if the other colours would complete one
          // too. With the list [1], the third cell of row 0 has no other choice. With [1,2], a
          // cell with 1,1 to its left and 2,2 above it is refused both colours.
          if (!completes(r, c, at(r, c)->getTypeIndex())) continue;
          for (int t = 1; t <= k.colours; ++t)
            ASSERT_TRUE(completes(r, c, t)) << k.list << " seed " << seed << " cell " << r << "," << c;
        }
    }
  }
}

TEST_F(LevelStartTest, RandomColoursFollowTheGeneratorDrawForDraw) {
  // Replays the draws independently: one value per try, modulo the number of base colours, drawn again while
  // the colour would complete three with the two cells to the left or the two above.
  ASSERT_TRUE(loadLevel(R"({"tiles":)" + fullTiles() + R"(,"chocolates":[4,2,3,9]})"));
  // The position in this table is the type index minus one. The level also lists 9, which is no
  // base colour and must not enter the modulus, so the count stays 3.
  const int ids[] = {4, 2, 3};
  ASSERT_EQ(model.getNumBaseChocolateTypes(), 3);
  for (long seed = 1; seed <= 50; ++seed) {
    model.seedRandom(seed);
    pieces.clear();
    model.createInitialChocolate(pieces);
    // Takes one extra value right after the fill, to compare where the model's generator stands
    // with where the replay stands.
    const long nextAfterModel = model.getRandom().next();

    Random reference(seed);
    // Zero marks a cell not yet drawn and cannot equal a colour index, as those start at 1.
    int t[9][9] = {};
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c) {
        auto refused = [&](int k) {
          return (c >= 2 && t[r][c - 1] == k && t[r][c - 2] == k) || (r >= 2 && t[r - 1][c] == k && t[r - 2][c] == k);
        };
        // For example, a generator value of 7 gives 7 % 3 + 1 = 2, so the piece is ids[1], which
        // is 2. The retry loop can end because the left pair and the upper pair refuse at most one
        // colour each, leaving at least one of three.
        int k = static_cast<int>(reference.next() % 3) + 1;
        while (refused(k)) k = static_cast<int>(reference.next() % 3) + 1;
        t[r][c] = k;
        ASSERT_EQ(at(r, c)->getChocolateID(), ids[k - 1]) << "seed " << seed << " cell " << r << "," << c;
      }
    // Equal next values show that both generators have advanced equally far. A board could match
    // while the model drew extra values, and later random choices would then shift.
    EXPECT_EQ(reference.next(), nextAfterModel) << "as many draws as the replay, seed " << seed;
  }
}

TEST_F(LevelStartTest, TutorialStepTablesComeFromTheMarks) {
  start("layers.json", 1);
  ASSERT_TRUE(model.hasGuides());
  using Cells = std::vector<std::pair<int, int>>;
  // Steps are numbered from 1. In both steps the swap cell is also among the lit cells, and step 1
  // lights (2,4) in addition.
  EXPECT_EQ(model.getGuideStep(1).swapCells, (Cells{{2, 3}}));
  EXPECT_EQ(model.getGuideStep(1).lightCells, (Cells{{2, 3}, {2, 4}}));
  EXPECT_EQ(model.getGuideStep(2).swapCells, (Cells{{3, 5}}));
  EXPECT_EQ(model.getGuideStep(2).lightCells, (Cells{{3, 5}}));
  EXPECT_EQ(model.getGuideStepCount(), 2);
  // The same mark value, 0x200, sits in the first set of marks at (2,3), a cell of step 1, and in
  // the second set at (3,5), a cell of step 2. The set a mark is stored in therefore matters as
  // well as its value.
  EXPECT_EQ(model.tileAtRowColumn(2, 3)->getGuideMarks(), 0x200);
  EXPECT_EQ(model.tileAtRowColumn(3, 5)->getGuide2Marks(), 0x200);

  // A level with a guides grid but no marks runs no tutorial.
  ASSERT_TRUE(loadLevel(R"({"tiles":)" + fullTiles() + R"(,"chocolates":[1,2,3],"guides":)" +
                        grid([](int r, int c) { return r == 1 && c == 1 ? 2 : 0; }) + "}"));
  pieces.clear();
  model.createGuideChocolate(pieces);
  // The designer piece is still created, so a guides grid places pieces whether or not a tutorial
  // runs.
  EXPECT_FALSE(model.hasGuides());
  EXPECT_EQ(pieces.size(), 1u);
}

TEST_F(LevelStartTest, ReloadingReplacesTheWholeBoard) {
  start("layers.json", 1);
  // Moves the index away from its starting value so that the next load has something to reset.
  model.setGuideIndex(3);
  start("entrances.json", 1);
  EXPECT_EQ(model.getGuideIndex(), 1) << "a level load starts at the first tutorial step";
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) {
      // The earlier level had holes and locks, so a full board without locks shows that no cell
      // was carried over.
      ASSERT_NE(model.tileAtRowColumn(r, c), nullptr);
      ASSERT_NE(at(r, c), nullptr);
      EXPECT_EQ(at(r, c)->getLockID(), 0);
    }
  for (int c = 0; c < 9; ++c) EXPECT_EQ(model.getMissingCells(c), 0);
  EXPECT_TRUE(model.getBoardState().refillQueues[2].empty());
  EXPECT_TRUE(model.getBoardState().stoneTable.empty());
  EXPECT_EQ(model.getBombNum(), 0);
  EXPECT_EQ(model.getGameType(), 1);
  // Pools were reused, not grown.
  EXPECT_EQ(model.getTilePoolSize(), 81u);
  // The sizes are 81 tiles, one per cell, and 162 pieces, two per cell. They stay there after two
  // loads only if the second load gives the first level's records back.
  EXPECT_EQ(model.getChocolatePoolSize(), 162u);
}

TEST_F(LevelStartTest, LoadsAnEncryptedLevelFileByNumber) {
  TempDir dir;
  // The key file has to be set before encrypting, and it stays in force for the load, so both
  // sides work with the same key.
  Keys::setFile(std::string(SORVELLE_SOURCE_DIR) + "/assets/keys.conf");
  std::string doc = readText(fixture("entrances.json"));
  // Encryption replaces the text in place, so the string written to disk afterwards is the
  // encrypted one.
  ASSERT_TRUE(CryptoFile::encrypt(doc, KeyKind::Level));
  dir.write("Level_12.crypto", doc);
  FileUtils::getInstance()->setSearchPaths({dir.path(), fixture("")});
  // The level number selects the file name, here Level_12.crypto. Setting it reads nothing; the
  // load call below does.
  model.setGameLevel(12);
  EXPECT_TRUE(model.loadDataFromFile());
  EXPECT_EQ(model.getGameValue(), 10);
  EXPECT_EQ(model.entranceAtRowColumn(4, 4), 2);

  // Cleared so that the log check below can be satisfied only by the failed load of level 13,
  // which has no file in the temporary folder.
  logs.clear();
  model.setGameLevel(13);
  EXPECT_FALSE(model.loadDataFromFile());
  EXPECT_FALSE(logs.empty());
  Keys::setFile("");
}

TEST_F(LevelStartTest, ALevelWithNoBoardCellOrNoBaseColourIsRefusedWithOneLogLine) {
  const std::string empty = grid([](int, int) { return 0; });
  struct Case {
    const char* name;
    std::string json;
    const char* reason;
  };
  const Case cases[] = {
      {"empty document", "{}", "the \"tiles\" grid has no board cell"},
      {"only holes", R"({"tiles":)" + empty + R"(,"chocolates":[1,2,3],"value":9})", "the \"tiles\" grid has no board cell"},
      {"no pieces", R"({"tiles":)" + fullTiles() + R"(,"chocolates":[],"value":9})", "\"chocolates\" lists no base colour"},
      {"fruit and canes only", R"({"tiles":)" + fullTiles() + R"(,"chocolates":[9,7,8],"value":9})",
       "\"chocolates\" lists no base colour"},
      {"pieces the table does not know", R"({"tiles":)" + fullTiles() + R"(,"chocolates":[4242],"value":9})",
       "\"chocolates\" lists no base colour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a filled board, so the null tiles at the end show that a refused load
    // also removes the earlier level.
    loadPlainLevel();  // a board of an earlier level
    ASSERT_NE(model.tileAtRowColumn(4, 4), nullptr);
    logs.clear();
    EXPECT_FALSE(loadLevel(c.json));
    // The count is checked fatally because the next line reads the first entry.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find(c.reason), std::string::npos) << logs[0];
    for (int r = 0; r < 9; ++r)
      for (int col = 0; col < 9; ++col) EXPECT_EQ(model.tileAtRowColumn(r, col), nullptr);
  }
  // One base colour among others of no colour is enough.
  EXPECT_TRUE(loadLevel(R"({"tiles":)" + fullTiles() + R"(,"chocolates":[9,2],"value":9})"));
}

TEST_F(LevelStartTest, ResetEmptiesTheBoardAndFreesEveryRecord) {
  start("layers.json", 1);
  // Swaps must exist before the reset, otherwise the empty swap list afterwards would prove
  // nothing.
  ASSERT_TRUE(model.detectPossibleSwaps());
  // A piece and a tile taken off the board but still held are freed as well.
  Chocolate* leaving = at(3, 3);
  CTile* aside = model.tileAtRowColumn(4, 3);
  model.setChocolateEmpty(3, 3, -1, -1);
  model.setTileEmpty(4, 3, -1, -1);
  model.resetAllData();
  // Reading these pointers after the reset relies on records staying allocated in their pools;
  // freeing only clears their in-use flag.
  EXPECT_FALSE(leaving->isInUse());
  EXPECT_FALSE(aside->isInUse());
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) {
      EXPECT_EQ(model.tileAtRowColumn(r, c), nullptr);
      EXPECT_EQ(at(r, c), nullptr);
    }
  EXPECT_TRUE(model.getPossibleSwaps().empty());
  EXPECT_TRUE(model.getGoalList().empty());
  EXPECT_TRUE(model.getLevelPieceList().empty());
  EXPECT_EQ(model.getNumChocolateTypes(), 1) << "a reset model counts one piece type";
  EXPECT_EQ(model.getChocolateInfoForType(1), nullptr);
  EXPECT_EQ(model.getGameType(), 1);
  EXPECT_EQ(model.getGuideIndex(), 1);
  EXPECT_EQ(model.getLevelCount(), 150);
  EXPECT_EQ(model.getGameScore(), 0);
  // Every record is free again: the next takes are the first records of each pool.
  Swap* s = model.getEmptySwap();
  Chocolate* p = model.getEmptyChocolate();
  // Unchanged sizes of 36 and 162 mean that both takes found a free record and did not extend a
  // pool.
  EXPECT_EQ(model.getSwapPoolSize(), 36u);
  EXPECT_EQ(model.getChocolatePoolSize(), 162u);
  model.recycleSwap(s);
  model.recycleChocolateNew(p);
}

TEST_F(LevelStartTest, PoolsReuseFreeRecordsAndGrowWhenFull) {
  loadPlainLevel();
  std::vector<Chain*> chains;
  for (int i = 0; i < 40; ++i) chains.push_back(model.getEmptyChain());
  EXPECT_EQ(model.getChainPoolSize(), 40u);
  const std::set<Chain*> unique(chains.begin(), chains.end());
  // Forty distinct pointers show that a record is not handed out twice while still in use.
  EXPECT_EQ(unique.size(), 40u);
  model.recycleChain(chains[3]);
  EXPECT_FALSE(chains[3]->isInUse());
  // Record 3 is the only free one among 40, so the take must return it, and the pool must not
  // grow.
  EXPECT_EQ(model.getEmptyChain(), chains[3]);
  EXPECT_EQ(model.getChainPoolSize(), 40u);
  for (Chain* c : chains) model.recycleChain(c);

  // In a fruit level a free record that still carries a fruit is not reused.
  Chocolate* fruit = model.getEmptyChocolate();
  fruit->setChocolateID(9);
  // The flag is cleared directly so that the record is free while its fruit id, 9, stays in place.
  fruit->setInUse(false);
  model.setGameType(3);
  Chocolate* next = model.getEmptyChocolate();
  EXPECT_NE(next, fruit);
  // The pool is expected to grow to 163 although other records are free, as the next test shows by
  // taking 162 after the same load. Meeting a free fruit record first therefore adds a new record
  // instead of searching further.
  EXPECT_EQ(model.getChocolatePoolSize(), 163u);
  model.setGameType(1);
  // Outside the fruit game type the same record is acceptable again, and it comes first as the
  // lowest free one.
  EXPECT_EQ(model.getEmptyChocolate(), fruit);
}

TEST_F(LevelStartTest, TheLowestFreePieceRecordIsTakenWhateverOrderRecordsWereFreed) {
  loadPlainLevel();
  std::vector<Chocolate*> taken;
  while (model.getChocolatePoolSize() == 162u && taken.size() < 162u) taken.push_back(model.getEmptyChocolate());
  // Taking 162 records without growth means the whole pool was free, so taken[i] is the record at
  // position i.
  ASSERT_EQ(taken.size(), 162u);
  // Freed out of order, by recycling and by clearing the flag directly (refill does both).
  model.recycleChocolateNew(taken[120]);
  // Records 120, 7 and 60 are freed in that order but must come back as 7, 60, 120. A free list
  // that returned the latest first would fail here.
  taken[7]->setInUse(false);
  model.recycleChocolateNew(taken[60]);
  EXPECT_EQ(model.getEmptyChocolate(), taken[7]);
  EXPECT_EQ(model.getEmptyChocolate(), taken[60]);
  EXPECT_EQ(model.getEmptyChocolate(), taken[120]);
  Chocolate* grown = model.getEmptyChocolate();
  EXPECT_EQ(model.getChocolatePoolSize(), 163u) << "a full pool grows";
  EXPECT_EQ(std::count(taken.begin(), taken.end(), grown), 0);
  // Freeing the first record after the pool has grown checks that the search returns to the front
  // and does not continue from the end.
  model.recycleChocolateNew(taken[0]);
  EXPECT_EQ(model.getEmptyChocolate(), taken[0]);
}

TEST_F(LevelStartTest, AReusedRecordCarriesNoTravelState) {
  loadPlainLevel();
  // A new piece falls three cells towards (3, 2) and is recycled once its arrival was taken off the column.
  Chocolate* p = model.createChocolateAtRowColumn(3, 2, 1, 0, 0, 0);
  // Only pieces marked as new count as arrivals, so the flag is set by hand along with a path from
  // row 0 to row 3.
  p->setNewChocolate(true);
  p->getPathPoints() = {DataMgr::pointForRowColumn(0, 2), DataMgr::pointForRowColumn(3, 2)};
  // Column 2 gets two arrivals: one for this piece and one for the piece that reuses its record.
  model.addPendingArrivals(2, 2);
  // Runs at 60 frames a second until the count falls from 2 to 1, which happens before the piece
  // lands. The limit of 100 frames keeps a failure from looping for ever.
  for (int frame = 0; frame < 100 && model.getPendingArrivals(2) == 2; ++frame) model.updateChocolate(p, 1.0f / 60);
  ASSERT_EQ(model.getPendingArrivals(2), 1);
  ASSERT_EQ(p->getLandedPoints(), 0) << "still travelling";
  ASSERT_FALSE(p->isDrawVisible()) << "hidden above its entrance";
  model.recycleChocolateNew(p);

  // The record comes back as a new piece that already stands on its cell.
  Chocolate* q = model.createChocolateAtRowColumn(3, 2, 2, 0, 0, 0);
  ASSERT_EQ(q, p) << "the first free record is reused";
  EXPECT_EQ(q->getLandedPoints(), 0);
  EXPECT_TRUE(q->isDrawVisible());
  EXPECT_EQ(q->getPathIndex(), 0);
  q->setNewChocolate(true);
  model.updateChocolate(q, 1.0f / 60);
  // If the record still remembered that its arrival had been taken, this landing would leave the
  // count at 1.
  EXPECT_EQ(model.getPendingArrivals(2), 0) << "its landing takes its own arrival";
  EXPECT_EQ(q->getLandedPoints(), 1);
  EXPECT_FALSE(q->isNewChocolate());
}

TEST_F(LevelStartTest, ShuffleLookupsSkipDesignedCells) {
  start("layers.json", 4);
  struct Case {
    int r, c;
    bool shuffle, base;
  };
  // (3,0) designer piece, (4,5) box, (8,0) up-animal cell, (6,6) blocked, (5,4) hole, (3,4) plain random piece.
  const Case cases[] = {{3, 0, false, false}, {4, 5, false, false}, {8, 0, false, false},
                        {6, 6, false, false}, {5, 4, false, false}, {3, 4, true, true}};
  for (const Case& k : cases) {
    // The lookup returns a pointer, so comparing it with null turns it into the yes or no that the
    // table holds.
    EXPECT_EQ(model.shuffleChocolateAtRowColumn(k.r, k.c) != nullptr, k.shuffle) << k.r << "," << k.c;
    EXPECT_EQ(model.baseChocolateAtRowColumn(k.r, k.c) != nullptr, k.base) << k.r << "," << k.c;
  }
  EXPECT_EQ(model.filterChocolateWithRC(8, 4), nullptr) << "chained";
  EXPECT_EQ(model.filterChocolateWithRC(3, 4), at(3, 4));
  std::vector<Chocolate*> specials;
  model.getSpecialChocolate(specials);
  // Only the 0x23 piece counts as special. The pieces with ids 0x1002 and 0x2003 are on the same
  // board and must not be listed.
  EXPECT_EQ(specials, (std::vector<Chocolate*>{at(4, 4)}));
  CTile* tile = model.tileAtRowColumn(7, 0);
  // Moving a tile into the hole at (5,4) empties its old cell and updates the row stored in the
  // tile. A target row of 9 is outside the board and is refused.
  EXPECT_TRUE(model.swapTile(5, 4, tile));
  EXPECT_EQ(model.tileAtRowColumn(7, 0), nullptr);
  EXPECT_EQ(model.tileAtRowColumn(5, 4), tile);
  EXPECT_EQ(tile->getRow(), 5);
  EXPECT_FALSE(model.swapTile(9, 4, tile));
}

TEST(BoardCoordinates, CellCentresCornersAndPoints) {
  struct Centre {
    int r, c;
    float x, y;
  };
  // Cells are 69 wide and about 76.263 high, with y growing upwards while rows count down from the
  // top. For (4,4), x = 34.5 + 4 * 69 = 310.5 and y = 38.13158 + 4 * 76.26316 = 343.184.
  for (const Centre& k : {Centre{8, 0, 34.5f, 38.13158f}, Centre{0, 8, 586.5f, 648.23686f},
                          Centre{4, 4, 310.5f, 343.18422f}}) {
    EXPECT_TRUE(DataMgr::pointForRowColumn(k.r, k.c).fuzzyEquals(Vec2(k.x, k.y))) << k.r << "," << k.c;
  }
  // This gives a corner, not a centre: x = 2 * 69 = 138 and y = 8 * 76.26316 = 610.105, the top
  // left corner of the cell in row 1, column 2.
  EXPECT_TRUE(DataMgr::pointForColumn(2, 1).fuzzyEquals(Vec2(138.0f, 610.10531f)));
  struct Point {
    float x, y;
    bool ok;
    int row, column;
  };
  // The lower edges belong to the board and the upper ones do not, so x = 0 is accepted and x =
  // 621 is refused. For (69, 76.3) the column is 69 / 69 = 1, and the row is 1 up from the bottom,
  // so 8 - 1 = 7.
  for (const Point& k : {Point{0, 0, true, 8, 0}, Point{621, 10, false, 0, 0}, Point{620.9f, 686.3f, true, 0, 8},
                         Point{-0.1f, 5, false, 0, 0}, Point{100, 686.37f, false, 0, 0}, Point{69, 76.3f, true, 7, 1}}) {
    Vec2 p(k.x, k.y);
    // The point is converted in place, with the column in x and the row in y. After a refusal the
    // contents are not checked.
    ASSERT_EQ(DataMgr::rowColumnForPoint(p), k.ok) << k.x << "," << k.y;
    if (!k.ok) continue;
    EXPECT_EQ(static_cast<int>(p.y), k.row) << k.x << "," << k.y;
    EXPECT_EQ(static_cast<int>(p.x), k.column) << k.x << "," << k.y;
  }
  // Points beyond the outer cell centres are pulled back to them, on each axis separately, while a
  // point between them is left as it is.
  EXPECT_TRUE(DataMgr::convertPoint(Vec2(0, 1000)).fuzzyEquals(Vec2(34.5f, 648.2369f)));
  EXPECT_TRUE(DataMgr::convertPoint(Vec2(700, -5)).fuzzyEquals(Vec2(586.5f, 38.13158f)));
  EXPECT_TRUE(DataMgr::convertPoint(Vec2(200, 300)).fuzzyEquals(Vec2(200, 300)));
}

class BoardAccessTest : public BoardTest {};

TEST_F(BoardAccessTest, LookupsOutsideTheBoardAreNull) {
  loadPlainLevel();
  draw({"1 2 3 4 5 6 1 2 3", ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
        ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .", "1 . . . . . . . 2"});
  // One step past each of the four edges, so both the lower and the upper limit are tested for
  // rows and for columns.
  for (auto [r, c] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {9, 0}, {0, 9}}) {
    EXPECT_EQ(model.chocolateAtRowColumn(r, c), nullptr);
    EXPECT_EQ(model.tileAtRowColumn(r, c), nullptr);
  }
  EXPECT_NE(model.chocolateAtRowColumn(8, 8), nullptr);
  EXPECT_EQ(model.chocolateAtRowColumn(8, 8)->getChocolateID(), 2);
}

TEST_F(BoardAccessTest, MovingPiecesAndCountingThem) {
  loadPlainLevel();
  draw({"1k 2 3 4 5 6 1 2 3", "7 8 8 1t 2o E . . .", "1u 1x . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
        ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . ."});
  Chocolate* p = at(0, 1);
  // A refused move must leave the piece where it was, since the successful move below starts from
  // the same cell.
  EXPECT_FALSE(model.swapChocolate(0, 0, p, false)) << "a clouded target refuses";
  EXPECT_FALSE(model.swapChocolate(9, 0, p, false));
  EXPECT_TRUE(model.swapChocolate(4, 4, p, true));
  EXPECT_EQ(at(0, 1), nullptr);
  EXPECT_EQ(at(4, 4), p);
  EXPECT_EQ(p->getRow(), 4);
  EXPECT_EQ(p->getPathPoints().size(), 1u);
  EXPECT_EQ(model.cloudAtRowColumn(0, 0), at(0, 0));
  EXPECT_EQ(model.cloudAtRowColumn(0, 2), nullptr);
  // The counts follow the drawing: row 1 holds 7 once and 8 twice.
  EXPECT_EQ(model.getCandy1Count(), 1);
  EXPECT_EQ(model.getCandy2Count(), 2);
  EXPECT_EQ(model.getBombCount(), 1);
  EXPECT_EQ(model.getStoneCount(), 1);
  EXPECT_EQ(model.getEatAnimalCount(), 1);
  EXPECT_EQ(model.getCloudCount(), 1);
  EXPECT_EQ(model.hasUpAnimal(), at(2, 0));
  EXPECT_EQ(model.hasAnimal(), at(1, 5)) << "scanning rows first finds the eating animal in row 1";
  EXPECT_EQ(model.hasFruit(), nullptr);
  model.addBombNum(3);
  EXPECT_EQ(at(1, 3)->getBombCount(), 3);

  // The result is in row order. The moved piece therefore comes last, from (4,4), and its old cell
  // (0,1) is absent.
  std::vector<Chocolate*> list;
  model.filterChocolate(list);
  // Clouded, chained, canes, creatures and the eating animal are left out.
  EXPECT_EQ(list, (std::vector<Chocolate*>{at(0, 2), at(0, 3), at(0, 4), at(0, 5), at(0, 6), at(0, 7), at(0, 8),
                                           at(4, 4)}));
  model.setChocolateEmpty(4, 4, -1, -1);
  EXPECT_EQ(at(4, 4), nullptr);
  EXPECT_EQ(p->getRow(), -1);
}

TEST_F(BoardAccessTest, AddingToAListRespectsRowsAndColumns) {
  loadPlainLevel();
  draw({"1 2 . . . . . . .", "3 . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
        ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . ."});
  std::vector<Chocolate*> list;
  // The first flag refuses a piece whose row is already listed and the second does the same for
  // columns. With (0,0) listed, (0,1) fails on its row but passes on its column. Then (1,0) fails
  // on column 0 but passes on its row.
  EXPECT_TRUE(DataMgr::addChocolateForVector(list, at(0, 0), true, true));
  EXPECT_FALSE(DataMgr::addChocolateForVector(list, at(0, 0), false, false)) << "already listed";
  EXPECT_FALSE(DataMgr::addChocolateForVector(list, nullptr, false, false));
  EXPECT_FALSE(DataMgr::addChocolateForVector(list, at(0, 1), true, false)) << "same row";
  EXPECT_TRUE(DataMgr::addChocolateForVector(list, at(0, 1), false, true));
  EXPECT_FALSE(DataMgr::addChocolateForVector(list, at(1, 0), false, true)) << "same column";
  EXPECT_TRUE(DataMgr::addChocolateForVector(list, at(1, 0), true, false));
}

TEST_F(BoardAccessTest, RandomPiecesAreDrawnWithoutRepetition) {
  loadPlainLevel();
  draw({"1 2 3 4 5 6 7 1x 2k", ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
        ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . ."});
  for (long seed = 1; seed < 30; ++seed) {
    model.seedRandom(seed);
    std::vector<Chocolate*> list;
    Chocolate* first = model.getRandomChocolates(list, 4);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(first, list[0]);
    EXPECT_EQ(std::set<Chocolate*>(list.begin(), list.end()).size(), 4u);
    for (const Chocolate* p : list) EXPECT_LT(p->getColumn(), 6) << "only plain pieces that can fall";
    list.clear();
    // Asking for 20 when only six pieces qualify must return those six and stop, not wait for
    // more. The list was emptied first, so its size counts this call alone.
    EXPECT_NE(model.getRandomChocolates(list, 20), nullptr);
    EXPECT_EQ(list.size(), 6u);
  }
}

}  // namespace
