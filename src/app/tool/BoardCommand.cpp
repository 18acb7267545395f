// sorvelle-tool board LEVEL [--seed N] [--json]: a level's first board.

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/tool/BoardOutput.h"
#include "app/tool/ToolCommand.h"
#include "managers/DataMgr.h"

namespace {

// Returns 2 for a bad command line, 1 when the tables or the level do not load, and 0 once the
// board is printed.
int run(const std::vector<std::string>& args) {
  std::string level;
  // Without --seed the clock picks the seed; the output shows it, so the same board can be asked
  // for again.
  std::int64_t seed = static_cast<std::int64_t>(std::time(nullptr));
  bool json = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--json") {
      json = true;
    } else if (args[i] == "--seed" && i + 1 < args.size()) {
      if (!BoardOutput::parseSeed(args[++i], seed)) {
        std::fprintf(stderr, "sorvelle-tool board: --seed needs an integer, got '%s'\n", args[i].c_str());
        return 2;
      }
    } else if (level.empty() && args[i].rfind("--", 0) != 0) {
      // A second level, an unknown option or a --seed with no value after it falls through to the
      // usage text.
      level = args[i];
    } else {
      std::fprintf(stderr, "usage: sorvelle-tool board LEVEL [--seed N] [--json]\n");
      return 2;
    }
  }
  if (level.empty()) {
    std::fprintf(stderr, "usage: sorvelle-tool board LEVEL [--seed N] [--json]\n");
    return 2;
  }
  if (!BoardOutput::loadTables()) return 1;
  DataMgr& model = *DataMgr::GetInstance();
  model.init();
  std::string error;
  if (!BoardOutput::loadLevelArgument(model, level, error)) {
    // An empty error means the reason has already been printed.
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  model.startLevel(seed);
  // boardText ends its last line itself, while boardJson leaves the newline to its caller.
  const std::string out = json ? BoardOutput::boardJson(model, seed) + "\n" : BoardOutput::boardText(model, seed);
  std::fputs(out.c_str(), stdout);
  return 0;
}

ToolCommandRegistration reg{{"board", "board LEVEL [--seed N] [--json]", "print a level's first board", run}};

}  // namespace
