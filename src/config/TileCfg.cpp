/*
 * Sorts the records of the layer table into six maps and finds a map by its section name. The
 * loader hands over one record at a time, the section name picks the map, and the record's id
 * picks the entry. Loading does not empty the maps first, so call clear before a reload if old
 * entries must not survive.
 */
#include "config/TileCfg.h"

#include "config/CfgLoader.h"

bool TileCfg::init(const std::string& fileName) {
  using namespace XmlField;
  return CfgLoader::loadSections(fileName, true, {"tiles", "ice", "boxes", "chains", "clouds", "upgrades"},
                                 [this](const std::string& section, const XmlParser::Record& r) {
                                   auto& table = sectionFor(section);
                                   TileInfo& e = table[toInt(r, "id")];
                                   e.id = toInt(r, "id");
                                   e.png = toInt(r, "png");
                                   e.pngbg = toInt(r, "pngbg");
                                   e.staticMode = toInt(r, "static");
                                   e.move = toInt(r, "move");
                                   e.choid = toInt(r, "choid");
                                   e.value = toInt(r, "value");
                                 });
}

void TileCfg::clear() {
  for (auto* m : {&tiles_, &ice_, &boxes_, &chains_, &clouds_, &upgrades_}) m->clear();
}

const std::map<int, TileInfo>& TileCfg::getSection(const std::string& section) const {
  // The cast only shares the lookup: sectionFor changes nothing, and the map goes out as const.
  return const_cast<TileCfg*>(this)->sectionFor(section);
}

std::map<int, TileInfo>& TileCfg::sectionFor(const std::string& section) {
  if (section == "ice") return ice_;
  if (section == "boxes") return boxes_;
  if (section == "chains") return chains_;
  if (section == "clouds") return clouds_;
  if (section == "upgrades") return upgrades_;
  // Takes "tiles" and also every unknown name.
  return tiles_;
}
