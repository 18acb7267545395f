/*
 * Keeps skeleton animations in pools by name, so that effects can reuse them instead of loading
 * them each time. A fixed table lists the pools that outlast a level, and calcAnimation works out
 * the level's own table from its resource types. warmUp fills a pool up to its entry's count,
 * effects then take an animation out and hand it back through the recycle method. The pool keeps a
 * shared reference throughout, and its inUse mark tells which ones are out.
 */
#include "managers/AnimationPool.h"

#include <map>

#include "engine/Skeleton.h"

namespace {
constexpr float kBoardScale = 0.90789473f;
}

const std::vector<AnimationPoolEntry>& AnimationPool::fixedTable() {
  static const std::vector<AnimationPoolEntry> table = {
      {"jibenxiaochu", 48, kBoardScale},      {"hengxiangxiaochu", 15, kBoardScale},
      {"baozha", 15, 1.0f},                   {"shengcheng", 15, kBoardScale},
      {"dianliu", 15, 1.0f},                  {"jizhong01", 15, kBoardScale},
      {"chuizi", 1, kBoardScale},             {"mofabang", 1, 1.0f},
      {"liuxing", 8, 1.0f},                   {"ingdutiao", 3, kBoardScale},
      {"tiantianquanduixiao", 1, kBoardScale}, {"chocolatetime", 1, kBoardScale},
      {"tiantianquan_guangqiu", 3, kBoardScale},
  };
  return table;
}

// Only copies the table; no animation is loaded here. After reset() this must run again to fill
// table_.
void AnimationPool::initAnimation() { table_ = fixedTable(); }

std::vector<AnimationPoolEntry> AnimationPool::levelTableFor(const std::vector<int>& resourceTypes) {
  // What each resource type of a level brings; some types bring another type's pools with theirs.
  static const std::map<int, std::vector<AnimationPoolEntry>> byType = {
      {7, {{"bangbangtang_fense", 40, kBoardScale}}},
      {8, {{"bangbangtang_caise", 40, kBoardScale}}},
      {10, {{"huafubing", 40, 0.99589473f}}},
      {12, {{"zhishi", 40, 0.94789475f}}},
      {13, {{"zhishi", 40, 0.94789475f}}},
      {25, {{"q1", 10, kBoardScale}, {"qi2", 1, kBoardScale}}},
      {26, {{"guaishou", 10, kBoardScale}}},
      {27, {{"zhadanbaozha", 10, kBoardScale}}},
      {29, {{"gesila", 1, kBoardScale}}},
      {101, {{"suolian", 40, 0.93289471f}}},
      {104, {{"zbj", 8, kBoardScale}}},
      {105,
       {{"baozha_suipian", 40, kBoardScale}, {"bingshang", 10, 1.0f}, {"dicengbing", 10, 1.0f}, {"wuqi", 10, 1.0f}}},
  };
  // This is followed one step only. Type 8 alone gives "bangbangtang_caise" and then the
  // "bangbangtang_fense" of type 7.
  static const std::map<int, int> alsoBrings = {{8, 7}, {104, 105}};
  std::vector<AnimationPoolEntry> out;
  // Adds a type's entries unless their name is already listed, so the first entry sets the count
  // and scale. Types 12 and 13 together give "zhishi" once, and a type without a row adds nothing.
  const auto add = [&out](int type) {
    const auto it = byType.find(type);
    if (it == byType.end()) return;
    for (const AnimationPoolEntry& e : it->second) {
      bool seen = false;
      for (const AnimationPoolEntry& o : out) seen = seen || o.name == e.name;
      if (!seen) out.push_back(e);
    }
  };
  for (int type : resourceTypes) {
    add(type);
    const auto also = alsoBrings.find(type);
    if (also != alsoBrings.end()) add(also->second);
  }
  return out;
}

void AnimationPool::calcAnimation(const std::vector<int>& resourceTypes, const std::vector<AnimationPoolEntry>& extra) {
  // The old level's pools must go first, because levelTable_ is the only record of which ones they
  // are. An extra entry never changes one the level already has.
  cleanAnimation();
  levelTable_ = levelTableFor(resourceTypes);
  for (const AnimationPoolEntry& e : extra) {
    bool seen = false;
    for (const AnimationPoolEntry& o : levelTable_) seen = seen || o.name == e.name;
    if (!seen) levelTable_.push_back(e);
  }
}

void AnimationPool::cleanAnimation() {
  for (const AnimationPoolEntry& e : levelTable_) {
    // A name the fixed table also pools stays.
    bool fixed = false;
    for (const AnimationPoolEntry& f : fixedTable()) fixed = fixed || f.name == e.name;
    if (!fixed) destorySkeletonAnimationForNameNew(e.name);
  }
  levelTable_.clear();
}

// A name that failed once returns null from then on without touching the files, until reset()
// clears the list.
std::shared_ptr<SkeletonAnimation> AnimationPool::make(const std::string& name, float scale) {
  if (missing_.count(name)) return nullptr;
  auto animation = SkeletonAnimation::create(name + ".json", name + ".atlas", scale);
  // The engine has logged why; the kind is not tried again, so its effects play without it quietly.
  if (!animation) missing_.insert(name);
  return animation;
}

bool AnimationPool::warmUp(const AnimationPoolEntry& entry) {
  std::vector<Pooled>& pool = pools_[entry.name];
  // The count covers animations in use as well as free ones, so warming up a full pool does
  // nothing. On a failure, those already made stay in the pool.
  while (static_cast<int>(pool.size()) < entry.count) {
    auto animation = make(entry.name, entry.scale);
    if (!animation) return false;
    pool.push_back({std::move(animation), false});
  }
  return true;
}

// Hands out the first free animation, or makes one when there is none, so an entry's count is a
// starting size and not a limit. The scale applies only to a newly made one; a reused one was
// created with its own. With fresh, the search is skipped and the new one joins the pool marked as
// free.
std::shared_ptr<SkeletonAnimation> AnimationPool::getSkeletonAnimationForNameNew(const std::string& name, bool fresh,
                                                                                 float scale) {
  std::vector<Pooled>& pool = pools_[name];
  if (!fresh) {
    for (Pooled& p : pool) {
      if (!p.inUse) {
        p.inUse = true;
        return p.animation;
      }
    }
  }
  auto animation = make(name, scale);
  if (!animation) return nullptr;
  pool.push_back({animation, !fresh});
  return animation;
}

// The animation must come back under the name it was taken with; otherwise nothing happens and it
// stays marked as in use. Leaving its parent does not destroy it, since the pool still holds it.
void AnimationPool::recycleSkeletonAnimationForNameNew(SkeletonAnimation* animation, const std::string& name) {
  if (!animation) return;
  const auto it = pools_.find(name);
  if (it == pools_.end()) return;
  for (Pooled& p : it->second) {
    if (p.animation.get() != animation) continue;
    p.inUse = false;
    animation->removeFromParent(false);
    // Nothing of its last effect follows it to the next one: no listener, track, turn or fade.
    animation->resetForReuse();
    return;
  }
}

// Animations in use are taken off the screen too, and the pool gives up its references.
void AnimationPool::destorySkeletonAnimationForNameNew(const std::string& name) {
  const auto it = pools_.find(name);
  if (it == pools_.end()) return;
  for (Pooled& p : it->second) p.animation->removeFromParent();
  pools_.erase(it);
}

std::size_t AnimationPool::getPoolSize(const std::string& name) const {
  // Looking up with find keeps a mere question from creating an empty pool, as the [] operator
  // would.
  const auto it = pools_.find(name);
  return it == pools_.end() ? 0 : it->second.size();
}

std::size_t AnimationPool::getInUseCount(const std::string& name) const {
  const auto it = pools_.find(name);
  if (it == pools_.end()) return 0;
  std::size_t n = 0;
  for (const Pooled& p : it->second) n += p.inUse ? 1 : 0;
  return n;
}

void AnimationPool::reset() {
  for (auto& [name, pool] : pools_)
    for (Pooled& p : pool) p.animation->removeFromParent();
  pools_.clear();
  table_.clear();
  levelTable_.clear();
  // Names that failed to load get another try after this.
  missing_.clear();
}
