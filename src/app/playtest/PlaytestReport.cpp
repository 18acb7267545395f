/*
 * Turns the results of a playtest into a plain text table, JSON, an SVG curve and an HTML page
 * with that curve inside. Each of the four writers first has rowsOf summarise the games per level
 * and bot, then builds one string from the rows and returns it. The rows point into the report's
 * level list, so the report must stay alive and unchanged while they are in use. Nothing is kept
 * between calls, so the writers can be called in any order. The text table and the HTML page mark
 * weak levels by the same target function.
 */
#include "app/playtest/PlaytestReport.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <map>

#include "layers/MapStages.h"

namespace Playtest {

namespace {

// The pattern must hold exactly one conversion for a double. A result longer than 63 characters is
// cut off.
std::string format(const char* pattern, double a) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, a);
  return buf;
}

std::string number(double v) { return format("%.0f", v); }
// Takes a fraction and leaves out the percent sign: 0.1234 gives "12.3".
std::string percent(double rate) { return format("%.1f", 100.0 * rate); }
double seconds(long frames) { return static_cast<double>(frames) / 60.0; }

// The same games' summaries, computed once per level and bot.
struct Row {
  // Points into report.levels and is no copy. curveSvg subtracts the start of that list from it to
  // find the level's position.
  const Level* level = nullptr;
  Bot bot = Bot::Greedy;
  Summary summary;
};

std::vector<Row> rowsOf(const Report& report) {
  std::vector<Row> rows;
  // Keeps the order of the results and drops an entry whose level index lies outside the list, so
  // every row has a valid level pointer.
  for (const LevelGames& g : report.results)
    if (g.level < report.levels.size()) rows.push_back({&report.levels[g.level], g.bot, summarise(g.games)});
  return rows;
}

std::string seedsText(const Options& o) {
  char buf[96];
  // Both ends are included: seed 1 with 100 plays gives "seeds 1 to 100". The maximum keeps the
  // last seed from falling below the first when there are no plays.
  std::snprintf(buf, sizeof buf, "seeds %" PRId64 " to %" PRId64, o.seed, o.seed + std::max(0, o.plays - 1));
  return buf;
}

std::string botsText(const Options& o) {
  std::string out;
  for (const Bot b : o.bots) out += (out.empty() ? "" : " and ") + std::string(botName(b));
  return out + (o.bots.size() > 1 ? " bots" : " bot");
}

// The lower bound leaves out levels without a number, which carry 0.
bool isStageOne(const Level& level) { return level.number >= 1 && level.number <= MapStages::kLevelsPerStage; }

// The win rate a bot should reach on a level: the greedy bot 10 % everywhere, the random bot 5 % in stage 1.
double target(const Level& level, Bot bot) {
  if (bot == Bot::Greedy) return 0.10;
  // A target of 0 can't be missed, since a win rate is never below 0. So the random bot's rows are
  // never marked outside stage 1.
  return isStageOne(level) ? 0.05 : 0.0;
}

// True when there are boss levels and no game of any of them was won.
bool noBossWon(const std::vector<Row>& rows) {
  // Tells a report without boss levels, which returns false, from one whose boss levels were all
  // lost. A single win on any of them settles the answer at once.
  bool any = false;
  for (const Row& r : rows) {
    if (r.level->bossHitPoints <= 0) continue;
    if (r.summary.wins > 0) return false;
    any = true;
  }
  return any;
}

std::string slowestText(const GameRecord& g) {
  char buf[128];
  // The move count is the length of the replay, not movesUsed, so it fits the moves that the
  // replay command lists.
  std::snprintf(buf, sizeof buf, "seed %" PRId64 ": %.0f s, %d moves, %s", g.seed, seconds(g.frames),
                static_cast<int>(g.moves.size()), gameStatusName(g.status));
  return buf;
}

std::string bossText(const Level& level, const Summary& s) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "boss: hits on boss cells %.0f / %.0f / %.0f (q1 / median / q3), %d hit points",
                s.bossHits.q1, s.bossHits.median, s.bossHits.q3, level.bossHitPoints);
  return buf;
}

// ---- JSON ----

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    // Where char is signed, the bytes of non-ASCII UTF-8 text are negative and would pass for
    // control characters in the test below. As unsigned values they are 0x80 or more and are
    // copied as they are.
    const unsigned char u = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// Keeps the rate as a fraction, unlike percent: 0.125 is written as 0.1250.
std::string jsonRate(double v) { return format("%.4f", v); }

std::string jsonQuartiles(const Quartiles& q) {
  return "{\"q1\":" + format("%.1f", q.q1) + ",\"median\":" + format("%.1f", q.median) + ",\"q3\":" +
         format("%.1f", q.q3) + "}";
}

std::string jsonRow(const Row& row) {
  const Level& l = *row.level;
  const Summary& s = row.summary;
  // The label is free text and goes through jsonString. Type, bot and status names are put between
  // quotes as they are, so they must stay free of quotes, backslashes and control characters.
  std::string out = "{\"level\":" + jsonString(l.label) + ",\"number\":" + std::to_string(l.number) +
                    ",\"type\":" + std::to_string(l.data.type) + ",\"typeName\":\"" + typeName(l.data.type) +
                    "\",\"moves\":" + std::to_string(l.data.moves) + ",\"starScores\":[" +
                    std::to_string(l.data.stars[0]) + "," + std::to_string(l.data.stars[1]) + "," +
                    std::to_string(l.data.stars[2]) + "],\"bot\":\"" + botName(row.bot) + "\",\"plays\":" +
                    std::to_string(s.plays) + ",\"wins\":" + std::to_string(s.wins) + ",\"winRate\":" +
                    jsonRate(s.winRate) + ",\"interval\":[" + jsonRate(s.interval.low) + "," +
                    jsonRate(s.interval.high) + "],\"movesUsed\":" + jsonQuartiles(s.movesUsed) +
                    ",\"score\":" + jsonQuartiles(s.score) + ",\"winScore\":[";
  for (std::size_t i = 0; i < s.winScore.size(); ++i) out += (i ? "," : "") + number(s.winScore[i]);
  out += "],\"stars\":[" + std::to_string(s.stars[0]) + "," + std::to_string(s.stars[1]) + "," +
         std::to_string(s.stars[2]) + "," + std::to_string(s.stars[3]) + "],\"losses\":{\"moves\":" +
         std::to_string(s.lostMoves) + ",\"bomb\":" + std::to_string(s.lostBomb) + ",\"animal\":" +
         std::to_string(s.lostAnimal) + ",\"no-arrangement\":" + std::to_string(s.lostNoArrangement) +
         ",\"stuck\":" + std::to_string(s.stuck) + "}";
  // The seed and the replay belong together: both are needed to play the game again. With no games
  // this is the empty record, with seed 0 and an empty replay.
  const GameRecord& g = s.longest;
  out += ",\"slowest\":{\"seed\":" + std::to_string(g.seed) + ",\"seconds\":" + format("%.1f", seconds(g.frames)) +
         ",\"moves\":" + std::to_string(g.moves.size()) + ",\"status\":\"" + gameStatusName(g.status) +
         "\",\"replay\":" + jsonString(movesText(g.moves)) + "}";
  // The key is there only for levels with boss hit points, so a reader of the JSON must treat it
  // as optional.
  if (l.bossHitPoints > 0)
    out += ",\"boss\":{\"hitPoints\":" + std::to_string(l.bossHitPoints) + ",\"hits\":" + jsonQuartiles(s.bossHits) +
           "}";
  return out + "}";
}

// ---- SVG ----

struct TypeStyle {
  const char* colour;  // Okabe and Ito's palette, told apart with every common colour blindness
  // marker compares this word. One that it doesn't know is drawn as a hexagon, which is how type 6
  // gets its shape.
  const char* shape;
};

TypeStyle styleOf(int type) {
  switch (type) {
    case 2: return {"#56B4E9", "diamond"};
    case 3: return {"#009E73", "triangle"};
    case 4: return {"#CC79A7", "square"};
    case 5: return {"#D55E00", "down"};
    case 6: return {"#0072B2", "hexagon"};
    // Type 1 and any unknown type share this style, just as typeName calls both "choco", so the
    // legend and the points agree.
    default: return {"#E69F00", "circle"};
  }
}

// Fits element text and attributes in double quotes. Apostrophes pass unchanged, so the result
// must not go into an attribute in single quotes.
std::string xml(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += ch;
    }
  }
  return out;
}

std::string f1(double v) { return format("%.1f", v); }

// A marker of the type's shape centred on (x, y) with radius r; hollow ones are white inside.
std::string marker(int type, double x, double y, double r, bool filled) {
  const TypeStyle st = styleOf(type);
  // A filled marker has a thin dark edge. A hollow one carries its type's colour in a thicker
  // edge, as its inside is white.
  const std::string paint = std::string(" fill=\"") + (filled ? st.colour : "#ffffff") + "\" stroke=\"" +
                            (filled ? "#222222" : st.colour) + "\" stroke-width=\"" + (filled ? "0.6" : "1.6") +
                            "\"";
  // A std::string, so that the comparisons below look at the characters and not at the addresses
  // of two literals.
  const std::string shape = st.shape;
  if (shape == "circle") return "<circle cx=\"" + f1(x) + "\" cy=\"" + f1(y) + "\" r=\"" + f1(r) + "\"" + paint + "/>";
  // The side is 1.7 r and not 2 r, which brings the area (2.89 r²) near that of the circle (3.14
  // r²), so the two look about equally large.
  if (shape == "square")
    return "<rect x=\"" + f1(x - r * 0.85) + "\" y=\"" + f1(y - r * 0.85) + "\" width=\"" + f1(r * 1.7) +
           "\" height=\"" + f1(r * 1.7) + "\"" + paint + "/>";
  // Corners as offsets from the centre in units of r. In SVG y grows downwards, so -1.2 is the top
  // corner. The hexagon's corners start at 30 degrees and follow every 60, which puts one corner
  // straight up and one straight down.
  std::vector<std::pair<double, double>> points;
  if (shape == "diamond") points = {{0, -1.2}, {1.0, 0}, {0, 1.2}, {-1.0, 0}};
  else if (shape == "triangle") points = {{0, -1.2}, {1.1, 0.8}, {-1.1, 0.8}};
  else if (shape == "down") points = {{0, 1.2}, {1.1, -0.8}, {-1.1, -0.8}};
  else
    for (int k = 0; k < 6; ++k)
      points.push_back({std::cos(k * M_PI / 3 + M_PI / 6) * 1.1, std::sin(k * M_PI / 3 + M_PI / 6) * 1.1});
  std::string d;
  for (const auto& [px, py] : points) d += (d.empty() ? "" : " ") + f1(x + px * r) + "," + f1(y + py * r);
  return "<polygon points=\"" + d + "\"" + paint + "/>";
}

}  // namespace

const char* typeName(int type) {
  // Types count from 1, hence the index type - 1. The order must match styleOf, or the legend
  // would put a name beside the wrong shape.
  static const char* const names[] = {"choco", "ice", "fruit", "animal", "bomb", "boss"};
  return type >= 1 && type <= 6 ? names[type - 1] : "choco";
}

std::string reportText(const Report& report) {
  const std::vector<Row> rows = rowsOf(report);
  std::string out;
  for (const Bot bot : report.options.bots) {
    char line[256];
    std::snprintf(line, sizeof line, "%s%s bot: %d games a level, %s; win interval: Wilson, 95 %%\n",
                  out.empty() ? "" : "\n", botName(bot), report.options.plays, seedsText(report.options).c_str());
    out += line;
    // Columns: the first two to the left, the others to the right; each as wide as its widest cell.
    std::vector<std::vector<std::string>> table{{"level", "type", "moves", "win", "95 % interval", "moves used",
                                                 "score q1 / median / q3", "stars 1/2/3", "lost: moves", "bomb",
                                                 "animal", "arrangement", "stuck", "slowest game"}};
    // Runs parallel to table: the empty first entry belongs to the heading, and every row pushed
    // there needs a note pushed here, empty or not, because the output loop reads both with the
    // same index.
    std::vector<std::string> notes{""};
    for (const Row& row : rows) {
      if (row.bot != bot) continue;
      const Level& l = *row.level;
      const Summary& s = row.summary;
      // The cells must match the heading one for one. widths is sized from the heading, so a row
      // with more cells would write past its end. Without a win the moves show a dash, as their
      // quartiles would be a misleading 0.
      table.push_back(
          {l.label, typeName(l.data.type), std::to_string(l.data.moves), percent(s.winRate) + " %",
           percent(s.interval.low) + " - " + percent(s.interval.high) + " %",
           s.wins > 0 ? number(s.movesUsed.q1) + " / " + number(s.movesUsed.median) + " / " + number(s.movesUsed.q3)
                      : "-",
           number(s.score.q1) + " / " + number(s.score.median) + " / " + number(s.score.q3),
           std::to_string(s.stars[1]) + " / " + std::to_string(s.stars[2]) + " / " + std::to_string(s.stars[3]),
           std::to_string(s.lostMoves), std::to_string(s.lostBomb), std::to_string(s.lostAnimal),
           std::to_string(s.lostNoArrangement), std::to_string(s.stuck),
           slowestText(s.longest) + (s.winRate < target(l, bot) ? "   below the target" : "")});
      notes.push_back(l.bossHitPoints > 0 ? bossText(l, s) : "");
    }
    std::vector<std::size_t> widths(table.front().size(), 0);
    for (const auto& cells : table)
      for (std::size_t c = 0; c < cells.size(); ++c) widths[c] = std::max(widths[c], cells[c].size());
    for (std::size_t r = 0; r < table.size(); ++r) {
      std::string text;
      for (std::size_t c = 0; c < table[r].size(); ++c) {
        const std::string& cell = table[r][c];
        const std::string pad(widths[c] - cell.size(), ' ');
        // The last column is aligned to the left as well, and its cells get no padding, so lines
        // don't end in blanks.
        const bool leftAligned = c < 2 || c + 1 == table[r].size();
        text += (c ? "  " : "") + (leftAligned ? cell + (c + 1 == table[r].size() ? "" : pad) : pad + cell);
      }
      out += text + "\n";
      // The indent is the first column plus the two spaces between columns, so a note starts under
      // the type column.
      if (!notes[r].empty()) out += std::string(widths[0] + 2, ' ') + notes[r] + "\n";
    }
  }
  // Names the first problem and counts the rest: three problems end in "(and 2 more)". The HTML
  // page lists them all.
  for (const Skipped& s : report.skipped)
    out += "skipped " + s.label + ": " + (s.problems.empty() ? std::string("cannot be played") : s.problems.front()) +
           (s.problems.size() > 1 ? " (and " + std::to_string(s.problems.size() - 1) + " more)" : "") + "\n";
  return out;
}

std::string reportJson(const Report& report) {
  std::string out = "{\"bots\":[";
  for (std::size_t i = 0; i < report.options.bots.size(); ++i)
    out += (i ? ",\"" : "\"") + std::string(botName(report.options.bots[i])) + "\"";
  out += "],\"plays\":" + std::to_string(report.options.plays) + ",\"seed\":" + std::to_string(report.options.seed) +
         ",\"interval\":\"wilson-95\",\"levels\":[";
  // The separator goes before each row but the first, because JSON allows no comma after the last
  // one. Each level thus starts on a line of its own.
  bool first = true;
  for (const Row& row : rowsOf(report)) {
    out += (first ? "\n" : ",\n") + jsonRow(row);
    first = false;
  }
  out += "],\"skipped\":[";
  for (std::size_t i = 0; i < report.skipped.size(); ++i) {
    out += (i ? ",{" : "{") + std::string("\"level\":") + jsonString(report.skipped[i].label) + ",\"problems\":[";
    for (std::size_t k = 0; k < report.skipped[i].problems.size(); ++k)
      out += (k ? "," : "") + jsonString(report.skipped[i].problems[k]);
    out += "]}";
  }
  return out + "]}\n";
}

std::string curveSvg(const Report& report) {
  const std::vector<Row> rows = rowsOf(report);
  // At least 1, so that the slot width below isn't a division by zero when the report has no
  // levels.
  const std::size_t n = std::max<std::size_t>(1, report.levels.size());
  // Nine pixels a level between two limits: 100 levels give 1020, up to 57 stay at 640, and from
  // 187 on the width is 1800 and the slots get narrower instead.
  const double width = std::max(640.0, std::min(1800.0, 120.0 + 9.0 * static_cast<double>(n)));
  const double height = 640, left = 64, right = width - 24, top = 78, bottom = height - 128;
  const double slot = (right - left) / static_cast<double>(n);
  // Markers shrink with their slots: 100 levels have slots of 9.32 and a radius of about 3.9. The
  // limits keep points visible on crowded charts and small on sparse ones.
  const double radius = std::clamp(slot * 0.42, 2.4, 6.0);
  // The centre of the level's slot. The position is the index in the report's list, not the level
  // number, so gaps in the numbers leave no gaps in the chart.
  const auto xOf = [&](std::size_t i) { return left + (static_cast<double>(i) + 0.5) * slot; };
  // SVG counts y from the top, so the rate is turned over: 1 lands on 78, 0.5 on 295 and 0 on 512.
  const auto yOf = [&](double rate) { return top + (1.0 - rate) * (bottom - top); };

  std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\"" +
                  number(height) + "\" viewBox=\"0 0 " + number(width) + " " + number(height) +
                  "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">\n";
  s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  s += "<text x=\"" + number(left) + "\" y=\"30\" font-size=\"20\" font-weight=\"bold\" fill=\"#222\">" +
       "Difficulty curve: win rate per level</text>\n";
  s += "<text x=\"" + number(left) + "\" y=\"52\" font-size=\"13\" fill=\"#444\">" +
       xml(std::to_string(report.options.plays) + " games a level with the " + botsText(report.options) + ", " +
           seedsText(report.options) + "; bars: 95 % Wilson interval") +
       "</text>\n";

  // Stages as bands behind the plot, where the levels carry their numbers.
  std::size_t start = 0;
  int band = 0;
  // Runs one step past the last level, because a band is drawn only when the next stage begins or
  // the list ends. The size test comes first in the condition below, so stageOf never reads beyond
  // the list.
  for (std::size_t i = 0; i <= report.levels.size(); ++i) {
    const auto stageOf = [&](std::size_t k) {
      const int number = report.levels[k].number;
      // Levels without a number share the value -1: neighbours among them form one band, which
      // gets no stage label.
      return number > 0 ? (number - 1) / MapStages::kLevelsPerStage : -1;
    };
    if (i < report.levels.size() && i > start && stageOf(i) == stageOf(start)) continue;
    // Nothing has been collected yet. This holds on the first step, and with an empty list it also
    // ends the loop before stageOf(start) could read a missing level.
    if (i == start) continue;
    const int stage = stageOf(start);
    s += "<rect x=\"" + f1(left + static_cast<double>(start) * slot) + "\" y=\"" + f1(top) + "\" width=\"" +
         f1(static_cast<double>(i - start) * slot) + "\" height=\"" + f1(bottom - top) + "\" fill=\"" +
         (band % 2 ? "#f1f1f4" : "#f8f8fa") + "\"/>\n";
    if (stage >= 0)
      s += "<text x=\"" + f1(left + static_cast<double>(start) * slot + 6) + "\" y=\"" + f1(top - 8) +
           "\" font-size=\"12\" fill=\"#555\">Stage " + std::to_string(stage + 1) + "</text>\n";
    // Counts the bands drawn, not the stages, so neighbouring bands differ in shade even when the
    // report skips a stage.
    ++band;
    start = i;
  }
  // The grid and the axes.
  for (int p = 0; p <= 100; p += 20) {
    const double y = yOf(p / 100.0);
    s += "<line x1=\"" + f1(left) + "\" y1=\"" + f1(y) + "\" x2=\"" + f1(right) + "\" y2=\"" + f1(y) +
         "\" stroke=\"#d0d0d6\" stroke-width=\"1\"/>\n";
    // A text's y is its baseline, so the extra 4 pixels bring the label level with its grid line.
    s += "<text x=\"" + f1(left - 8) + "\" y=\"" + f1(y + 4) + "\" font-size=\"12\" text-anchor=\"end\" fill=\"#444\">" +
         std::to_string(p) + " %</text>\n";
  }
  const bool anyRandom = std::find(report.options.bots.begin(), report.options.bots.end(), Bot::Random) !=
                         report.options.bots.end();
  const bool anyGreedy = std::find(report.options.bots.begin(), report.options.bots.end(), Bot::Greedy) !=
                         report.options.bots.end();
  // Target lines, labelled on a white halo so that points behind stay readable.
  const auto halo = [](double x, double y, const char* anchor, const std::string& text) {
    // The white outline is painted before the fill, so it surrounds the letters without eating
    // into them. The text goes in unescaped, so callers must pass it without markup characters.
    return "<text x=\"" + f1(x) + "\" y=\"" + f1(y) + "\" font-size=\"11\" text-anchor=\"" + anchor +
           "\" fill=\"#222\" stroke=\"#ffffff\" stroke-width=\"3\" paint-order=\"stroke\">" + text + "</text>\n";
  };
  if (anyGreedy) {
    s += "<line x1=\"" + f1(left) + "\" y1=\"" + f1(yOf(0.10)) + "\" x2=\"" + f1(right) + "\" y2=\"" + f1(yOf(0.10)) +
         "\" stroke=\"#333\" stroke-width=\"1\" stroke-dasharray=\"6 4\"/>\n";
    s += halo(right - 4, yOf(0.10) - 5, "end", "greedy target 10 %");
  }
  if (anyRandom) {
    std::size_t last = 0;
    bool stageOne = false;
    // Keeps the position of the last stage 1 level. The target line runs from the left edge to the
    // end of that slot, which fits only when the stage 1 levels come first in the list.
    for (std::size_t i = 0; i < report.levels.size(); ++i)
      if (isStageOne(report.levels[i])) last = i, stageOne = true;
    if (stageOne) {
      const double end = xOf(last) + slot / 2;
      s += "<line x1=\"" + f1(left) + "\" y1=\"" + f1(yOf(0.05)) + "\" x2=\"" + f1(end) + "\" y2=\"" +
           f1(yOf(0.05)) + "\" stroke=\"#333\" stroke-width=\"1\" stroke-dasharray=\"2 3\"/>\n";
      // At the line's start: the first levels teach, and the random bot wins them far above its target.
      s += halo(left + 4, yOf(0.05) - 4, "start", "random target 5 % (stage 1)");
    }
  }
  s += "<line x1=\"" + f1(left) + "\" y1=\"" + f1(bottom) + "\" x2=\"" + f1(right) + "\" y2=\"" + f1(bottom) +
       "\" stroke=\"#444\" stroke-width=\"1\"/>\n";
  // Up to 20 levels each get a label, up to 60 every fifth and beyond that every tenth, so that
  // the labels don't run into each other.
  const std::size_t every = n > 60 ? 10 : n > 20 ? 5 : 1;
  for (std::size_t i = 0; i < report.levels.size(); ++i) {
    const Level& l = report.levels[i];
    const bool numbered = l.number > 0;
    // Numbered levels go by their own number, and level 1 is labelled too. Others go by position
    // from 0 but show it from 1, so steps of 5 give the labels 1, 6 and 11.
    if (numbered ? (l.number % static_cast<int>(every) != 0 && l.number != 1) : (i % every != 0)) continue;
    const std::string label = numbered ? std::to_string(l.number) : std::to_string(i + 1);
    s += "<line x1=\"" + f1(xOf(i)) + "\" y1=\"" + f1(bottom) + "\" x2=\"" + f1(xOf(i)) + "\" y2=\"" + f1(bottom + 4) +
         "\" stroke=\"#444\"/>\n<text x=\"" + f1(xOf(i)) + "\" y=\"" + f1(bottom + 17) +
         "\" font-size=\"11\" text-anchor=\"middle\" fill=\"#444\">" + label + "</text>\n";
  }
  s += "<text x=\"" + f1((left + right) / 2) + "\" y=\"" + f1(bottom + 36) +
       "\" font-size=\"13\" text-anchor=\"middle\" fill=\"#333\">level</text>\n";

  // The greedy bot's curve as a line, so that its saw-tooth shows; then every level's bars and markers.
  std::map<Bot, std::map<std::size_t, const Summary*>> byBot;
  // The distance from the start of the level list gives the level's index. The map holds pointers
  // into rows, so rows must not change from here on.
  for (const Row& row : rows) byBot[row.bot][static_cast<std::size_t>(row.level - report.levels.data())] = &row.summary;
  if (anyGreedy) {
    std::string points;
    // The inner map is sorted by level index, so the line runs from left to right whatever the
    // order of the results.
    for (const auto& [i, summary] : byBot[Bot::Greedy]) points += f1(xOf(i)) + "," + f1(yOf(summary->winRate)) + " ";
    s += "<polyline points=\"" + points + "\" fill=\"none\" stroke=\"#8a8a96\" stroke-width=\"1\"/>\n";
  }
  for (const Bot bot : report.options.bots) {
    const bool greedy = bot == Bot::Greedy;
    // With more than one bot the greedy marks move left and the random ones right by 0.18 of a
    // slot, so their bars on the same level don't cover each other.
    const double shift = report.options.bots.size() > 1 ? (greedy ? -0.18 : 0.18) * slot : 0.0;
    for (const auto& [i, summary] : byBot[bot]) {
      const Level& l = report.levels[i];
      const double x = xOf(i) + shift;
      const TypeStyle st = styleOf(l.data.type);
      char tip[256];
      // Formatted first and escaped afterwards: a long label may be cut by the buffer, but the cut
      // can't fall inside an entity such as &amp;.
      std::snprintf(tip, sizeof tip, "level %s (%s, %d moves), %s bot: %.1f %% won (%.1f to %.1f %%)%s",
                    l.label.c_str(), typeName(l.data.type), l.data.moves, botName(bot), 100 * summary->winRate,
                    100 * summary->interval.low, 100 * summary->interval.high,
                    l.bossHitPoints > 0 ? "; a boss level" : "");
      // A title inside a group is shown by browsers as a tooltip for everything in it, so both the
      // bar and the marker respond to the pointer.
      s += "<g><title>" + xml(tip) + "</title>";
      s += "<line x1=\"" + f1(x) + "\" y1=\"" + f1(yOf(summary->interval.low)) + "\" x2=\"" + f1(x) + "\" y2=\"" +
           f1(yOf(summary->interval.high)) + "\" stroke=\"" + st.colour + "\" stroke-width=\"" +
           (greedy ? "2" : "1.4") + "\" stroke-opacity=\"0.75\"/>";
      // Comes after the bar so that it is painted on top of it. Filled means greedy and hollow
      // means random, as the legend says.
      s += marker(l.data.type, x, yOf(summary->winRate), radius, greedy) + "</g>\n";
    }
  }

  // The legend: game types, bots, and what the boss levels show.
  double lx = left, ly = height - 62;
  // Used as a sorted set: each type in the report appears once in the legend, in ascending order.
  std::map<int, bool> types;
  for (const Level& l : report.levels) types[l.data.type] = true;
  for (const auto& [type, present] : types) {
    s += marker(type, lx + 6, ly, 5.5, true) + "<text x=\"" + f1(lx + 16) + "\" y=\"" + f1(ly + 4) +
         "\" font-size=\"13\" fill=\"#222\">" + typeName(type) + "</text>\n";
    lx += 92;
  }
  lx += 20;
  for (const Bot bot : report.options.bots) {
    // Type 1 gives both bots the same circle, so the legend entries differ only in the fill.
    s += marker(1, lx + 6, ly, 5.5, bot == Bot::Greedy) + "<text x=\"" + f1(lx + 16) + "\" y=\"" + f1(ly + 4) +
         "\" font-size=\"13\" fill=\"#222\">" + botName(bot) + " bot (" + (bot == Bot::Greedy ? "filled" : "hollow") +
         ")</text>\n";
    lx += 180;
  }
  // The note speaks of hexagons, which relies on boss levels having type 6 in styleOf.
  if (noBossWon(rows))
    s += "<text x=\"" + f1(left) + "\" y=\"" + f1(ly + 28) + "\" font-size=\"12\" fill=\"#444\">" +
         "No bot won a boss level (hexagons): the hits the bots dealt on boss cells are in the tables and the JSON "
         "report.</text>\n";
  return s + "</svg>\n";
}

std::string reportHtml(const Report& report) {
  // The words "below target" come from the style sheet: they appear in the cell of class w inside
  // a row of class low. Changing either class name in the table below would lose them.
  std::string h =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Sorvelle playtest</title>\n"
      "<style>\nbody{font-family:'DejaVu Sans',Verdana,Arial,sans-serif;margin:24px;color:#222;background:#fafafa}\n"
      "h1{font-size:22px}h2{font-size:18px;margin-top:32px}\n"
      "table{border-collapse:collapse;font-size:12px;background:#fff}\n"
      "th,td{border:1px solid #d6d6dc;padding:3px 7px;text-align:right;white-space:nowrap}\n"
      "th{background:#ececf2;position:sticky;top:0}td.l{text-align:left}\n"
      "tr.low td{background:#fde8dc}tr.low td.w::after{content:' below target';color:#a0360a;font-weight:bold}\n"
      ".svg{overflow-x:auto;background:#fff;border:1px solid #d6d6dc;padding:6px}\n"
      "code{font-size:11px}\n</style>\n</head>\n<body>\n<h1>Sorvelle playtest</h1>\n";
  // The sentence is escaped, but the curve goes in as it is, because it is markup whose free text
  // curveSvg has already escaped. Its box scrolls sideways when the chart is wider than the page.
  h += "<p>" + xml(std::to_string(report.levels.size()) + " levels, " + std::to_string(report.options.plays) +
                   " games a level with the " + botsText(report.options) + ", " + seedsText(report.options) +
                   ". The win rate's interval is the 95 % Wilson score interval. Targets: the greedy bot wins 10 % "
                   "or more of every level, the random bot 5 % or more in stage 1.") +
       "</p>\n<div class=\"svg\">\n" + curveSvg(report) + "</div>\n";
  const std::vector<Row> rows = rowsOf(report);
  for (const Bot bot : report.options.bots) {
    // The fifteen headings must keep the order of the cells written below. The star scores are a
    // column that the text table doesn't have.
    h += std::string("<h2>") + botName(bot) + " bot</h2>\n<table>\n<tr><th>level</th><th>type</th><th>moves</th>"
         "<th>star scores</th><th>win</th><th>95 % interval</th><th>moves used<br>q1 / median / q3</th>"
         "<th>score<br>q1 / median / q3</th><th>stars<br>1 / 2 / 3</th><th>lost: moves</th><th>bomb</th>"
         "<th>animal</th><th>no arrangement</th><th>stuck</th><th>slowest game</th></tr>\n";
    for (const Row& row : rows) {
      if (row.bot != bot) continue;
      const Level& l = *row.level;
      const Summary& s = row.summary;
      // The moves stand in quotes because they are separated by semicolons, which a shell would
      // take as the end of the command. xml then turns the quotes into entities, so they don't end
      // the title attribute.
      const std::string replay = "sorvelle-tool replay " + l.label + " --seed " + std::to_string(s.longest.seed) +
                                 " --moves \"" + movesText(s.longest.moves) + "\"";
      h += std::string("<tr") + (s.winRate < target(l, bot) ? " class=\"low\"" : "") + "><td class=\"l\">" +
           xml(l.label) + "</td><td class=\"l\">" + typeName(l.data.type) + (l.bossHitPoints > 0 ? " *" : "") +
           "</td><td>" + std::to_string(l.data.moves) + "</td><td>" + std::to_string(l.data.stars[0]) + " / " +
           std::to_string(l.data.stars[1]) + " / " + std::to_string(l.data.stars[2]) + "</td><td class=\"w\">" +
           percent(s.winRate) + " %</td><td>" + percent(s.interval.low) + " - " + percent(s.interval.high) +
           " %</td><td>" +
           (s.wins > 0 ? number(s.movesUsed.q1) + " / " + number(s.movesUsed.median) + " / " +
                             number(s.movesUsed.q3)
                       : "-") +
           "</td><td>" + number(s.score.q1) + " / " + number(s.score.median) + " / " + number(s.score.q3) +
           "</td><td>" + std::to_string(s.stars[1]) + " / " + std::to_string(s.stars[2]) + " / " +
           std::to_string(s.stars[3]) + "</td><td>" + std::to_string(s.lostMoves) + "</td><td>" +
           std::to_string(s.lostBomb) + "</td><td>" + std::to_string(s.lostAnimal) + "</td><td>" +
           std::to_string(s.lostNoArrangement) + "</td><td>" + std::to_string(s.stuck) + "</td><td class=\"l\" title=\"" +
           xml(replay) + "\">" + xml(slowestText(s.longest)) + "</td></tr>\n";
    }
    h += "</table>\n";
  }
  // The footnote explains the star after a boss level's type. It has one wording when no boss
  // level was won and another when one was, and it is left out when the rows hold no boss level.
  if (noBossWon(rows))
    h += "<p>* A boss level. No bot won one; the JSON report gives the hits the bots dealt on boss cells.</p>\n";
  else if (std::any_of(rows.begin(), rows.end(), [](const Row& r) { return r.level->bossHitPoints > 0; }))
    h += "<p>* A boss level.</p>\n";
  if (!report.skipped.empty()) {
    h += "<h2>Skipped</h2>\n<ul>\n";
    for (const Skipped& s : report.skipped) {
      h += "<li>" + xml(s.label) + ":";
      for (const std::string& p : s.problems) h += " " + xml(p) + ";";
      h += "</li>\n";
    }
    h += "</ul>\n";
  }
  return h + "<p>Hover over a point for its level; hover over a slowest game for the command that replays it.</p>\n"
             "</body>\n</html>\n";
}

}  // namespace Playtest
