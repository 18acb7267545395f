#pragma once
// Fixture of the blast tests: a full board of the board tests' tables, drawn from pictures, with helpers that run
// the blast queue the way the screen does (timers and queue steps every 1/15 s) and collect every hit.

#include <set>
#include <utility>

#include "board/BoardTestSupport.h"
#include "utils/Random.h"

class BlastTest : public BoardTest {
 protected:
  static constexpr float kWave = 1.0f / 15.0f;

  void SetUp() override {
    BoardTest::SetUp();
    model.seedRandom(7);
    loadPlainLevel();
  }

  // A full board without any run of three: colour (c + 2r) mod 3 + 1, rows given as text override it.
  static std::vector<std::string> plainRows() {
    std::vector<std::string> rows;
    for (int r = 0; r < 9; ++r) {
      std::string row;
      for (int c = 0; c < 9; ++c) row += (c ? " " : "") + std::to_string((c + 2 * r) % 3 + 1);
      rows.push_back(row);
    }
    return rows;
  }
  // The plain board with some rows replaced.
  void drawWith(const std::vector<std::pair<int, std::string>>& rows) {
    std::vector<std::string> picture = plainRows();
    for (const auto& [r, text] : rows) picture[static_cast<std::size_t>(r)] = text;
    draw(picture);
  }

  // A fresh queue and a plain board with a match of three on row 4, columns 3 to 5, and the given piece above
  // its middle at (3, 4).
  Chocolate* besideAMatchOfThree(int id, int lock, int chain, int cloud) {
    model.resetBlastQueue();
    hits.clear();
    drawWith({{4, "4 5 6 1 1 1 4 5 6"}});
    model.recycleChocolateNew(at(3, 4));
    return model.createChocolateAtRowColumn(3, 4, id, lock, chain, cloud);
  }

  // Finds and scores the matches and turns them into blasts, as the screen's removal does.
  void blastMatches(bool sideHits = true) {
    std::vector<Chain*> chains;
    model.removeMatches(chains, false);
    model.addChainsToBlast(chains, sideHits);
  }

  // Runs timers and queue steps until nothing is pending; every hit and effect is collected.
  void settle(int maxWaves = 400) {
    for (int i = 0; i < maxWaves && (!model.isBlastListEmpty() || model.hasTimedBlasts()); ++i) {
      elapsed += kWave;
      model.advanceBlastTime(kWave, report);
      model.stepBlastQueue(false, report);
      for (BlastHit& h : report.hits) {
        hitTimes.push_back(elapsed);
        hits.push_back(h);
      }
      effects.insert(effects.end(), report.effects.begin(), report.effects.end());
      goals.insert(goals.end(), report.goals.begin(), report.goals.end());
    }
    ASSERT_TRUE(model.isBlastListEmpty());
    ASSERT_FALSE(model.hasTimedBlasts());
  }

  // Cells that took a direct (not side) hit that removed or changed their piece.
  std::set<std::pair<int, int>> directCells() const {
    std::set<std::pair<int, int>> cells;
    for (const BlastHit& h : hits)
      if (!h.side) cells.insert({h.row, h.column});
    return cells;
  }
  std::vector<BlastHit> hitsAt(int r, int c) const {
    std::vector<BlastHit> out;
    for (const BlastHit& h : hits)
      if (h.row == r && h.column == c) out.push_back(h);
    return out;
  }

  BlastReport report;
  std::vector<BlastHit> hits;
  std::vector<float> hitTimes;
  std::vector<BlastEffect> effects;
  std::vector<int> goals;
  float elapsed = 0.0f;
};
