#pragma once
// The chocolate table ("chocolate.xml", section "chocolates"): one entry per plain piece identity with its
// images (image identities of the image table), type bits, score and score-label colour.

#include <map>
#include <string>
#include <vector>

#include "utils/Singleton.h"

// Type bits of an entry.
enum ChocolateTypeBits {
  kChocolateTypeBase = 0x01,    // base colour: matchable, drawn at random
  kChocolateTypeFruit = 0x08,   // fruit
  kChocolateTypeCane = 0x10,    // candy cane
  kChocolateTypeListed = 0x40,  // further listable kind (animals, bombs, stones)
  kChocolateTypeExtra = 0x100,  // further listable kind
};

struct ChocolateInfo {
  int id = 0;
  int png = 0;    // image identities
  int light = 0;
  int type = 0;   // ChocolateTypeBits
  unsigned char red = 0, green = 0, blue = 0;  // score label colour
  int mge4v = 0;
  int mge4h = 0;
  int mge5 = 0;
  int animal = 0;
  int bomb = 0;
  int stone = 0;
  int value = 0;  // score of one piece
  // Spawn rule of the running level (set by the board model, not by the table).
  int spawnMode = 0;
  float spawnValue = 0.0f;
  float spawnCounter = 0.0f;

  int getID() const { return id; }
  int getType() const { return type; }
  int getValue() const { return value; }
  bool hasType(int mask) const { return (type & mask) != 0; }
};

class ChocolateCfg : public Singleton<ChocolateCfg> {
 public:
  ChocolateCfg() = default;

  // Loads the table file (found on the search paths or under "config/"); replaces nothing that a later
  // record does not name: a repeated identity overwrites the earlier record's fields. False when the file
  // cannot be read.
  bool init(const std::string& fileName = "chocolate.xml");
  void clear() { entries_.clear(); }

  // Entry of the base identity of id (special-form and creature bits cleared), or null.
  const ChocolateInfo* getChocolateInfoForID(int id) const;
  // Entry of id exactly, or null.
  const ChocolateInfo* getChocolateInfoForOriginID(int id) const;
  // Appends every entry whose type has a bit of mask, in identity order.
  void getChocolateInfoList(std::vector<const ChocolateInfo*>& list, int mask) const;

  const std::map<int, ChocolateInfo>& getAll() const { return entries_; }
  std::size_t size() const { return entries_.size(); }

 private:
  std::map<int, ChocolateInfo> entries_;
};
