#pragma once
// The animation step of the pack: skeleton files under animations/ are checked and written beside what
// they need, after the art step has written the sheets.
//
//   animations/<name>.json  -> animations/<name>.json, as it is, once the player's own reader accepts it
//                              and every picture it shows is a frame of a packed sheet or a packed picture
//                           -> animations/<name>.atlas: the sheets holding its pictures (loaded with it)
//   (all of them)           -> animations/manifest.json: every file's skins, animation lengths and events,
//                              taken from the files, so the lengths the screens read always match them
//
// See animations/README.md.

#include <filesystem>
#include <string>
#include <vector>

namespace AnimationPack {

struct Stats {
  int skeletons = 0;
  int animations = 0;
};

// False when a file is damaged or shows a picture no sheet has; each problem is one line on stderr
// ("FILE: problem"), and nothing is written for that file. The manifest lists the files that passed.
bool pack(const std::filesystem::path& animDir, const std::filesystem::path& out, Stats& stats);

// The manifest's text for the given files, as pack writes it; files that do not read are left out and named
// in problems.
struct Source {
  std::string name;  // file name, "<stem>.json"
  std::string text;
};
std::string manifestText(const std::vector<Source>& sources, std::vector<std::string>& problems);

}  // namespace AnimationPack
