// Copying a model: an independent game with its own records.
//
// The state structs copy as values, pools included (a pool copy holds records equal slot by slot). What they
// copy is then relinked: every pointer into a pool is mapped onto the record in the same slot of this model's
// pool. A new pointer field of the model's state or of a pooled record must be relinked here; the copy tests
// play a copy after its original is gone, which shows a pointer left behind.

#include "managers/DataMgr.h"

namespace {

template <typename T>
void relink(std::vector<T*>& list, const RecordPool<T>& pool) {
  for (T*& p : list) p = pool.counterpart(p);
}

template <typename T, std::size_t N>
void relink(std::array<T*, N>& cells, const RecordPool<T>& pool) {
  for (T*& p : cells) p = pool.counterpart(p);
}

}  // namespace

DataMgr::DataMgr(const DataMgr& other) : Singleton<DataMgr>() { copyFrom(other); }

DataMgr& DataMgr::operator=(const DataMgr& other) {
  if (this != &other) copyFrom(other);
  return *this;
}

void DataMgr::copyFrom(const DataMgr& other) {
  board_ = other.board_;
  random_ = other.random_;
  gameLayer_ = nullptr;
  blast_ = other.blast_;
  refill_ = other.refill_;
  shuffle_ = other.shuffle_;
  creatures_ = other.creatures_;
  tracks_.lists = other.tracks_.lists;  // the path search holds only work lists of one search
  score_ = other.score_;
  auto scores = std::make_unique<MemoryBestScoreStore>();
  if (const int best = other.getScoreForLevel(other.board_.gameLevel); best > 0)
    scores->setBestScore(other.board_.gameLevel, best);
  bestScores_ = std::move(scores);
  leveldata_ = other.leveldata_;
  player_ = other.player_;
  inventory_.selectedProps = other.inventory_.selectedProps;
  inventory_.propPositions = other.inventory_.propPositions;
  inventory_.notifier = &ModelEvents::silentNotifier();
  inventory_.analytics = &ModelEvents::silentAnalytics();
  relinkRecords();
}

void DataMgr::relinkRecords() {
  const RecordPool<Chocolate>& pieces = board_.chocolatePool;

  // The board and its lists.
  relink(board_.tiles, board_.tilePool);
  relink(board_.pieces, pieces);
  relink(board_.possibleSwaps, board_.swapPool);
  relink(board_.tipChocolates, pieces);
  relink(board_.initialChocolates, pieces);
  board_.horizontalScratch.clear();
  board_.verticalScratch.clear();
  board_.columnGroupScratch.clear();
  board_.rowGroupScratch.clear();

  // The records (a blank record points nowhere).
  for (Chocolate& p : board_.chocolatePool) {
    p.setPieceList(&board_.pieceList);
    p.setWatcher(this);
    if (p.getParent() != nullptr) p.setParent(pieces.counterpart(p.getParent()));
    if (p.getChild() != nullptr) p.setChild(pieces.counterpart(p.getChild()));
  }
  for (Swap& s : board_.swapPool)
    if (!s.isBlank()) s.setChocolates(pieces.counterpart(s.getChocolateA()), pieces.counterpart(s.getChocolateB()));
  for (Chain& c : board_.chainPool) {
    if (c.isBlank()) continue;
    relink(c.getChocolates(), pieces);
    c.setMainChocolate(pieces.counterpart(c.getMainChocolate()));
    c.setCenterChocolate(pieces.counterpart(c.getCenterChocolate()));
  }

  // Pending blasts.
  for (BlastItem& item : blast_.itemPool) {
    if (item.isBlank()) continue;
    relink(item.getCenterList(), blast_.positionPool);
    for (int ray = 0; ray < BlastItem::kRayCount; ++ray)
      relink(item.getRayList(static_cast<BlastItem::RayList>(ray)), blast_.positionPool);
  }
  for (BlastItem*& item : blast_.queue) item = blast_.itemPool.counterpart(item);
  relink(blast_.pendingSpecials, pieces);
  for (TimedBlast& timed : blast_.timed) relink(timed.pieces, pieces);
  blast_.scratch.clear();

  // Creatures and the shuffle's groups.
  relink(creatures_.tickedBombs, pieces);
  relink(creatures_.eaten, pieces);
  relink(creatures_.targets, pieces);
  for (EatStep& step : creatures_.eatSteps) {
    step.animal = pieces.counterpart(step.animal);
    step.prey = pieces.counterpart(step.prey);
  }
  for (auto& [type, group] : shuffle_.typeGroups) relink(group, pieces);
}
