// sorvelle-tool replay LEVEL --seed N --moves "r1,c1,r2,c2;..." [--json] [--trace]: plays moves on a level
// headless, through the level-play screen on the virtual clock, and prints the final board, score, stars, moves
// left, goals, how the level stands and the refused moves with their reasons; --trace adds the turn's steps.

#include <cstdio>
#include <string>
#include <vector>

#include "app/tool/BoardOutput.h"
#include "app/tool/ToolCommand.h"
#include "managers/DataMgr.h"
#include "layers/HeadlessGame.h"

namespace {

constexpr const char* kUsage =
    "usage: sorvelle-tool replay LEVEL --seed N --moves \"r1,c1,r2,c2;...\" [--json] [--trace]\n";

int run(const std::vector<std::string>& args) {
  std::string level, movesText;
  std::int64_t seed = 0;
  bool json = false, haveSeed = false, trace = false;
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
  if (!BoardOutput::loadTables()) return 1;
  DataMgr& model = *DataMgr::GetInstance();
  model.init();
  if (!BoardOutput::loadLevelArgument(model, level, error)) {
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::fputs(BoardOutput::replayLoaded(model, seed, moves, json, trace).c_str(), stdout);
  return 0;
}

ToolCommandRegistration reg{{"replay", "replay LEVEL --seed N --moves \"r1,c1,r2,c2;...\" [--json] [--trace]",
                             "play moves on a level headless and print the outcome", run}};

}  // namespace
