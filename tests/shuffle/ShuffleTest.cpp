/*
 * Checks how the board model shuffles in two modes: shuffle(list, true) at the start of a level,
 * where pieces may change colour, and shuffle(list, false) during play, where pieces only change
 * cells. Boards come from JSON through loadLevel or from rows of tokens through draw, and
 * seedRandom makes each round repeatable. Several tests go below shuffle: removeMatches collects
 * runs into chains, repairShuffleMatches breaks them up, and recycleChain takes the chains back
 * afterwards. The results relied on are 1 for a board with a move, 2 for a level start where no
 * swap can exist, and 0 for a board in play that cannot go on.
 */
#include <filesystem>
#include <map>

#include "board/BoardTestSupport.h"
#include "utils/Random.h"

namespace {

// Every level fixture of the board and shuffle tests.
std::vector<std::string> levelFixtures() {
  std::vector<std::string> files;
  for (const char* dir : {"/board", "/shuffle"})
    for (const auto& e : std::filesystem::directory_iterator(std::string(SORVELLE_FIXTURES) + dir))
      if (e.path().extension() == ".json") files.push_back(e.path().string());
  // A directory is listed in no fixed order; sorting keeps the order of the rounds the same on
  // every machine.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

class ShuffleTest : public BoardTest {
 protected:
  // Reports whether a run is on the board. With true as its second argument removeMatches leaves
  // the pieces in their cells and only fills the chains, so a test can go on using the board
  // afterwards. The loop does not stop at the first run, because each chain has to be handed back
  // through recycleChain.
  bool hasMatch() {
    std::vector<Chain*> chains;
    model.removeMatches(chains, true);
    bool any = false;
    for (Chain* c : chains) {
      if (!c->empty()) any = true;
      model.recycleChain(c);
    }
    return any;
  }
  // Cell -> type index of the pieces on the board.
  std::map<int, int> typeCounts() const {
    // The key is the type index and the value the number of pieces of that type; empty cells are
    // not counted. Two equal maps mean that no piece was added, lost or recoloured into another
    // total.
    std::map<int, int> counts;
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c)
        if (const Chocolate* p = at(r, c)) ++counts[p->getTypeIndex()];
    return counts;
  }
  // All cells chained except the given free pieces (token per cell).
  void drawChainedExcept(const std::map<std::pair<int, int>, std::string>& free) {
    std::vector<std::string> rows;
    for (int r = 0; r < 9; ++r) {
      std::string row;
      for (int c = 0; c < 9; ++c) {
        const auto it = free.find({r, c});
        // The filler steps by 1 along a row and by 2 down a column, modulo 3, so neighbours always
        // differ and the filler makes no run of its own: row 0 begins 1x 2x 3x, row 1 begins 3x 1x
        // 2x.
        row += (c ? " " : "") + (it != free.end() ? it->second : std::to_string((c + 2 * r) % 3 + 1) + "x");
      }
      rows.push_back(row);
    }
    draw(rows);
  }
  // Filled by the shuffle calls with the pieces they worked on. Tests reuse it from round to
  // round, so one that calls a lower-level method directly has to empty it first.
  std::vector<Chocolate*> list;
};

// ---------------------------------------------------------------------------------------------------------------
// Level start

TEST_F(ShuffleTest, LevelStartLeavesNoMatchAndAMoveOverManySeeds) {
  const std::vector<std::string> files = levelFixtures();
  ASSERT_GE(files.size(), 5u);
  for (const std::string& file : files) {
    // The expectations depend on the fixture's file name: "stuck" demands the result 2, and
    // "two_colours" drops the check for runs. A new fixture of either kind needs that word in its
    // name. The whole path is searched, so a folder name containing it would count too.
    const bool stuck = file.find("stuck") != std::string::npos;
    // With two colours the repair often has no type left and the fallback's second scan may lay a line of
    // three: the board still ends with a move.
    const bool twoColours = file.find("two_colours") != std::string::npos;
    const std::string text = readText(file);
    for (long seed = 1; seed <= 200; ++seed) {
      SCOPED_TRACE(file + " seed " + std::to_string(seed));
      // Seeded before the level is loaded, so that random numbers drawn while loading are repeated
      // as well as those of the shuffle.
      model.seedRandom(seed);
      ASSERT_TRUE(loadLevel(text));
      const int result = model.shuffle(list, true);
      if (stuck) {
        ASSERT_EQ(result, 2) << "no swap can exist on two cells";
        continue;
      }
      ASSERT_EQ(result, 1);
      if (!twoColours) {
        ASSERT_FALSE(hasMatch());
      }
      ASSERT_TRUE(model.detectPossibleSwaps());
      for (const Chocolate* p : list) ASSERT_TRUE(p->isInUse());
    }
  }
}

TEST_F(ShuffleTest, DesignerPiecesKeepTheirCellsAndIdentities) {
  // obstacles.json puts colour 3 on (5, 1) and (5, 3): the random middle is repaired when it completes the run.
  for (long seed = 1; seed <= 50; ++seed) {
    SCOPED_TRACE(seed);
    model.seedRandom(seed);
    ASSERT_TRUE(loadLevel(readText(std::string(SORVELLE_FIXTURES) + "/shuffle/obstacles.json")));
    ASSERT_EQ(model.shuffle(list, true), 1);
    EXPECT_EQ(at(5, 1)->getChocolateID(), 3);
    EXPECT_EQ(at(5, 3)->getChocolateID(), 3);
    EXPECT_TRUE(at(1, 4)->isUpAnimal());
    EXPECT_EQ(at(4, 4), nullptr) << "a blocked cell never gets a piece";
    EXPECT_EQ(at(2, 2)->getChocolateID(), 0) << "a box that fills its cell gets no colour";
    EXPECT_EQ(at(2, 2)->getLockID(), 0x11);
    EXPECT_FALSE(hasMatch());
  }
}

TEST_F(ShuffleTest, DesignerRunOfThreeCannotBeRepairedAndStillEnds) {
  // All three pieces of the run are designer-placed, so no cell of it is shuffle-able: every attempt keeps the
  // run, and the fallback pattern accepts the board with its moves.
  const std::string guides = grid([](int r, int c) { return r == 5 && c >= 1 && c <= 3 ? 3 : 0; });
  ASSERT_TRUE(loadLevel(R"({"tiles":)" + fullTiles() + R"(,"guides":)" + guides +
                        R"(,"chocolates":[1,2,3,4,5],"value":20})"));
  model.seedRandom(5);
  // The result is 1 although a run is still on the board, so hasMatch is deliberately not asked
  // here.
  EXPECT_EQ(model.shuffle(list, true), 1);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(at(5, c)->getChocolateID(), 3);
  EXPECT_TRUE(model.detectPossibleSwaps());
}

// Changing positions 1, 4 and 7 is enough to break a run, as at most two equal pieces are left
// side by side: nine become 1 x 1 1 x 1 1 x 1, seven become 1 x 1 1 x 1 1. The mode flag true
// makes the repair change types in place, so the same pointers can be compared before and after.
TEST_F(ShuffleTest, RepairStepsTheTypeOfTheSecondFifthAndEighthPiece) {
  struct Case {
    int length;
    std::vector<int> recoloured;  // positions in the run
  } cases[] = {{3, {1}}, {7, {1, 4}}, {9, {1, 4, 7}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.length);
    ASSERT_TRUE(loadLevel(readText(std::string(SORVELLE_FIXTURES) + "/shuffle/six_colours.json")));
    std::vector<std::string> rows;
    for (int r = 0; r < 9; ++r) {
      std::string row;
      // Type 1 appears only in the run, and the rest uses types 4 to 6 with no equal neighbours.
      // For length 3, row 4 reads 1 1 1 6 4 5 6 4 5, so removeMatches finds exactly one chain.
      for (int c = 0; c < 9; ++c)
        row += (c ? " " : "") + std::string(r == 4 && c < k.length ? "1" : std::to_string((c + 2 * r) % 3 + 4));
      rows.push_back(row);
    }
    draw(rows);
    std::vector<Chain*> chains;
    model.removeMatches(chains, true);
    ASSERT_EQ(chains.size(), 1u);
    ASSERT_EQ(chains[0]->size(), static_cast<std::size_t>(k.length));
    const std::vector<Chocolate*> run = chains[0]->getChocolates();
    std::vector<int> before;
    // The types are saved as values because the repair alters the pieces themselves; reading them
    // from the pointers later would show only the new ones.
    for (const Chocolate* p : run) before.push_back(p->getTypeIndex());
    model.repairShuffleMatches(chains, true);
    for (std::size_t i = 0; i < run.size(); ++i) {
      const bool recoloured = std::find(k.recoloured.begin(), k.recoloured.end(), static_cast<int>(i)) !=
                              k.recoloured.end();
      EXPECT_EQ(run[i]->getTypeIndex() != before[i], recoloured) << "position " << i;
    }
    EXPECT_FALSE(hasMatch());
    for (Chain* c : chains) model.recycleChain(c);
  }
}

TEST_F(ShuffleTest, RepairWithEveryTypeTakenByANeighbourEnds) {
  // Two colours: the middle of the run has both types around it, so no type is left to step to.
  ASSERT_TRUE(loadLevel(readText(std::string(SORVELLE_FIXTURES) + "/shuffle/two_colours.json")));
  std::vector<std::string> rows;
  for (int r = 0; r < 9; ++r) rows.push_back(r == 4 ? "1 1 1 2 1 2 1 2 1" : (r % 2 ? "2 1 2 1 2 1 2 1 2" : "1 2 1 2 1 2 1 2 1"));
  // Replaces the alternating row so that a 2 lies above the middle of the run. Cell (4, 1) then
  // has 1 to its left, right and below and 2 above, which uses up both colours. With the original
  // row a 1 would lie above, and 2 would be left to step to.
  rows[3] = "2 2 2 1 2 1 2 1 2";
  draw(rows);
  std::vector<Chain*> chains;
  model.removeMatches(chains, true);
  ASSERT_FALSE(chains.empty());
  model.repairShuffleMatches(chains, true);
  for (Chain* c : chains) model.recycleChain(c);
  EXPECT_EQ(at(4, 1)->getTypeIndex(), 1) << "a piece with no type left keeps its identity";
}

// ---------------------------------------------------------------------------------------------------------------
// Play mode

TEST_F(ShuffleTest, PlayModeKeepsLockedChainedCloudedPiecesAndAnimalsInTheirCells) {
  ASSERT_TRUE(loadLevel(R"({"tiles":)" + fullTiles() + R"(,"chocolates":[1,2,3,4,5,6,26],"value":20})"));
  std::vector<std::string> rows;
  for (int r = 0; r < 9; ++r) {
    std::string row;
    for (int c = 0; c < 9; ++c) row += (c ? " " : "") + std::to_string((c + 2 * r) % 6 + 1);
    rows.push_back(row);
  }
  // Rows 1 and 7 hold the pieces that must stay: seven tokens with a suffix, and the E.
  rows[1] = "1x 2 3w 4 5k 6 1u E 3";
  rows[7] = "2 3s 4 5 6 1r 2 3 4K";
  for (long seed = 1; seed <= 100; ++seed) {
    SCOPED_TRACE(seed);
    model.seedRandom(seed);
    draw(rows);
    std::map<std::pair<int, int>, const Chocolate*> fixed;
    std::map<int, int> countsBefore;
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c) {
        const Chocolate* p = at(r, c);
        // Remembers the piece itself by address. After the shuffle the same object must be in the
        // cell, not merely one of the same colour.
        if (!p->canFallDown(true)) fixed[{r, c}] = p;
      }
    // Four suffixed tokens and the E in row 1, three suffixed tokens in row 7. Without this count,
    // a token that no longer held its piece in place would only shrink the map, and the check
    // below would cover less unnoticed.
    ASSERT_EQ(fixed.size(), 8u);
    countsBefore = typeCounts();
    const int result = model.shuffle(list, false);
    EXPECT_EQ(result, 1);
    for (const auto& [cell, p] : fixed) EXPECT_EQ(at(cell.first, cell.second), p) << cell.first << "," << cell.second;
    EXPECT_EQ(typeCounts(), countsBefore) << "pieces are rearranged, never replaced";
    EXPECT_TRUE(model.detectPossibleSwaps()) << "runs the repair left are the screen's next match check";
    for (const Chocolate* p : list) {
      EXPECT_TRUE(p->canFallDown(true));
      // A piece that changed cells must not keep the path from its old one, so a single point is
      // expected.
      EXPECT_EQ(p->getPathPoints().size(), 1u) << "no falling: the path restarts at the cell";
    }
  }
}

TEST_F(ShuffleTest, PlayModeRepairLeavesAPieceThatCannotFallInItsCell) {
  // The run's second piece, the one the repair exchanges, lies under a chain that still lets it be swapped
  // (no bit 0x10) or is under a box: it stays, and so does the run.
  ASSERT_TRUE(loadLevel(R"({"tiles":)" + fullTiles() + R"(,"chocolates":[1,2,3,4,5,6],"value":20})"));
  for (const char* middle : {"1r", "1w"}) {
    SCOPED_TRACE(middle);
    std::vector<std::string> rows;
    for (int r = 0; r < 9; ++r) {
      std::string row;
      for (int c = 0; c < 9; ++c) row += (c ? " " : "") + std::to_string((c + 2 * r) % 6 + 1);
      rows.push_back(row);
    }
    // Puts type 1 in columns 3 to 5 of row 4. Position 1 of that run is cell (4, 4), the piece
    // under test.
    rows[4] = std::string("2 3 4 1 ") + middle + " 1 5 6 2";
    draw(rows);
    Chocolate* fixed = at(4, 4);
    std::vector<Chain*> chains;
    model.removeMatches(chains, true);
    ASSERT_EQ(chains.size(), 1u);
    ASSERT_EQ(chains[0]->getChocolates()[1], fixed);
    std::vector<const Chocolate*> before;
    // Taken after removeMatches, so the comparison shows only what the repair does. The index
    // counts along the rows: 40 is row 40 / 9 = 4, column 40 % 9 = 4.
    for (int i = 0; i < 81; ++i) before.push_back(at(i / 9, i % 9));
    model.repairShuffleMatches(chains, false);
    for (Chain* c : chains) model.recycleChain(c);
    EXPECT_EQ(at(4, 4), fixed);
    // Compares the whole board, since an exchange with any other piece would show in two cells.
    for (int i = 0; i < 81; ++i) EXPECT_EQ(at(i / 9, i % 9), before[static_cast<std::size_t>(i)]) << i / 9 << "," << i % 9;
  }
}

TEST_F(ShuffleTest, PlayModeWithTwoColoursEndsEveryRedraw) {
  // Many cells have both colours completing three to the left or above: the redraw must stop.
  ASSERT_TRUE(loadLevel(readText(std::string(SORVELLE_FIXTURES) + "/shuffle/two_colours.json")));
  for (long seed = 1; seed <= 50; ++seed) {
    SCOPED_TRACE(seed);
    model.seedRandom(seed);
    std::vector<std::string> rows;
    // Pairs along the rows and alternation down the columns give a start without runs. A redraw
    // can still meet a cell with two 1s to its left and two 2s above, where either colour
    // completes a run.
    for (int r = 0; r < 9; ++r) rows.push_back(r % 2 ? "2 2 1 1 2 2 1 1 2" : "1 1 2 2 1 1 2 2 1");
    draw(rows);
    const std::map<int, int> before = typeCounts();
    const int result = model.shuffle(list, false);
    // Each of the three results is accepted here; what matters is that the call returns and leaves
    // the same pieces on the board.
    EXPECT_GE(result, 0);
    EXPECT_LE(result, 2);
    EXPECT_EQ(typeCounts(), before);
  }
}

TEST_F(ShuffleTest, NoTypeWithThreeShuffleablePiecesCannotBeRearranged) {
  ASSERT_TRUE(loadLevel(R"({"tiles":)" + fullTiles() + R"(,"chocolates":[1,2,3,4,5,6],"value":20})"));
  // One free piece of each of the six types and everything else chained, so no type has the three
  // movable pieces a rearrangement needs.
  drawChainedExcept({{{0, 0}, "1"}, {{2, 2}, "2"}, {{4, 4}, "3"}, {{6, 6}, "4"}, {{8, 8}, "5"}, {{8, 0}, "6"}});
  // The refusal comes before anything is reported: the list stays empty as well.
  EXPECT_FALSE(model.refreshChocolate(list));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(model.shuffle(list, false), 0) << "no move, no useful line, no specials: the level cannot go on";
}

TEST_F(ShuffleTest, UsefulPiecesFollowTheLineTable) {
  struct Case {
    const char* name;
    std::map<std::pair<int, int>, std::string> free;
    int n;
    std::vector<std::pair<int, int>> expected;
  };
  // In each case the expected cells are the free ones, because the chained rest of the board
  // cannot take part. They must be written in row and column order, as the cells found are sorted
  // before the comparison.
  const Case cases[] = {
      {"top-left cell and the two below it", {{{0, 0}, "1"}, {{1, 0}, "2"}, {{2, 0}, "3"}}, 3, {{0, 0}, {1, 0}, {2, 0}}},
      {"a cell between two", {{{3, 3}, "1"}, {{3, 2}, "2"}, {{3, 4}, "3"}}, 3, {{3, 2}, {3, 3}, {3, 4}}},
      {"a pair with no third piece", {{{5, 5}, "1"}, {{5, 6}, "2"}}, 2, {{5, 5}, {5, 6}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(loadLevel(R"({"tiles":)" + fullTiles() + R"(,"chocolates":[1,2,3,4,5,6],"value":20})"));
    drawChainedExcept(k.free);
    std::vector<Chocolate*> useful;
    model.getUsefulChocolate(useful, true, k.n);
    std::vector<std::pair<int, int>> cells;
    for (const Chocolate* p : useful) cells.emplace_back(p->getRow(), p->getColumn());
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ(cells, k.expected);
  }
}

TEST_F(ShuffleTest, LastResortPutsTwoSpecialsSideBySide) {
  struct Case {
    const char* name;
    std::map<std::pair<int, int>, std::string> free;
  };
  // The tokens 1h and 2b are the two specials. In the first case all neighbours of both are
  // chained, so they have to move to the free pair at (0, 0) and (0, 1). In the second, (5, 6)
  // beside the first special is free and can take the other. The checks below only ask that the
  // two end up adjacent, not where.
  const Case cases[] = {
      {"specials without free neighbours go onto the useful pair",
       {{{0, 0}, "2"}, {{0, 1}, "3"}, {{5, 5}, "1h"}, {{7, 7}, "2b"}}},
      {"a special with a free neighbour gets its partner there",
       {{{0, 0}, "2"}, {{0, 1}, "3"}, {{5, 5}, "1h"}, {{5, 6}, "4"}, {{7, 7}, "2b"}}},
  };
  for (const Case& k : cases) {
    for (long seed = 1; seed <= 10; ++seed) {
      SCOPED_TRACE(std::string(k.name) + " seed " + std::to_string(seed));
      model.seedRandom(seed);
      ASSERT_TRUE(loadLevel(R"({"tiles":)" + fullTiles() + R"(,"chocolates":[1,2,3,4,5,6],"value":20})"));
      drawChainedExcept(k.free);
      // Emptied for each seed, or pieces left from the round before would satisfy the check that
      // the list is not empty.
      list.clear();
      ASSERT_TRUE(model.moveSpecialChocolate(list));
      int adjacent = 0;
      for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
          const Chocolate* p = at(r, c);
          if (!p->isUpgradeChocolate()) continue;
          // Looks only to the right and down, so each pair is counted once; with two specials the
          // total must be exactly 1. At the last row and column this relies on at returning null
          // outside the board.
          if (at(r, c + 1) && at(r, c + 1)->isUpgradeChocolate()) ++adjacent;
          if (at(r + 1, c) && at(r + 1, c)->isUpgradeChocolate()) ++adjacent;
        }
      EXPECT_EQ(adjacent, 1);
      EXPECT_FALSE(list.empty());
      EXPECT_TRUE(model.detectPossibleSwaps()) << "two specials side by side make a move";
    }
  }
}

// The game's own levels with the game's own tables: the level start holds there too.
class GameLevelStartTest : public ShuffleTest {
 protected:
  void SetUp() override {
    ShuffleTest::SetUp();
    // Leaves one folder to search, so the plain file names below can only be found among the
    // game's own tables. The base SetUp has to run first, as this replaces what it prepared.
    FileUtils::getInstance()->setSearchPaths({std::string(SORVELLE_SOURCE_DIR) + "/assets/config/"});
    // Both tables are emptied before they are read again, so that entries loaded earlier do not
    // mix with the game's.
    ChocolateCfg::GetInstance()->clear();
    TileCfg::GetInstance()->clear();
    ASSERT_TRUE(ChocolateCfg::GetInstance()->init("chocolate.xml"));
    ASSERT_TRUE(TileCfg::GetInstance()->init("tile.xml"));
  }
};

TEST_F(GameLevelStartTest, EveryGameLevelStartsWithoutMatchAndWithAMove) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(std::string(SORVELLE_SOURCE_DIR) + "/assets/levels"))
    if (e.path().extension() == ".json") files.push_back(e.path().string());
  // Without this an empty or wrong folder would let the test pass with no level checked.
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    const std::string text = readText(file);
    for (long seed = 1; seed <= 100; ++seed) {
      SCOPED_TRACE(file + " seed " + std::to_string(seed));
      model.seedRandom(seed);
      ASSERT_TRUE(loadLevel(text));
      // No exceptions by file name here, unlike the fixtures: a game level whose start leaves a
      // run, or on which no swap can exist, fails the test.
      ASSERT_EQ(model.shuffle(list, true), 1);
      ASSERT_FALSE(hasMatch());
      ASSERT_TRUE(model.detectPossibleSwaps());
    }
  }
}
