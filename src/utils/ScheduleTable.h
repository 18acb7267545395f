#pragma once
// A level schedule ("fruits", "animals"): key (a move number) -> identity -> count. The model counts its copy
// down as the scheduled pieces appear.

#include <map>

class ScheduleTable {
 public:
  using InfoMap = std::map<int, int>;  // identity -> count

  // Inserts the pair under key; an existing pair takes the new count.
  void add(int key, int id, int count) { table_[key][id] = count; }
  // The inner map of key, or null.
  InfoMap* find(int key) {
    const auto it = table_.find(key);
    return it == table_.end() ? nullptr : &it->second;
  }
  const InfoMap* find(int key) const {
    const auto it = table_.find(key);
    return it == table_.end() ? nullptr : &it->second;
  }
  const std::map<int, InfoMap>& list() const { return table_; }
  bool empty() const { return table_.empty(); }
  void clear() { table_.clear(); }

 private:
  std::map<int, InfoMap> table_;
};
