/*
 * Does the list and pool work behind search(), which recycles the pool, takes one step per cell
 * reached, keeps open_ ordered by F score and follows parent links back from the target. open_ and
 * closed_ hold plain pointers into pool_, so recycling the steps empties both lists too.
 */
#include "objects/ShortestPathStep.h"

#include <cstdio>
#include <cstdlib>

std::string ShortestPathStep::getDescription() const {
  char buf[96];
  std::snprintf(buf, sizeof buf, "pos=[%d;%d]  g=%d  h=%d  f=%d", row, column, gScore, hScore, getFScore());
  return buf;
}

int PathSearch::computeHScoreFromCoordToCoord(const ShortestPathStep& step, int r, int c) {
  return std::abs(r - step.row) + std::abs(c - step.column);
}

void PathSearch::insertInOpenSteps(ShortestPathStep* step) {
  // A new step goes ahead of the steps with the same F score.
  auto it = open_.begin();
  while (it != open_.end() && (*it)->getFScore() < step->getFScore()) ++it;
  open_.insert(it, step);
}

int PathSearch::getStepIndex(const std::vector<ShortestPathStep*>& list, const ShortestPathStep& step) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i]->isEqual(step)) return static_cast<int>(i);
  return -1;
}

ShortestPathStep* PathSearch::getEmptyStep(int r, int c) {
  // Growing pool_ moves only the unique_ptrs, so step pointers already in the lists and parent
  // links stay valid.
  if (used_ == pool_.size()) pool_.push_back(std::make_unique<ShortestPathStep>());
  ShortestPathStep* step = pool_[used_++].get();
  *step = ShortestPathStep{};
  step->row = r;
  step->column = c;
  step->inUse = true;
  return step;
}

void PathSearch::recycleSteps() {
  for (std::size_t i = 0; i < used_; ++i) pool_[i]->inUse = false;
  used_ = 0;
  open_.clear();
  closed_.clear();
}

void PathSearch::constructPathFromStep(const ShortestPathStep* step) {
  path_.clear();
  // The start has no parent, so the walk ends before adding it.
  for (const ShortestPathStep* s = step; s && s->parent; s = s->parent) path_.push_back({s->row, s->column});
  for (std::size_t i = 0, j = path_.size(); i + 1 < j; ++i, --j) std::swap(path_[i], path_[j - 1]);
}
