#include "managers/AnimationPool.h"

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

void AnimationPool::initAnimation() { table_ = fixedTable(); }

std::shared_ptr<SkeletonAnimation> AnimationPool::make(const std::string& name, float scale) {
  if (missing_.count(name)) return nullptr;
  auto animation = SkeletonAnimation::create(name + ".json", name + ".atlas", scale);
  // The engine has logged why; the kind is not tried again, so its effects play without it quietly.
  if (!animation) missing_.insert(name);
  return animation;
}

bool AnimationPool::warmUp(const AnimationPoolEntry& entry) {
  std::vector<Pooled>& pool = pools_[entry.name];
  while (static_cast<int>(pool.size()) < entry.count) {
    auto animation = make(entry.name, entry.scale);
    if (!animation) return false;
    pool.push_back({std::move(animation), false});
  }
  return true;
}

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

void AnimationPool::destorySkeletonAnimationForNameNew(const std::string& name) {
  const auto it = pools_.find(name);
  if (it == pools_.end()) return;
  for (Pooled& p : it->second) p.animation->removeFromParent();
  pools_.erase(it);
}

std::size_t AnimationPool::getPoolSize(const std::string& name) const {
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
  missing_.clear();
}
