// The shortest-path search that steers eating animals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/ShortestPathStep.h"

namespace {

// A board drawn as 9 strings: '.' walkable, '#' not walkable, 'S' start, 'T' target.
struct Board {
  std::vector<std::string> rows;
  // Only '#' blocks, so the start and target cells count as walkable. There is no bounds check: a
  // row or column outside 0 to 8 would index past the strings, and a negative one turns into a
  // huge index through the cast.
  bool walkable(int r, int c) const { return rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] != '#'; }
  std::pair<int, int> find(char ch) const {
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c)
        if (rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == ch) return {r, c};
    return {-1, -1};
  }
};

TEST(PathSearch, LengthsAndFirstSteps) {
  struct Case {
    const char* name;
    Board board;
    int length;  // -1: no path
    // The first cell after the start, not the start itself. Cases without a path hold -1 here, and
    // those values are never compared.
    int firstRow, firstColumn;
  };
  // The detour case has a single shortest route: from (3,3) over (2,3), (2,4) and (2,5) to (3,5),
  // 4 steps. Passing below takes 6, because (4,4) is walled as well.
  const std::vector<Case> cases = {
      {"neighbour",
       {{".........", ".........", ".........", "...ST....", ".........", ".........", ".........", ".........",
         "........."}},
       1, 3, 4},
      {"straight down",
       {{"....S....", ".........", ".........", "....T....", ".........", ".........", ".........", ".........",
         "........."}},
       3, 1, 4},
      {"around a wall",
       {{".........", ".........", "...###...", "...#S#...", "...#.#...", "....T....", ".........", ".........",
         "........."}},
       2, 4, 4},
      {"detour when the direct way is walled",
       {{".........", ".........", ".........", "...S#T...", "....#....", ".........", ".........", ".........",
         "........."}},
       4, 2, 3},
      {"target enclosed",
       {{".........", ".........", "....#....", "...#T#...", "....#....", ".........", "..S......", ".........",
         "........."}},
       -1, -1, -1},
      {"start enclosed",
       {{".........", ".#.......", "#S#......", ".#.......", ".........", ".........", "......T..", ".........",
         "........."}},
       -1, -1, -1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    PathSearch search;
    const auto [sr, sc] = k.board.find('S');
    const auto [tr, tc] = k.board.find('T');
    const int n = search.search(sr, sc, tr, tc, [&](int r, int c) { return k.board.walkable(r, c); });
    EXPECT_EQ(n, k.length);
    if (k.length > 0) {
      // A wrong size ends the test here, since front() and back() below are undefined on an empty
      // path.
      ASSERT_EQ(search.path().size(), static_cast<std::size_t>(k.length));
      EXPECT_EQ(search.path().front().row, k.firstRow);
      EXPECT_EQ(search.path().front().column, k.firstColumn);
      EXPECT_EQ(search.path().back().row, tr);
      EXPECT_EQ(search.path().back().column, tc);
      // Every step moves to a neighbouring walkable cell.
      int pr = sr, pc = sc;
      // pr and pc trail one cell behind, beginning at S, which the path leaves out. A row plus
      // column distance of exactly 1 rules out diagonal steps, gaps and standing still.
      for (const auto& cell : search.path()) {
        EXPECT_EQ(std::abs(cell.row - pr) + std::abs(cell.column - pc), 1);
        EXPECT_TRUE(k.board.walkable(cell.row, cell.column));
        pr = cell.row;
        pc = cell.column;
      }
    } else {
      EXPECT_TRUE(search.path().empty());
    }
  }
}

// Start and target on the same cell give -1, the same result as an unreachable target, and not a
// length of 0.
TEST(PathSearch, TargetOnStartIsNoPath) {
  PathSearch search;
  EXPECT_EQ(search.search(4, 4, 4, 4, [](int, int) { return true; }), -1);
}

TEST(PathSearch, ReusedSearchForgetsThePreviousOne) {
  PathSearch search;
  auto open = [](int, int) { return true; };
  // Corner to corner is 8 rows plus 8 columns, so 16. The second search on the same object must
  // give 1, with (8,7) as its first cell.
  EXPECT_EQ(search.search(0, 0, 8, 8, open), 16);
  EXPECT_EQ(search.search(8, 8, 8, 7, open), 1);
  EXPECT_EQ(search.path().front().column, 7);
}

TEST(PathSearch, NewStepGoesAheadOfEqualScores) {
  PathSearch search;
  ShortestPathStep* a = search.getEmptyStep(0, 0);
  a->gScore = 2;
  ShortestPathStep* b = search.getEmptyStep(0, 1);
  b->gScore = 5;
  ShortestPathStep* c = search.getEmptyStep(0, 2);
  c->gScore = 2;
  // The list grows as [a], then [a, b]; c ties with a at 2 and goes in front of it, giving [c, a,
  // b].
  search.insertInOpenSteps(a);
  search.insertInOpenSteps(b);
  search.insertInOpenSteps(c);
  ASSERT_EQ(search.openSteps().size(), 3u);
  EXPECT_EQ(search.openSteps()[0], c);
  EXPECT_EQ(search.openSteps()[1], a);
  EXPECT_EQ(search.openSteps()[2], b);
  EXPECT_EQ(PathSearch::getStepIndex(search.openSteps(), *b), 2);
  ShortestPathStep other;
  other.row = 7;
  EXPECT_EQ(PathSearch::getStepIndex(search.openSteps(), other), -1);
  c->hScore = 3;
  EXPECT_EQ(c->getDescription(), "pos=[0;2]  g=2  h=3  f=5");
}

}  // namespace
