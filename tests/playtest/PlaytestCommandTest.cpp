// sorvelle-tool playtest as a user runs it: levels by number and by file, a level that fails `check level`
// reported and skipped while the others are played, the JSON and the report folder, and bad arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ToolProcess.h"

namespace {

// A missing report file reads as empty, so the comparisons that use it fail instead of crashing.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Takes the arguments by value because it puts the subcommand in front of them.
ToolRun playtest(std::vector<std::string> args, const std::string& folder = {}) {
  args.insert(args.begin(), "playtest");
  return runToolProcess(args, folder, {}, 120);
}

// Two good levels stand among four bad ones, at the start and the end, so stopping at the first
// bad level would show.
TEST(PlaytestCommand, ALevelThatFailsCheckIsReportedAndSkippedAndTheOthersArePlayed) {
  TempDir dir;
  dir.write("broken.json", "{\"tiles\": [1, 2");
  dir.write("empty.json", "");
  // A directory with a level's name: the path exists but can't be read as a level.
  std::filesystem::create_directory(dir.file("folder.json"));
  const ToolRun r = playtest({"1", "broken.json", "empty.json", "folder.json", "151", "2", "--plays", "3", "--bot",
                              "random", "--jobs", "2"},
                             dir.path());
  // Output from a killed run may be cut short, so nothing after this would be reliable.
  ASSERT_FALSE(r.killed);
  EXPECT_EQ(r.rc, 1) << "a skipped level is a failure of the run";
  for (const char* skipped : {"broken.json", "empty.json", "folder.json", "151"}) {
    EXPECT_NE(r.err.find(std::string(skipped) + ": fails check level, skipped"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find(std::string("skipped ") + skipped + ":"), std::string::npos) << r.out;
  }
  EXPECT_NE(r.err.find("empty.json: empty file"), std::string::npos) << r.err;
  // The sound levels are played and make their rows.
  EXPECT_NE(r.out.find("random bot: 3 games a level"), std::string::npos) << r.out;
  // The leading newline ties the number to the start of a row, so a row for 151 can't match.
  EXPECT_NE(r.out.find("\n1 "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n2 "), std::string::npos) << r.out;
  // Two playable levels, one bot and three plays each make 6; skipped levels add none.
  EXPECT_NE(r.err.find("playtest: 6 games"), std::string::npos) << r.err;
}

TEST(PlaytestCommand, TheJsonAndTheReportFolderHoldEveryLevelAndBot) {
  TempDir dir;
  const ToolRun r =
      playtest({"3-4", "--plays", "2", "--bot", "random,greedy", "--seed", "5", "--json", "--report", "out/rep"},
               dir.path());
  ASSERT_EQ(r.rc, 0) << r.err;
  // rfind from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(r.out.rfind("{\"bots\":[\"random\",\"greedy\"],\"plays\":2,\"seed\":5", 0), 0u) << r.out;
  for (const char* row : {"\"level\":\"3\",\"number\":3", "\"level\":\"4\",\"number\":4"}) {
    std::size_t at = 0, count = 0;
    while ((at = r.out.find(row, at)) != std::string::npos) ++count, ++at;
    // Two bots were asked for, so each level of the range 3-4 must appear twice.
    EXPECT_EQ(count, 2u) << row << ": one row per bot";
  }
  const std::string base = dir.file("out/rep/");
  // The saved JSON must be byte for byte what was printed.
  EXPECT_EQ(readFile(base + "playtest.json"), r.out);
  const std::string svg = readFile(base + "difficulty.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(readFile(base + "index.html").find(svg), std::string::npos) << "the page shows the curve";
  // A PNG begins with a non-text byte, followed by these three letters.
  EXPECT_EQ(readFile(base + "difficulty.png").substr(1, 3), "PNG");
}

TEST(PlaytestCommand, BadArgumentsAreRefusedWithOneLine) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // The first case passes no arguments beyond the subcommand itself.
  const Case cases[] = {
      {{}, "no level given"},
      {{"1", "--plays", "0"}, "--plays needs a number of games"},
      {{"1", "--plays"}, "--plays needs a number of games"},
      {{"1", "--bot", "clever"}, "no bot 'clever'"},
      {{"1", "--jobs", "-3"}, "--jobs needs a number of processes"},
      {{"1", "--seed", "x"}, "--seed needs a whole number"},
      {{"1", "--report", ""}, "--report needs a folder"},
      {{"1", "--fast"}, "unknown option '--fast'"},
      {{"1", "--boosters"}, "the bots do not use boosters yet"},
  };
  for (const Case& c : cases) {
    const ToolRun r = playtest(c.args);
    // Bad arguments give 2, which keeps them apart from the 1 of a run that skipped levels.
    EXPECT_EQ(r.rc, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // Complaints belong on the error stream, so a program reading the output never gets them as
    // data.
    EXPECT_TRUE(r.out.empty()) << c.says;
  }
}

}  // namespace
