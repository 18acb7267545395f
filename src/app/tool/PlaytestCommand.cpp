// sorvelle-tool playtest LEVEL... [--plays N] [--bot random|greedy] [--seed S] [--jobs J] [--json] [--report DIR]
// [--boosters]: bots play N seeded games of each level headless through the level-play screen, and the table
// (or JSON) says per level how often they won, with what moves, scores and stars, why they lost and which game
// took longest. A level that fails `check level` is reported and skipped; the others are played.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "app/playtest/Playtest.h"
#include "app/playtest/PlaytestReport.h"
#include "app/pack/Image.h"
#include "app/pack/SvgRaster.h"
#include "app/playtest/WorkerPool.h"
#include "app/tool/BoardOutput.h"
#include "app/tool/DataFiles.h"
#include "app/tool/ToolCommand.h"
#include "config/ChocolateCfg.h"
#include "config/LevelCheck.h"
#include "engine/FileUtils.h"
#include "utils/BoardGeometry.h"
#include "utils/levelparser.h"

namespace {

// Plays bots over a set of levels and reports how they fared. The command line is parsed into one
// Arguments value, the game tables are loaded, and each level argument is then either loaded as a
// playable level or recorded as skipped with its reasons. A single Playtest::Report collects
// levels, skips and results, and is the source of the text, the JSON and the report folder. Only
// the table or JSON goes to standard output; progress and problems go to standard error. Bad
// arguments end with 2, a failed step or a skipped level with 1.
constexpr const char* kUsage =
    "usage: sorvelle-tool playtest LEVEL... [--plays N] [--bot random|greedy|random,greedy] [--seed S] [--jobs J]\n"
    "                              [--json] [--report DIR] [--boosters]\n"
    "  LEVEL: a level number, a range of them (1-150) or a level file\n";
// Also keeps the cast of the parsed count to int in parse within range.
constexpr int kMaxPlays = 1000000;

struct Arguments {
  std::vector<std::string> levels;
  Playtest::Options options;
  bool json = false;
  bool boosters = false;
  // Empty means no report folder was asked for; parse refuses an empty name, so the two cases
  // cannot be confused.
  std::string reportDir;
};

// Returns 2 so that run can pass it straight on as the exit status.
int usage(const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "sorvelle-tool playtest: %s\n", problem.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}

// Both bounds are inclusive, and value is left untouched when the text is refused.
bool wholeNumber(const std::string& text, long long low, long long high, long long& value) {
  std::int64_t v = 0;
  if (!BoardOutput::parseSeed(text, v) || v < low || v > high) return false;
  value = v;
  return true;
}

// Empty when the arguments are sound, else what is wrong with them.
std::string parse(const std::vector<std::string>& args, Arguments& a) {
  bool jobsGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Looked up before i moves: the checks below test it first, so args[++i] is never evaluated
    // past the end when an option comes last.
    const bool hasValue = i + 1 < args.size();
    long long v = 0;
    if (arg == "--json") {
      a.json = true;
    } else if (arg == "--boosters") {
      a.boosters = true;
    } else if (arg == "--plays") {
      if (!hasValue || !wholeNumber(args[++i], 1, kMaxPlays, v))
        return "--plays needs a number of games from 1 to " + std::to_string(kMaxPlays);
      a.options.plays = static_cast<int>(v);
    } else if (arg == "--seed") {
      std::int64_t seed = 0;
      // Seeds up to 2^62 leave room for seed + plays.
      if (!hasValue || !BoardOutput::parseSeed(args[++i], seed) || seed < -(1LL << 62) || seed > (1LL << 62))
        return "--seed needs a whole number";
      a.options.seed = seed;
    } else if (arg == "--jobs") {
      if (!hasValue || !wholeNumber(args[++i], 1, 256, v)) return "--jobs needs a number of processes from 1 to 256";
      a.options.jobs = static_cast<std::size_t>(v);
      jobsGiven = true;
    } else if (arg == "--bot") {
      if (!hasValue) return "--bot needs random, greedy or random,greedy";
      // A --bot list replaces the bots chosen so far, so of two --bot options the last one counts.
      a.options.bots.clear();
      const std::string list = args[++i];
      std::size_t at = 0;
      // The bound is <= so that an empty name after a trailing comma also reaches parseBot. For
      // "random,greedy" (13 characters) the comma is at 6, giving "random" and at = 7; then no
      // comma is found, min yields 13, "greedy" is taken, and at = 14 ends the loop.
      while (at <= list.size()) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        Playtest::Bot bot;
        if (!Playtest::parseBot(list.substr(at, comma - at), bot)) return "no bot '" + list.substr(at, comma - at) + "' (random, greedy)";
        // A bot named twice is kept once, at its first place in the list.
        if (std::find(a.options.bots.begin(), a.options.bots.end(), bot) == a.options.bots.end())
          a.options.bots.push_back(bot);
        at = comma + 1;
      }
    } else if (arg == "--report") {
      if (!hasValue || args[i + 1].empty()) return "--report needs a folder";
      a.reportDir = args[++i];
    } else if (arg.size() > 1 && arg[0] == '-' && !std::isdigit(static_cast<unsigned char>(arg[1]))) {
      // A lone "-" and a dash followed by a digit do not land here but count as levels; "-5" does
      // not fit the number pattern in levelNumbers, so it is then tried as a file.
      return "unknown option '" + arg + "'";
    } else {
      a.levels.push_back(arg);
    }
  }
  if (a.levels.empty()) return "no level given";
  if (!jobsGiven) a.options.jobs = WorkerPool::defaultWorkers();
  return {};
}

// A level argument as the levels it names: a number or a range "A-B" of numbers; anything else is a file.
bool levelNumbers(const std::string& arg, std::vector<int>& numbers, std::string& problem) {
  // At most six digits, so std::stoi cannot overflow. A longer number does not match and is taken
  // for a file name.
  static const std::regex range("([0-9]{1,6})(?:-([0-9]{1,6}))?");
  std::smatch m;
  if (!std::regex_match(arg, m, range)) return false;
  const int first = std::stoi(m[1].str());
  const int last = m[2].matched ? std::stoi(m[2].str()) : first;
  if (first < 1 || last > Board::kLevelCount || first > last)
    problem = "no level " + arg + " (levels are 1 to " + std::to_string(Board::kLevelCount) + ")";
  else
    for (int n = first; n <= last; ++n) numbers.push_back(n);
  // True means the argument had the form of a number or range, even when it names no level: "3-5"
  // yields 3, 4, 5, while "5-3" yields no numbers and sets problem. Callers must look at problem
  // as well.
  return true;
}

// Takes the number from the file name at the end of the path: "maps/Level_12.json" gives 12. A
// name of another form gives 0.
int levelNumberOfPath(const std::string& path) {
  static const std::regex pattern("Level_([0-9]{1,6})\\.[A-Za-z]+$");
  std::smatch m;
  return std::regex_search(path, m, pattern) ? std::stoi(m[1].str()) : 0;
}

// Reads and checks one level as `check level` and the game do; false with the problems when it cannot be played.
bool loadLevel(const std::string& label, const std::string& path, int number, Playtest::Level& level,
               std::vector<std::string>& problems) {
  std::string text;
  // Three gates follow one another: the file check, the parser, then the playability test. The
  // first that fails supplies the problems, and level is assigned only after all three pass.
  problems = DataFiles::checkLevelFile(path, text);
  if (!problems.empty()) return false;
  levelparser parser;
  if (!parser.loadJsonText(text, label)) {
    problems = parser.getLoadIssues();
    return false;
  }
  const LevelData data = parser.getLevelData();
  if (const std::string why = LevelCheck::unplayableReason(data, *ChocolateCfg::GetInstance()); !why.empty()) {
    problems.push_back("cannot be played: " + why);
    return false;
  }
  level = Playtest::makeLevel(label, number, data);
  return true;
}

// Arguments are handled in the order given and repeats are kept, so "1-3 2" loads level 2 twice.
void loadLevels(const std::vector<std::string>& args, std::vector<Playtest::Level>& levels,
                std::vector<Playtest::Skipped>& skipped) {
  const auto skip = [&](const std::string& label, const std::vector<std::string>& problems) {
    for (const std::string& p : problems) std::fprintf(stderr, "%s: %s\n", label.c_str(), p.c_str());
    std::fprintf(stderr, "%s: fails check level, skipped\n", label.c_str());
    skipped.push_back({label, problems});
  };
  for (const std::string& arg : args) {
    std::vector<int> numbers;
    std::string problem;
    if (!levelNumbers(arg, numbers, problem)) {
      Playtest::Level level;
      std::vector<std::string> problems;
      if (loadLevel(arg, arg, levelNumberOfPath(arg), level, problems)) levels.push_back(level);
      else skip(arg, problems);
      continue;
    }
    // levelNumbers has returned true with no numbers here; without this test the loop below would
    // drop the argument silently.
    if (!problem.empty()) {
      skip(arg, {problem});
      continue;
    }
    // Each number of a range is loaded and labelled by itself, so one bad level does not cost the
    // rest of the range.
    for (const int n : numbers) {
      const std::string label = std::to_string(n);
      const std::string path = FileUtils::getInstance()->fullPathForFilename(levelparser::levelFileName(n));
      Playtest::Level level;
      std::vector<std::string> problems;
      if (path.empty())
        skip(label, {levelparser::levelFileName(n) + " is not on the asset paths (see --assets)"});
      else if (loadLevel(label, path, n, level, problems))
        levels.push_back(level);
      else
        skip(label, problems);
    }
  }
}

// A bar on standard error while games are played, when it is a terminal; redrawn a few times a second.
class ProgressBar {
 public:
  explicit ProgressBar(bool shown) : shown_(shown), start_(Clock::now()), last_(start_) {}
  void update(std::size_t done, std::size_t total) {
    if (!shown_ || total == 0) return;
    const Clock::time_point now = Clock::now();
    // Redraws are held to one per 200 ms, except that the final count is drawn whenever it
    // arrives.
    if (done < total && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    // Assumes the remaining games take as long on average as those done: 30 of 120 games in 10 s
    // gives 10 * 90 / 30 = 30 s left. With none done there is no rate to go by, and dividing would
    // be by zero.
    const double left = done > 0 ? elapsed * static_cast<double>(total - done) / static_cast<double>(done) : 0;
    constexpr int kWidth = 30;
    // Whole-number division rounds down, so the bar is full only when done reaches total: 30 of
    // 120 fills 7 of the 30 places.
    const int filled = static_cast<int>(kWidth * done / total);
    std::fprintf(stderr, "\r[%s%s] %zu/%zu games  %3d %%  %d:%02d left ", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, '.').c_str(), done, total, static_cast<int>(100 * done / total),
                 static_cast<int>(left) / 60, static_cast<int>(left) % 60);
    std::fflush(stderr);
  }
  void clear() {
    if (shown_) std::fprintf(stderr, "\r%*s\r", 78, "");
  }
  // Works whether or not the bar is shown, as run uses it for its closing summary.
  double seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

 private:
  using Clock = std::chrono::steady_clock;
  bool shown_;
  // start_ must stay declared before last_, because members are initialised in declaration order
  // and last_ copies start_.
  Clock::time_point start_, last_;
};

// Needs a non-empty dir, since dir.back() is read below. Stops at the first failure; files written
// before it stay in the folder.
bool writeReport(const std::string& dir, const Playtest::Report& report) {
  if (!FileUtils::createDirectories(dir)) {
    std::fprintf(stderr, "%s: cannot make the report folder\n", dir.c_str());
    return false;
  }
  const std::string base = dir.back() == '/' ? dir : dir + "/";
  const std::string svg = Playtest::curveSvg(report);
  // The curve also as a picture, for notes and chats that show no SVG: drawn by the pack's rasteriser.
  const SvgRaster::Result picture = SvgRaster::render(svg, 1.0);
  if (!picture.error.empty()) {
    std::fprintf(stderr, "%sdifficulty.svg: cannot be drawn: %s\n", base.c_str(), picture.error.c_str());
    return false;
  }
  // All four contents are built before the first write, and index.html goes last, so it is not
  // written if one of the others fails.
  const std::pair<std::string, std::string> files[] = {{base + "playtest.json", Playtest::reportJson(report)},
                                                       {base + "difficulty.svg", svg},
                                                       {base + "difficulty.png", ImageOps::encodePng(picture.image)},
                                                       {base + "index.html", Playtest::reportHtml(report)}};
  for (const auto& [path, text] : files) {
    std::string error;
    if (!FileUtils::writeFileAtomic(path, text, &error)) {
      std::fprintf(stderr, "%s: cannot be written: %s\n", path.c_str(), error.c_str());
      return false;
    }
  }
  std::fprintf(stderr,
               "playtest: report in %sindex.html (the curve alone: difficulty.svg and .png; data: playtest.json)\n",
               base.c_str());
  return true;
}

int run(const std::vector<std::string>& args) {
  Arguments a;
  if (const std::string problem = parse(args, a); !problem.empty()) return usage(problem);
  if (a.boosters) {
    std::fputs("sorvelle-tool playtest: --boosters: the bots do not use boosters yet; play without --boosters\n",
               stderr);
    return 2;
  }
  if (!BoardOutput::loadTables()) return 1;
  Playtest::Report report;
  report.options = a.options;
  loadLevels(a.levels, report.levels, report.skipped);
  // When every level was skipped no games are played, but the report is still printed and lists
  // the skips.
  if (!report.levels.empty()) {
    ProgressBar bar(::isatty(STDERR_FILENO) == 1);
    std::string error;
    const bool played = Playtest::playAll(report.levels, a.options, report.results,
                                          [&bar](std::size_t done, std::size_t total) { bar.update(done, total); },
                                          error);
    // Cleared before any message, so that the error or summary does not run into the bar's line.
    bar.clear();
    if (!played) {
      std::fprintf(stderr, "sorvelle-tool playtest: %s\n", error.c_str());
      return 1;
    }
    const std::size_t games = report.results.size() * static_cast<std::size_t>(a.options.plays);
    // Caps the number shown at the number of games: 8 jobs for 4 games are reported as 4 workers.
    const std::size_t workers = std::min(a.options.jobs, games);
    std::fprintf(stderr, "playtest: %zu games in %.1f s on %zu worker process%s\n", games, bar.seconds(), workers,
                 workers == 1 ? "" : "es");
  }
  const std::string out = a.json ? Playtest::reportJson(report) : Playtest::reportText(report);
  std::fwrite(out.data(), 1, out.size(), stdout);
  // Flushed so that the table is out before writeReport prints its own messages.
  std::fflush(stdout);
  if (!a.reportDir.empty() && !writeReport(a.reportDir, report)) return 1;
  // A skipped level gives 1 even though the others were played and reported, so a script can tell
  // that the run was incomplete.
  return report.skipped.empty() ? 0 : 1;
}

ToolCommandRegistration reg{
    {"playtest",
     "playtest LEVEL... [--plays N] [--bot random|greedy] [--seed S] [--jobs J] [--json] [--report DIR] [--boosters]",
     "bots play levels many times headless and report win rates, moves, scores and losses", run}};

}  // namespace
