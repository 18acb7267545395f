/*
 * Renders folders of SVG files, either as frames trimmed and packed into one atlas per folder or,
 * for the folder "pictures", as separate PNG files. For each output a hash of its sources is
 * compared with the stamps, and only what changed is drawn again. A stamp is dropped before
 * drawing and recorded after the files are written, so failed work is retried on the next run. The
 * stamps change only in memory here; the caller has to save them. The frame index is rewritten on
 * every run that finds the art folder, also for sheets that were current.
 */
#include "app/pack/ArtPack.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "app/pack/AtlasPacker.h"
#include "app/pack/PackCodeStamp.h"
#include "app/pack/PackStamps.h"
#include "app/pack/SvgRaster.h"
#include "engine/FileUtils.h"

namespace fs = std::filesystem;

namespace ArtPack {

namespace {

// Outputs of older pipeline code are made again.
const char* const kCodeStamp = SORVELLE_PACK_CODE_STAMP;

bool hasSuffix(const std::string& s, const std::string& suffix) {
  // The length test comes first because the unsigned subtraction would wrap for a string shorter
  // than the suffix.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool writeFile(const fs::path& p, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  std::string error;
  if (!FileUtils::writeFileAtomic(p.string(), bytes, &error)) {
    std::fprintf(stderr, "%s: cannot be written: %s\n", p.string().c_str(), error.c_str());
    return false;
  }
  return true;
}

void problem(const fs::path& file, const std::string& what) { std::fprintf(stderr, "%s: %s\n", file.string().c_str(), what.c_str()); }

// The SVG files of a folder, by name.
std::vector<fs::path> svgFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".svg") files.push_back(e.path());
  // The order feeds hashSources, so without sorting a different directory order would look like a
  // change and cause a redraw.
  std::sort(files.begin(), files.end());
  return files;
}

struct Source {
  fs::path file;
  std::string name;  // frame or picture name
  std::string text;
};

// Goes on after an unreadable file so that one run reports them all. `out` then holds only the
// readable ones, so the caller must look at the result too.
bool readSources(const std::vector<fs::path>& files, std::vector<Source>& out) {
  bool ok = true;
  for (const auto& f : files) {
    Source s{f, targetName(f.filename().string()), {}};
    std::string reason;
    if (!readWholeFile(f.string(), s.text, FileUtils::kMaxTextAssetSize, &reason)) {
      problem(f, reason);
      ok = false;
      continue;
    }
    out.push_back(std::move(s));
  }
  return ok;
}

// Chains the code stamp, the scale and then each name and text. A renamed, edited, added or
// removed source therefore gives a new hash, and so does new pipeline code. The order of the
// sources counts as well.
std::uint64_t hashSources(const std::vector<Source>& sources, double scale) {
  std::uint64_t h = hashBytes(kCodeStamp);
  h = hashBytes(std::to_string(scale), h);
  for (const auto& s : sources) h = hashBytes(s.text, hashBytes(s.name, h));
  return h;
}

// Keeps the whole raster beside the trimmed rectangle, which is in raster pixels: the offset in
// sheetJson needs the size before trimming.
struct DrawnFrame {
  std::string name;
  SvgRaster::Result raster;
  PixelRect trimmed;
};

// Frames and layout.places are matched by index, so both must keep the order in which drawSheet
// collected the sizes.
std::string sheetJson(const std::string& texture, const std::vector<DrawnFrame>& frames, const AtlasPacker::Layout& layout, double scale) {
  rapidjson::StringBuffer buf;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buf);
  w.SetFormatOptions(rapidjson::kFormatSingleLineArray);
  w.StartObject();
  w.Key("texture");
  w.String(texture.c_str());
  w.Key("scale");
  w.Double(scale);
  w.Key("size");
  w.StartArray();
  w.Int(layout.width);
  w.Int(layout.height);
  w.EndArray();
  w.Key("frames");
  w.StartObject();
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const DrawnFrame& f = frames[i];
    const PixelRect& at = layout.places[i];
    const Image& img = f.raster.image;
    w.Key(f.name.c_str());
    w.StartObject();
    w.Key("frame");
    w.StartArray();
    w.Int(at.x);
    w.Int(at.y);
    w.Int(at.w);
    w.Int(at.h);
    w.EndArray();
    // Offset of the trimmed part's centre from the picture's centre, in design units, y upwards.
    const double ox = (f.trimmed.x + f.trimmed.w / 2.0 - img.width / 2.0) / scale;
    // For a 100 x 60 raster at scale 2 with the trimmed part {10, 10, 40, 20}, the centres are
    // (30, 20) and (50, 30). The offset is then (-10, 5): left of the centre and above it. The
    // minus sign turns the downward pixel axis upwards.
    const double oy = -(f.trimmed.y + f.trimmed.h / 2.0 - img.height / 2.0) / scale;
    // A frame whose trimmed part is centred gets no offset key, so readers must take a missing one
    // as zero.
    if (ox != 0 || oy != 0) {
      w.Key("offset");
      w.StartArray();
      w.Double(ox);
      w.Double(oy);
      w.EndArray();
    }
    // The size of the drawing before trimming, so that the empty border can be accounted for when
    // the frame is placed.
    w.Key("sourceSize");
    w.StartArray();
    w.Double(f.raster.designWidth);
    w.Double(f.raster.designHeight);
    w.EndArray();
    w.EndObject();
  }
  w.EndObject();
  w.EndObject();
  return std::string(buf.GetString()) + "\n";
}

// Draws all sources even after one fails, so that every damaged drawing is reported, but packs and
// writes nothing unless all succeeded.
bool drawSheet(const std::string& sheet, const std::vector<Source>& sources, const fs::path& out, Stats& stats) {
  std::vector<DrawnFrame> frames;
  bool ok = true;
  for (const auto& s : sources) {
    DrawnFrame f{s.name, SvgRaster::render(s.text, kSheetScale), {}};
    ++stats.drawn;
    if (!f.raster.error.empty()) {
      problem(s.file, f.raster.error);
      ok = false;
      continue;
    }
    // The rectangle must not stay empty: blit clamps to 0..w-1 and 0..h-1, which needs at least
    // one pixel each way.
    f.trimmed = ImageOps::opaqueBounds(f.raster.image);
    if (f.trimmed.w == 0) f.trimmed = {f.raster.image.width / 2, f.raster.image.height / 2, 1, 1};  // blank: one clear pixel
    frames.push_back(std::move(f));
  }
  if (!ok) return false;
  std::vector<PixelRect> sizes;
  for (const auto& f : frames) sizes.push_back(f.trimmed);
  AtlasPacker::Layout layout;
  // Within 2048 pixels a side where the frames allow: the texture limit of older phones.
  if (!AtlasPacker::pack(sizes, kPadding, kPreferredSide, layout) && !AtlasPacker::pack(sizes, kPadding, kMaxSide, layout)) {
    problem(out / (sheet + ".png"), "the frames do not fit into one " + std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide) +
                                         " picture; split the folder into two sheets");
    return false;
  }
  Image atlas(layout.width, layout.height);
  // Neighbours lie 2 * kPadding = 4 pixels apart. Each frame repeats its edge by one pixel, which
  // leaves two clear pixels between them.
  for (std::size_t i = 0; i < frames.size(); ++i)
    ImageOps::blit(frames[i].raster.image, frames[i].trimmed, atlas, layout.places[i].x, layout.places[i].y, kPadding / 2);
  const std::string png = ImageOps::encodePng(atlas);
  if (png.empty()) {
    problem(out / (sheet + ".png"), "cannot encode the picture");
    return false;
  }
  // The description is written only once the picture is there; the caller records the stamps when
  // both have succeeded.
  return writeFile(out / (sheet + ".png"), png) && writeFile(out / (sheet + ".json"), sheetJson(sheet + ".png", frames, layout, kSheetScale));
}

// Each picture has its own stamp, so a change to one does not redraw the others, and a failure
// does not stop the rest.
bool packPictures(const fs::path& dir, const fs::path& out, PackStamps& stamps, Stats& stats) {
  std::vector<Source> sources;
  bool ok = readSources(svgFiles(dir), sources);
  for (const auto& s : sources) {
    ++stats.pictures;
    const std::uint64_t h = hashSources({s}, kPictureScale);
    if (stamps.isCurrent(s.name, h)) continue;
    // Forgotten before drawing: if any step below fails, no old stamp can make the picture look
    // current.
    stamps.forget(s.name);
    SvgRaster::Result r = SvgRaster::render(s.text, kPictureScale);
    ++stats.drawn;
    if (!r.error.empty()) {
      problem(s.file, r.error);
      ok = false;
      continue;
    }
    const std::string png = ImageOps::encodePng(r.image);
    // The bytes are PNG whatever extension the target name has.
    if (png.empty() || !writeFile(out / s.name, png)) {
      ok = false;
      continue;
    }
    stamps.record(s.name, h);
  }
  return ok;
}

}  // namespace

std::string targetName(const std::string& svgFileName) {
  std::string name = hasSuffix(svgFileName, ".svg") ? svgFileName.substr(0, svgFileName.size() - 4) : svgFileName;
  std::string lower = name;
  // The lower-case copy serves only the comparison, so "Map.JPG.svg" becomes "Map.JPG". The cast
  // to unsigned char is needed because tolower is undefined for negative values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!hasSuffix(lower, ".png") && !hasSuffix(lower, ".jpg")) name += ".png";
  return name;
}

bool pack(const fs::path& artDir, const fs::path& out, PackStamps& stamps, Stats& stats) {
  std::error_code ec;
  if (!fs::is_directory(artDir, ec)) return true;
  std::vector<fs::path> dirs;
  for (const auto& e : fs::directory_iterator(artDir, ec))
    if (e.is_directory(ec) && e.path().filename().string()[0] != '.') dirs.push_back(e.path());
  // Folder order decides which source owns a frame name first and which one is reported as the
  // duplicate.
  std::sort(dirs.begin(), dirs.end());
  bool ok = true;
  std::map<std::string, std::string> index;  // frame -> sheet file the code loads
  std::map<std::string, fs::path> firstSource;
  for (const auto& dir : dirs) {
    const std::string sheet = dir.filename().string();
    if (sheet == "pictures") {
      // The call stands before `ok` so that an earlier failure does not skip the pictures.
      ok = packPictures(dir, out, stamps, stats) && ok;
      continue;
    }
    std::vector<Source> sources;
    bool sheetOk = readSources(svgFiles(dir), sources);
    for (const auto& s : sources) {
      // Frame names must be unique across all sheets, not just within one. "a.svg" and "a.png.svg"
      // clash too, as both give "a.png". emplace keeps the first source for the message.
      auto [it, fresh] = firstSource.emplace(s.name, s.file);
      if (!fresh) {
        problem(s.file, "frame '" + s.name + "' is already drawn by " + it->second.string());
        sheetOk = false;
      }
      // Filled before the stamp check, so that sheets which are not redrawn are indexed too.
      index[s.name] = sheet + ".plist";
    }
    if (sources.empty()) continue;
    ++stats.sheets;
    stats.frames += static_cast<int>(sources.size());
    const std::uint64_t h = hashSources(sources, kSheetScale);
    const std::string json = sheet + ".json", png = sheet + ".png";
    // Both files must be current, so losing either one redraws the sheet. sheetOk is tested as
    // well because a duplicate name must fail even when this sheet itself is unchanged.
    if (sheetOk && stamps.isCurrent(json, h) && stamps.isCurrent(png, h)) continue;
    stamps.forget(json);
    stamps.forget(png);
    if (sheetOk && drawSheet(sheet, sources, out, stats)) {
      stamps.record(json, h);
      stamps.record(png, h);
    } else {
      ok = false;
    }
  }
  rapidjson::StringBuffer buf;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buf);
  w.StartObject();
  for (const auto& [frame, sheet] : index) {
    w.Key(frame.c_str());
    w.String(sheet.c_str());
  }
  w.EndObject();
  // Written before `ok` is considered, so a failed sheet does not hold back the index, which the
  // animation step reads.
  return writeFile(out / "sheets" / "index.json", std::string(buf.GetString()) + "\n") && ok;
}

}  // namespace ArtPack
