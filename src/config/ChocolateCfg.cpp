/*
 * Fills a map of piece entries from the table file and answers lookups by exact identity, by base
 * identity or by type bits. Loading merges into what is already there; only clear() empties the
 * map. The pointers handed out lead into the map, so they survive further loads but not clear().
 */
#include "config/ChocolateCfg.h"

#include "config/CfgLoader.h"
#include "utils/PieceID.h"

bool ChocolateCfg::init(const std::string& fileName) {
  using namespace XmlField;
  return CfgLoader::loadSections(fileName, true, {"chocolates"}, [this](const std::string&, const XmlParser::Record& r) {
    ChocolateInfo& e = entries_[toInt(r, "id")];
    e.id = toInt(r, "id");
    e.png = toInt(r, "png");
    e.light = toInt(r, "light");
    e.type = toInt(r, "type");
    e.mge4h = toInt(r, "mge4h");
    e.mge4v = toInt(r, "mge4v");
    e.mge5 = toInt(r, "mge5");
    e.value = toInt(r, "value");
    e.animal = toInt(r, "animal");
    e.bomb = toInt(r, "bomb");
    e.stone = toInt(r, "stone");
    std::vector<std::string> parts;
    XmlParser::parseField(toText(r, "color"), '|', parts);
    if (parts.size() == 3) {
      // Wraps a number into 0..255, negative ones included: 300 gives 44 and -1 gives 255. Unless
      // the field has exactly three parts, the entry keeps the colour it had.
      const auto channel = [](const std::string& s) { return static_cast<unsigned char>(((parseInt(s) % 256) + 256) % 256); };
      e.red = channel(parts[0]);
      e.green = channel(parts[1]);
      e.blue = channel(parts[2]);
    }
  });
}

const ChocolateInfo* ChocolateCfg::getChocolateInfoForID(int id) const {
  return getChocolateInfoForOriginID(PieceID::base(id));
}

const ChocolateInfo* ChocolateCfg::getChocolateInfoForOriginID(int id) const {
  const auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : &it->second;
}

void ChocolateCfg::getChocolateInfoList(std::vector<const ChocolateInfo*>& list, int mask) const {
  for (const auto& [id, e] : entries_)
    if (e.type & mask) list.push_back(&e);
}
