/*
 * Loads encrypted level JSON, repairs it and hands it out as plain level data. A load runs from
 * the file through decryption and parsing to normalise, which forces every known key into its
 * expected shape; the readers after it index lists without further checks because of that. The
 * object holds one level document at a time, and a failed load leaves an empty one, so the readers
 * then give defaults. The same class writes encrypted configuration files and keeps a table of
 * star scores, rebuilt from the level files when the stored table cannot be used.
 */
#include "utils/levelparser.h"

#include <climits>
#include <cstdio>
#include <set>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <tinyxml2.h>

#include "engine/FileUtils.h"
#include "engine/JsonUtil.h"
#include "engine/Log.h"
#include "utils/CryptoFile.h"
#include "utils/XmlParser.h"

namespace {

using rapidjson::Value;

// One static value lets get() return a reference even for a missing key, so callers can loop over
// the result without testing for it.
const Value& emptyArray() {
  static const Value empty(rapidjson::kArrayType);
  return empty;
}

// Largest cell value any layer uses (identities with their flag bits, monster values).
constexpr int kMaxCellValue = 0xFFFFF;
// Move counts and bomb countdowns above this are read as 0: far beyond any playable level, and it keeps
// every later sum (bought moves, per-move end bonus) within int range.
constexpr int kMaxMoves = 99999;

// Shape of one grid layer: its row count and the range a cell must lie in. The column count is
// Board::kColumns for each layer, and the lower bound is 0 unless given.
struct GridKey {
  const char* name;
  int rows;
  int maxValue;
  int minValue = 0;
};

// "tiles" cells are flag sets: any non-zero integer is a cell of the board, so every integer is kept.
constexpr GridKey kGridKeys[] = {
    {"tiles", 9, INT_MAX, INT_MIN}, {"paths", 9, 81},         {"tracks", 9, kMaxCellValue},
    {"bombs", 9, kMaxCellValue},  {"monsters", 9, kMaxCellValue}, {"locks", 9, kMaxCellValue},
    {"ice", 9, kMaxCellValue},    {"boxes", 9, kMaxCellValue}, {"clouds", 9, kMaxCellValue},
    {"chains", 9, kMaxCellValue}, {"guides", 9, kMaxCellValue}, {"guides2", 9, kMaxCellValue},
    {"guidesext", 2, kMaxCellValue},
};

// IsInt must come first, because GetInt may be called only on a value that fits an int. A cell
// written as 5.0 is a double to the parser and fails.
bool isIntIn(const Value& v, int lo, int hi) { return v.IsInt() && v.GetInt() >= lo && v.GetInt() <= hi; }

bool isPlainXml(const std::string& bytes) {
  tinyxml2::XMLDocument doc;
  return doc.Parse(bytes.data(), bytes.size()) == tinyxml2::XML_SUCCESS && doc.RootElement() != nullptr;
}

}  // namespace

// An empty object rather than the default null, so that member lookups work before the first load.
levelparser::levelparser() { doc_.SetObject(); }

std::string levelparser::levelFileName(int level) {
  // The longest name fits: 6 characters for "Level_", 11 for the lowest int with its sign, 7 for
  // ".crypto" and the end mark make 25.
  char name[32];
  std::snprintf(name, sizeof name, "Level_%d.crypto", level);
  return name;
}

bool levelparser::loadJsonForLevel(int level, bool /*flag*/) {
  // Set before the load, so it names the requested level even when loading fails. loadJson itself
  // does not touch it.
  currentLevel_ = level;
  return loadJson(levelFileName(level));
}

bool levelparser::loadJson(const std::string& fileName) {
  std::string bytes;
  const FileRead read = FileUtils::getInstance()->readFile(fileName, bytes, kMaxLevelSize);
  if (!read || bytes.empty()) {
    // The previous level is dropped on failure, so its cells cannot be taken for those of the
    // level asked for.
    doc_.SetObject();
    issues_.assign(1, read ? std::string("empty file") : read.reason);
    SV_LOGW("level %s: %s", fileName.c_str(), issues_.front().c_str());
    return false;
  }
  if (!CryptoFile::decrypt(bytes, KeyKind::Level)) {
    doc_.SetObject();
    issues_.assign(1, "no level key");
    SV_LOGE("level %s: cannot decrypt without the level key", fileName.c_str());
    return false;
  }
  return loadJsonText(bytes, fileName);
}

bool levelparser::loadJsonText(const std::string& text, const std::string& label) {
  // Both are reset before any check, so each early return below leaves an empty document and only
  // this load's issues.
  issues_.clear();
  doc_.SetObject();
  if (text.empty() || text.size() > kMaxLevelSize) {
    issue(label, text.empty() ? std::string("empty document")
                              : "too large (more than " + std::to_string(kMaxLevelSize) + " bytes)");
    return false;
  }
  // Parsing goes into a local document that replaces doc_ only once it is known to be an object.
  // Swap exchanges the allocators too, so the parsed values keep the memory they live in.
  rapidjson::Document parsed;
  std::string error;
  if (!JsonUtil::parseDocument(text, parsed, error, kMaxDepth) || !parsed.IsObject()) {
    // An empty error here means the text was valid JSON with something other than an object at the
    // top.
    issue(label, error.empty() ? "not a JSON object" : error);
    return false;
  }
  doc_.Swap(parsed);
  normalise(label);
  return true;
}

// Logs just the first issue of a load, to keep a badly damaged file from flooding the log; the
// others are still collected in issues_.
void levelparser::issue(const std::string& label, const std::string& text) {
  if (issues_.empty()) SV_LOGW("level %s: %s", label.c_str(), text.c_str());
  issues_.push_back(text);
}

// Rewrites doc_ in place so that later readers can rely on its shape. Repeated keys go first,
// since lookups by name find only the first of them; then grids, lists and single numbers are
// repaired. Absent keys stay absent.
void levelparser::normalise(const std::string& label) {
  auto& alloc = doc_.GetAllocator();
  // A repeated key would hide behind the first one and escape every repair below: keep the first only.
  std::set<std::string> seen;
  // The index moves on only when a member is kept. EraseMember shifts the following members down
  // by one, so the next one to test then sits at the same index; the iterator is taken anew each
  // round for the same reason.
  for (rapidjson::SizeType i = 0; i < doc_.MemberCount();) {
    const auto m = doc_.MemberBegin() + i;
    if (seen.insert(std::string(m->name.GetString(), m->name.GetStringLength())).second) {
      ++i;
      continue;
    }
    issue(label, std::string("\"") + m->name.GetString() + "\" appears more than once; the first is used");
    doc_.EraseMember(m);
  }
  // Returns true when nothing is left to process, either because the key was absent or because it
  // was just removed.
  const auto dropIfNotArray = [&](const char* key) {
    if (doc_.HasMember(key) && !doc_[key].IsArray()) {
      issue(label, std::string("\"") + key + "\" is not an array; ignored");
      doc_.RemoveMember(key);
      return true;
    }
    return !doc_.HasMember(key);
  };

  for (const GridKey& g : kGridKeys) {
    if (dropIfNotArray(g.name)) continue;
    const Value& src = doc_[g.name];
    bool bad = src.Size() != static_cast<unsigned>(g.rows);
    Value grid(rapidjson::kArrayType);
    // Builds a full grid of the required size whatever the source holds: missing rows and cells
    // and invalid values become 0, surplus ones are left out. A "paths" cell of 81 is kept, while
    // 82 becomes 0 and marks the grid as repaired.
    for (int r = 0; r < g.rows; ++r) {
      Value row(rapidjson::kArrayType);
      const Value* srcRow = r < static_cast<int>(src.Size()) && src[r].IsArray() ? &src[r] : nullptr;
      if (!srcRow || srcRow->Size() != Board::kColumns) bad = true;
      for (int c = 0; c < Board::kColumns; ++c) {
        int v = 0;
        if (srcRow && c < static_cast<int>(srcRow->Size())) {
          const Value& cell = (*srcRow)[c];
          if (isIntIn(cell, g.minValue, g.maxValue))
            v = cell.GetInt();
          else
            bad = true;
        }
        row.PushBack(v, alloc);
      }
      grid.PushBack(row, alloc);
    }
    if (bad) issue(label, std::string("\"") + g.name + "\" is not a grid of valid cells; repaired");
    // RapidJSON assignment moves the value, leaving grid null and ending the life of the contents
    // src referred to, so neither may be used afterwards.
    doc_[g.name] = grid;
  }

  // Lists: keep the well-formed elements only.
  const auto filterList = [&](const char* key, auto keep) {
    if (dropIfNotArray(key)) return;
    Value& list = doc_[key];
    Value out(rapidjson::kArrayType);
    bool bad = false;
    for (auto& e : list.GetArray()) {
      // Kept elements are deep-copied into a new list, so the source stays intact while it is
      // being walked.
      if (keep(e))
        out.PushBack(Value(e, alloc), alloc);
      else
        bad = true;
    }
    if (bad) issue(label, std::string("\"") + key + "\" has malformed entries; dropped");
    list = out;
  };
  // True for an array of at least minSize elements that are all ints. Callers wanting an exact
  // length test it themselves.
  const auto allInts = [](const Value& e, unsigned minSize) {
    if (!e.IsArray() || e.Size() < minSize) return false;
    for (const auto& x : e.GetArray())
      if (!x.IsInt()) return false;
    return true;
  };
  filterList("chocolates", [](const Value& e) { return isIntIn(e, 1, kMaxCellValue); });
  filterList("targets", [&](const Value& e) { return allInts(e, 2) && e.Size() == 2; });
  // Inner lists of any length pass, even empty ones, so readers of the scores must check the size
  // before indexing.
  filterList("score", [&](const Value& e) { return allInts(e, 0); });
  // The third element may be a fraction: [1, 2, 0.5] is kept, [1, 2, "x"] is dropped.
  filterList("itemratio", [](const Value& e) {
    return e.IsArray() && e.Size() == 3 && e[0].IsInt() && e[1].IsInt() && e[2].IsNumber();
  });
  filterList("stonelist", [&](const Value& e) { return allInts(e, 2); });
  // Schedules: an entry needs its integer key; a malformed [id, n] element is dropped on its own, so the
  // entry's other elements still count.
  const auto isPair = [](const Value& p) { return p.IsArray() && p.Size() == 2 && p[0].IsInt() && p[1].IsInt(); };
  for (const char* key : {"fruits", "animals"}) {
    // This first pass guarantees the integer key that the loop below reads without checking.
    filterList(key, [](const Value& e) { return e.IsArray() && !e.Empty() && e[0].IsInt(); });
    if (!doc_.HasMember(key)) continue;
    bool bad = false;
    // Rebuilds each entry from its key and its valid pairs. [5, [1, 2], [3], [4, "x"]] becomes [5,
    // [1, 2]]; an entry that loses all its pairs stays as [5] and schedules nothing.
    for (auto& entry : doc_[key].GetArray()) {
      Value kept(rapidjson::kArrayType);
      kept.PushBack(entry[0].GetInt(), alloc);
      for (unsigned i = 1; i < entry.Size(); ++i) {
        if (isPair(entry[i]))
          kept.PushBack(Value(entry[i], alloc), alloc);
        else
          bad = true;
      }
      entry = kept;
    }
    if (bad) issue(label, std::string("\"") + key + "\" has malformed [id, n] elements; dropped");
  }

  // A bad value is replaced by the fallback, not moved to the nearest bound: a "value" of 100000
  // becomes 0, not 99999, and a "type" of 9 becomes 1.
  const auto clampScalar = [&](const char* key, int lo, int hi, int fallback) {
    if (!doc_.HasMember(key)) return;
    if (!isIntIn(doc_[key], lo, hi)) {
      issue(label, std::string("\"") + key + "\" is out of range; read as " + std::to_string(fallback));
      doc_[key].SetInt(fallback);
    }
  };
  clampScalar("type", 1, 6, 1);
  clampScalar("value", 0, kMaxMoves, 0);
  clampScalar("bombnum", 0, kMaxMoves, 0);
}

// Reads the file without decrypting it, so true means present, readable, within the size limit and
// not empty, not that the level will parse. The loaded level is left alone.
bool levelparser::isLevelFileExist(int level) const {
  std::string bytes;
  return FileUtils::getInstance()->readFile(levelFileName(level), bytes, kMaxLevelSize) && !bytes.empty();
}

// The reference points into doc_ and is valid only until the next load replaces the document.
const Value& levelparser::get(const char* key) const {
  if (!doc_.IsObject()) return emptyArray();
  const auto it = doc_.FindMember(key);
  return it == doc_.MemberEnd() ? emptyArray() : it->value;
}

// These three call GetInt without a type check, relying on clampScalar having made any present
// value an int in range.
int levelparser::getLevelType() const { return has("type") ? doc_["type"].GetInt() : 1; }
int levelparser::getLevelValue() const { return has("value") ? doc_["value"].GetInt() : 0; }
int levelparser::getBombNum() const { return has("bombnum") ? doc_["bombnum"].GetInt() : 0; }

// A mask with several bits matches a cell that has any one of them.
bool levelparser::anyTileHas(int mask) const {
  const Value& tiles = getLevelTiles();
  for (int r = 0; r < Board::kRows; ++r)
    for (int c = 0; c < Board::kColumns; ++c)
      if (gridValue(tiles, r, c) & mask) return true;
  return false;
}

// Positions outside the grid, short rows and non-integer cells read as 0, so callers need no
// bounds checks and a missing layer acts as a grid of zeros.
int levelparser::gridValue(const Value& grid, int row, int column) {
  if (!grid.IsArray() || row < 0 || column < 0 || row >= static_cast<int>(grid.Size())) return 0;
  const Value& r = grid[row];
  if (!r.IsArray() || column >= static_cast<int>(r.Size()) || !r[column].IsInt()) return 0;
  return r[column].GetInt();
}

// Uses the first inner list only, and scores it lacks stay 0: [[100, 200]] gives 100, 200, 0. The
// star table fills such gaps differently, by repeating the last score.
std::array<int, 3> levelparser::getStarScores() const {
  std::array<int, 3> s{0, 0, 0};
  const Value& score = getLevelScores();
  if (score.Empty() || !score[0].IsArray()) return s;
  const Value& first = score[0];
  for (unsigned i = 0; i < 3 && i < first.Size(); ++i)
    if (first[i].IsInt()) s[i] = first[i].GetInt();
  return s;
}

// Anything that is not a number gives 0. Integers beyond 2^53 may be rounded, as a double cannot
// hold them all exactly.
double levelparser::numberValue(const Value& v) {
  if (v.IsInt()) return v.GetInt();
  if (v.IsUint()) return v.GetUint();
  if (v.IsInt64()) return static_cast<double>(v.GetInt64());
  if (v.IsUint64()) return static_cast<double>(v.GetUint64());
  if (v.IsNumber()) return v.GetDouble();
  return 0.0;
}

namespace {

// Walks a schedule list [key, [id, n], ...]; calls fn(key, id, n) for every element with all three non-zero.
template <typename Fn>
void forEachScheduled(const Value& list, Fn fn) {
  if (!list.IsArray()) return;
  for (const auto& entry : list.GetArray()) {
    // The shape is tested again here because schedule() accepts any list, including one that
    // normalise has not treated.
    if (!entry.IsArray() || entry.Empty() || !entry[0].IsInt()) continue;
    const int key = entry[0].GetInt();
    for (unsigned i = 1; i < entry.Size(); ++i) {
      const Value& pair = entry[i];
      if (!pair.IsArray() || pair.Size() != 2 || !pair[0].IsInt() || !pair[1].IsInt()) continue;
      const int id = pair[0].GetInt(), n = pair[1].GetInt();
      // A zero in any position disables the element: [5, [1, 0], [2, 3]] leads to the single call
      // fn(5, 2, 3).
      if (key != 0 && id != 0 && n != 0) fn(key, id, n);
    }
  }
}

}  // namespace

ScheduleTable levelparser::schedule(const Value& list) {
  ScheduleTable table;
  forEachScheduled(list, [&](int key, int id, int n) { table.add(key, id, n); });
  return table;
}

namespace {
void copyGrid(const Value& grid, LevelData::Grid& out) {
  for (int r = 0; r < Board::kRows; ++r)
    for (int c = 0; c < Board::kColumns; ++c)
      out[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = levelparser::gridValue(grid, r, c);
}
}  // namespace

// Copies the normalised document into a LevelData value. The twelve grids with Board::kRows rows
// share one loop; guidesExt has only two rows and is filled separately. With no level loaded, the
// grids are zero and the lists empty.
LevelData levelparser::getLevelData() const {
  LevelData level;
  level.type = getLevelType();
  level.moves = getLevelValue();
  level.bombNum = getBombNum();
  const std::pair<const Value*, LevelData::Grid*> grids[] = {
      {&getLevelTiles(), &level.tiles},       {&getLevelPaths(), &level.paths},   {&getLevelTracks(), &level.tracks},
      {&getLevelBombs(), &level.bombs},       {&getLevelMonsters(), &level.monsters},
      {&getLevelLocks(), &level.locks},       {&getLevelIce(), &level.ice},       {&getLevelBoxes(), &level.boxes},
      {&getLevelClouds(), &level.clouds},     {&getLevelChains(), &level.chains}, {&getLevelGuide(), &level.guides},
      {&getLevelGuide2(), &level.guides2}};
  for (const auto& [grid, out] : grids) copyGrid(*grid, *out);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < Board::kColumns; ++c)
      level.guidesExt[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = gridValue(getLevelGuideExt(), r, c);
  level.hasGuides = hasGuides();
  level.hasTracks = hasTracks();
  level.hasEntrance = hasEntrance();
  // The lists are normalised: every element has the shape its key asks for.
  for (const auto& v : getLevelChocolates().GetArray()) level.chocolates.push_back(v.GetInt());
  // Both indexes are valid without a test because the "targets" filter keeps only pairs of ints.
  for (const auto& t : getLevelTargets().GetArray()) level.targets.emplace_back(t[0].GetInt(), t[1].GetInt());
  level.stars = getStarScores();
  for (const auto& e : getLevelItemRatio().GetArray())
    level.itemRatio.push_back({e[0].GetInt(), e[1].GetInt(), numberValue(e[2])});
  for (const auto& e : getLevelStoneList().GetArray()) {
    std::vector<int> entry;
    for (const auto& x : e.GetArray()) entry.push_back(x.GetInt());
    level.stoneList.push_back(std::move(entry));
  }
  level.fruits = getFruitSchedule();
  level.animals = getAnimalSchedule();
  // Collects the id of every active element in file order, so an animal scheduled twice is listed
  // twice.
  forEachScheduled(getLevelAnimals(), [&](int, int id, int) { level.scheduledAnimals.push_back(id); });
  return level;
}

// Accepts a bare file name only. Names with a slash or backslash, and "." and "..", are refused so
// that the file lands directly in the writable folder. Empty content is refused before anything is
// written, so an existing file is not replaced by nothing.
bool levelparser::saveDataToFile(const std::string& fileName, const std::string& bytes) {
  if (bytes.empty()) return false;
  if (fileName.empty() || fileName.find('/') != std::string::npos || fileName.find('\\') != std::string::npos ||
      fileName == "." || fileName == "..") {
    SV_LOGW("saveDataToFile: refusing file name '%s'", fileName.c_str());
    return false;
  }
  const std::string path = FileUtils::getInstance()->getWritablePath() + fileName;
  std::string error;
  if (CryptoFile::write(path, bytes, KeyKind::Config, &error)) return true;
  SV_LOGE("%s could not be written: %s", path.c_str(), error.c_str());
  return false;
}

// A table that cannot be handled makes the result false but does not stop the loop, so the
// remaining ones are still processed.
bool levelparser::cipherConfigFile() {
  static const char* const kTables[] = {"chocolate.xml", "image.xml", "level.xml",
                                        "prop.xml",      "resource.xml", "tile.xml"};
  bool all = true;
  for (const char* name : kTables) {
    std::string bytes;
    const FileUtils* fu = FileUtils::getInstance();
    if (!fu->readFile(name, bytes, XmlParser::kMaxTableSize) &&
        !fu->readFile(std::string("config/") + name, bytes, XmlParser::kMaxTableSize)) {
      SV_LOGW("cipherConfigFile: %s not found", name);
      all = false;
      continue;
    }
    // The writable folder shadows the packaged tables, so a second run finds the copies written by the
    // first: encrypting those again would destroy them. Only plain tables are encrypted.
    if (!isPlainXml(bytes)) {
      std::string plain = bytes;
      if (CryptoFile::decrypt(plain, KeyKind::Cfg) && isPlainXml(plain)) continue;  // already an encrypted copy
      SV_LOGW("cipherConfigFile: %s is not a readable table; not written", name);
      all = false;
      continue;
    }
    if (!saveDataToFile(name, bytes)) all = false;
  }
  return all;
}

// Returns the stored table if it can be read; otherwise it loads the levels one by one and saves
// what it finds. A failed loadStarData has added nothing, so the rebuild starts from an empty
// table.
StarTable levelparser::initStarData() {
  StarTable table;
  if (loadStarData(table)) return table;
  // Rebuild from the level files; keep the current level document out of it.
  rapidjson::Document saved;
  // Moves the current level out together with its allocator; the loads below then work on doc_
  // without disturbing it, and the second Swap brings it back.
  saved.Swap(doc_);
  const int savedLevel = currentLevel_;
  for (int level = 1; level <= Board::kLevelCount; ++level) {
    // The existence test comes first because loadJson would log a warning for each level number
    // that has no file. Levels that fail to load get no row.
    if (!isLevelFileExist(level) || !loadJson(levelFileName(level))) continue;
    const Value& score = getLevelScores();
    const Value* first = !score.Empty() && score[0].IsArray() ? &score[0] : nullptr;
    const unsigned n = first ? first->Size() : 0;
    const int s1 = n >= 1 ? (*first)[0].GetInt() : 0;
    // A missing score repeats the one before it: [100, 200] for level 7 is stored as {7, 100, 200,
    // 200}, and an empty list as {7, 0, 0, 0}.
    const int s2 = n >= 2 ? (*first)[1].GetInt() : s1;
    const int s3 = n >= 3 ? (*first)[2].GetInt() : s2;
    table[level] = {level, s1, s2, s3};
  }
  doc_.Swap(saved);
  currentLevel_ = savedLevel;
  // The result is not needed: if the write fails, the caller still gets the table, and it is
  // rebuilt when no stored one can be read next time.
  saveStarData(table);
  return table;
}

bool levelparser::loadStarData(StarTable& table) {
  std::string text;
  const FileRead read = CryptoFile::read("Stars.crypto", KeyKind::Config, text, kMaxLevelSize);
  if (!read) {
    // No stars file yet is the normal first start; anything else is worth a line.
    if (read.status != FileRead::Status::Missing) SV_LOGW("Stars.crypto: %s; rebuilding", read.reason.c_str());
    return false;
  }
  return loadStarDataText(text, table);
}

bool levelparser::loadStarDataText(const std::string& text, StarTable& table) {
  rapidjson::Document d;
  std::string error;
  // The shape is examined only after a successful parse, so error holds either the parser's
  // message or the missing list, and being empty means the list can be walked.
  if (text.size() > kMaxLevelSize) error = "too large";
  else if (JsonUtil::parseDocument(text, d, error, kMaxDepth) && (!d.IsObject() || !d.HasMember("stars") || !d["stars"].IsArray()))
    error = "no \"stars\" list";
  if (!error.empty()) {
    SV_LOGW("Stars.crypto: %s; rebuilding", error.c_str());
    return false;
  }
  for (const auto& e : d["stars"].GetArray()) {
    if (!e.IsArray()) continue;
    std::vector<int> list;
    // Non-integers are skipped, not counted as gaps: ["x", 7, 100] is read as level 7 with one
    // score. Lists of any length are accepted here.
    for (const auto& x : e.GetArray())
      if (x.IsInt()) list.push_back(x.GetInt());
    // An element without integers has no level to be stored under.
    if (list.empty()) continue;
    // The level is copied out before the list is moved away. If a level appears twice, the later
    // list replaces the earlier one.
    const int level = list[0];
    table[level] = std::move(list);
  }
  return true;
}

bool levelparser::saveStarData(const StarTable& table) {
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  w.StartObject();
  w.Key("stars");
  w.StartArray();
  for (const auto& [level, list] : table) {
    // Writes complete rows only, meaning the level followed by three scores; a shorter or longer
    // list read from an earlier file is left out.
    if (list.size() != 4) continue;
    w.StartArray();
    for (const int v : list) w.Int(v);
    w.EndArray();
  }
  w.EndArray();
  w.EndObject();
  const std::string path = FileUtils::getInstance()->getWritablePath() + "Stars.crypto";
  std::string error;
  if (CryptoFile::write(path, buf.GetString(), KeyKind::Config, &error)) return true;
  SV_LOGE("%s could not be written: %s", path.c_str(), error.c_str());
  return false;
}
