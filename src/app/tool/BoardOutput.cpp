/*
 * Loads the config tables and one level into a DataMgr, then renders its board as text or JSON,
 * either fresh or after a list of moves has been replayed. loadTables has to come before
 * loadLevelArgument, whose playability check reads the piece table. The model then carries all
 * state: replayLoaded plays the moves on it and builds its result around the same boardText and
 * boardJson that serve a first board.
 */
#include "app/tool/BoardOutput.h"

#include <cstdio>
#include <regex>
#include <vector>

#include "app/tool/DataFiles.h"
#include "config/CfgLoader.h"
#include "config/ChocolateCfg.h"
#include "config/ImageCfg.h"
#include "config/LanguageCfg.h"
#include "config/LevelCheck.h"
#include "config/PropCfg.h"
#include "config/ResourceCfg.h"
#include "config/TileCfg.h"
#include "layers/HeadlessGame.h"
#include "managers/DataMgr.h"
#include "utils/Keys.h"
#include "utils/XmlParser.h"
#include "utils/levelparser.h"

namespace BoardOutput {

// Accepts the text only if stoll consumes all of it. On false, seed may already be changed: "12x"
// stores 12 and is then refused.
bool parseSeed(const std::string& text, std::int64_t& seed) {
  // The largest 64-bit value has 19 digits; a 19-digit text beyond it makes stoll throw, which is
  // caught below.
  if (text.empty() || text.size() > 19) return false;
  std::size_t used = 0;
  try {
    seed = std::stoll(text, &used);
  } catch (...) {
    return false;
  }
  return used == text.size();
}

namespace {

// Why the tables the board needs did not load: not on the asset paths, no table key (the cause of every failure,
// said once), or each reader's own reason.
void reportTables(const std::vector<const char*>& names) {
  std::vector<std::string> found;
  for (const char* name : names) {
    const std::string path = CfgLoader::resolve(name);
    if (path.empty())
      std::fprintf(stderr, "%s: not found on the asset paths (see --assets)\n", name);
    else
      found.push_back(path);
  }
  // With no file found, each name has been reported above and a key would make no difference.
  if (found.empty()) return;
  if (!Keys::get(KeyKind::Cfg)) {
    std::fprintf(stderr, "%s\n", Keys::missingText(KeyKind::Cfg).c_str());
    return;
  }
  for (const std::string& path : found) {
    XmlParser parser;
    // The file is read a second time only to get the parser's error text; no error there means the
    // file opened but gave no records.
    parser.OpenFile(path, 1, true);
    std::fprintf(stderr, "%s: %s\n", path.c_str(), parser.getError().empty() ? "no records" : parser.getError().c_str());
  }
}

}  // namespace

bool loadTables() {
  ChocolateCfg::GetInstance()->clear();
  TileCfg::GetInstance()->clear();
  ImageCfg::GetInstance()->clear();
  ResourceCfg::GetInstance()->clear();
  const bool pieces = ChocolateCfg::GetInstance()->init();
  const bool layers = TileCfg::GetInstance()->init();
  // Both tables are tried before either result is tested, so one run reports both failures.
  if (!pieces || !layers) {
    std::vector<const char*> failed;
    if (!pieces) failed.push_back("chocolate.xml");
    if (!layers) failed.push_back("tile.xml");
    reportTables(failed);
    return false;
  }
  // Images, resources, boosters and texts only name things; a missing table leaves names empty.
  ImageCfg::GetInstance()->init();
  ResourceCfg::GetInstance()->init();
  PropCfg::GetInstance()->clear();
  PropCfg::GetInstance()->init();
  LanguageCfg::GetInstance()->clear();
  LanguageCfg::GetInstance()->init();
  return true;
}

namespace {
// Six digits at most keeps stoi in range; a longer run of digits is taken as a file path.
bool allDigits(const std::string& s) {
  return !s.empty() && s.size() <= 6 && s.find_first_not_of("0123456789") == std::string::npos;
}

// "maps/Level_0042.json" gives 42; a name without that ending gives 0.
int levelNumberOfPath(const std::string& path) {
  static const std::regex pattern("Level_([0-9]{1,6})\\.[A-Za-z]+$");
  std::smatch m;
  return std::regex_search(path, m, pattern) ? std::stoi(m[1].str()) : 0;
}

// The parser's document for LEVEL, or false with "LABEL: reason" in error.
bool parseLevel(levelparser& parser, const std::string& level, std::string& label, std::string& error) {
  if (allDigits(level)) {
    label = "level " + level + " (" + levelparser::levelFileName(std::stoi(level)) + ")";
    if (parser.loadJsonForLevel(std::stoi(level))) return true;
    // front() relies on a failed load having recorded at least one issue.
    error = label + ": " + parser.getLoadIssues().front();
    return false;
  }
  label = level;
  std::string bytes, text;
  if (!DataFiles::readRaw(level, bytes, DataFiles::levelLimit())) return false;  // said by readRaw
  if (bytes.empty()) {
    error = level + ": empty file";
    return false;
  }
  // On failure error holds the bare reason, and the path is then put in front of it.
  if (!DataFiles::plainLevelText(level, bytes, text, error)) {
    error = level + ": " + error;
    return false;
  }
  if (parser.loadJsonText(text, level)) return true;
  error = level + ": " + parser.getLoadIssues().front();
  return false;
}

}  // namespace

// Parses the level, checks that it can be played and only then loads it into the model. The
// model's level number is set first, so it changes even when the load fails.
bool loadLevelArgument(DataMgr& model, const std::string& level, std::string& error) {
  levelparser parser;
  model.setGameLevel(allDigits(level) ? std::stoi(level) : levelNumberOfPath(level));
  std::string label;
  // Cleared so that false with an empty error can tell the caller that the reason is already on
  // stderr.
  error.clear();
  if (!parseLevel(parser, level, label, error)) return false;
  // What the reader repaired, one line each; the board is still shown.
  for (const std::string& issue : parser.getLoadIssues()) std::fprintf(stderr, "%s: %s\n", label.c_str(), issue.c_str());
  const LevelData data = parser.getLevelData();
  if (const std::string why = LevelCheck::unplayableReason(data, *ChocolateCfg::GetInstance()); !why.empty()) {
    error = label + ": cannot be played: " + why;
    return false;
  }
  if (!model.loadLevel(data)) {
    error = label + ": the level could not be started";
    return false;
  }
  return true;
}

namespace {
// A cell without a tile is "--", a blocked one without a piece "##", another empty one ".".
// Otherwise it is the piece's id in hex plus letters: id 18 with a lock, on a tile with a lock,
// gives "12LI".
std::string cellToken(const DataMgr& model, int r, int c) {
  const CTile* tile = model.tileAtRowColumn(r, c);
  if (!tile) return "--";
  const Chocolate* piece = model.chocolateAtRowColumn(r, c);
  if (!piece) return tile->isBlocked() ? "##" : ".";
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", piece->getChocolateID());
  std::string token = hex;
  if (piece->hasLock()) token += 'L';
  if (piece->hasChain()) token += 'C';
  if (piece->hasCloud()) token += 'K';
  if (tile->hasLock()) token += 'I';
  return token;
}
}  // namespace

std::string boardText(const DataMgr& model, std::int64_t seed) {
  char line[128];
  std::snprintf(line, sizeof line, "level %d  type %d  moves %d  seed %lld\n", model.getGameLevel(),
                model.getGameType(), model.getGameValue(), static_cast<long long>(seed));
  std::string out = line;
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) {
      // Two hex digits and all four letters make 6 characters, so a width of 7 still leaves a
      // space between columns.
      std::snprintf(line, sizeof line, "%-7s", cellToken(model, r, c).c_str());
      out += line;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += '\n';
  }
  // Counts the swaps the model holds now, so after moves they must be detected again before this
  // call.
  std::snprintf(line, sizeof line, "swaps %zu\n", model.getPossibleSwaps().size());
  return out + line;
}

// Returns one object with no newline, so that replayLoaded can nest it under "board".
std::string boardJson(const DataMgr& model, std::int64_t seed) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "{\"level\":%d,\"type\":%d,\"moves\":%d,\"seed\":%lld,\"cells\":[",
                model.getGameLevel(), model.getGameType(), model.getGameValue(), static_cast<long long>(seed));
  std::string out = buf;
  for (int r = 0; r < 9; ++r) {
    out += r ? ",[" : "[";
    for (int c = 0; c < 9; ++c) {
      if (c) out += ',';
      const CTile* tile = model.tileAtRowColumn(r, c);
      // A missing tile still takes its place as null, so the position in the array remains the
      // column.
      if (!tile) {
        out += "null";
        continue;
      }
      const Chocolate* p = model.chocolateAtRowColumn(r, c);
      // A tile without a piece has 0 in all four piece fields; "ice" comes from the tile, not the
      // piece.
      std::snprintf(buf, sizeof buf, "{\"tile\":%d,\"piece\":%d,\"lock\":%d,\"chain\":%d,\"cloud\":%d,\"ice\":%d}",
                    tile->getTileID(), p ? p->getChocolateID() : 0, p ? p->getLockID() : 0, p ? p->getChainID() : 0,
                    p ? p->getCloudID() : 0, tile->getIDInfo().getLockID());
      out += buf;
    }
    out += ']';
  }
  out += "],\"swaps\":[";
  bool first = true;
  // Each swap is row and column of one piece, then of the other: [2,3,2,4] swaps columns 3 and 4
  // of row 2.
  for (const Swap* s : model.getPossibleSwaps()) {
    const Chocolate* a = s->getChocolateA();
    const Chocolate* b = s->getChocolateB();
    std::snprintf(buf, sizeof buf, "%s[%d,%d,%d,%d]", first ? "" : ",", a->getRow(), a->getColumn(), b->getRow(),
                  b->getColumn());
    out += buf;
    first = false;
  }
  return out + "]}";
}

namespace {
// A text as a JSON string.
std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "\"";
}
}  // namespace

// The order here is the order in which the counts are printed.
const std::vector<int>& replayBoosters() {
  static const std::vector<int> ids{1001, 1002, 1003, 1005, 1006, 1007, 1008, 1009, 1010};
  return ids;
}

// Expects a level already loaded into model. It plays the moves there and then reads score, goals
// and board back from the same model, so the model is left in its final state.
std::string replayLoaded(DataMgr& model, std::int64_t seed, const std::vector<GameMove>& moves, bool json,
                         bool trace, const ReplayExtras& extras) {
  HeadlessGame::Options options;
  options.trace = trace;
  options.effects = false;  // a replay is read, not watched
  HeadlessGame game(options, &model);
  // Boosters from an earlier game are dropped, and the chosen ones are selected before the start
  // so that they are in place when the game begins.
  model.clearPropList();
  for (const int id : extras.before) model.selectProp(id);
  game.startLoaded(seed);
  game.playAll(moves);
  // The moves have changed the board, and both board writers print the stored swap list, so it is
  // brought up to date first.
  model.detectPossibleSwaps();
  std::string goals, invalid;
  for (const GoalEntry& g : model.getGoalList()) {
    if (g.id == 0) continue;
    // A goal 5 with 12 left becomes [5,12] in JSON and 5:12 in text; a separator goes in front of
    // each entry but the first.
    if (json)
      goals += (goals.empty() ? "" : ",") + ("[" + std::to_string(g.id) + "," + std::to_string(g.remaining) + "]");
    else
      goals += (goals.empty() ? "" : " ") + std::to_string(g.id) + ":" + std::to_string(g.remaining);
  }
  for (const HeadlessGame::Refusal& r : game.refusals()) {
    if (json)
      invalid += (invalid.empty() ? "[" : ",[") + std::to_string(r.index) + "," + jsonString(r.reason) + "]";
    else
      invalid += (invalid.empty() ? "" : " ") + std::to_string(r.index) + ":" + r.reason;
  }
  const std::string status = gameStatusName(game.status());
  std::string boosters;
  // Left empty when not asked for, so the key or line is absent from the output altogether.
  if (extras.showBoosters) {
    for (const int id : replayBoosters()) {
      const std::string n = std::to_string(model.getPropCountForID(id));
      if (json)
        boosters += (boosters.empty() ? "" : ",") + ("\"" + std::to_string(id) + "\":" + n);
      else
        boosters += " " + std::to_string(id) + ":" + n;
    }
    // The JSON form brings its own leading comma because it is inserted straight after movesLeft;
    // the text form is a whole line.
    boosters = json ? ",\"boosters\":{" + boosters + "}" : "boosters" + boosters + "\n";
  }
  if (json) {
    std::string traced;
    // The trace key appears only when a trace was asked for, even if it then holds no lines.
    if (trace) {
      traced = ",\"trace\":[";
      for (std::size_t i = 0; i < game.traceLines().size(); ++i)
        traced += (i ? "," : "") + jsonString(game.traceLines()[i]);
      traced += "]";
    }
    return "{\"board\":" + boardJson(model, seed) + ",\"score\":" + std::to_string(model.getGameScore()) +
           ",\"stars\":" + std::to_string(model.getGameStar()) + ",\"movesLeft\":" +
           std::to_string(model.getGameValue()) + boosters + ",\"goals\":[" + goals + "],\"status\":\"" + status +
           "\",\"invalid\":[" + invalid + "]" + traced + "}\n";
  }
  std::string out;
  if (trace)
    for (const std::string& line : game.traceLines()) out += "trace " + line + "\n";
  // Empty lists are written as "none", so every line has a value after its name.
  return out + boardText(model, seed) + "score " + std::to_string(model.getGameScore()) + "\nstars " +
         std::to_string(model.getGameStar()) + "\nmoves left " + std::to_string(model.getGameValue()) + "\n" + boosters + "goals " +
         (goals.empty() ? "none" : goals) + "\nstatus " + status + "\ninvalid " +
         (invalid.empty() ? "none" : invalid) + "\n";
}

}  // namespace BoardOutput
