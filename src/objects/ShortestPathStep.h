#pragma once
// Shortest-path search on the board (used to steer eating animals): A* with unit step cost and the Manhattan
// distance as estimate. Steps come from a pool that only grows and is reused from one search to the next.

#include <array>
#include <memory>
#include <string>
#include <vector>

struct ShortestPathStep {
  int row = 0;
  int column = 0;
  int gScore = 0;  // cost from the start
  int hScore = 0;  // estimate to the goal
  ShortestPathStep* parent = nullptr;
  bool inUse = false;

  int getFScore() const { return gScore + hScore; }
  bool isEqual(const ShortestPathStep& other) const { return row == other.row && column == other.column; }
  bool isAt(int r, int c) const { return row == r && column == c; }
  std::string getDescription() const;
};

class PathSearch {
 public:
  struct Cell {
    int row;
    int column;
  };

  // Sides in the order the search visits them: left, right, below, above.
  static constexpr std::array<Cell, 4> kSides{{{0, -1}, {0, 1}, {1, 0}, {-1, 0}}};

  static int computeHScoreFromCoordToCoord(const ShortestPathStep& step, int r, int c);
  static int costToMoveFromStepToAdjacentStep() { return 1; }

  // Searches from (fromRow, fromColumn) to (toRow, toColumn); canEnter(r, c) tells whether the cell beside a step
  // may be walked on (it is only asked for cells on the board). Returns the path length (the start cell not
  // counted) and leaves the path, first cell first, in path(); -1 when there is no path or the target is the start.
  template <typename CanEnter>
  int search(int fromRow, int fromColumn, int toRow, int toColumn, CanEnter&& canEnter);

  const std::vector<Cell>& path() const { return path_; }

  // Work lists, exposed for tests of the ordering rules.
  void insertInOpenSteps(ShortestPathStep* step);
  static int getStepIndex(const std::vector<ShortestPathStep*>& list, const ShortestPathStep& step);
  ShortestPathStep* getEmptyStep(int r, int c);
  void recycleSteps();
  const std::vector<ShortestPathStep*>& openSteps() const { return open_; }

 private:
  void constructPathFromStep(const ShortestPathStep* step);

  std::vector<std::unique_ptr<ShortestPathStep>> pool_;
  std::size_t used_ = 0;  // steps of pool_ handed out since the last recycle
  std::vector<ShortestPathStep*> open_;
  std::vector<ShortestPathStep*> closed_;
  std::vector<Cell> path_;
};

template <typename CanEnter>
int PathSearch::search(int fromRow, int fromColumn, int toRow, int toColumn, CanEnter&& canEnter) {
  path_.clear();
  if (fromRow == toRow && fromColumn == toColumn) return -1;
  recycleSteps();
  open_.push_back(getEmptyStep(fromRow, fromColumn));
  while (!open_.empty()) {
    ShortestPathStep* s = open_.front();
    open_.erase(open_.begin());
    closed_.push_back(s);
    if (s->isAt(toRow, toColumn)) {
      constructPathFromStep(s);
      return static_cast<int>(path_.size());
    }
    for (const Cell& side : kSides) {
      const int r = s->row + side.row;
      const int c = s->column + side.column;
      if (r < 0 || r > 8 || c < 0 || c > 8) continue;
      ShortestPathStep probe;
      probe.row = r;
      probe.column = c;
      if (getStepIndex(closed_, probe) >= 0 || !canEnter(r, c)) continue;
      const int g = s->gScore + costToMoveFromStepToAdjacentStep();
      const int at = getStepIndex(open_, probe);
      if (at < 0) {
        ShortestPathStep* step = getEmptyStep(r, c);
        step->parent = s;
        step->gScore = g;
        step->hScore = computeHScoreFromCoordToCoord(*step, toRow, toColumn);
        insertInOpenSteps(step);
      } else if (g < open_[static_cast<std::size_t>(at)]->gScore) {
        ShortestPathStep* step = open_[static_cast<std::size_t>(at)];
        open_.erase(open_.begin() + at);
        step->gScore = g;
        step->parent = s;
        insertInOpenSteps(step);
      }
    }
  }
  return -1;
}
