#include "app/tool/BoardOutput.h"

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "config/ChocolateCfg.h"
#include "config/ImageCfg.h"
#include "config/ResourceCfg.h"
#include "config/TileCfg.h"
#include "managers/DataMgr.h"
#include "managers/Replay.h"
#include "utils/levelparser.h"

namespace BoardOutput {

bool parseSeed(const std::string& text, std::int64_t& seed) {
  if (text.empty() || text.size() > 19) return false;
  std::size_t used = 0;
  try {
    seed = std::stoll(text, &used);
  } catch (...) {
    return false;
  }
  return used == text.size();
}

bool loadTables() {
  ChocolateCfg::GetInstance()->clear();
  TileCfg::GetInstance()->clear();
  ImageCfg::GetInstance()->clear();
  ResourceCfg::GetInstance()->clear();
  if (!ChocolateCfg::GetInstance()->init() || !TileCfg::GetInstance()->init()) {
    std::fprintf(stderr, "sorvelle-tool: the piece and layer tables (chocolate.xml, tile.xml) were not found\n");
    return false;
  }
  // Images and resources only name things; a missing table leaves names empty.
  ImageCfg::GetInstance()->init();
  ResourceCfg::GetInstance()->init();
  return true;
}

namespace {
bool allDigits(const std::string& s) {
  return !s.empty() && s.size() <= 6 && s.find_first_not_of("0123456789") == std::string::npos;
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

int levelNumberOfPath(const std::string& path) {
  static const std::regex pattern("Level_([0-9]{1,6})\\.[A-Za-z]+$");
  std::smatch m;
  return std::regex_search(path, m, pattern) ? std::stoi(m[1].str()) : 0;
}
}  // namespace

bool loadLevelArgument(DataMgr& model, const std::string& level, std::string& error) {
  if (allDigits(level)) {
    model.setGameLevel(std::stoi(level));
    if (model.loadDataFromFile()) return true;
    error = "level " + level + ": " + levelparser::levelFileName(model.getGameLevel()) + " could not be loaded";
    return false;
  }
  model.setGameLevel(levelNumberOfPath(level));
  levelparser parser;
  bool loaded = false;
  if (endsWith(level, ".json")) {
    std::ifstream in(level, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    loaded = in && parser.loadJsonText(text.str(), level);
  } else {
    loaded = parser.loadJson(level);
  }
  if (!loaded || !model.loadLevel(parser.getLevelData())) {
    error = level + ": not a readable level file";
    return false;
  }
  return true;
}

namespace {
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
      std::snprintf(line, sizeof line, "%-7s", cellToken(model, r, c).c_str());
      out += line;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += '\n';
  }
  std::snprintf(line, sizeof line, "swaps %zu\n", model.getPossibleSwaps().size());
  return out + line;
}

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
      if (!tile) {
        out += "null";
        continue;
      }
      const Chocolate* p = model.chocolateAtRowColumn(r, c);
      std::snprintf(buf, sizeof buf, "{\"tile\":%d,\"piece\":%d,\"lock\":%d,\"chain\":%d,\"cloud\":%d,\"ice\":%d}",
                    tile->getTileID(), p ? p->getChocolateID() : 0, p ? p->getLockID() : 0, p ? p->getChainID() : 0,
                    p ? p->getCloudID() : 0, tile->getIDInfo().getLockID());
      out += buf;
    }
    out += ']';
  }
  out += "],\"swaps\":[";
  bool first = true;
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

std::string replayLoaded(DataMgr& model, std::int64_t seed, const std::vector<ReplayMove>& moves, bool json) {
  Replay replay(model);
  replay.startLoaded(seed);
  replay.playAll(moves);
  model.detectPossibleSwaps();
  std::string goals, invalid;
  for (const GoalEntry& g : model.getGoalList()) {
    if (g.id == 0) continue;
    if (json)
      goals += (goals.empty() ? "" : ",") + ("[" + std::to_string(g.id) + "," + std::to_string(g.remaining) + "]");
    else
      goals += (goals.empty() ? "" : " ") + std::to_string(g.id) + ":" + std::to_string(g.remaining);
  }
  for (int i : replay.invalidMoves()) invalid += (invalid.empty() ? "" : ",") + std::to_string(i);
  const std::string status = replayStatusName(replay.status());
  if (json)
    return "{\"board\":" + boardJson(model, seed) + ",\"score\":" + std::to_string(model.getGameScore()) +
           ",\"stars\":" + std::to_string(model.getGameStar()) + ",\"movesLeft\":" +
           std::to_string(model.getGameValue()) + ",\"goals\":[" + goals + "],\"status\":\"" + status +
           "\",\"invalid\":[" + invalid + "]}\n";
  return boardText(model, seed) + "score " + std::to_string(model.getGameScore()) + "\nstars " +
         std::to_string(model.getGameStar()) + "\nmoves left " + std::to_string(model.getGameValue()) + "\ngoals " +
         (goals.empty() ? "none" : goals) + "\nstatus " + status + "\ninvalid " +
         (invalid.empty() ? "none" : invalid) + "\n";
}

}  // namespace BoardOutput
