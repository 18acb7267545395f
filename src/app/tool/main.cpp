// sorvelle-tool: the command-line tool for level designers and support.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/tool/ToolCommand.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

std::vector<ToolCommand>& toolCommands() {
  static std::vector<ToolCommand> commands;
  return commands;
}

namespace {

void printUsage(std::FILE* out) {
  std::fputs(
      "usage: sorvelle-tool [--assets DIR] [--data DIR] COMMAND [ARGS...]\n"
      "\n"
      "  --assets DIR   folder of the packed assets (searched as DIR and DIR/config)\n"
      "  --data DIR     writable folder (saves, stars file); default $SORVELLE_HOME, else\n"
      "                 $XDG_DATA_HOME/sorvelle, else ~/.local/share/sorvelle\n"
      "\n"
      "commands:\n",
      out);
  auto commands = toolCommands();
  std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  for (const auto& c : commands) std::fprintf(out, "  %-44s %s\n", c.usage.c_str(), c.summary.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // Every command reports each problem itself, in one line naming the file; the library's own log lines
  // would say the same things a second time. They are shown only when SORVELLE_LOG asks for them.
  if (std::getenv("SORVELLE_LOG") == nullptr) Log::setSink([](LogLevel, const std::string&) {});
  std::vector<std::string> args(argv + 1, argv + argc);
  FileUtils* fu = FileUtils::getInstance();
  std::string assets = SORVELLE_DEFAULT_ASSETS;
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    if ((args[i] == "--assets" || args[i] == "--data") && i + 1 < args.size()) {
      if (args[i] == "--assets")
        assets = args[i + 1];
      else
        fu->setWritablePath(args[i + 1]);
      ++i;
    } else {
      break;
    }
  }
  if (!assets.empty()) {
    fu->addSearchPath(assets);
    fu->addSearchPath(assets + "/config");
  }
  if (i >= args.size() || args[i] == "--help" || args[i] == "-h" || args[i] == "help") {
    printUsage(i >= args.size() ? stderr : stdout);
    return i >= args.size() ? 2 : 0;
  }
  const std::string name = args[i];
  const std::vector<std::string> rest(args.begin() + static_cast<long>(i) + 1, args.end());
  for (const auto& c : toolCommands())
    if (c.name == name) return c.run(rest);
  std::fprintf(stderr, "sorvelle-tool: unknown command '%s' (try --help)\n", name.c_str());
  return 2;
}
