#pragma once
// The art step of the pack: SVG sources under art/ become the pictures the game reads.
//
//   art/<sheet>/<frame>.svg   -> frame "<frame>.png" of the atlas <sheet>.png, described by <sheet>.json
//   art/pictures/<name>.svg   -> the plain picture file <name> (".png" added when the name has no picture
//                                extension), for big pictures the code loads by file name (backgrounds)
//
// Sheets are drawn at kSheetScale pixels per design unit, trimmed to their visible pixels and packed with
// padding; sheets/index.json names the sheet file of every frame. See art/README.md.

#include <filesystem>
#include <string>

class PackStamps;

namespace ArtPack {

constexpr double kSheetScale = 2.0;
constexpr double kPictureScale = 1.0;
constexpr int kPadding = 2;
constexpr int kPreferredSide = 2048;
constexpr int kMaxSide = 4096;

struct Stats {
  int sheets = 0;
  int frames = 0;
  int pictures = 0;
  int drawn = 0;  // sources rasterised this time (the rest were current)
};

// False when a source is damaged or a name is used twice; each problem is one line on stderr
// ("FILE: problem"). Nothing is written for a sheet with a damaged source.
bool pack(const std::filesystem::path& artDir, const std::filesystem::path& out, PackStamps& stamps, Stats& stats);

// The target name of a source file name: "choc_red.svg" -> "choc_red.png", "map.jpg.svg" -> "map.jpg".
std::string targetName(const std::string& svgFileName);

}  // namespace ArtPack
