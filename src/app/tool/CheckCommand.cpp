// check: parse and validate a level file or a table file, readable or encrypted.
#include <cstdio>

#include "app/tool/DataFiles.h"
#include "app/tool/ToolCommand.h"
#include "config/ChocolateCfg.h"

namespace {

int run(const std::vector<std::string>& args) {
  if (args.size() != 2 || (args[0] != "level" && args[0] != "table")) {
    std::fprintf(stderr, "usage: sorvelle-tool check level|table FILE\n");
    return 2;
  }
  const bool level = args[0] == "level";
  const std::string& path = args[1];
  std::vector<std::string> problems;
  std::string tableName = "level";
  if (level) {
    // Piece identities are checked against the chocolate table of the assets, when there is one.
    ChocolateCfg::GetInstance()->clear();
    ChocolateCfg::GetInstance()->init();
    std::string text;
    problems = DataFiles::checkLevelFile(path, text);
  } else {
    std::string bytes;
    if (!DataFiles::readRaw(path, bytes, DataFiles::tableLimit())) return 1;
    if (bytes.empty()) {
      std::fprintf(stderr, "%s: empty file\n", path.c_str());
      return 1;
    }
    std::string text, error;
    if (!DataFiles::plainTableText(bytes, text, error)) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
    problems = DataFiles::checkTableText(text, &tableName);
  }
  for (const auto& p : problems) std::fprintf(stderr, "%s: %s\n", path.c_str(), p.c_str());
  if (!problems.empty()) return 1;
  std::printf("%s: ok (%s)\n", path.c_str(), tableName.c_str());
  return 0;
}

const ToolCommandRegistration checkCommand{
    {"check", "check level|table FILE", "validate a level or table file (readable or encrypted)", run}};

}  // namespace
