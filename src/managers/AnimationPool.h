#pragma once
// Skeletal animations are slow to create, so effects draw them from named pools filled in advance and give
// them back when done. An animation named N comes from the file pair N.json and N.atlas. The pools hold
// engine nodes, so they live beside the game model, not in it (a model is a value the bots copy).

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "utils/Singleton.h"

class SkeletonAnimation;

struct AnimationPoolEntry {
  std::string name;
  int count = 0;  // made in advance
  float scale = 1.f;
};

class AnimationPool : public Singleton<AnimationPool> {
 public:
  AnimationPool() = default;

  // The pools every level uses, kept for the whole process; the loading screen fills them.
  static const std::vector<AnimationPoolEntry>& fixedTable();

  // Prepares the table of pools to fill (the fixed table).
  void initAnimation();
  // The level's pools, from its resource types (each name once, in the order of the first type naming it).
  static std::vector<AnimationPoolEntry> levelTableFor(const std::vector<int>& resourceTypes);
  // Sets the level table from the level's resource types and the extra entries the board asks for (each name
  // once); its pools are filled by warmUp.
  void calcAnimation(const std::vector<int>& resourceTypes, const std::vector<AnimationPoolEntry>& extra = {});
  const std::vector<AnimationPoolEntry>& getLevelTable() const { return levelTable_; }
  // Destroys the pools of the level table (not those of the fixed table) and empties it.
  void cleanAnimation();
  const std::vector<AnimationPoolEntry>& getAnimationTable() const { return table_; }
  // Creates animations of the entry's kind until its pool holds its count; false when the kind cannot be
  // made (its files are missing: logged once, and the kind is not tried again).
  bool warmUp(const AnimationPoolEntry& entry);

  // fresh: a new animation added to the pool, not in use (filling). Otherwise the first free one, now in
  // use, or a new one in use when all are taken. Null when the kind cannot be made.
  std::shared_ptr<SkeletonAnimation> getSkeletonAnimationForNameNew(const std::string& name, bool fresh, float scale);
  // Free again: taken off its parent (its actions kept), back to its setup pose with no tracks or listeners
  // left and its node plain (SkeletonAnimation::resetForReuse). Null is ignored.
  void recycleSkeletonAnimationForNameNew(SkeletonAnimation* animation, const std::string& name);
  // Lets go of every animation of that name.
  void destorySkeletonAnimationForNameNew(const std::string& name);

  std::size_t getPoolSize(const std::string& name) const;
  std::size_t getInUseCount(const std::string& name) const;
  bool isMissing(const std::string& name) const { return missing_.count(name) != 0; }

  // Back to a fresh process (tests).
  void reset();

 private:
  struct Pooled {
    std::shared_ptr<SkeletonAnimation> animation;
    bool inUse = false;
  };
  std::shared_ptr<SkeletonAnimation> make(const std::string& name, float scale);

  std::vector<AnimationPoolEntry> table_;
  std::vector<AnimationPoolEntry> levelTable_;
  std::map<std::string, std::vector<Pooled>> pools_;
  std::set<std::string> missing_;
};
