#include "app/tool/DataFiles.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>

#include <rapidjson/document.h>
#include <tinyxml2.h>

#include "config/ChocolateCfg.h"
#include "engine/FileUtils.h"
#include "utils/CryptoFile.h"
#include "utils/XmlParser.h"
#include "utils/levelparser.h"

namespace DataFiles {

std::optional<KeyKind> keyForKind(const std::string& kind) {
  if (kind == "level") return KeyKind::Level;
  if (kind == "config") return KeyKind::Cfg;
  if (kind == "stars") return KeyKind::Config;
  if (kind == "friends") return KeyKind::Friends;
  if (kind == "emails") return KeyKind::Emails;
  if (kind == "settings") return KeyKind::Xml;
  return std::nullopt;
}

const char* kindList() { return "level, config, stars, friends, emails, settings"; }

bool readRaw(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read the file\n", path.c_str());
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) {
    std::fprintf(stderr, "%s: read error\n", path.c_str());
    return false;
  }
  return true;
}

bool writeRaw(const std::string& path, const std::string& bytes) {
  if (path.empty()) {
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
    if (!ok) std::fprintf(stderr, "cannot write to standard output\n");
    return ok;
  }
  if (!FileUtils::writeFileAtomic(path, bytes)) {
    std::fprintf(stderr, "%s: cannot write the file\n", path.c_str());
    return false;
  }
  return true;
}

namespace {

bool parsesAsJsonObject(const std::string& text) {
  if (text.size() > levelparser::kMaxLevelSize || jsonNestingDepth(text) > levelparser::kMaxDepth) return false;
  rapidjson::Document d;
  d.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
  return !d.HasParseError() && d.IsObject();
}

bool parsesAsXml(const std::string& text) {
  tinyxml2::XMLDocument d;
  return d.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS && d.RootElement() != nullptr;
}

std::string plainOr(const std::string& bytes, KeyKind key, bool (*parses)(const std::string&)) {
  if (parses(bytes)) return bytes;
  std::string plain = bytes;
  if (!CryptoFile::decrypt(plain, key)) return bytes;
  return plain;
}

}  // namespace

std::string plainLevelText(const std::string& bytes) { return plainOr(bytes, KeyKind::Level, parsesAsJsonObject); }
std::string plainTableText(const std::string& bytes) { return plainOr(bytes, KeyKind::Cfg, parsesAsXml); }

std::vector<std::string> checkLevelText(const std::string& text, const std::string& label) {
  levelparser parser;
  std::vector<std::string> problems;
  if (!parser.loadJsonText(text, label)) return parser.getLoadIssues();
  problems = parser.getLoadIssues();
  const rapidjson::Document& doc = parser.getDocument();
  if (!doc.HasMember("tiles")) problems.emplace_back("no \"tiles\" grid");
  if (parser.getLevelChocolates().Empty()) problems.emplace_back("no pieces in \"chocolates\"");
  if (parser.getLevelValue() <= 0) problems.emplace_back("the number of moves (\"value\") must be above 0");
  const auto s = parser.getStarScores();
  if (!(0 < s[0] && s[0] < s[1] && s[1] < s[2])) problems.emplace_back("\"score\" must hold three increasing thresholds");
  // Piece identities are checked against the chocolate table when one is loaded.
  const ChocolateCfg* table = ChocolateCfg::GetInstance();
  if (table->size() > 0 && !parser.getLevelChocolates().Empty()) {
    bool base = false;
    for (const auto& v : parser.getLevelChocolates().GetArray()) {
      const ChocolateInfo* e = table->getChocolateInfoForOriginID(v.GetInt());
      if (!e)
        problems.push_back("piece " + std::to_string(v.GetInt()) + " of \"chocolates\" is not in the chocolate table");
      else if (!e->hasType(kChocolateTypeBase | kChocolateTypeCane | kChocolateTypeListed | kChocolateTypeExtra))
        problems.push_back("piece " + std::to_string(v.GetInt()) + " of \"chocolates\" is not a kind a level lists");
      else if (e->hasType(kChocolateTypeBase))
        base = true;
    }
    if (!base) problems.emplace_back("\"chocolates\" lists no base colour");
  }
  return problems;
}

namespace {

struct TableShape {
  const char* file;
  std::vector<const char*> sections;
  std::vector<const char*> intFields;
};

const std::vector<TableShape>& shapes() {
  static const std::vector<TableShape> s = {
      {"chocolate", {"chocolates"}, {"id", "png", "light", "type", "mge4h", "mge4v", "mge5", "value", "animal", "bomb", "stone"}},
      {"image", {"images"}, {"id"}},
      {"language", {"languages"}, {"id"}},
      {"level", {"levels", "yuans"}, {"id", "x", "y", "type"}},
      {"prop", {"props"}, {"id", "type", "desc"}},
      {"resource", {"common", "rgb565", "home", "level", "audio", "animation", "game", "background"},
       {"id", "type", "start", "end"}},
      {"tile", {"tiles", "ice", "boxes", "chains", "clouds", "upgrades"}, {"id", "png", "pngbg", "static", "move", "choid", "value"}},
  };
  return s;
}

bool isInteger(const std::string& s) {
  std::size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
  if (i >= s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return s.size() < 11;
}

}  // namespace

std::vector<std::string> checkTableText(const std::string& text, std::string* tableName) {
  std::vector<std::string> problems;
  XmlParser parser;
  if (!parser.OpenText(text, false, "table")) {
    problems.push_back("not XML (" + parser.getError() + ")");
    return problems;
  }
  // The table is recognised by its first section.
  const TableShape* shape = nullptr;
  for (const auto& candidate : shapes()) {
    std::vector<XmlParser::Record> records;
    if (parser.GetNodeRecords(candidate.sections.front(), records)) {
      shape = &candidate;
      break;
    }
  }
  if (!shape) {
    problems.emplace_back("no known table section");
    return problems;
  }
  if (tableName) *tableName = shape->file;
  for (const char* section : shape->sections) {
    std::vector<XmlParser::Record> records;
    if (!parser.GetNodeRecords(section, records)) continue;
    std::set<int> ids;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const auto& r = records[i];
      const std::string where = std::string(section) + " record " + std::to_string(i + 1);
      for (const char* field : shape->intFields) {
        const auto it = r.find(field);
        if (it != r.end() && !isInteger(it->second))
          problems.push_back(where + ": \"" + field + "\" is not an integer: \"" + it->second + "\"");
      }
      if (r.find("id") == r.end()) {
        problems.push_back(where + ": no \"id\"");
      } else if (!ids.insert(XmlField::toInt(r, "id")).second && std::string(shape->file) != "prop") {
        problems.push_back(where + ": identity " + r.at("id") + " appears twice");
      }
      if (std::string(shape->file) == "chocolate" && r.count("color")) {
        std::vector<std::string> parts;
        XmlParser::parseField(r.at("color"), '|', parts);
        if (parts.size() != 3) problems.push_back(where + ": \"color\" must be three numbers separated by |");
      }
    }
  }
  return problems;
}

}  // namespace DataFiles
