#pragma once
// Commands of sorvelle-tool. Each command lives in its own file and registers itself:
//
//   static ToolCommandRegistration reg{{"board", "board LEVEL [--seed N] [--json]", "print a level's first board", run}};
//
// run gets the arguments after the command name and returns the exit code.

#include <functional>
#include <string>
#include <vector>

struct ToolCommand {
  std::string name;
  std::string usage;
  std::string summary;
  std::function<int(const std::vector<std::string>& args)> run;
};

std::vector<ToolCommand>& toolCommands();

struct ToolCommandRegistration {
  explicit ToolCommandRegistration(ToolCommand command) { toolCommands().push_back(std::move(command)); }
};
