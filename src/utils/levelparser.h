#pragma once
// Level files ("Level_%d.crypto", encrypted JSON) and the stars file ("Stars.crypto").
//
// The parsed level document is kept while the level is played and read through small accessors. On load
// the document is normalised so that every reader can index it without further checks:
//  - every grid key that is present holds exactly 9 rows of 9 integers (guidesext: 2 rows of 9); a grid
//    that is not an array is dropped (reads as missing); bad rows or cells read as 0 (a "tiles" cell may
//    hold any integer, a "paths" cell 0..81, other cells 0..0xFFFFF);
//  - every list key that is present is an array; "chocolates" holds integers only, "targets" [id, count]
//    pairs, "score" one array of integers, "itemratio" [id, mode, number] triples, "stonelist" arrays of
//    at least two integers; malformed elements are dropped;
//  - "fruits" and "animals" entries start with an integer key followed by [id, n] integer pairs (a bad
//    element is dropped alone);
//  - "type" is 1..6 (else 1), "value" and "bombnum" 0..99999 (else 0).
// Every repair is logged once per load and kept in getLoadIssues() for the checking tool. getLevelData() gives the
// loaded level as a value, which the board model takes in (DataMgr::loadLevel).

#include <array>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "utils/BoardGeometry.h"
#include "utils/LevelData.h"
#include "utils/Singleton.h"
#include "utils/TileFlags.h"

class levelparser : public Singleton<levelparser> {
 public:
  // Level documents larger than this, or nested deeper than kMaxDepth, are refused.
  static constexpr std::size_t kMaxLevelSize = 1024u * 1024u;
  static constexpr int kMaxDepth = 16;

  levelparser();

  // ---- loading ----
  // Remembers level as the current level and loads "Level_%d.crypto". flag has no effect.
  bool loadJsonForLevel(int level, bool flag = false);
  // Reads, decrypts (level key) and parses a level file found by plain name. False for a missing, empty, oversized or unparsable file (one log line); the previous document is
  // then replaced by an empty one.
  bool loadJson(const std::string& fileName);
  // Parses a readable level document (the same steps after decryption). label names it in log lines.
  bool loadJsonText(const std::string& text, const std::string& label = "<memory>");
  bool isLevelFileExist(int level) const;
  static std::string levelFileName(int level);

  int getCurrentLevel() const { return currentLevel_; }
  const rapidjson::Document& getDocument() const { return doc_; }
  // The loaded level as a value (an empty level when nothing is loaded).
  LevelData getLevelData() const;
  // Repairs made while normalising the last document, or its parse error.
  const std::vector<std::string>& getLoadIssues() const { return issues_; }

  // ---- presence of keys ----
  bool hasGuides() const { return has("guides"); }
  bool hasGuides2() const { return has("guides2"); }
  bool hasGuidesExt() const { return has("guidesext"); }
  bool hasIce() const { return has("ice"); }
  bool hasBoxes() const { return has("boxes"); }
  bool hasChains() const { return has("chains"); }
  bool hasClouds() const { return has("clouds"); }
  bool hasPaths() const { return has("paths"); }
  bool hasTracks() const { return has("tracks"); }
  bool hasBombs() const { return has("bombs"); }
  bool hasMonsters() const { return has("monsters"); }
  bool hasLocks() const { return has("locks"); }
  bool hasFruit() const { return has("fruits"); }
  bool hasAnimal() const { return has("animals"); }
  bool hasScore() const { return has("score"); }
  bool hasItemRatio() const { return has("itemratio"); }
  bool hasStoneList() const { return has("stonelist"); }

  // ---- members (a shared empty array when the key is missing) ----
  const rapidjson::Value& getLevelTiles() const { return get("tiles"); }
  const rapidjson::Value& getLevelChocolates() const { return get("chocolates"); }
  const rapidjson::Value& getLevelTargets() const { return get("targets"); }
  const rapidjson::Value& getLevelGuide() const { return get("guides"); }
  const rapidjson::Value& getLevelGuide2() const { return get("guides2"); }
  const rapidjson::Value& getLevelGuideExt() const { return get("guidesext"); }
  const rapidjson::Value& getLevelIce() const { return get("ice"); }
  const rapidjson::Value& getLevelPaths() const { return get("paths"); }
  const rapidjson::Value& getLevelTracks() const { return get("tracks"); }
  const rapidjson::Value& getLevelBombs() const { return get("bombs"); }
  const rapidjson::Value& getLevelMonsters() const { return get("monsters"); }
  const rapidjson::Value& getLevelLocks() const { return get("locks"); }
  const rapidjson::Value& getLevelBoxes() const { return get("boxes"); }
  const rapidjson::Value& getLevelChains() const { return get("chains"); }
  const rapidjson::Value& getLevelClouds() const { return get("clouds"); }
  const rapidjson::Value& getLevelScores() const { return get("score"); }
  const rapidjson::Value& getLevelItemRatio() const { return get("itemratio"); }
  const rapidjson::Value& getLevelStoneList() const { return get("stonelist"); }
  const rapidjson::Value& getLevelFruits() const { return get("fruits"); }
  const rapidjson::Value& getLevelAnimals() const { return get("animals"); }

  int getLevelType() const;   // "type", 1 when missing
  int getLevelValue() const;  // "value" (moves), 0 when missing
  int getBombNum() const;     // "bombnum", 0 when missing
  bool hasEntrance() const { return anyTileHas(TileFlag::kEntrance1); }
  bool hasExit() const { return anyTileHas(TileFlag::kExit); }

  // ---- typed helpers ----
  // Cell of a grid value (as returned by the getters above); 0 outside the grid or for a missing grid.
  static int gridValue(const rapidjson::Value& grid, int row, int column);
  // The three star thresholds; missing ones read as 0.
  std::array<int, 3> getStarScores() const;
  // An "itemratio" value as a number (every JSON number form); 0 for anything else.
  static double numberValue(const rapidjson::Value& v);

  // ---- schedules ----
  // The "fruits" or "animals" schedule: for every entry [move, [id, n], ...] each element with move, id and n
  // non-zero adds (move, id, n); a repeated pair takes the new count.
  ScheduleTable getFruitSchedule() const { return schedule(getLevelFruits()); }
  ScheduleTable getAnimalSchedule() const { return schedule(getLevelAnimals()); }

  // ---- writing ----
  // Encrypts bytes with the configuration key and writes them atomically to writable folder + fileName.
  // Empty bytes or an unsafe name (a path, "..") write nothing and return false.
  bool saveDataToFile(const std::string& fileName, const std::string& bytes);
  // Writes encrypted copies of the six encrypted tables into the writable folder. A table found already
  // encrypted (a copy from an earlier run) is left as it is; one that is no table at all is not written.
  // True when all six were found and are encrypted copies now.
  bool cipherConfigFile();

  // ---- stars file ----
  // The star table from "Stars.crypto", or rebuilt from levels 1..150 and saved. The level document loaded
  // before is kept.
  StarTable initStarData();
  // Reads "Stars.crypto" into table (added to what it holds). False for a missing, empty or unparsable file.
  bool loadStarData(StarTable& table);
  // The same from a decrypted stars document.
  bool loadStarDataText(const std::string& text, StarTable& table);
  // Writes {"stars":[[level,s1,s2,s3],...]} (lists of exactly four integers) to "Stars.crypto".
  bool saveStarData(const StarTable& table);

 private:
  bool anyTileHas(int mask) const;
  bool has(const char* key) const { return doc_.IsObject() && doc_.HasMember(key); }
  const rapidjson::Value& get(const char* key) const;
  void normalise(const std::string& label);
  void issue(const std::string& label, const std::string& text);
  static ScheduleTable schedule(const rapidjson::Value& list);

  rapidjson::Document doc_;
  std::vector<std::string> issues_;
  int currentLevel_ = 0;
};
