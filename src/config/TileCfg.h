#pragma once
// The layer table ("tile.xml"): one map per section ("tiles", "ice", "boxes", "chains", "clouds",
// "upgrades"), keyed by layer identity. Callers normalise a layer value to its table identity first.

#include <map>
#include <string>

#include "utils/Singleton.h"

struct TileInfo {
  int id = 0;
  int png = 0;       // image identity of the layer
  int pngbg = 0;     // image identity of its background
  int staticMode = 0;  // "static": 1 never destroyed (for clouds: a cloud machine)
  int move = 0;      // 2: a piece under this layer may still be moved
  int choid = 0;     // goal identity reported when a layer is destroyed
  int value = 0;     // score of destroying one layer

  int getID() const { return id; }
  bool isStatic() const { return staticMode == 1; }
  bool canMove() const { return move == 2; }
  int getGoalID() const { return choid; }
};

class TileCfg : public Singleton<TileCfg> {
 public:
  TileCfg() = default;

  // Loads the table file; a repeated identity within a section overwrites the earlier record's fields.
  // False when the file cannot be read.
  bool init(const std::string& fileName = "tile.xml");
  void clear();

  const TileInfo* getTileInfoForID(int id) const { return find(tiles_, id); }
  const TileInfo* getIceInfoForID(int id) const { return find(ice_, id); }
  const TileInfo* getBoxInfoForID(int id) const { return find(boxes_, id); }
  const TileInfo* getChainInfoForID(int id) const { return find(chains_, id); }
  const TileInfo* getCloudInfoForID(int id) const { return find(clouds_, id); }
  const TileInfo* getUpgradeInfoForID(int id) const { return find(upgrades_, id); }

  // Whole sections (for the editor and for checks).
  const std::map<int, TileInfo>& getBoxes() const { return boxes_; }
  const std::map<int, TileInfo>& getSection(const std::string& section) const;

 private:
  static const TileInfo* find(const std::map<int, TileInfo>& m, int id) {
    const auto it = m.find(id);
    return it == m.end() ? nullptr : &it->second;
  }
  std::map<int, TileInfo>& sectionFor(const std::string& section);
  std::map<int, TileInfo> tiles_, ice_, boxes_, chains_, clouds_, upgrades_;
};
