// The conveyor step: tile, layers and piece travel one entry along their track.
#include <gtest/gtest.h>

#include "support/LevelBoard.h"

namespace {

int link(int r, int c) { return r * 9 + c + 1; }

struct CellContent {
  const Chocolate* piece;
  const CTile* tile;
};

TEST(Conveyor, LoopAndOpenLineCarryEverythingOnTheCell) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> cells;
    bool closed;
  };
  const Case cases[] = {
      {"four-cell loop", {{3, 3}, {3, 4}, {4, 4}, {4, 3}}, true},
      {"open line", {{6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5}}, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    LevelFixture s;
    s.rows = std::vector<std::string>(9, ".........");
    for (std::size_t i = 0; i < k.cells.size(); ++i) {
      const auto& next = k.cells[(i + 1) % k.cells.size()];
      if (i + 1 < k.cells.size() || k.closed) s.tracks[k.cells[i]] = link(next.first, next.second);
    }
    if (!k.closed) s.tracks[k.cells.back()] = 0;
    if (!k.closed) s.tracks.erase(k.cells.back());
    // Layers on the second cell: ice on the tile, a chain and a box-free piece identity of its own.
    s.ice[k.cells[1]] = 0x11;
    s.chains[k.cells[1]] = 0x11;
    s.guides[k.cells[1]] = 5;
    auto m = loadBoard(s);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->getTrackList().size(), 1u);

    // An open line ends at its last linked cell; the cell after it is not on the track.
    const std::size_t n = k.closed ? k.cells.size() : k.cells.size() - 1;
    std::vector<CellContent> before;
    for (std::size_t i = 0; i < n; ++i)
      before.push_back({m->chocolateAtRowColumn(k.cells[i].first, k.cells[i].second),
                        m->tileAtRowColumn(k.cells[i].first, k.cells[i].second)});
    const Chocolate* outside = k.closed ? nullptr : m->chocolateAtRowColumn(k.cells[n].first, k.cells[n].second);

    EXPECT_EQ(m->shiftTracks(), 1);
    for (std::size_t i = 0; i < n; ++i) {
      const auto& to = k.cells[(i + 1) % n];
      const Chocolate* p = m->chocolateAtRowColumn(to.first, to.second);
      const CTile* t = m->tileAtRowColumn(to.first, to.second);
      EXPECT_EQ(p, before[i].piece) << "piece of entry " << i;
      EXPECT_EQ(t, before[i].tile) << "tile of entry " << i;
      EXPECT_EQ(p->getRow(), to.first);
      EXPECT_EQ(p->getColumn(), to.second);
      EXPECT_EQ(t->getRow(), to.first);
      EXPECT_EQ(t->getColumn(), to.second);
    }
    const auto& third = k.cells[2];
    EXPECT_EQ(m->chocolateAtRowColumn(third.first, third.second)->getChainID(), 0x11);
    EXPECT_EQ(m->chocolateAtRowColumn(third.first, third.second)->getChocolateID(), 5);
    EXPECT_TRUE(m->tileAtRowColumn(third.first, third.second)->hasLock()) << "the ice travels with its tile";
    if (!k.closed) {
      EXPECT_EQ(m->chocolateAtRowColumn(k.cells[n].first, k.cells[n].second), outside);
    }
    // n steps bring everything back.
    for (std::size_t i = 1; i < n; ++i) m->shiftTracks();
    for (std::size_t i = 0; i < n; ++i)
      EXPECT_EQ(m->chocolateAtRowColumn(k.cells[i].first, k.cells[i].second), before[i].piece);
  }
}

TEST(Conveyor, NoTracksNothingMoves) {
  LevelFixture s;
  s.rows = std::vector<std::string>(9, ".........");
  s.tracks[{2, 2}] = 500;  // a one-cell track is ignored
  auto m = loadBoard(s);
  const Chocolate* p = m->chocolateAtRowColumn(2, 2);
  EXPECT_EQ(m->shiftTracks(), 0);
  EXPECT_EQ(m->chocolateAtRowColumn(2, 2), p);
}

}  // namespace
