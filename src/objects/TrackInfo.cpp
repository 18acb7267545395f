/*
 * Turns the grid of next-cell links into ordered track lists. A first pass marks the cells that
 * another track cell leads to; lines are then followed from the unmarked heads, and what is left
 * is walked as loops. Both walks share one table of assigned cells, so a cell lands in a single
 * list.
 */
#include "objects/TrackInfo.h"

#include <cstdlib>

namespace {

constexpr int kCells = 81;

// Turns a track value into a cell index: 81 gives 80, while 0 or a value outside 1..81 gives -1.
int nextCell(const TrackGrid& grid, int cell) {
  const int w = grid[static_cast<std::size_t>(cell)];
  return (w >= 1 && w <= kCells) ? w - 1 : -1;
}

// Compares rows and columns separately, so cells 8 and 9, consecutive indices on different rows,
// do not count as neighbours.
bool areNeighbours(int a, int b) {
  const int dr = std::abs(a / 9 - b / 9);
  const int dc = std::abs(a % 9 - b % 9);
  return dr + dc == 1;
}

// Half a cell from (r, c) along a direction (sign -1 goes against it).
TrackPoint halfStep(int r, int c, int direction, float sign) {
  TrackPoint p{static_cast<float>(r), static_cast<float>(c)};
  switch (direction) {
    case TrackInfo::kRight: p.column += 0.5f * sign; break;
    case TrackInfo::kLeft: p.column -= 0.5f * sign; break;
    case TrackInfo::kUp: p.row -= 0.5f * sign; break;
    case TrackInfo::kDown: p.row += 0.5f * sign; break;
    default: break;
  }
  return p;
}

// The offset goes on the position alone; the second point lies half a cell outward. An entry
// before (4, 0) on a track going right gets (4, -0.5).
TrackInfo jumpEntry(const TrackInfo& at, float sign) {
  const int r = at.getRow();
  const int c = at.getColumn();
  return TrackInfo({static_cast<float>(r) + TrackInfo::kJumpOffset, static_cast<float>(c)},
                   halfStep(r, c, at.getType(), sign), at.getType());
}

}  // namespace

// A row difference wins over a column difference, so a diagonal link counts as up or down.
int TrackInfo::directionBetween(int r, int c, int nr, int nc) {
  if (nr == r) {
    if (nc > c) return kRight;
    if (nc < c) return kLeft;
    return 0;
  }
  return nr < r ? kUp : kDown;
}

std::vector<TrackList> buildTrackLists(const TrackGrid& grid) {
  std::array<bool, kCells> ledTo{};
  for (int i = 0; i < kCells; ++i) {
    const int n = nextCell(grid, i);
    // A cell naming itself is not marked, so it can still start a track.
    if (grid[static_cast<std::size_t>(i)] != 0 && n >= 0 && n != i && grid[static_cast<std::size_t>(n)] != 0)
      ledTo[static_cast<std::size_t>(n)] = true;
  }

  std::array<bool, kCells> assigned{};
  std::vector<TrackList> tracks;
  auto build = [&](int start) {
    std::vector<int> cells;
    int cur = start;
    while (true) {
      cells.push_back(cur);
      assigned[static_cast<std::size_t>(cur)] = true;
      const int n = nextCell(grid, cur);
      // The assigned test also ends a loop, which would otherwise be walked forever.
      if (n < 0 || grid[static_cast<std::size_t>(n)] == 0 || assigned[static_cast<std::size_t>(n)]) break;
      cur = n;
    }
    const bool closed = cells.size() >= 2 && nextCell(grid, cells.back()) == cells.front();

    TrackList list;
    for (std::size_t k = 0; k < cells.size(); ++k) {
      const int cell = cells[k];
      int type = 0;
      if (k + 1 < cells.size()) {
        const int n = cells[k + 1];
        type = TrackInfo::directionBetween(cell / 9, cell % 9, n / 9, n % 9);
      } else if (closed) {
        type = TrackInfo::directionBetween(cell / 9, cell % 9, cells.front() / 9, cells.front() % 9);
      } else if (!list.empty()) {
        // The end of an open line has no following cell in the list, so it keeps the direction of
        // the cell before it.
        type = list.back().getType();
      } else if (const int n = nextCell(grid, cell); n >= 0) {
        type = TrackInfo::directionBetween(cell / 9, cell % 9, n / 9, n % 9);
      }
      const TrackPoint pos{static_cast<float>(cell / 9), static_cast<float>(cell % 9)};
      list.emplace_back(pos, pos, type);
    }

    const bool beltEnds = cells.size() >= 2 && (!closed || !areNeighbours(cells.back(), cells.front()));
    if (beltEnds) {
      const TrackInfo front = jumpEntry(list.front(), -1.0f);
      const TrackInfo back = jumpEntry(list.back(), 1.0f);
      list.insert(list.begin(), front);
      list.push_back(back);
    }
    tracks.push_back(std::move(list));
  };

  for (int i = 0; i < kCells; ++i)
    if (grid[static_cast<std::size_t>(i)] != 0 && !ledTo[static_cast<std::size_t>(i)] &&
        !assigned[static_cast<std::size_t>(i)])
      build(i);
  // Each cell still unassigned lies on a loop, because the first pass has followed every chain
  // that has a head.
  for (int i = 0; i < kCells; ++i)
    if (grid[static_cast<std::size_t>(i)] != 0 && !assigned[static_cast<std::size_t>(i)]) build(i);
  return tracks;
}

int countRealEntries(const TrackList& track) {
  int n = 0;
  for (const auto& e : track)
    if (!e.isJump()) ++n;
  return n;
}
