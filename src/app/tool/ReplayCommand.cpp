// sorvelle-tool replay LEVEL --seed N --moves "r1,c1,r2,c2;b1002@4,4;..." [--boosters ID=N,...] [--before ID,...]
// [--json] [--trace]: plays moves and booster uses on a level headless, through the level-play screen on the
// virtual clock, and prints the final board, score, stars, moves left, the boosters held when boosters were used,
// goals, how the level stands and the refused moves with their reasons; --trace adds the turn's steps.
//
// The replay's player has saves of their own, made afresh for the replay and gone after it: they have reached
// every level (every booster is open) and hold 99 of every booster unless --boosters says otherwise. So a replay
// never reads or changes the saves of the writable folder, and plays the same wherever it runs.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/tool/BoardOutput.h"
#include "app/tool/ToolCommand.h"
#include "engine/FileUtils.h"
#include "layers/HeadlessGame.h"
#include "managers/DataMgr.h"
#include "utils/BoardGeometry.h"
#include "utils/PlayerDefault.h"
#include "utils/SettingKeys.h"
#include "utils/Utils.h"
#include "utils/XmlDefault.h"

namespace {

constexpr const char* kUsage =
    "usage: sorvelle-tool replay LEVEL --seed N --moves MOVES [--boosters ID=N,...] [--before ID,...] [--json] [--trace]\n"
    "  MOVES   moves separated by ';': a swap r1,c1,r2,c2 (the piece at r1,c1 slid to its neighbour r2,c2), or\n"
    "          a booster used from the booster bar: bID@r,c on a cell (1001 wand, 1002 hammer), bID@r,c>r,c\n"
    "          on two cells (1003 free switch), bID without a cell (1005 shuffle, confirmed; 1010 three more moves)\n"
    "  --boosters ID=N,...  boosters the player holds (default 99 of each)\n"
    "  --before ID,...      boosters picked before the level (1006 to 1010, at most three)\n";

constexpr int kDefaultBoosters = 99;

// Saves of the replay's own, in a fresh folder that goes when the replay ends.
class ScratchSaves {
 public:
  ScratchSaves() : previous_(FileUtils::getInstance()->getWritablePath()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "sorvelle-replay-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) return;
    folder_ = tmpl;
    use(folder_);
  }
  ~ScratchSaves() {
    if (folder_.empty()) return;
    use(previous_);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  ScratchSaves(const ScratchSaves&) = delete;
  ScratchSaves& operator=(const ScratchSaves&) = delete;
  bool ok() const { return !folder_.empty(); }

 private:
  static void use(const std::string& folder) {
    XmlDefault::destroyInstance();
    PlayerDefault::destroyInstance();
    FileUtils::getInstance()->setWritablePath(folder);
    Utils::setCurrentPlayerID(SettingKeys::kDefaultPlayerID);
  }
  std::string previous_;
  std::string folder_;
};

int run(const std::vector<std::string>& args) {
  std::string level, movesText;
  std::int64_t seed = 0;
  bool json = false, haveSeed = false, trace = false;
  std::map<int, int> held;
  BoardOutput::ReplayExtras extras;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--json") {
      json = true;
    } else if (args[i] == "--trace") {
      trace = true;
    } else if (args[i] == "--seed" && i + 1 < args.size()) {
      if (!BoardOutput::parseSeed(args[++i], seed)) {
        std::fprintf(stderr, "sorvelle-tool replay: --seed needs an integer, got '%s'\n", args[i].c_str());
        return 2;
      }
      haveSeed = true;
    } else if (args[i] == "--moves" && i + 1 < args.size()) {
      movesText = args[++i];
    } else if ((args[i] == "--boosters" || args[i] == "--before") && i + 1 < args.size()) {
      const bool counts = args[i] == "--boosters";
      if (!(counts ? parseBoosterCounts(args[i + 1], held) : parsePreLevelBoosters(args[i + 1], extras.before))) {
        std::fprintf(stderr, "sorvelle-tool replay: %s wants %s, got '%s'\n", args[i].c_str(),
                     counts ? "ID=N,... (boosters 1001 to 1015, counts 0 to 99999)"
                            : "ID,... (pre-level boosters 1006 to 1010, each once, at most three)",
                     args[i + 1].c_str());
        return 2;
      }
      extras.showBoosters = true;
      ++i;
    } else if (level.empty() && args[i].rfind("--", 0) != 0) {
      level = args[i];
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (level.empty() || !haveSeed) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::vector<GameMove> moves;
  std::string error;
  if (!parseGameMoves(movesText, moves, error)) {
    std::fprintf(stderr, "sorvelle-tool replay: --moves: %s\n", error.c_str());
    return 2;
  }
  for (const GameMove& m : moves) extras.showBoosters = extras.showBoosters || m.isProp();
  if (!BoardOutput::loadTables()) return 1;
  ScratchSaves saves;
  if (!saves.ok()) {
    std::fprintf(stderr, "sorvelle-tool replay: no temporary folder for the replay's saves\n");
    return 1;
  }
  DataMgr& model = *DataMgr::GetInstance();
  model.init();
  model.connectSettingsStores();
  {
    Utils::Batch batch;
    Utils::setIntegerForKey(SettingKeys::kPlayMaxLevel, Board::kLevelCount);
    for (const int id : BoardOutput::replayBoosters()) held.emplace(id, kDefaultBoosters);
    for (const auto& [id, n] : held) model.addIncrementForID(id, n - model.getPropCountForID(id));
  }
  if (!BoardOutput::loadLevelArgument(model, level, error)) {
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::fputs(BoardOutput::replayLoaded(model, seed, moves, json, trace, extras).c_str(), stdout);
  return 0;
}

ToolCommandRegistration reg{{"replay",
                             "replay LEVEL --seed N --moves \"r1,c1,r2,c2;bID@r,c;...\" [--boosters ID=N,...] "
                             "[--before ID,...] [--json] [--trace]",
                             "play moves and booster uses on a level headless and print the outcome", run}};

}  // namespace
