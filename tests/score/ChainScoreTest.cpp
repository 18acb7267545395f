// Scores of matched pieces with chain length and combo multiplier, and goal counting from blast reports.
#include <gtest/gtest.h>

#include "managers/BlastState.h"
#include "support/LevelBoard.h"

namespace {

// The '.' cells take the filler pieces; a guide entry overrides the filler at its cell, so only
// the listed columns of the row are fixed.
LevelFixture withRow(int row, const std::map<int, int>& pieces) {
  LevelFixture s;
  s.rows = std::vector<std::string>(9, ".........");
  for (const auto& [c, id] : pieces) s.guides[{row, c}] = id;
  return s;
}

// A plain piece scores 10 x (length - 2) x combo: five in a row at combo 3 gives 10 x 3 x 3 = 90
// each, 450 for the chain. A striped piece counts a flat 60 in the chain's total.
TEST(ChainScores, LengthComboAndSpecials) {
  struct Case {
    const char* name;
    std::map<int, int> row4;  // column -> identity on row 4
    int combo;
    std::vector<int> pieceScores;  // left to right
    int total;
  };
  const Case cases[] = {
      {"three", {{2, 5}, {3, 5}, {4, 5}}, 1, {10, 10, 10}, 30},
      {"four", {{2, 5}, {3, 5}, {4, 5}, {5, 5}}, 1, {20, 20, 20, 20}, 80},
      {"four in the second cascade", {{2, 5}, {3, 5}, {4, 5}, {5, 5}}, 2, {40, 40, 40, 40}, 160},
      {"five in the third cascade", {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}, 3, {90, 90, 90, 90, 90}, 450},
      {"a striped piece is worth 60", {{2, 5}, {3, 0x25}, {4, 5}}, 1, {10, 60, 10}, 80},
      {"whatever the length and combo", {{2, 5}, {3, 0x45}, {4, 5}, {5, 5}}, 3, {60, 60, 60, 60}, 240},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto m = loadBoard(withRow(4, k.row4));
    ASSERT_TRUE(m);
    // The multiplier starts at 1, so the loop begins at 1 and a combo of 3 takes two increases.
    for (int i = 1; i < k.combo; ++i) m->increaseComboMultiplier();
    std::vector<Chain*> chains;
    m->removeMatches(chains, false);
    std::vector<const Chain*> real;
    // The list may hold empty chains, so these are dropped before checking that the board has
    // exactly one match.
    for (const Chain* c : chains)
      if (!c->empty()) real.push_back(c);
    ASSERT_EQ(real.size(), 1u);
    std::vector<int> scores;
    // No blast step has run yet, so the matched pieces can still be read from their cells. Each
    // case's run starts at column 2.
    for (int c = 2; c < 2 + static_cast<int>(k.row4.size()); ++c)
      scores.push_back(m->chocolateAtRowColumn(4, c)->getScore());
    // "whatever the length": in a chain of four the plain pieces score 20 x 3 = 60 too.
    EXPECT_EQ(scores, k.pieceScores);
    EXPECT_EQ(real[0]->getTotalScore(), k.total);
  }
}

TEST(GoalReports, ARedStripedPieceCountsForRedAndForStriped) {
  // Row 1 of the filler holds only colours 2 and 4, so the run is exactly these three reds.
  LevelFixture s = withRow(1, {{3, 1}, {4, 0x21}, {5, 1}});
  s.targets = {{1, 5}, {18, 2}, {17, 1}};
  auto m = loadBoard(s);
  ASSERT_TRUE(m);
  std::vector<Chain*> chains;
  m->removeMatches(chains, false);
  m->addChainsToBlast(chains, true);
  BlastReport report;
  std::vector<int> codes;
  // The cap of 40 keeps a queue that never drains from hanging the test. Goals are counted before
  // the exit check, so hits from the step that empties the list are included.
  for (int step = 0; step < 40; ++step) {
    m->stepBlastQueue(false, report);
    for (const auto& hit : report.hits) codes.insert(codes.end(), hit.goals.begin(), hit.goals.end());
    m->countGoals(report);
    if (m->isBlastListEmpty()) break;
  }
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 1), 3);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 18), 1);
  // Three reds bring goal 1 from 5 to 2, and the one striped piece brings goal 18 from 2 to 1.
  EXPECT_EQ(m->getGoal(1)->remaining, 2);
  EXPECT_EQ(m->getGoal(18)->remaining, 1);
  EXPECT_EQ(m->getGoal(17)->remaining, 1) << "no bomb special was destroyed";
}

TEST(GoalReports, CountingFromHandBuiltReports) {
  DataMgr m;
  m.setGoal(0, 10, 2);
  m.setGoal(1, 13, 1);
  m.setGoal(2, 19, 1);
  BlastReport report;
  BlastHit box;
  box.goals = {10};
  BlastHit iceAndPiece;
  iceAndPiece.goals = {3, 13};
  report.hits = {box, iceAndPiece, box};
  // Goals can also come from the report itself, outside any hit. Code 19 is listed twice with one
  // remaining, so only the first counts.
  report.goals = {19, 19};
  EXPECT_EQ(m.countGoals(report), 4) << "two boxes, one ice, one combination; the rest is past 0 or no goal";
  EXPECT_TRUE(m.isGoalsComplete());
  // With every goal at 0, counting the same report again adds nothing.
  EXPECT_EQ(m.countGoals(report), 0);
}

}  // namespace
