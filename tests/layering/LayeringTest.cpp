// The floors of the headless core include only what lies below them: the engine at the bottom, then utils/
// (files, crypto, stores, the generator, the shared vocabulary), config/ (tables), objects/ (records) and the
// model. A record never reaches the model and the ground floor never reaches up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

struct Floor {
  const char* folder;
  std::vector<std::string> mayInclude;  // project folders its files may include from
};

// The project folder a line includes from ("managers" for #include "managers/DataMgr.h"); empty for any other
// line.
std::string includedFolder(const std::string& line) {
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"/]+)/[^"]+")re");
  std::smatch m;
  return std::regex_search(line, m, include) ? m[1].str() : std::string();
}

// The lines of the source files under src/folder that include from a project folder outside allowed, as
// "file: line".
std::vector<std::string> includesOf(const std::string& folder, const std::vector<std::string>& allowed) {
  std::vector<std::string> refused;
  const std::filesystem::path root = std::filesystem::path(SORVELLE_SOURCE_DIR) / "src" / folder;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      const std::string from = includedFolder(line);
      if (from.empty()) continue;
      bool ok = false;
      for (const std::string& a : allowed) ok = ok || from == a;
      if (!ok) refused.push_back(entry.path().lexically_relative(SORVELLE_SOURCE_DIR).string() + ": " + line);
    }
  }
  return refused;
}

TEST(Layering, EachFloorOfTheCoreIncludesOnlyTheFloorsBelowIt) {
  const Floor floors[] = {
      {"engine", {"engine"}},
      {"utils", {"engine", "utils"}},
      {"config", {"engine", "utils", "config"}},
      {"objects", {"engine", "utils", "config", "objects"}},
  };
  for (const Floor& f : floors) {
    SCOPED_TRACE(f.folder);
    const std::vector<std::string> refused = includesOf(f.folder, f.mayInclude);
    EXPECT_TRUE(refused.empty()) << [&] {
      std::string all;
      for (const auto& r : refused) all += r + "\n";
      return all;
    }();
  }
}

TEST(Layering, TheCheckReadsIncludeLinesAsTheCompilerDoes) {
  struct Case {
    const char* line;
    const char* folder;
  };
  const Case cases[] = {
      {"#include \"managers/DataMgr.h\"", "managers"},
      {"  #  include \"managers/DataMgr.h\"  // why", "managers"},
      {"#include <vector>", ""},
      {"#include \"FuzzSupport.h\"", ""},
      {"// #include is mentioned in a comment", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(includedFolder(c.line), c.folder) << c.line;
  // The walk finds the sources: every floor above the engine includes from below.
  EXPECT_FALSE(includesOf("objects", {"objects"}).empty());
  EXPECT_FALSE(includesOf("utils", {"utils"}).empty());
}

}  // namespace
