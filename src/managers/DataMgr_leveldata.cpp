/*
 * Looks up and edits two kinds of level data, star values by level number and a counted list of
 * animals by ID.
 */
#include "managers/DataMgr.h"

const std::vector<int>* DataMgr::getStarDataForLevel(int level) const {
  const auto it = leveldata_.starData->find(level);
  return it == leveldata_.starData->end() ? nullptr : &it->second;
}

void DataMgr::setStarData(int level, std::vector<int> data) {
  // Works on a copy, so the shared table changes only when setStarTable takes the whole
  // replacement.
  StarTable table = *leveldata_.starData;
  table[level] = std::move(data);
  setStarTable(std::move(table));
}

AnimalListEntry* DataMgr::getAnimalListEntry(int id) {
  for (auto& entry : leveldata_.animalList)
    if (entry.id == id) return &entry;
  return nullptr;
}

void DataMgr::addAnimalToList(int id) {
  if (AnimalListEntry* entry = getAnimalListEntry(id)) {
    ++entry->count;
    ++entry->remaining;
    return;
  }
  leveldata_.animalList.push_back({id, 1, 1});
}
