/*
 * Feeds drawn positions to the board's match detection and checks the chains that come back: their
 * pieces, kind, main piece, queued identity and score. A picture is drawn, removeMatches fills a
 * list of chains, and the test reads them through the non-empty ones. The second argument decides
 * how far it goes: false gives finished chains with a score and a main piece, true stops once the
 * lines are found and joined. Chains emptied by joining stay in the list, and the loops over
 * several drawings return the whole list to the model's pool before they draw again.
 */
#include <map>

#include "board/BoardTestSupport.h"

namespace {

class MatchTest : public BoardTest {
 protected:
  // The plain level is the starting point for each test here; a test that needs other colour rules
  // loads its own level on top, as AnUnlistedColourNeverMatches does.
  void SetUp() override {
    BoardTest::SetUp();
    loadPlainLevel();
  }
  // Joined lines hand their pieces to one chain and leave the others in the list with none, so the
  // plain list size says little about the number of matches. The result only borrows the pointers:
  // recycle the full list, not this one, or the empty chains would not go back to the pool.
  std::vector<Chain*> nonEmpty(const std::vector<Chain*>& chains) const {
    std::vector<Chain*> out;
    for (Chain* c : chains)
      if (!c->empty()) out.push_back(c);
    return out;
  }
};

// A drawing that has to give exactly one non-empty chain, together with everything that chain must
// say. The rows map names only the board rows that hold pieces.
struct SpecialCase {
  const char* name;
  std::map<int, std::string> rows;
  std::size_t pieces;  // of the one non-empty chain
  // 1 is a horizontal line, 2 a vertical one and 3 two lines sharing a corner. A crossing of a
  // horizontal five with a three ends as 1, the kind of its five.
  int kind;
  int mainRow, mainColumn;  // -1: no main piece
  // The high bits hold the special and the low ones the colour: 0x41 and 0x22 are the striped
  // pieces made by a horizontal and a vertical four, 0x81 is a bomb of colour 1 and 0x104 a colour
  // bomb made from colour 4.
  int queued;               // identity queued on the main piece, 0 for none
};

// In a four the special goes to the marked piece if that piece is plain and can fall. Otherwise a
// horizontal four takes its first eligible piece from the left and a vertical one its lowest. In
// ". . 1 1 1m 1" the mark puts 0x41 on column 4; in "3 3 3mr 3" the marked piece is held, so
// column 0 gets 0x43.
TEST_F(MatchTest, EachShapeMakesItsSpecialOnTheRightPiece) {
  // A three has a main piece too, its middle one, but nothing is queued on it. A five prefers its
  // centre and an L, T or cross its crossing. A six has no centre piece, so the first eligible one
  // from the left is used: "6r 6 6 6 6 6" gives column 1.
  const SpecialCase cases[] = {
      {"plain three", {{4, ". . 1 1 1 . . . ."}}, 3, 1, 4, 3, 0},
      {"vertical three", {{2, ". 2 . . . . . . ."}, {3, ". 2 . . . . . . ."}, {4, ". 2 . . . . . . ."}}, 3, 2, 3, 1, 0},
      {"four made by moving its third piece", {{4, ". . 1 1 1m 1 . . ."}}, 4, 1, 4, 4, 0x41},
      {"four with only the partner marked", {{4, ". . 1 1 1 1p . . ."}}, 4, 1, 4, 5, 0x41},
      {"falling vertical four: the bottom piece",
       {{2, ". . . 2 . . . . ."}, {3, ". . . 2 . . . . ."}, {4, ". . . 2 . . . . ."}, {5, ". . . 2 . . . . ."}},
       4, 2, 5, 3, 0x22},
      {"vertical four with its partner on top",
       {{2, ". . . 2p . . . . ."}, {3, ". . . 2 . . . . ."}, {4, ". . . 2 . . . . ."}, {5, ". . . 2 . . . . ."}},
       4, 2, 2, 3, 0x22},
      {"a moved striped piece goes off; the first plain piece takes the new stripes", {{4, "1 1hm 1 1 . . . . ."}},
       4, 1, 4, 0, 0x41},
      {"a striped piece that is the only one that can fall takes the new stripes", {{4, "1r 1hm 1r 1r . . . . ."}},
       4, 1, 4, 1, 0x41},
      {"four whose marked piece cannot fall", {{4, "3 3 3mr 3 . . . . ."}}, 4, 1, 4, 0, 0x43},
      {"four made by moving a stone: the first eligible piece", {{4, "3 3 3om 3 . . . . ."}}, 4, 1, 4, 0, 0x43},
      {"vertical four made by moving a stone: the bottom piece",
       {{2, ". . . 2om . . . . ."}, {3, ". . . 2 . . . . ."}, {4, ". . . 2 . . . . ."}, {5, ". . . 2 . . . . ."}},
       4, 2, 5, 3, 0x22},
      {"four where no piece can fall", {{4, "3r 3r 3r 3r . . . . ."}}, 4, 1, -1, -1, 0},
      {"four of striped pieces: the first that can fall", {{4, "1h 1v 1h 1v . . . . ."}}, 4, 1, 4, 0, 0x41},
      {"vertical four of striped pieces: the bottom one",
       {{2, ". . . 2h . . . . ."}, {3, ". . . 2v . . . . ."}, {4, ". . . 2h . . . . ."}, {5, ". . . 2v . . . . ."}},
       4, 2, 5, 3, 0x22},
      {"straight five: the centre becomes a colour bomb", {{0, "4 4 4 4 4 . . . ."}}, 5, 1, 0, 2, 0x104},
      {"vertical five",
       {{3, "5 . . . . . . . ."}, {4, "5 . . . . . . . ."}, {5, "5 . . . . . . . ."}, {6, "5 . . . . . . . ."},
        {7, "5 . . . . . . . ."}},
       5, 2, 5, 0, 0x105},
      {"five whose centre is chained", {{0, "4 4 4r 4 4 . . . ."}}, 5, 1, 0, 0, 0x104},
      {"five where no piece can fall", {{0, "4r 4r 4r 4r 4r . . . ."}}, 5, 1, -1, -1, 0},
      {"L whose corner is chained: the first eligible piece",
       {{2, ". . 1 1 1r . . . ."}, {3, ". . . . 1 . . . ."}, {4, ". . . . 1 . . . ."}}, 5, 3, 2, 2, 0x81},
      {"L of two threes: the corner becomes a bomb",
       {{2, ". . 1 1 1 . . . ."}, {3, ". . . . 1 . . . ."}, {4, ". . . . 1 . . . ."}}, 5, 3, 2, 4, 0x81},
      {"T of a five and a three: colour bomb on the crossing",
       {{4, ". . 2 2 2 2 2 . ."}, {5, ". . . . 2 . . . ."}, {6, ". . . . 2 . . . ."}}, 7, 1, 4, 4, 0x102},
      {"cross of a five and a three through its middle",
       {{3, ". . . . 2 . . . ."}, {4, ". . 2 2 2 2 2 . ."}, {5, ". . . . 2 . . . ."}}, 7, 1, 4, 4, 0x102},
      {"six in a row: the first eligible piece from the left", {{0, "6 6 6 6 6 6 . . ."}}, 6, 1, 0, 0, 0x106},
      {"six in a row with a chained first piece", {{0, "6r 6 6 6 6 6 . . ."}}, 6, 1, 0, 1, 0x106},
      {"a cane stops the run", {{4, "1 1 7 1 1 1 . . ."}}, 3, 1, 4, 4, 0},
      {"a piece under a cloud breaks the run", {{4, "1 1 1k 1 1 1 . . ."}}, 3, 1, 4, 4, 0},
  };
  for (const SpecialCase& k : cases) {
    SCOPED_TRACE(k.name);
    draw(picture(k.rows));
    std::vector<Chain*> chains;
    model.removeMatches(chains, false);
    const std::vector<Chain*> found = nonEmpty(chains);
    ASSERT_EQ(found.size(), 1u);
    const Chain* chain = found[0];
    EXPECT_EQ(chain->size(), k.pieces);
    EXPECT_EQ(chain->getChainType(), k.kind);
    const Chocolate* main = chain->getMainChocolate();
    // When all pieces are held there is nowhere to put a special. The match itself still counts,
    // with its full size and kind, so callers must expect a null main piece on a chain that is not
    // empty.
    if (k.mainRow < 0) {
      EXPECT_EQ(main, nullptr);
    } else {
      ASSERT_NE(main, nullptr);
      EXPECT_EQ(main->getRow(), k.mainRow);
      EXPECT_EQ(main->getColumn(), k.mainColumn);
    }
    // Looks at the whole chain and not just the main piece, so that a second special queued
    // elsewhere, or a mark that would steer a later match, is noticed.
    for (const Chocolate* p : chain->getChocolates()) {
      EXPECT_EQ(p->getMainMark(), 0) << "marks are cleared";
      const auto& queue = p->getIDInfo().getQueuedIDs();
      if (p == main && k.queued != 0) {
        ASSERT_EQ(queue.size(), 1u);
        EXPECT_EQ(queue.front(), k.queued);
      } else {
        EXPECT_TRUE(queue.empty()) << "nothing queued on " << p->getRow() << "," << p->getColumn();
      }
    }
    // This comes last because the checks above read the chains and their pieces through these
    // pointers.
    for (Chain* c : chains) model.recycleChain(c);
  }
}

// The column joins the middles of both rows, so the pieces number 3 + 3 + 3 - 2 = 7. The first
// row's chain collects them all, and the second row and the column stay in the list as empty
// chains.
TEST_F(MatchTest, TwoThreesJoinedByAThirdBecomeOneChain) {
  draw(picture({{2, ". . 3 3 3 . . . ."}, {3, ". . . 3 . . . . ."}, {4, ". . 3 3 3 . . . ."}}));
  std::vector<Chain*> chains;
  model.removeMatches(chains, false);
  ASSERT_EQ(chains.size(), 3u) << "two horizontal chains, then the vertical one";
  EXPECT_EQ(chains[0]->size(), 7u);
  EXPECT_EQ(chains[0]->getChainType(), 3);
  EXPECT_TRUE(chains[1]->empty());
  // An emptied chain must add nothing when the scores of the list are summed.
  EXPECT_EQ(chains[1]->getTotalScore(), 0);
  EXPECT_EQ(chains[1]->getMainChocolate(), nullptr);
  EXPECT_TRUE(chains[2]->empty());
  // The 50 for each piece fits 10 * (length - 2) with no combo yet: 10 * (7 - 2).
  EXPECT_EQ(chains[0]->getTotalScore(), 7 * 50);
  // The first piece in both line groups takes a bomb.
  ASSERT_NE(chains[0]->getMainChocolate(), nullptr);
  EXPECT_EQ(chains[0]->getMainChocolate(), at(2, 2));
  // A bomb, 0x80, of colour 3. It lies on (2, 2), which is not one of the two crossings in column
  // 3.
  EXPECT_EQ(at(2, 2)->getIDInfo().getQueuedIDs().front(), 0x83);
}

// Two lines that meet at an end of both give 3; if the shared piece is the middle of at least one
// line they give 4. A later crossing can raise a corner from 3 to 4, as the last case shows.
TEST_F(MatchTest, MergedKindsFollowWhereTheLinesMeet) {
  struct Case {
    const char* name;
    std::map<int, std::string> rows;
    // Finishing may settle on another kind, so these values do not compare with those of the shape
    // table above.
    int kindBeforeFinishing;
    // Two threes sharing one piece: 3 + 3 - 1. The last case has three lines and two shared
    // pieces, hence 7.
    std::size_t pieces = 5;
  };
  const Case cases[] = {
      {"corner at the ends of both", {{2, ". . 1 1 1 . . . ."}, {3, ". . 1 . . . . . ."}, {4, ". . 1 . . . . . ."}}, 3},
      {"end of the vertical line in the middle of the row",
       {{2, ". . 1 1 1 . . . ."}, {3, ". . . 1 . . . . ."}, {4, ". . . 1 . . . . ."}}, 4},
      {"end of the row in the middle of the vertical line",
       {{1, ". . 1 . . . . . ."}, {2, ". . 1 1 1 . . . ."}, {3, ". . 1 . . . . . ."}}, 4},
      {"middle of both", {{1, ". . . 1 . . . . ."}, {2, ". . 1 1 1 . . . ."}, {3, ". . . 1 . . . . ."}}, 4},
      {"a second crossing after a corner",
       {{2, ". . 1 1 1 . . . ."}, {3, ". . 1 . 1 . . . ."}, {4, ". . 1 . 1 . . . ."}}, 4, 7},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    draw(picture(k.rows));
    std::vector<Chain*> chains;
    model.removeMatches(chains, true);
    const std::vector<Chain*> found = nonEmpty(chains);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->size(), k.pieces);
    EXPECT_EQ(found[0]->getChainType(), k.kindBeforeFinishing);
    EXPECT_EQ(found[0]->getTotalScore(), 0) << "no score without finishing";
    EXPECT_EQ(found[0]->getMainChocolate(), nullptr);
    for (Chain* c : chains) model.recycleChain(c);
  }
}

// Each row holds at least three like pieces side by side, so only their kind or state can keep
// them from matching.
TEST_F(MatchTest, PiecesThatNeverMatch) {
  const char* rows[] = {
      "1s 1 1 . . . . . .",   // a shell keeps its piece out of matches
      "1 1i 1 . . . . . .",   // so does an iron box, which no blast ever opens
      "F F F . . . . . .",    // fruit
      "E E E . . . . . .",    // eating animals
      "7 7 7 . . . . . .",    // canes are never a base colour
      "1* 1* 1* . . . . . .",  // colour bombs
      "1 1 1* 1 1 . . . .",   // a colour bomb splits its own colour
  };
  for (const char* row : rows) {
    SCOPED_TRACE(row);
    draw(picture({{6, row}}));
    std::vector<Chain*> chains;
    model.removeMatches(chains, false);
    EXPECT_TRUE(nonEmpty(chains).empty());
    for (Chain* c : chains) model.recycleChain(c);
  }
  // A travelling piece is not involved either.
  draw(picture({{6, "2 2 2 . . . . . ."}}));
  // With the middle piece out, the three 2s fall apart into single pieces on either side.
  at(6, 1)->setCanAttack(false);
  std::vector<Chain*> chains;
  model.removeMatches(chains, false);
  EXPECT_TRUE(nonEmpty(chains).empty());
}

TEST_F(MatchTest, ABreakableBoxMatchesAndAnIronBoxDoesNot) {
  // A breakable box's piece still joins the run (the match costs the box a layer); an iron box is never
  // removed, so a run through its piece would score and cascade again after every refill.
  struct Case {
    const char* row;
    std::size_t pieces;  // of the one chain; 0 for no chain
  };
  // An iron box works as a gap: "1 1i 1 1" leaves a one and a two, which is no match, while "1i 1
  // 1 1" still has three pieces beside the box.
  for (const Case& k : {Case{"1 1w 1 . . . . . .", 3}, Case{"1w 1w 1w . . . . . .", 3}, Case{"1 1i 1 1 . . . . .", 0},
                        Case{"1i 1 1 1 . . . . .", 3}, Case{"2 2 2i 2 2 . . . .", 0}}) {
    SCOPED_TRACE(k.row);
    draw(picture({{6, k.row}}));
    std::vector<Chain*> chains;
    model.removeMatches(chains, false);
    const auto found = nonEmpty(chains);
    ASSERT_EQ(found.size(), k.pieces ? 1u : 0u);
    if (k.pieces) {
      EXPECT_EQ(found[0]->size(), k.pieces);
      for (const Chocolate* p : found[0]->getChocolates()) EXPECT_FALSE(p->isIron());
    }
    // The single-cell query has to agree with the full pass, also for an iron-boxed piece that has
    // a real run next to it. Empty cells give null and are passed over.
    for (int c = 0; c < 9; ++c)
      EXPECT_FALSE(at(6, c) && at(6, c)->isIron() && model.hasChainAtRowColumn(6, c, true)) << c;
    for (Chain* c : chains) model.recycleChain(c);
  }
}

// The scores fit 10 * (length - 2) * combo for a plain piece: in the four at combo 2 that is 40,
// in the three 20. The striped piece of the four counts 60 in place of 40.
TEST_F(MatchTest, ChainScoresUseLengthComboAndSpecials) {
  draw(picture({{4, "1 1 1h 1 . . . . ."}, {7, "2 2 2 . . . . . ."}}));
  model.increaseComboMultiplier();  // second pass of a move
  std::vector<Chain*> chains;
  model.removeMatches(chains, false);
  ASSERT_EQ(chains.size(), 2u);
  EXPECT_EQ(chains[0]->getTotalScore(), 3 * 40 + 60);
  EXPECT_EQ(chains[0]->getSpecialCount(), 1);
  EXPECT_EQ(chains[1]->getTotalScore(), 3 * 20);
  EXPECT_EQ(chains[1]->getSpecialCount(), 0);
  // Detecting again recycles the chains of the previous pass.
  std::vector<Chain*> again = chains;
  // The list is input as well as output: the chains it holds are taken back before it is filled
  // again. The older copy in "chains" must not be read after this.
  model.removeMatches(again, true);
  EXPECT_EQ(again.size(), 2u);
  EXPECT_EQ(model.getChainPoolSize(), 36u);
}

// A chain can still name a piece that has left its cell. The search for the main piece then has a
// side effect: it writes the piece back into the cell given by its own row and column.
TEST_F(MatchTest, AMainPieceOffItsCellIsPutBack) {
  draw(picture({{4, ". . 1 1 1m 1 . . ."}}));
  Chocolate* moved = at(4, 4);
  std::vector<Chain*> chains;
  // An unfinished pass sets no main piece, so the search below has to work it out.
  model.removeMatches(chains, true);
  model.setChocolateEmpty(4, 4, 4, 4);  // taken out of the cell, position kept
  ASSERT_EQ(at(4, 4), nullptr);
  EXPECT_EQ(model.findMainChocolateAtChain(chains[0]), moved);
  EXPECT_EQ(at(4, 4), moved);
}

// The 2 at (0, 3) counts through its column, rows 0 to 2, though its row has only two. The 3 at
// (1, 0) does not: below it stands one more 3, and the next is under a cloud. An empty cell such
// as (5, 5) answers false.
TEST_F(MatchTest, PossibleRunAtACell) {
  draw(picture({{0, "1 1 1 2 2 . 2 . ."}, {1, "3 . . 2 . . . . ."}, {2, "3 . . 2 . . . . ."},
                {3, "3k 8 8 8 . . . . ."}, {4, "E E E . . . . . ."}}));
  struct Case {
    int r, c;
    // Passed on as the third argument; with false even (0, 0), which lies in a run of three, is
    // not reported.
    bool enabled, expected;
  };
  const Case cases[] = {
      {0, 0, true, true},  {0, 1, true, true},  {0, 2, true, true},  {0, 3, true, true},  {2, 3, true, true},
      {0, 4, true, false}, {0, 6, true, false}, {1, 0, true, false}, {0, 0, false, false}, {5, 5, true, false},
      {3, 2, true, false},  // canes are not involved in the strict sense
      {4, 1, true, false},
  };
  for (const Case& k : cases)
    EXPECT_EQ(model.hasChainAtRowColumn(k.r, k.c, k.enabled), k.expected) << k.r << "," << k.c;
}

TEST_F(MatchTest, MainMarksAreSetOnceAndCleared) {
  draw(picture({{0, "1 2 . . . . . . ."}}));
  DataMgr::addMainChocolate(at(0, 0), false);
  DataMgr::addMainChocolate(at(0, 1), true);
  // The piece already carries mark 1, so this call must not turn it into 2. The null call after it
  // is ignored.
  DataMgr::addMainChocolate(at(0, 0), true);
  DataMgr::addMainChocolate(nullptr, true);
  EXPECT_EQ(at(0, 0)->getMainMark(), 1);
  EXPECT_EQ(at(0, 1)->getMainMark(), 2);
  model.clearMainChocolate();
  EXPECT_EQ(at(0, 0)->getMainMark(), 0);
  EXPECT_EQ(at(0, 1)->getMainMark(), 0);
}

// Colour 4 is not in this level's list, so its pieces get type index 0. Four equal zeros would
// look like a run to a plain comparison, which is why both the full pass and the single-cell query
// must reject index 0.
TEST_F(MatchTest, AnUnlistedColourNeverMatches) {
  ASSERT_TRUE(loadLevel(R"({"tiles":)" + fullTiles() + R"(,"chocolates":[1,2,3]})"));
  draw(picture({{2, "4 4 4 4 . . . . ."}, {5, "1 1 1 . . . . . ."}}));
  EXPECT_EQ(at(2, 0)->getTypeIndex(), 0);
  std::vector<Chain*> chains;
  model.removeMatches(chains, false);
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_EQ(chains[0]->getChocolates()[0], at(5, 0));
  EXPECT_FALSE(model.hasChainAtRowColumn(2, 1, true)) << "type index 0 is no colour";
}

}  // namespace
