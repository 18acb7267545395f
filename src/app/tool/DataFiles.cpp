/*
 * Reads, decrypts, validates and writes the data files behind the tool's commands. A document
 * passes through in stages: raw bytes come in under a size limit, are settled as readable or
 * decrypted text, and then go to a level or table check that gathers its findings as lines of
 * text. The checks return their problems for the caller to print, while the raw read and write
 * helpers print their own failures. Level checks also consult the shared chocolate table, which
 * the caller must load beforehand if piece identities are to be checked.
 */
#include "app/tool/DataFiles.h"

#include <cstdio>
#include <set>

#include <rapidjson/document.h>
#include <tinyxml2.h>

#include "config/ChocolateCfg.h"
#include "config/LevelCheck.h"
#include "engine/FileUtils.h"
#include "engine/JsonUtil.h"
#include "utils/CryptoFile.h"
#include "utils/LevelData.h"
#include "utils/PieceID.h"
#include "utils/SettingsStore.h"
#include "utils/TileFlags.h"
#include "utils/XmlParser.h"
#include "utils/levelparser.h"

namespace DataFiles {

// Pairs each kind name, matched exactly, with its key and size limit. The names cross over:
// "config" takes KeyKind::Cfg, while KeyKind::Config belongs to "stars". An unknown name gives an
// empty optional.
std::optional<FileKind> fileKind(const std::string& kind) {
  if (kind == "level") return FileKind{KeyKind::Level, levelparser::kMaxLevelSize};
  if (kind == "config") return FileKind{KeyKind::Cfg, XmlParser::kMaxTableSize};
  if (kind == "stars") return FileKind{KeyKind::Config, levelparser::kMaxLevelSize};
  if (kind == "friends") return FileKind{KeyKind::Friends, SettingsStore::kMaxStoreSize};
  if (kind == "emails") return FileKind{KeyKind::Emails, SettingsStore::kMaxStoreSize};
  if (kind == "settings") return FileKind{KeyKind::Xml, SettingsStore::kMaxStoreSize};
  return std::nullopt;
}

// Printed in usage and error messages, so it must list the same names as fileKind accepts.
const char* kindList() { return "level, config, stars, friends, emails, settings"; }

std::size_t levelLimit() { return levelparser::kMaxLevelSize; }
std::size_t tableLimit() { return XmlParser::kMaxTableSize; }

bool readRaw(const std::string& path, std::string& bytes, std::size_t limit) {
  const FileRead read = FileUtils::readPath(path, bytes, limit);
  if (!read) std::fprintf(stderr, "%s: %s\n", path.c_str(), read.reason.c_str());
  return static_cast<bool>(read);
}

bool writeRaw(const std::string& path, const std::string& bytes) {
  if (path.empty()) {
    // fwrite may leave bytes in the stream's buffer, so a full disk can show only at the flush;
    // both must succeed.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
    if (!ok) std::fprintf(stderr, "cannot write to standard output\n");
    return ok;
  }
  std::string error;
  if (!FileUtils::writeFileAtomic(path, bytes, &error)) {
    std::fprintf(stderr, "%s: cannot be written: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

namespace {

bool endsWith(const std::string& s, const char* tail) {
  const std::size_t n = std::char_traits<char>::length(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Whether text starts as a readable JSON document does (after a byte-order mark and blanks).
bool startsAsJson(const std::string& text) {
  const char first = FileUtils::firstTextCharacter(text);
  return first == '{' || first == '[';
}

bool parsesAsJsonObject(const std::string& text) {
  // Text beyond the level limit counts as unparsable without being handed to the parser.
  if (text.size() > levelparser::kMaxLevelSize) return false;
  rapidjson::Document d;
  std::string error;
  return JsonUtil::parseDocument(text, d, error, levelparser::kMaxDepth) && d.IsObject();
}

bool parsesAsXml(const std::string& text) {
  tinyxml2::XMLDocument d;
  // A document of nothing but comments parses without error yet has no root element.
  return d.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS && d.RootElement() != nullptr;
}

// Readable bytes as they are, else decrypted; when neither parses, the version whose fault is worth reporting.
bool plainOr(const std::string& bytes, KeyKind key, bool (*parses)(const std::string&),
             bool (*startsReadable)(const std::string&), const char* neither, std::string& text, std::string& error) {
  // Set before parsing, so that each path that accepts the readable version, and also a failure,
  // leaves the raw bytes in text.
  text = bytes;
  if (parses(bytes)) return true;
  // decrypt changes its argument, and bytes is still needed below.
  std::string plain = bytes;
  if (!CryptoFile::decrypt(plain, key)) {
    if (startsReadable(bytes)) return true;
    error = Keys::missingText(key);
    return false;
  }
  // Decrypted text wins if it parses, or if it alone starts like a document. A level that begins
  // with { but has a syntax error normally fails here and is accepted as it stands below, so that
  // the caller's check can name the error. True therefore does not promise text that parses.
  if (parses(plain) || (!startsReadable(bytes) && startsReadable(plain))) {
    text = plain;
    return true;
  }
  if (startsReadable(bytes)) return true;
  error = neither;
  return false;
}

}  // namespace

bool plainLevelText(const std::string& path, const std::string& bytes, std::string& text, std::string& error) {
  // The name alone decides here: nothing is parsed or decrypted, and a broken document is left for
  // checkLevelText to report.
  if (endsWith(path, ".json")) {
    text = bytes;
    return true;
  }
  return plainOr(bytes, KeyKind::Level, parsesAsJsonObject, startsAsJson,
                 "neither readable JSON nor a level encrypted with the level key", text, error);
}

bool plainTableText(const std::string& bytes, std::string& text, std::string& error) {
  return plainOr(bytes, KeyKind::Cfg, parsesAsXml, startsAsMarkup,
                 "neither readable XML nor a table encrypted with the table key", text, error);
}

namespace {

std::string cellName(int r, int c) { return "cell [" + std::to_string(r) + "][" + std::to_string(c) + "]"; }

// Levels the reader takes but that cannot play as drawn: a designer countdown bomb that explodes at the end of
// the first move, a blocked cell with a piece on it, and (with a piece table) a piece list whose base colours
// do not come first, so that random pieces would include what stands before them and miss a listed colour.
void checkPlayability(const LevelData& level, const ChocolateCfg& table, std::vector<std::string>& problems) {
  for (int r = 0; r < Board::kRows; ++r) {
    for (int c = 0; c < Board::kColumns; ++c) {
      const std::size_t rr = static_cast<std::size_t>(r), cc = static_cast<std::size_t>(c);
      const int guide = level.guides[rr][cc] & ~PieceID::kGuideMarks;
      if (PieceID::has(guide, PieceID::kCountdownBomb) && PieceID::base(guide) != 0 && level.bombs[rr][cc] <= 0)
        problems.push_back(cellName(r, c) + ": a countdown bomb with countdown " + std::to_string(level.bombs[rr][cc]) +
                           " (\"bombs\"): the level is lost at the end of the first move");
      if ((level.tiles[rr][cc] & TileFlag::kBlocked) != 0 && PieceID::base(guide) != 0)
        problems.push_back(cellName(r, c) + ": a piece on a blocked cell, which never holds one (\"guides\" " +
                           std::to_string(level.guides[rr][cc]) + ")");
    }
  }
  // Without a table the kinds of the listed pieces are unknown, so the order check is skipped.
  if (table.size() == 0) return;
  int firstOther = 0;  // the first listed piece that is not a base colour
  // For a list of base A, other X, base B, other Y, base C, X is remembered, B triggers the report
  // naming X and B, and the scan stops. Other pieces after the last base colour are fine.
  for (const int id : level.chocolates) {
    const ChocolateInfo* e = table.getChocolateInfoForOriginID(id);
    // An identity missing from the table is passed over here; checkLevelText reports it.
    if (!e) continue;
    if (!e->hasType(kChocolateTypeBase)) {
      if (firstOther == 0) firstOther = id;
    } else if (firstOther != 0) {
      problems.push_back("\"chocolates\" lists piece " + std::to_string(firstOther) + " before base colour " +
                         std::to_string(id) + ": base colours come first, random pieces are drawn from the first entries");
      return;
    }
  }
}

}  // namespace

// A document that does not load yields only the loader's issues. One that loads keeps those issues
// as problems, so a level the reader had to repair does not pass either, and the content checks
// add theirs.
std::vector<std::string> checkLevelText(const std::string& text, const std::string& label) {
  levelparser parser;
  std::vector<std::string> problems;
  if (!parser.loadJsonText(text, label)) return parser.getLoadIssues();
  problems = parser.getLoadIssues();
  const rapidjson::Document& doc = parser.getDocument();
  const LevelData level = parser.getLevelData();
  if (!doc.HasMember("tiles"))
    problems.emplace_back("no \"tiles\" grid");
  else if (!LevelCheck::hasBoardCell(level))
    problems.emplace_back(LevelCheck::kNoBoardCell);
  if (parser.getLevelChocolates().Empty()) problems.emplace_back("no pieces in \"chocolates\"");
  if (parser.getLevelValue() <= 0) problems.emplace_back("the number of moves (\"value\") must be above 0");
  const auto s = parser.getStarScores();
  // Strictly increasing and above 0: 100, 200, 300 passes, while 100, 200, 200 fails on the last
  // comparison.
  if (!(0 < s[0] && s[0] < s[1] && s[1] < s[2])) problems.emplace_back("\"score\" must hold three increasing thresholds");
  // Piece identities are checked against the chocolate table when one is loaded.
  const ChocolateCfg* table = ChocolateCfg::GetInstance();
  if (table->size() > 0 && !parser.getLevelChocolates().Empty()) {
    for (const auto& v : parser.getLevelChocolates().GetArray()) {
      const ChocolateInfo* e = table->getChocolateInfoForOriginID(v.GetInt());
      if (!e)
        problems.push_back("piece " + std::to_string(v.GetInt()) + " of \"chocolates\" is not in the chocolate table");
      else if (!e->hasType(kChocolateTypeBase | kChocolateTypeCane | kChocolateTypeListed | kChocolateTypeExtra))
        problems.push_back("piece " + std::to_string(v.GetInt()) + " of \"chocolates\" is not a kind a level lists");
    }
    if (!LevelCheck::hasBaseColour(level, *table)) problems.emplace_back(LevelCheck::kNoBaseColour);
  }
  checkPlayability(level, *table, problems);
  return problems;
}

// Each stage before the document check ends with a single problem. A failed decoding can leave raw
// bytes in text. The read bypasses readRaw, which would print the reason that is returned here for
// the caller to print.
std::vector<std::string> checkLevelFile(const std::string& path, std::string& text) {
  text.clear();
  std::string bytes, error;
  const FileRead read = FileUtils::readPath(path, bytes, levelLimit());
  if (!read) return {read.reason};
  if (bytes.empty()) return {"empty file"};
  if (!plainLevelText(path, bytes, text, error)) return {error};
  return checkLevelText(text, path);
}

namespace {

// What checkTableText knows of a table: file is the name it reports, the first section identifies
// the table, and intFields apply to the records of every section listed.
struct TableShape {
  const char* file;
  std::vector<const char*> sections;
  std::vector<const char*> intFields;
};

// Built once, on first use. Order matters when a document holds the first section of two shapes:
// the earlier entry wins.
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

// Takes an optional minus and digits, at most ten characters altogether; an empty string or a lone
// minus fails.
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
    problems.push_back(parser.getError());
    return problems;
  }
  // The table is recognised by its first section.
  const TableShape* shape = nullptr;
  // Only the first section of a shape is tried, so a table with "boxes" but no "tiles" is not
  // recognised as a tile table.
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
  // The caller's value stays untouched when the text cannot be opened or no section is known.
  if (tableName) *tableName = shape->file;
  for (const char* section : shape->sections) {
    std::vector<XmlParser::Record> records;
    if (!parser.GetNodeRecords(section, records)) continue;
    // A fresh set for each section: the same identity may stand in "tiles" and in "ice", but not
    // twice in one of them.
    std::set<int> ids;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const auto& r = records[i];
      const std::string where = std::string(section) + " record " + std::to_string(i + 1);
      for (const char* field : shape->intFields) {
        const auto it = r.find(field);
        if (it != r.end() && !isInteger(it->second))
          problems.push_back(where + ": \"" + field + "\" is not an integer: \"" + it->second + "\"");
      }
      // Identities are compared as numbers, not as text. The prop table may repeat one, so its
      // duplicates go unreported.
      if (r.find("id") == r.end()) {
        problems.push_back(where + ": no \"id\"");
      } else if (!ids.insert(XmlField::toInt(r, "id")).second && std::string(shape->file) != "prop") {
        problems.push_back(where + ": identity " + r.at("id") + " appears twice");
      }
      // The colour is optional, and its parts are counted: 255|128 gives two and is reported.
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
