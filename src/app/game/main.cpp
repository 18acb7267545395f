// sorvelle: the desktop game, from its loading screen, with our desktop host standing in for the phone's
// platform side; `--gallery`, `--board` and `--animation` show the art and the backend on one screen instead.
// `--screenshot FILE.png` runs offscreen and writes one picture.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game/Showcase.h"
#include "app/game/StartScreens.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/backend/sdl/SdlApp.h"
#include "host/DesktopHost.h"
#include "layers/ScriptedPlay.h"
#include "managers/AppDelegate.h"

namespace {

// Goes to stdout when help is asked for and to stderr after an unknown option. The ranges and
// defaults in the text are also written out in main, so change both together.
void usage(FILE* out) {
  std::fprintf(out,
               "usage: sorvelle [--game | --gallery | --board | --animation NAME[:ANIM[:SKIN]]]\n"
               "                [--level N [--seed S] [LEVEL STATE...]] [--show LIST] [--assets DIR] [--size WxH]\n"
               "                [--software] [--no-sound] [--screenshot FILE.png [--frames N]]\n"
               "  --game             the game itself, from its loading screen (default)\n"
               "  --level N          the game, straight into level N (1 to 150) after the loading screen\n"
               "  --seed S           the level's seed with --level (default: drawn at start)\n"
               "level state, with --level (the first three change the saves of the writable folder,\n"
               "$SORVELLE_HOME; use a folder of its own for a look):\n"
               "  --boosters LIST    the player holds these boosters: ID=COUNT,... (1001=3,1002=120)\n"
               "  --reached N        the player has reached level N at least (boosters open up to it)\n"
               "  --before IDS       boosters picked before the level: ID,... (1006,1010)\n"
               "  --play MOVES       moves played as soon as the board waits, as sorvelle-tool replay takes\n"
               "                     them: \"r1,c1,r2,c2;b1002@4,4;b1003@4,4>4,5;b1005\"\n"
               "  --piece R,C,ID     with --level: the piece ID (decimal or 0x hex) placed at row R, column C\n"
               "                     before the start, as a designer would (repeat for more)\n"
               "  --gallery          every picture, font, panel, bar, list, particles and sound\n"
               "  --board            a full 9 x 9 board of pieces\n"
               "  --animation NAME   the skeleton NAME.json: each animation (or ANIM alone, in SKIN) frozen at\n"
               "                     five moments and playing beside them\n"
               "  --assets DIR       a packed asset folder (default: this build's); repeat to search several,\n"
               "                     the first given first (the game's package is the first)\n"
               "  --size WxH         window size in points (default 540x810)\n"
               "  --show LIST        after loading, show these states in order: 7 the level map, 6,102 home and\n"
               "                     settings, 6,103 the help pages, 7,101 the map's menu, 134:19 a message box,\n"
               "                     7:N the map after level N is won (with play-max level N + 1 stored),\n"
               "                     7,113:1 the pre-level popup; STATE:VALUE hands a popup {\"LAYER_ID\": VALUE}\n"
               "  --screenshot FILE  run offscreen, write the picture as PNG and exit (no display needed)\n"
               "  --frames N         frames to run before the screenshot (default 60)\n");
}

bool parseSize(const char* s, int& w, int& h) {
  char x = 0;
  char rest = 0;
  // The last %c is there to catch trailing text: "540x810" fills three fields and passes,
  // "540x810p" fills four and fails. w and h may be written even when the result is false, so
  // callers must not use them then.
  if (std::sscanf(s, "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return false;
  return w >= 16 && h >= 16 && w <= 8192 && h <= 8192;
}

// False for a path that does not exist as well as for one that is a plain file.
bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Reads and checks the whole command line before anything is started, then builds the chosen
// application and runs it. A wrong command line returns 2, a missing asset folder or a failed
// start returns 1, and otherwise the run's own status is returned.
int main(int argc, char** argv) {
  SdlOptions opt;
  std::vector<std::string> assets;
  std::string shot;
  int frames = 60;
  auto kind = showcase::ShowcaseApp::Kind::Gallery;
  std::string what;
  bool game = true;
  int level = 0;
  // -1 stands for no seed given; --seed takes numbers from 0 up, so it cannot be typed by a user.
  long long levelSeed = -1;
  std::vector<startscreens::Step> show;
  LaunchOptions state;
  std::vector<GameMove> play;
  std::vector<std::array<int, 3>> pieces;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i on to the value, so the loop does not read it again as an option. Whatever comes
    // next is taken, even if it starts with dashes; an option at the very end of the line stops
    // the program with 2.
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "sorvelle: %s needs a value\n", what);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--gallery") {
      kind = showcase::ShowcaseApp::Kind::Gallery;
      game = false;
    } else if (a == "--board") {
      kind = showcase::ShowcaseApp::Kind::Board;
      game = false;
    } else if (a == "--animation") {
      kind = showcase::ShowcaseApp::Kind::Animation;
      what = value("--animation");
      game = false;
    } else if (a == "--game") {
      game = true;
    } else if (a == "--level" || a == "--seed") {
      const char* v = value(a.c_str());
      char* end = nullptr;
      const long long n = std::strtoll(v, &end, 10);
      // end == v means that no digits were found, and a character left at end means trailing text
      // such as the x in "12x". The lower bound is 1 for a level and 0 for a seed. A level that
      // passes is at most 150, so the cast to int below loses nothing.
      if (end == v || *end != '\0' || n < (a == "--level" ? 1 : 0) || (a == "--level" && n > 150)) {
        std::fprintf(stderr, "sorvelle: %s wants %s, not '%s'\n", a.c_str(),
                     a == "--level" ? "a level from 1 to 150" : "a whole number from 0", v);
        return 2;
      }
      if (a == "--level")
        level = static_cast<int>(n);
      else
        levelSeed = n;
      // The last option that picks a mode wins: "--board --level 3" starts the game, "--level 3
      // --board" shows the board.
      game = true;
    } else if (a == "--boosters" || a == "--before") {
      const char* v = value(a.c_str());
      const bool ok = a == "--boosters" ? parseBoosterCounts(v, state.boosterCounts)
                                        : parsePreLevelBoosters(v, state.preLevelBoosters);
      if (!ok) {
        std::fprintf(stderr, "sorvelle: %s wants %s, not '%s'\n", a.c_str(),
                     a == "--boosters" ? "ID=COUNT,... (boosters 1001 to 1015, counts 0 to 99999)"
                                       : "ID,... (pre-level boosters 1006 to 1010, each once, at most three)",
                     v);
        return 2;
      }
    } else if (a == "--reached") {
      const char* v = value("--reached");
      char* end = nullptr;
      const long n = std::strtol(v, &end, 10);
      if (end == v || *end != '\0' || n < 1 || n > 150) {
        std::fprintf(stderr, "sorvelle: --reached wants a level from 1 to 150, not '%s'\n", v);
        return 2;
      }
      state.reached = static_cast<int>(n);
    } else if (a == "--play") {
      std::string error;
      if (!parseGameMoves(value("--play"), play, error)) {
        std::fprintf(stderr, "sorvelle: --play: %s\n", error.c_str());
        return 2;
      }
    } else if (a == "--assets") {
      // Folders add up in the order given, which is also the order in which they are searched.
      assets.emplace_back(value("--assets"));
    } else if (a == "--show") {
      std::string error;
      // parse empties the list first, so a second --show replaces the first instead of adding to
      // it.
      if (!startscreens::parse(value("--show"), show, error)) {
        std::fprintf(stderr, "sorvelle: --show: %s\n", error.c_str());
        return 2;
      }
    } else if (a == "--piece") {
      const char* v = value("--piece");
      int r = -1, c = -1;
      unsigned id = 0;
      char rest = 0;
      // %i reads decimal, 0x hex and, after a leading 0, octal: 16 and 0x10 are the same piece. As
      // in parseSize, the final %c makes trailing text fail the count of 3.
      const bool ok = std::sscanf(v, "%d,%d,%i%c", &r, &c, reinterpret_cast<int*>(&id), &rest) == 3;
      // id is unsigned, so a negative number typed for it becomes a huge one and the upper limit
      // refuses it; -1 reads as 4294967295.
      if (!ok || r < 0 || r > 8 || c < 0 || c > 8 || id == 0 || id > 0xFFFF) {
        std::fprintf(stderr, "sorvelle: --piece wants ROW,COLUMN,ID with row and column 0 to 8, not '%s'\n", v);
        return 2;
      }
      pieces.push_back({r, c, static_cast<int>(id)});
    } else if (a == "--screenshot") {
      shot = value("--screenshot");
    } else if (a == "--frames") {
      char* end = nullptr;
      const char* v = value("--frames");
      const long n = std::strtol(v, &end, 10);
      if (end == v || *end != '\0' || n < 0 || n > 100000) {
        std::fprintf(stderr, "sorvelle: --frames wants a number from 0 to 100000, not '%s'\n", v);
        return 2;
      }
      frames = static_cast<int>(n);
    } else if (a == "--size") {
      const char* v = value("--size");
      if (!parseSize(v, opt.width, opt.height)) {
        std::fprintf(stderr, "sorvelle: --size wants WxH (16 to 8192 each), not '%s'\n", v);
        return 2;
      }
    } else if (a == "--software") {
      opt.software = true;
    } else if (a == "--no-sound") {
      opt.audio = false;
    } else if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    } else {
      std::fprintf(stderr, "sorvelle: unknown option '%s'\n", a.c_str());
      usage(stderr);
      return 2;
    }
  }
  // Checked after the loop so that the options may come in any order. level is still 0 only when
  // --level was not given, since its smallest accepted value is 1.
  const bool levelState = !state.boosterCounts.empty() || state.reached > 0 || !state.preLevelBoosters.empty() || !play.empty() || !pieces.empty();
  if (levelState && level == 0) {
    std::fprintf(stderr, "sorvelle: --boosters, --reached, --before, --play and --piece go with --level N\n");
    return 2;
  }
  // The built-in folder is used only when none is given; --assets replaces it and does not add to
  // it.
  if (assets.empty()) assets.emplace_back(SORVELLE_DEFAULT_ASSETS);
  // Taken by reference because each entry is rewritten in place. The first folder that is not
  // there ends the program, before any window is made.
  for (auto& dir : assets) {
    if (!isDirectory(dir)) {
      std::fprintf(stderr, "sorvelle: asset folder %s not found\n", dir.c_str());
      return 1;
    }
    // Folders given here are the user's, relative to where the program was started.
    std::error_code ec;
    // An absolute path keeps its meaning if the working directory changes later. Started in
    // /work/run, "../art" becomes /work/art. The error code form does not throw for a failed
    // lookup, and the path then stays as typed.
    const auto abs = std::filesystem::absolute(dir, ec);
    if (!ec) dir = abs.lexically_normal().string();
  }
  // The trailing slash test also catches a folder that does not exist yet. back() needs a
  // non-empty string, which the first condition ensures.
  if (!shot.empty() && (isDirectory(shot) || shot.back() == '/')) {
    std::fprintf(stderr, "sorvelle: %s is a folder; give a file name for the screenshot\n", shot.c_str());
    return 2;
  }
  // Set before the applications are built and run, so that what they look up is found in these
  // folders.
  FileUtils::getInstance()->setSearchPaths(assets);
  // Only the size is carried over; the rest of opt is replaced by what offscreenOf returns. This
  // has to come before SdlApp takes the options.
  if (!shot.empty()) opt = SdlOptions::offscreenOf(opt.width, opt.height);
  SdlApp sdl(opt);
  if (!sdl.init()) return 1;
  showcase::ShowcaseApp showcaseApp(kind, what);
  // The order of these pointers matters: locals are destroyed in reverse, so startAt, which holds
  // a reference to the delegate, goes first, then the delegate, then the host.
  std::unique_ptr<DesktopHost> host;
  std::unique_ptr<AppDelegate> delegate;
  std::unique_ptr<startscreens::StartAt> startAt;
  // The showcase is what runs unless the game branch below points app elsewhere.
  Application* app = &showcaseApp;
  if (game) {
    // The desktop stands in for the phone's platform side.
    host = std::make_unique<DesktopHost>();
    // The host is in place before the AppDelegate is constructed, so the game can reach its
    // platform side from the start.
    host->install();
    LaunchOptions launch = state;
    // Only the first asset folder becomes the resource root, while the search paths hold all of
    // them.
    launch.resourceRoot = assets.front();
    launch.level = level;
    launch.levelSeed = levelSeed;
    launch.levelPieces = pieces;
    delegate = std::make_unique<AppDelegate>(launch);
    app = delegate.get();
    if (!show.empty()) {
      // The wrapper passes the application events on to the delegate, so the game runs as usual
      // and the steps are shown after loading.
      startAt = std::make_unique<startscreens::StartAt>(*delegate, show);
      app = startAt.get();
    }
  }
  std::unique_ptr<ScriptedPlay> script;
  if (!play.empty()) {
    script = std::make_unique<ScriptedPlay>(play);
    // Started before the run, because both run calls below return only when the program is about
    // to end.
    script->start();
  }
  int status = 0;
  if (!shot.empty()) {
    status = sdl.runForScreenshot(*app, frames, shot);
    if (status == 0) std::printf("sorvelle: screenshot written to %s\n", shot.c_str());
  } else {
    status = sdl.run(*app);
  }
  // Done after the run and while the delegate still exists. host is null when a showcase was run.
  if (host) host->uninstall();
  return status;
}
