#pragma once
// What the playtest shows: a table per bot (text), one JSON document, and the difficulty curve as SVG, on its
// own and in a page a designer opens in a browser.

#include <string>
#include <vector>

#include "app/playtest/Playtest.h"

namespace Playtest {

// A level that was not played, and why.
struct Skipped {
  std::string label;
  std::vector<std::string> problems;
};

struct Report {
  std::vector<Level> levels;
  std::vector<LevelGames> results;  // as playAll gives them
  Options options;
  std::vector<Skipped> skipped;
};

// "choco", "ice", "fruit", "animal", "bomb", "boss" for game types 1 to 6.
const char* typeName(int type);

std::string reportText(const Report& report);
// {"bots":[...],"plays":N,"seed":S,"levels":[{"level":...,"bot":...,...}],"skipped":[...]}
std::string reportJson(const Report& report);
// Win rate per level with its 95 % interval, one colour and one marker shape per game type, filled for the
// greedy bot and hollow for the random one.
std::string curveSvg(const Report& report);
// The curve and the tables in one page with nothing to fetch.
std::string reportHtml(const Report& report);

}  // namespace Playtest
