// sorvelle-tool replay: output forms, repeatability, refused moves and bad arguments.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

struct ToolRun {
  int code;
  std::string out;
};

ToolRun runTool(const std::string& args) {
  const std::string cmd = std::string("'") + SORVELLE_TOOL + "' --assets '" + SORVELLE_ASSETS + "' " + args +
                          " 2>/dev/null";
  ToolRun r{-1, ""};
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A bomb level (25 moves, goal 27 for 6 bombs) kept as a fixture, so that content changes to the packaged
// levels leave these cases alone.
const std::string kLevel = std::string("'") + SORVELLE_FIXTURES + "/replay/Level_8.json'";

TEST(ReplayCommand, JsonObjectHasEveryField) {
  const ToolRun r = runTool("replay " + kLevel + " --seed 3 --moves '0,0,1,0;0,7,1,7;9,9,9,9;0,0,0,2' --json");
  ASSERT_EQ(r.code, 0);
  rapidjson::Document d;
  d.Parse(r.out.c_str());
  ASSERT_FALSE(d.HasParseError()) << r.out;
  ASSERT_TRUE(d.IsObject());
  ASSERT_TRUE(d["board"].IsObject());
  EXPECT_EQ(d["board"]["cells"].Size(), 9u);
  EXPECT_EQ(d["board"]["seed"].GetInt(), 3);
  EXPECT_TRUE(d["board"]["swaps"].IsArray());
  EXPECT_GT(d["score"].GetInt(), 0);
  EXPECT_TRUE(d["stars"].IsInt());
  EXPECT_EQ(d["movesLeft"].GetInt(), 25 - 2) << "two moves were played";
  ASSERT_EQ(d["goals"].Size(), 1u);
  EXPECT_EQ(d["goals"][0][0].GetInt(), 27);
  EXPECT_EQ(std::string(d["status"].GetString()), "playing");
  // Each refused move with its reason.
  ASSERT_EQ(d["invalid"].Size(), 2u);
  EXPECT_EQ(d["invalid"][0][0].GetInt(), 2);
  EXPECT_EQ(std::string(d["invalid"][0][1].GetString()), "off-board");
  EXPECT_EQ(d["invalid"][1][0].GetInt(), 3);
  EXPECT_EQ(std::string(d["invalid"][1][1].GetString()), "not-neighbours");
  EXPECT_FALSE(d.HasMember("trace")) << "the trace only when asked for";
}

TEST(ReplayCommand, TraceExplainsTheTurnWithItsVirtualTimes) {
  const ToolRun text = runTool("replay " + kLevel + " --seed 3 --moves '0,0,1,0;0,7,1,7;0,0,0,2' --trace");
  ASSERT_EQ(text.code, 0);
  // One line per step, times rising, before the outcome; the touch, the swap and the refusal are there.
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (text.out.compare(at, 6, "trace ") == 0) {
    const std::size_t end = text.out.find('\n', at);
    lines.push_back(text.out.substr(at + 6, end - at - 6));
    at = end + 1;
  }
  ASSERT_GT(lines.size(), 10u) << text.out;
  double last = -1;
  for (const std::string& line : lines) {
    const double t = std::stod(line);
    EXPECT_GE(t, last) << line;
    last = t;
  }
  const auto has = [&](const char* step) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(step) != std::string::npos; });
  };
  EXPECT_TRUE(has("touch 0,0 -> 1,0"));
  EXPECT_TRUE(has("startSwap"));
  EXPECT_TRUE(has("blastItemList"));
  EXPECT_TRUE(has("refused not-neighbours"));
  EXPECT_EQ(text.out.compare(at, 6, "level "), 0) << "the outcome follows the trace";

  const ToolRun json = runTool("replay " + kLevel + " --seed 3 --moves '0,0,1,0;0,7,1,7;0,0,0,2' --trace --json");
  rapidjson::Document d;
  d.Parse(json.out.c_str());
  ASSERT_FALSE(d.HasParseError()) << json.out;
  ASSERT_TRUE(d["trace"].IsArray());
  EXPECT_EQ(d["trace"].Size(), lines.size()) << "the same steps in both forms";
}

TEST(ReplayCommand, SameLevelSeedAndMovesPrintTheSameEveryTime) {
  for (const char* form : {"", " --json"}) {
    const std::string args =
        "replay " + kLevel + " --seed 11 --moves '0,2,1,2;3,4,4,4;6,6,7,6;1,1,1,2'" + std::string(form);
    const ToolRun first = runTool(args);
    ASSERT_EQ(first.code, 0);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(runTool(args).out, first.out) << form;
    EXPECT_NE(runTool("replay " + kLevel + " --seed 12 --moves '0,2,1,2'" + std::string(form)).out, first.out);
  }
}

// Booster uses replay like swaps: the same output on every run, each use charged once, a refused use named.
TEST(ReplayCommand, BoosterUsesReplayTheSameEveryTime) {
  const std::string args = "replay " + kLevel +
                           " --seed 3 --moves 'b1002@4,4;b1003@4,4>4,5;b1001@6,6;b1005;b1010;b1002@0,0'"
                           " --boosters 1002=1,1003=2 --before 1006,1010";
  const ToolRun first = runTool(args);
  ASSERT_EQ(first.code, 0);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(runTool(args).out, first.out);
  EXPECT_NE(first.out.find("\nboosters 1001:98 1002:0 1003:1 1005:98 1006:98 1007:99 1008:99 1009:99 1010:97\n"),
            std::string::npos)
      << first.out;
  EXPECT_NE(first.out.find("\ninvalid 5:not-owned\n"), std::string::npos) << first.out;
  // The uses changed the game: without them the same seed ends elsewhere.
  EXPECT_NE(runTool("replay " + kLevel + " --seed 3 --moves ''").out, first.out);
  // A booster use the list cannot read is refused with the reason before anything is played.
  for (const char* bad : {"b1002@4", "b99@1,1", "b1002@4,4>", "bx"})
    EXPECT_EQ(runTool("replay " + kLevel + " --seed 3 --moves '" + bad + "'").code, 2) << bad;
  for (const char* bad : {"--boosters 1002=-1", "--boosters 1002", "--before 1002", "--before 1006,1006",
                          "--before 1006,1007,1008,1009", "--before 1006,1007 --before 1008,1010"})
    EXPECT_EQ(runTool("replay " + kLevel + " --seed 3 --moves '' " + bad).code, 2) << bad;
}

TEST(ReplayCommand, TextFormEndsWithTheOutcome) {
  const ToolRun r = runTool("replay " + kLevel + " --seed 3 --moves ''");
  ASSERT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("level 8"), std::string::npos);
  EXPECT_NE(r.out.find("\nscore 0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nmoves left 25\n"), std::string::npos);
  EXPECT_NE(r.out.find("\ngoals 27:6\n"), std::string::npos);
  EXPECT_NE(r.out.find("\nstatus playing\ninvalid none\n"), std::string::npos);
  // A level number is looked up among the packed levels.
  const ToolRun packed = runTool("replay 8 --seed 3 --moves ''");
  ASSERT_EQ(packed.code, 0);
  EXPECT_EQ(packed.out.rfind("level 8  type ", 0), 0u) << packed.out;
}

TEST(ReplayCommand, BadArguments) {
  struct Case {
    const char* args;
    int code;
  };
  const Case cases[] = {
      {"replay", 2},
      {"replay 8 --moves '0,0,0,1'", 2},            // no seed
      {"replay 8 --seed x --moves ''", 2},          // bad seed
      {"replay 8 --seed 1 --moves '0,0,0'", 2},     // a move of three numbers
      {"replay 8 --seed 1 --moves '0,0,0,1' --bogus", 2},
      {"replay 9999 --seed 1 --moves ''", 1},       // no such level
  };
  for (const auto& k : cases) EXPECT_EQ(runTool(k.args).code, k.code) << k.args;
  TempDir dir;
  dir.write("broken.json", "{\"tiles\": [[1,1");
  EXPECT_EQ(runTool("replay '" + dir.file("broken.json") + "' --seed 1 --moves ''").code, 1);
}

}  // namespace

// A boss level (a boss of 40 points, its one goal) kept as a fixture: the moves beat the boss, whose death frees
// its cells, and the level is won after the end bonus.
TEST(ReplayCommand, ABossLevelIsWonWhenTheBossDies) {
  const std::string level = std::string("'") + SORVELLE_FIXTURES + "/replay/Level_50.json'";
  const std::string moves = "3,3,4,3;4,4,5,4;0,4,0,5;5,6,5,7;7,4,7,5;3,2,4,2;5,5,5,6;3,4,4,4;4,1,5,1";
  const ToolRun r = runTool("replay " + level + " --seed 1 --moves '" + moves + "' --trace");
  ASSERT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("status won\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("goals 29:0\n"), std::string::npos);
  EXPECT_NE(r.out.find("invalid none\n"), std::string::npos);
  // The boss's points go down wave by wave to its death, once.
  const std::size_t first = r.out.find("boss 1040 hp ");
  const std::size_t death = r.out.find("bossDead 1040");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(death, std::string::npos);
  EXPECT_LT(first, death);
  EXPECT_EQ(r.out.find("bossDead 1040", death + 1), std::string::npos);
}
