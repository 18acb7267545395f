// Building conveyor tracks from the "tracks" grid, and the look of a segment.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "objects/CTrack.h"
#include "objects/TrackInfo.h"

namespace {

using Cell = std::pair<int, int>;

// Cell numbers are 1-based, row by row: (3,4) gives 3 * 9 + 4 + 1 = 32. Valid links run from 1 to
// 81, which leaves 0 free to mean that a cell leads nowhere.
int link(int r, int c) { return r * 9 + c + 1; }

// A grid where each listed cell leads to the next; with closed, the last leads back to the first.
TrackGrid chain(const std::vector<Cell>& cells, bool closed) {
  // The empty braces zero the whole grid, so every cell not listed has no link.
  TrackGrid g{};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Cell& from = cells[i];
    // Each cell stores the number of its successor. In an open chain the last listed cell keeps 0,
    // so it serves only as the target of the link before it and does not become a track entry.
    if (i + 1 < cells.size())
      g[static_cast<std::size_t>(from.first * 9 + from.second)] = link(cells[i + 1].first, cells[i + 1].second);
    else if (closed)
      g[static_cast<std::size_t>(from.first * 9 + from.second)] = link(cells[0].first, cells[0].second);
  }
  return g;
}

// Jump entries must be skipped: the one at the front of an open line reports the row and column of
// the first cell, which would then be listed twice.
std::vector<Cell> realCells(const TrackList& t) {
  std::vector<Cell> out;
  for (const auto& e : t)
    if (!e.isJump()) out.emplace_back(e.getRow(), e.getColumn());
  return out;
}

// Uses the same filter and order as realCells, so index i in both results means the same entry.
std::vector<int> realTypes(const TrackList& t) {
  std::vector<int> out;
  for (const auto& e : t)
    if (!e.isJump()) out.push_back(e.getType());
  return out;
}

TEST(TrackLists, FourCellLoopHasDirectionsAndNoBeltEnds) {
  // (3,3) -> (3,4) -> (4,4) -> (4,3) -> back to (3,3): right, down, left, up.
  const auto tracks = buildTrackLists(chain({{3, 3}, {3, 4}, {4, 4}, {4, 3}}, true));
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(realCells(tracks[0]), (std::vector<Cell>{{3, 3}, {3, 4}, {4, 4}, {4, 3}}));
  EXPECT_EQ(realTypes(tracks[0]), (std::vector<int>{TrackInfo::kRight, TrackInfo::kDown, TrackInfo::kLeft,
                                                    TrackInfo::kUp}));
  EXPECT_EQ(tracks[0].size(), 4u) << "a closed loop of neighbours wraps without jump entries";
  EXPECT_EQ(countRealEntries(tracks[0]), 4);
}

TEST(TrackLists, OpenLineTakesLastDirectionAndGetsJumpEntries) {
  // (2,1) -> (2,2) -> (2,3) -> (2,4) whose own value is 0: the line ends at (2,3).
  TrackGrid g = chain({{2, 1}, {2, 2}, {2, 3}, {2, 4}}, false);
  const auto tracks = buildTrackLists(g);
  ASSERT_EQ(tracks.size(), 1u);
  const TrackList& t = tracks[0];
  EXPECT_EQ(realCells(t), (std::vector<Cell>{{2, 1}, {2, 2}, {2, 3}}));
  EXPECT_EQ(realTypes(t), (std::vector<int>{1, 1, 1}));
  // Three cells plus one jump entry at each end.
  ASSERT_EQ(t.size(), 5u);
  EXPECT_TRUE(t.front().isJump());
  EXPECT_TRUE(t.back().isJump());
  EXPECT_EQ(t.front().getRow(), 2);
  EXPECT_EQ(t.front().getColumn(), 1);
  EXPECT_FLOAT_EQ(t.front().getPosition().row, 2.0f + TrackInfo::kJumpOffset);
  // The wrap-around leaves half a cell beyond the last cell and enters half a cell before the first.
  EXPECT_EQ(t.back().getSecondPoint(), (TrackPoint{2.0f, 3.5f}));
  EXPECT_EQ(t.front().getSecondPoint(), (TrackPoint{2.0f, 0.5f}));
}

TEST(TrackLists, LoopClosedAcrossTheBoardHasBeltEnds) {
  // (1,0) -> (1,1) -> (1,2) -> back to (1,0): the wrap-around is not between neighbours.
  const auto tracks = buildTrackLists(chain({{1, 0}, {1, 1}, {1, 2}}, true));
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(countRealEntries(tracks[0]), 3);
  ASSERT_EQ(tracks[0].size(), 5u);
  EXPECT_TRUE(tracks[0].front().isJump());
  EXPECT_TRUE(tracks[0].back().isJump());
  // The wrap from (1,2) to (1,0) spans two columns, yet it still yields a direction, left (-1). A
  // loop's last entry looks at the first cell and does not repeat the direction before it.
  EXPECT_EQ(realTypes(tracks[0]), (std::vector<int>{1, 1, -1})) << "the last entry points back to the first";
}

TEST(TrackLists, LineFoundInTheMiddleFirstIsStillOneTrack) {
  // An upward line (6,5) -> (5,5) -> (4,5): the row scan meets (4,5) and (5,5) before the head (6,5).
  const auto tracks = buildTrackLists(chain({{6, 5}, {5, 5}, {4, 5}, {3, 5}}, false));
  ASSERT_EQ(tracks.size(), 1u);
  // The order follows the links from the head (6,5), not the scan. (3,5) is missing because its
  // own value is 0.
  EXPECT_EQ(realCells(tracks[0]), (std::vector<Cell>{{6, 5}, {5, 5}, {4, 5}}));
  EXPECT_EQ(realTypes(tracks[0]), (std::vector<int>{2, 2, 2}));
}

TEST(TrackLists, SeveralTracksAndIgnoredValues) {
  TrackGrid g = chain({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true);
  const TrackGrid line = chain({{7, 2}, {7, 3}, {8, 3}}, false);
  // Only nonzero links are copied, because the zeros of the line's grid would otherwise wipe out
  // the loop already in g.
  for (std::size_t i = 0; i < g.size(); ++i)
    if (line[i]) g[i] = line[i];
  g[5 * 9 + 8] = 500;  // out of range: no next cell, a track of one cell
  const auto tracks = buildTrackLists(g);
  // Line heads come first (in row order), loops after them.
  ASSERT_EQ(tracks.size(), 3u);
  // The loop starts at (0,0), the topmost cell in use, yet comes last. The heads are (5,8) and
  // (7,2), cells that no other cell links to.
  EXPECT_EQ(realCells(tracks[0]), (std::vector<Cell>{{5, 8}}));
  EXPECT_EQ(tracks[0].size(), 1u) << "a single cell has no belt ends";
  EXPECT_EQ(realCells(tracks[1]), (std::vector<Cell>{{7, 2}, {7, 3}}));
  // (7,3) links down to (8,3) but has type 1, not -2: the last cell of an open line takes the
  // direction of the cell before it.
  EXPECT_EQ(realTypes(tracks[1]), (std::vector<int>{1, 1}));
  EXPECT_EQ(countRealEntries(tracks[2]), 4);
}

TEST(TrackLists, MergingLineStopsAtACellAlreadyOnATrack) {
  // A loop and a spur (5,0) -> (5,1) that leads into the loop cell (5,2): no cell may be on two tracks.
  TrackGrid g = chain({{5, 2}, {5, 3}, {6, 3}, {6, 2}}, true);
  g[5 * 9 + 0] = link(5, 1);
  g[5 * 9 + 1] = link(5, 2);
  const auto tracks = buildTrackLists(g);
  std::vector<int> seen(81, 0);
  for (const auto& t : tracks)
    for (const auto& [r, c] : realCells(t)) ++seen[static_cast<std::size_t>(r * 9 + c)];
  for (int v : seen) EXPECT_LE(v, 1);
  // With every count at most 1, a sum of 6 over these six cells means that each is on exactly one
  // track. Whether the spur or the loop owns (5,2) is left open.
  EXPECT_EQ(seen[5 * 9 + 0] + seen[5 * 9 + 1] + seen[5 * 9 + 2] + seen[5 * 9 + 3] + seen[6 * 9 + 3] +
                seen[6 * 9 + 2],
            6);
}

TEST(TrackLists, DirectionBetween) {
  struct Case {
    int r, c, nr, nc, want;
  };
  // Right is 1, left -1, up 2 and down -2, so opposite directions differ only in sign. Equal cells
  // give 0.
  const Case cases[] = {{4, 4, 4, 5, 1}, {4, 4, 4, 3, -1}, {4, 4, 3, 4, 2}, {4, 4, 5, 4, -2}, {4, 4, 4, 4, 0}};
  for (const auto& k : cases)
    EXPECT_EQ(TrackInfo::directionBetween(k.r, k.c, k.nr, k.nc), k.want) << k.nr << "," << k.nc;
}

TEST(TrackSegment, ImageFamilyMirroringAndAnchor) {
  struct Case {
    int in, out;
    const char* family;
    bool flipX, flipY;
  };
  const float third = 1.0f / 3.0f;
  // Four image families cover all directions by mirroring: flipX reverses the horizontal direction
  // and flipY the vertical one. For b2r the unflipped pair is (2,1); (2,-1) flips X, (-2,1) flips
  // Y and (-2,-1) flips both. The pair (0,0) falls back to an unflipped b2t.
  const Case cases[] = {
      {2, 2, "b2t", false, false},   {-2, -2, "b2t", false, true}, {1, 1, "l2r", false, false},
      {-1, -1, "l2r", true, false},  {2, 1, "b2r", false, false},  {-1, -2, "r2b", false, false},
      {2, -1, "b2r", true, false},   {1, -2, "r2b", true, false},  {-2, 1, "b2r", false, true},
      {-1, 2, "r2b", false, true},   {-2, -1, "b2r", true, true},  {1, 2, "r2b", true, true},
      {0, 0, "b2t", false, false},
  };
  for (const auto& k : cases) {
    CTrack t;
    t.setTrackInfo(k.in, k.out);
    SCOPED_TRACE(std::to_string(k.in) + "->" + std::to_string(k.out));
    EXPECT_EQ(t.getFamily(), k.family);
    EXPECT_EQ(t.isFlippedX(), k.flipX);
    EXPECT_EQ(t.isFlippedY(), k.flipY);
    EXPECT_EQ(t.getCurrentFrame(), std::string(k.family) + "01.png");
    // Every family in the table has '2' as its second character, so the two name comparisons do
    // the real work: b2r and r2b are turns, b2t and l2r are straight.
    const bool turn = std::string(k.family)[1] == '2' && std::string(k.family) != "b2t" &&
                      std::string(k.family) != "l2r";
    if (turn) {
      // A turn is anchored a third of the way in, and mirroring an axis moves that anchor to the
      // other side: 1 - 1/3 = 2/3. The two axes are independent.
      EXPECT_FLOAT_EQ(t.getAnchorX(), k.flipX ? 2 * third : third);
      EXPECT_FLOAT_EQ(t.getAnchorY(), k.flipY ? 2 * third : third);
    } else {
      EXPECT_FLOAT_EQ(t.getAnchorX(), 0.5f);
    }
  }
}

TEST(TrackSegment, AnimationStartsOnceAndFramesAreNumbered) {
  CTrack t;
  t.setTrackInfo(1, 1);
  EXPECT_TRUE(t.startPlayAnimation());
  // Starting while already playing is refused and leaves the animation running. Only after
  // stopPlayAnimation does a start succeed again.
  EXPECT_FALSE(t.startPlayAnimation());
  EXPECT_TRUE(t.isPlaying());
  EXPECT_EQ(t.frameName(20), "l2r20.png");
  t.stopPlayAnimation();
  EXPECT_TRUE(t.startPlayAnimation());
}

}  // namespace
