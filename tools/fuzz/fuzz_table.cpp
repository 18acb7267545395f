// Fuzzes the table reader: the bytes are one table file, read plain and encrypted by every table.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "config/ChocolateCfg.h"
#include "config/ImageCfg.h"
#include "config/LanguageCfg.h"
#include "config/LevelCfg.h"
#include "config/PropCfg.h"
#include "config/ResourceCfg.h"
#include "config/TileCfg.h"
#include "FuzzSupport.h"
#include "utils/XmlParser.h"

namespace {

// The folder is made on the first call and its path kept, so a process rewrites one file for all
// its inputs. mkdtemp fills in the X's inside tmpl itself; if it fails, the path is
// /tmp/table.xml.
std::string tableFile() {
  static const std::string path = [] {
    std::string tmpl = "/tmp/sorvelle-fuzz-XXXXXX";
    const char* dir = ::mkdtemp(tmpl.data());
    return std::string(dir ? dir : "/tmp") + "/table.xml";
  }();
  return path;
}

// Each table is a local built anew from the file, so its entries do not outlive the input. The
// results of init are ignored: lookups also run on a table that did not load.
void loadAll(const std::string& path) {
  long sum = 0;
  ChocolateCfg chocolates;
  chocolates.init(path);
  std::vector<const ChocolateInfo*> list;
  chocolates.getChocolateInfoList(list, 0xFFFF);
  // Looks each listed id up again with bits 0x100 and 0x20 set, so id 1 becomes 0x121.
  for (const auto* e : list) sum += e->red + (chocolates.getChocolateInfoForID(e->id | 0x120) != nullptr);
  TileCfg tiles;
  tiles.init(path);
  for (int id = 0; id < 0x50; ++id) sum += tiles.getBoxInfoForID(id) != nullptr;
  ImageCfg images;
  images.init(path);
  LanguageCfg texts;
  texts.init(path);
  sum += static_cast<long>(texts.getLanguageStringForID(1132).size());
  LevelCfg map;
  map.init(path);
  std::vector<const LevelInfo*> yuans;
  map.getLevelYuanInfoList(yuans, 1);
  PropCfg props;
  props.init(path);
  sum += props.isFirstPropOpened(1005, true);
  ResourceCfg resources;
  resources.init(path);
  std::vector<int> anims;
  resources.getLevelAnimationInfoForTypeID(10, anims);
  sum += static_cast<long>(resources.getBackgroundNameByLevel(40).size());
  FuzzSupport::consume(sum);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSupport::silenceLogs();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    XmlParser p;
    if (p.OpenText(bytes, true)) {
      std::vector<std::string> names;
      p.GetNodes(names);
      std::vector<XmlParser::Record> records;
      for (const auto& n : names) p.GetNodeRecords(n, records);
    }
    // Splitting needs no XML, so it runs on the raw bytes even when OpenText refuses them.
    std::vector<std::string> items;
    XmlParser::parseField(bytes, '|', items);
  }
  const std::string path = tableFile();
  {
    // Leaving the block closes the stream and flushes the bytes before loadAll opens the path;
    // trunc drops the tail of a longer earlier input.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  loadAll(path);
  return 0;
}
