/*
 * Checks which swaps the board offers, what carrying one out does and which hint is shown.
 * SwapTest holds a second, slower set of rules that is compared with detectPossibleSwaps on random
 * boards, and HintTest builds on it for detectTipChocolate. The swap list has to be built by
 * detectPossibleSwaps before a pair is looked up or a hint is asked for. Hints may pick at random,
 * so tests with several candidates seed the model first.
 */
#include <map>
#include <random>
#include <set>

#include "board/BoardTestSupport.h"
#include "utils/Random.h"

namespace {

// The helpers rely on questions about single pieces and on performSwap, not on the detection under
// test, so a mistake there is not repeated in the expected result.
class SwapTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    loadPlainLevel();
  }

  // Independent run test: the piece at (r, c) lies in a line of three or more matching pieces.
  bool inRun(int r, int c) const {
    const Chocolate* p = at(r, c);
    // Type index 0 means no colour of the level; without this check two such pieces would count as
    // alike.
    if (!p || !p->isInvolved(true) || p->getTypeIndex() == 0 || !p->getInfo() || !p->getInfo()->hasType(0x01 | 0x10))
      return false;
    auto same = [&](int rr, int cc) {
      const Chocolate* q = model.chocolateAtRowColumn(rr, cc);
      return q && q->isInvolved(true) && q->getTypeIndex() == p->getTypeIndex();
    };
    // Counts outwards both ways, first along the row and then along the column, with n starting at
    // 1 for the piece itself. Two like pieces on the left and one on the right give 4. The walks
    // end at the board's edge because no piece is found there.
    for (auto [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
      int n = 1;
      for (int k = 1; same(r - k * dr, c - k * dc); ++k) ++n;
      for (int k = 1; same(r + k * dr, c + k * dc); ++k) ++n;
      if (n >= 3) return true;
    }
    return false;
  }

  static bool swappable(const Chocolate* p) {
    // Only the chain bit 0x10 blocks a swap. A soft chain lacks it and passes, which the case
    // "soft chain can be swapped" relies on.
    return p && !p->hasCloud() && (p->getChainID() & 0x10) == 0 && !p->hasLock() && !p->isEatAnimal();
  }
  // The mask covers 0x20, 0x40 and 0x80 and leaves out colour bombs: 0x41 & 0xE0 is 0x40, but
  // 0x104 & 0xE0 is 0.
  static bool stripedOrBomb(const Chocolate* p) { return (p->getChocolateID() & 0xE0) != 0; }

  // Brute force: exchange the two pieces, look for a run or a special combination, exchange back.
  bool expectedSwap(Chocolate* a, Chocolate* n) {
    if (!swappable(a) || !swappable(n)) return false;
    const bool aBomb = a->isSpecialSameChocolate(), nBomb = n->isSpecialSameChocolate();
    // The order of the two pieces matters. With the colour bomb first, an uninvolved partner ends
    // the check even if the exchange would make a run; with the colour bomb second, the run is
    // still tried below.
    if (aBomb && !n->isInvolved(true)) return false;
    // Three pairs need no run: a colour bomb first, a striped or bomb piece beside another
    // special, and a plain piece before a colour bomb. An up-animal as partner does not qualify,
    // but the pair can still pass through the run test.
    const bool combination = (aBomb && !n->isUpAnimal()) ||
                             (!aBomb && stripedOrBomb(a) && (stripedOrBomb(n) || nBomb) && !n->isUpAnimal()) ||
                             (!aBomb && !stripedOrBomb(a) && nBomb && a->isInvolved(true) && !a->isUpAnimal());
    if (combination) return true;
    // Both cells are noted first, since the exchange changes what getRow and getColumn return.
    const int ar = a->getRow(), ac = a->getColumn(), nr = n->getRow(), nc = n->getColumn();
    model.performSwap(a, n);
    const bool run = inRun(ar, ac) || inRun(nr, nc);
    // Must undo the exchange before returning, or the following pairs would be judged on a changed
    // board.
    model.performSwap(n, a);
    return run;
  }

  // Takes each neighbouring pair once, from its upper or left piece, and looks below before right.
  // The order is part of the result, because the caller compares the two lists entry by entry.
  std::vector<std::pair<Chocolate*, Chocolate*>> bruteForce() {
    std::vector<std::pair<Chocolate*, Chocolate*>> out;
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c)
        for (auto [nr, nc] : {std::pair{r + 1, c}, std::pair{r, c + 1}}) {
          Chocolate* a = at(r, c);
          Chocolate* n = model.chocolateAtRowColumn(nr, nc);
          if (a && n && expectedSwap(a, n)) out.emplace_back(a, n);
        }
    return out;
  }

  // A level whose first tutorial step has the single swap cell (4, 3).
  void startTutorialOnCell43() {
  // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
  // as well.
  ASSERT_TRUE(loadLevel(R"({"tiles":)" + fullTiles() + R"(,"chocolates":[1,2,3,4],"guides":)" +
                        grid([](int r, int c) { return r == 4 && c == 3 ? 0x201 : 0; }) + "}"));
  std::vector<Chocolate*> list;
  model.createGuideChocolate(list);
  ASSERT_TRUE(model.hasGuides());
  }

  // Turns the model's swap objects into plain pointer pairs that compare directly with the
  // brute-force ones.
  std::vector<std::pair<Chocolate*, Chocolate*>> listed() const {
    std::vector<std::pair<Chocolate*, Chocolate*>> out;
    for (const Swap* s : model.getPossibleSwaps()) out.emplace_back(s->getChocolateA(), s->getChocolateB());
    return out;
  }

  // A random board with holes, specials, creatures and every obstacle kind.
  void drawRandomBoard(std::mt19937& rng) {
    static const char* kExtras[] = {"h", "v", "b", "*", "u", "k", "x", "r", "w", "s", "i"};
    std::vector<std::string> rows;
    for (int r = 0; r < 9; ++r) {
      std::string row;
      for (int c = 0; c < 9; ++c) {
        // Out of 100 rolls 4 give a hole, 2 each a cane, a fruit and an eating animal, and the
        // other 90 a colour from 1 to 4. So few colours make runs and swaps common.
        const unsigned roll = rng() % 100;
        std::string token;
        if (roll < 4)
          token = ".";
        else if (roll < 6)
          token = "7";
        else if (roll < 8)
          token = "F";
        else if (roll < 10)
          token = "E";
        else
          token = std::to_string(1 + rng() % 4);
        // Only coloured pieces get an extra, about one in four. The generator is drawn from here
        // only for those, so a change in the order of the conditions would give different boards
        // from the same seed.
        if (token.size() == 1 && token[0] >= '1' && token[0] <= '4' && rng() % 100 < 25) token += kExtras[rng() % 11];
        row += (c ? " " : "") + token;
      }
      rows.push_back(row);
    }
    draw(rows);
  }
};

TEST_F(SwapTest, PossibleSwapsAgreeWithBruteForceOnRandomBoards) {
  std::mt19937 rng(20261223);
  std::size_t total = 0;
  for (int board = 0; board < 300; ++board) {
    drawRandomBoard(rng);
    const bool any = model.detectPossibleSwaps();
    const auto expected = bruteForce();
    // Read after the brute force has exchanged and restored its candidates, so the stored swaps
    // also have to survive calls of performSwap.
    const auto actual = listed();
    ASSERT_EQ(any, !expected.empty()) << "board " << board;
    ASSERT_EQ(actual.size(), expected.size()) << "board " << board;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(actual[i], expected[i]) << "board " << board << " pair " << i << " at " << expected[i].first->getRow()
                                        << "," << expected[i].first->getColumn();
    }
    total += expected.size();
  }
  EXPECT_GT(total, 300u) << "the boards should hold many swaps";
}

// One drawing and one neighbouring pair, upper or left piece first. The answer has to be the same
// when the pair is given the other way round.
struct PairCase {
  const char* name;
  std::map<int, std::string> rows;
  int r1, c1, r2, c2;
  bool possible;
};

TEST_F(SwapTest, WhichPairsAreListed) {
  // Most plain cases turn on "1 1 2 1": exchanging columns 2 and 3 brings three 1s together,
  // unless an obstacle holds one of the pieces. In the iron pair, the 1 from row 5 completes "1 1i
  // 1 1", which has no three in line, or "1i 1 1 1", which has.
  const PairCase cases[] = {
      {"colour bomb beside a plain piece, no run", {{4, ". . 1* 2 . . . . ."}}, 4, 2, 4, 3, true},
      {"colour bomb below a plain piece", {{3, ". . 2 . . . . . ."}, {4, ". . 1* . . . . . ."}}, 3, 2, 4, 2, true},
      {"colour bomb beside an up-animal, no run", {{4, ". . 1* 2u . . . . ."}}, 4, 2, 4, 3, false},
      {"colour bomb beside a cane", {{4, ". . 1* 7 . . . . ."}}, 4, 2, 4, 3, false},
      {"colour bomb beside an up-animal whose exchange makes no run",
       {{3, "2 2 . . . . . . ."}, {4, "1* 2u . . . . . . ."}}, 4, 0, 4, 1, false},
      {"colour bomb beside an up-animal whose exchange makes a run",
       {{2, "2 . . . . . . . ."}, {3, "2 . . . . . . . ."}, {4, "1* 2u . . . . . . ."}}, 4, 0, 4, 1, true},
      {"up-animal above a colour bomb", {{3, ". 2u . . . . . . ."}, {4, ". 1* . . . . . . ."}}, 3, 1, 4, 1, false},
      {"two striped pieces", {{4, ". . 1h 2v . . . . ."}}, 4, 2, 4, 3, true},
      {"striped and bomb special", {{4, ". . 1h 2b . . . . ."}}, 4, 2, 4, 3, true},
      {"striped beside a plain piece, no run", {{4, ". . 1h 2 . . . . ."}}, 4, 2, 4, 3, false},
      {"striped beside a plain piece making a run", {{4, ". . 1h 2 1 1 . . ."}}, 4, 2, 4, 3, true},
      {"plain pair making a run", {{4, "1 1 2 1 . . . . ."}}, 4, 2, 4, 3, true},
      {"plain pair making nothing", {{4, "1 2 3 4 . . . . ."}}, 4, 1, 4, 2, false},
      {"hard chain", {{4, "1 1 2 1x . . . . ."}}, 4, 2, 4, 3, false},
      {"soft chain can be swapped", {{4, "1 1 2 1r . . . . ."}}, 4, 2, 4, 3, true},
      {"cloud", {{4, "1 1 2 1k . . . . ."}}, 4, 2, 4, 3, false},
      {"box", {{4, "1 1 2 1w . . . . ."}}, 4, 2, 4, 3, false},
      {"a run only through an iron-boxed piece does nothing", {{4, "1 1i 2 1 . . . . ."}, {5, ". . 1 . . . . . ."}},
       4, 2, 5, 2, false},
      {"a run beside an iron-boxed piece", {{4, "1i 1 2 1 . . . . ."}, {5, ". . 1 . . . . . ."}}, 4, 2, 5, 2, true},
      {"eating animal never swaps", {{4, "1 1 E 1 . . . . ."}}, 4, 2, 4, 3, false},
      {"eating animal beside a colour bomb", {{4, ". . E 1* . . . . ."}}, 4, 2, 4, 3, false},
  };
  for (const PairCase& k : cases) {
    SCOPED_TRACE(k.name);
    draw(picture(k.rows));
    model.detectPossibleSwaps();
    EXPECT_EQ(model.isPossibleSwap(at(k.r1, k.c1), at(k.r2, k.c2)), k.possible);
    EXPECT_EQ(model.isPossibleSwap(at(k.r2, k.c2), at(k.r1, k.c1)), k.possible) << "either order";
  }
  EXPECT_FALSE(model.isPossibleSwap(nullptr, at(4, 2)));
}

TEST_F(SwapTest, PerformingASwapExchangesCells) {
  draw(picture({{4, "1 2 3x 4k . . . . ."}}));
  Chocolate* a = at(4, 0);
  Chocolate* b = at(4, 1);
  // Exchanging this 1 and 2 makes no run, yet the answer is yes: for a single pair the method
  // tells whether the pieces may move, not whether the move achieves anything.
  ASSERT_TRUE(model.detectPossibleSwap(a, b));
  ASSERT_TRUE(model.performSwap(a, b));
  EXPECT_EQ(at(4, 0), b);
  EXPECT_EQ(at(4, 1), a);
  EXPECT_EQ(a->getColumn(), 1);
  EXPECT_EQ(b->getColumn(), 0);
  EXPECT_FALSE(model.performSwap(a, at(4, 2))) << "hard chain";
  EXPECT_FALSE(model.detectPossibleSwap(at(4, 3), at(4, 2))) << "cloud";
  EXPECT_FALSE(model.performSwap(a, nullptr));
  // The refused calls must leave the board as the one accepted swap left it.
  EXPECT_EQ(at(4, 1), a);
}

// While a tutorial step has swap cells, the second piece has to stand on one of them. The first
// piece standing there is not enough, so the order of the arguments matters.
TEST_F(SwapTest, TutorialAllowsOnlyItsSwapCells) {
  ASSERT_NO_FATAL_FAILURE(startTutorialOnCell43());
  draw(picture({{3, ". . . 2 . . . . ."}, {4, ". . 1 3 4 . . . ."}, {5, ". . . 2 . . . . ."}}));
  EXPECT_FALSE(model.performSwap(at(4, 3), at(4, 2))) << "b is not on the swap cell";
  EXPECT_FALSE(model.performSwap(at(3, 3), at(2, 3)));
  Chocolate* b = at(4, 3);
  EXPECT_TRUE(model.performSwap(at(4, 2), b));
  EXPECT_EQ(at(4, 2), b);
  // The second step has no swap cells: everything is allowed.
  model.setGuideIndex(2);
  // These two pieces are two rows apart: performSwap does not ask for neighbours, so that is up to
  // its caller.
  EXPECT_TRUE(model.performSwap(at(3, 3), at(5, 3)));
  // Without a tutorial nothing is restricted.
  model.setGuideIndex(1);
  // The index is back on the restricted step, so it is this flag alone that lifts the limit; (4,
  // 4) is not a swap cell.
  model.setHasGuides(false);
  EXPECT_TRUE(model.performSwap(at(4, 3), at(4, 4)));
}

class HintTest : public SwapTest {};

// The board also offers a striped pair and a plain run, and still all 19 seeds must give the two
// colour bombs.
TEST_F(HintTest, TwoColourBombsAlwaysWin) {
  draw(picture({{0, "1h 2v . . . . . . ."}, {4, "1 1 2 1 . . . . ."}, {7, ". . . 3* 4* . . . ."}}));
  for (long seed = 1; seed < 20; ++seed) {
    model.seedRandom(seed);
    model.detectPossibleSwaps();
    model.detectTipChocolate();
    EXPECT_EQ(model.getTipChocolates(), (std::vector<Chocolate*>{at(7, 3), at(7, 4)}));
  }
}

TEST_F(HintTest, SpecialPairsComeBeforeRunsAndArePickedAtRandom) {
  draw(picture({{0, "1h 2v . . . . . . ."}, {2, "1b 2h . . . . . . ."}, {4, "1 1 2 1 . . . . ."}}));
  std::set<Chocolate*> firsts;
  for (long seed = 1; seed < 40; ++seed) {
    model.seedRandom(seed);
    model.detectPossibleSwaps();
    model.detectTipChocolate();
    const auto& tip = model.getTipChocolates();
    ASSERT_EQ(tip.size(), 2u);
    EXPECT_TRUE((tip[0] == at(0, 0) && tip[1] == at(0, 1)) || (tip[0] == at(2, 0) && tip[1] == at(2, 1)));
    firsts.insert(tip[0]);
  }
  // Over 39 seeds both special pairs must have come up, and the plain run in row 4 not once.
  EXPECT_EQ(firsts.size(), 2u);
}

// Foretells the random pick, then proves from the geometry that the three pieces of the hint are
// the run this swap would make.
TEST_F(HintTest, APlainHintShowsTheRunTheSwapMakes) {
  ASSERT_TRUE(loadLevel(R"({"tiles":)" + fullTiles() + R"(,"chocolates":[1,2,3,4]})"));
  std::mt19937 rng(7);
  int hints = 0;
  for (int board = 0; board < 200; ++board) {
    // A first board has no ready-made run, so every listed pair makes one; a few holes vary the shapes.
    model.seedRandom(board + 1000);
    std::vector<Chocolate*> created;
    model.createInitialChocolate(created);
    for (int i = 0; i < 81; ++i)
      if (rng() % 100 < 6) model.recycleChocolateNew(at(i / 9, i % 9));

    // Identities with -1 for a hole. Two pieces of equal identity left exchanged would not show
    // here, so the loop further down also compares each piece's own position with its cell.
    std::vector<int> before;
    for (int i = 0; i < 81; ++i) before.push_back(at(i / 9, i % 9) ? at(i / 9, i % 9)->getChocolateID() : -1);
    const bool any = model.detectPossibleSwaps();
    // A twin of the model's generator with the same seed. It foretells the pick only as long as
    // the hint's first draw is the choice from the swap list, so an extra draw before it would
    // break this test.
    Random reference(board);
    const std::size_t pick = any ? static_cast<std::size_t>(reference.below(static_cast<int>(model.getPossibleSwaps().size()))) : 0;
    model.seedRandom(board);
    model.detectTipChocolate();
    const auto tip = model.getTipChocolates();
    std::vector<int> after;
    for (int i = 0; i < 81; ++i) after.push_back(at(i / 9, i % 9) ? at(i / 9, i % 9)->getChocolateID() : -1);
    ASSERT_EQ(after, before) << "the tentative swap is undone";
    for (int i = 0; i < 81; ++i) {
      if (const Chocolate* p = at(i / 9, i % 9)) {
        ASSERT_EQ(p->getRow() * 9 + p->getColumn(), i);
      }
    }
    if (!any) {
      EXPECT_TRUE(tip.empty());
      continue;
    }
    ASSERT_EQ(tip.size(), 3u) << "board " << board;
    // The swapped piece is last; moved to its partner's cell it lines up with the other two.
    const Swap* chosen = model.getPossibleSwaps()[pick];
    ASSERT_TRUE(tip[2] == chosen->getChocolateA() || tip[2] == chosen->getChocolateB()) << "board " << board;
    const Chocolate* partner = tip[2] == chosen->getChocolateA() ? chosen->getChocolateB() : chosen->getChocolateA();
    // The tentative swap has been undone, so the moved piece is back in its old cell and the
    // partner's cell stands in for where it would land. Three cells are in line if they share a
    // row and their columns span 2, such as 3, 4 and 5, or the same with rows and columns
    // exchanged.
    const std::set<int> rows{partner->getRow(), tip[0]->getRow(), tip[1]->getRow()};
    const std::set<int> columns{partner->getColumn(), tip[0]->getColumn(), tip[1]->getColumn()};
    EXPECT_TRUE((rows.size() == 1 && columns.size() == 3 && *columns.rbegin() - *columns.begin() == 2) ||
                (columns.size() == 1 && rows.size() == 3 && *rows.rbegin() - *rows.begin() == 2))
        << "board " << board;
    EXPECT_EQ(tip[0]->getTypeIndex(), tip[2]->getTypeIndex());
    EXPECT_EQ(tip[1]->getTypeIndex(), tip[2]->getTypeIndex());
    // The hint tries the first piece of the swap before the second, so the second one ends the tip
    // only in this case.
    if (tip[2] == chosen->getChocolateB()) {
      // The first piece made no run of its own.
      EXPECT_NE(tip[0]->getTypeIndex(), chosen->getChocolateA()->getTypeIndex());
    }
    ++hints;
  }
  // Guards against a test that passes because hardly any board had a swap to check.
  EXPECT_GT(hints, 150);
}

TEST_F(HintTest, UnderATutorialTheHintOnlyTriesAllowedSwaps) {
  ASSERT_NO_FATAL_FAILURE(startTutorialOnCell43());
  struct Case {
    const char* name;
    std::map<int, std::string> rows;
    std::vector<std::pair<int, int>> tip;  // cells of the hint, in order; empty: none
  };
  const Case cases[] = {
      // The one possible swap puts its second piece off the tutorial's cell: refused, no hint.
      {"swap away from the tutorial cell", {{6, "1 1 2 1 . . . . ."}}, {}},
      // The second piece stands on (4, 3): the swap is tried, the moved 1 lines up with the two on its left.
      {"swap onto the tutorial cell", {{4, "1 1 2 1 . . . . ."}}, {{4, 1}, {4, 0}, {4, 3}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    draw(picture(k.rows));
    std::vector<Chocolate*> before;
    for (int i = 0; i < 81; ++i) before.push_back(at(i / 9, i % 9));
    ASSERT_EQ(model.detectPossibleSwaps(), true);
    // The list holds the swap even where the tutorial forbids it; the limit takes effect only when
    // the hint tries the swap out.
    ASSERT_EQ(model.getPossibleSwaps().size(), 1u);
    std::vector<Chocolate*> expected;
    // Cells are turned into pieces through the snapshot. In the second case the 1 on (4, 3) would
    // land on (4, 2), so the hint lists its neighbour (4, 1), then (4, 0), then the moving piece.
    for (auto [r, c] : k.tip) expected.push_back(before[static_cast<std::size_t>(r * 9 + c)]);
    model.detectTipChocolate();
    EXPECT_EQ(model.getTipChocolates(), expected);
    for (int i = 0; i < 81; ++i) {
      ASSERT_EQ(at(i / 9, i % 9), before[static_cast<std::size_t>(i)]) << "board unchanged at " << i;
      if (const Chocolate* p = at(i / 9, i % 9)) {
        ASSERT_EQ(p->getRow() * 9 + p->getColumn(), i);
      }
    }
  }
}

// With an empty swap list there is nothing to pick from, and the hint has to stay empty.
TEST_F(HintTest, NoSwapNoHint) {
  draw(picture({{4, "1 2 3 4 . . . . ."}}));
  EXPECT_FALSE(model.detectPossibleSwaps());
  model.detectTipChocolate();
  EXPECT_TRUE(model.getTipChocolates().empty());
}

}  // namespace
