// Fuzzes the level reader: the bytes are read as a readable level, as an encrypted level file and as a
// stars document; every accessor then walks the result.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "utils/CryptoFile.h"
#include "utils/levelparser.h"

namespace {

void walk(levelparser& p) {
  long sum = 0;
  const rapidjson::Value* grids[] = {&p.getLevelTiles(), &p.getLevelGuide(),    &p.getLevelGuide2(), &p.getLevelGuideExt(),
                                     &p.getLevelIce(),   &p.getLevelPaths(),    &p.getLevelTracks(), &p.getLevelBombs(),
                                     &p.getLevelMonsters(), &p.getLevelLocks(), &p.getLevelBoxes(),  &p.getLevelChains(),
                                     &p.getLevelClouds()};
  for (const auto* g : grids)
    for (int r = -1; r <= 9; ++r)
      for (int c = -1; c <= 9; ++c) sum += levelparser::gridValue(*g, r, c);
  // The normalised lists may be indexed as documented without further checks.
  for (const auto& v : p.getLevelChocolates().GetArray()) sum += static_cast<long>(v.GetInt());
  for (const auto& t : p.getLevelTargets().GetArray()) sum += static_cast<long>(t[0].GetInt()) + t[1].GetInt();
  for (const auto& e : p.getLevelItemRatio().GetArray()) sum += static_cast<long>(e[0].GetInt()) + e[1].GetInt() + (levelparser::numberValue(e[2]) > 0);
  for (const auto& e : p.getLevelStoneList().GetArray()) sum += static_cast<long>(e[0].GetInt()) + e[1].GetInt();
  const auto s = p.getStarScores();
  sum += static_cast<long>(s[0]) + s[1] + s[2] + p.getLevelType() + p.getLevelValue() + p.getBombNum() + p.hasEntrance() + p.hasExit();
  FuzzSupport::consume(sum);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSupport::silenceLogs();
  levelparser parser;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (parser.loadJsonText(bytes, "fuzz")) walk(parser);
  FuzzSupport::consume(static_cast<long>(parser.getLevelData().chocolates.size()));
  std::string plain = bytes;
  if (CryptoFile::decrypt(plain, KeyKind::Level) && parser.loadJsonText(plain, "fuzz")) walk(parser);
  StarTable stars;
  parser.loadStarDataText(bytes, stars);
  return 0;
}
