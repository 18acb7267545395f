// Every goal code is reported by the hit that causes it.
#include <gtest/gtest.h>

#include <algorithm>

#include "managers/BlastState.h"
#include "support/LevelBoard.h"

namespace {

// Blasts the piece at (4, 4) once, directly (no side hit), and returns the goal codes the hits at that cell report.
std::vector<int> goalsOfOneHit(const LevelFixture& level) {
  // No case lists -1, so a board that fails to load shows up as a mismatch. An empty list would
  // pass in the cases that expect no goal.
  auto m = loadBoard(level);
  if (!m) return {-1};
  BlastItem* item = m->getEndBlastItem();
  BlastPosition* pos = m->addBlastPositionForVectorNew(item, 4, 4, true, false);
  pos->setBlast(false);  // only the hit itself, no follow-up blast
  BlastReport report;
  std::vector<int> goals;
  // The hit need not come in the first step, so steps are taken until the queue is empty, ten at
  // most.
  for (int step = 0; step < 10; ++step) {
    m->stepBlastQueue(false, report);
    for (const auto& hit : report.hits)
      if (hit.row == 4 && hit.column == 4 && !hit.side) goals.insert(goals.end(), hit.goals.begin(), hit.goals.end());
    if (m->isBlastListEmpty()) break;
  }
  // The table lists its codes in ascending order; sorting leaves the order of reporting out of the
  // comparison.
  std::sort(goals.begin(), goals.end());
  return goals;
}

TEST(GoalCodes, ReportedByTheHitThatCausesThem) {
  struct Case {
    const char* name;
    int guide;
    int box, ice, bombs;
    std::vector<int> goals;
  };
  // One hit can report several codes. For 0x21 the colour gives 1 and the stripe adds 18; ice that
  // breaks adds 13 to the piece's own 3. A box takes the hit in place of the piece at its cell, so
  // guide 3 with a last box layer gives 10 and no 3.
  const Case cases[] = {
      {"plain red", 1, 0, 0, 0, {1}},
      {"red striped", 0x21, 0, 0, 0, {1, 18}},
      {"blue vertical striped", 0x45, 0, 0, 0, {5, 18}},
      {"red bomb special", 0x81, 0, 0, 0, {1, 17}},
      {"colour bomb", 0x101, 0, 0, 0, {16}},
      {"countdown bomb", 0x1002, 0, 0, 5, {2, 27}},
      {"up-animal", 0x803, 0, 0, 0, {25}},
      {"stone", 0x2004, 0, 0, 0, {28}},
      {"candy cane, last hit", 7, 0, 0, 0, {7}},
      {"candy cane, first hit", 8, 0, 0, 0, {}},
      {"eating animal", 26, 0, 0, 0, {26}},
      {"last box layer", 3, 0x10, 0, 0, {10}},
      {"outer box layer", 3, 0x11, 0, 0, {}},
      {"frozen box", 3, 0x18, 0, 0, {11}},
      {"piece on single ice", 3, 0, 0x10, 0, {3, 13}},
      {"piece on double ice", 3, 0, 0x11, 0, {3}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    LevelFixture s;
    s.rows = std::vector<std::string>(9, ".........");
    s.guides[{4, 4}] = k.guide;
    if (k.box) s.boxes[{4, 4}] = k.box;
    if (k.ice) s.ice[{4, 4}] = k.ice;
    if (k.bombs) s.bombs[{4, 4}] = k.bombs;
    s.chocolates = {1, 2, 3, 4, 5, 6, 7, 8, 26, 27, 28};
    s.guides[{0, 0}] = 1;
    EXPECT_EQ(goalsOfOneHit(s), k.goals);
  }
}

}  // namespace
