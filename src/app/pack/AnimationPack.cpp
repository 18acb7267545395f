/*
 * Turns the skeleton files of one folder into game-ready output: each file is parsed, its pictures
 * are looked up, and the file is written beside a generated atlas. The lookup reads
 * sheets/index.json and plain pictures from the output folder, so the art step must have filled
 * that folder first. A file that fails is reported and skipped while the loop goes on, and the
 * failure shows in the final result. The list of files that passed then decides which old outputs
 * are deleted and what the manifest holds.
 */
#include "app/pack/AnimationPack.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "engine/FileUtils.h"
#include "engine/JsonUtil.h"
#include "engine/SkeletonData.h"

namespace fs = std::filesystem;

namespace AnimationPack {

namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void problem(const fs::path& file, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", file.string().c_str(), text.c_str());
}

// Prints the reason itself, so a caller only has to note the failure.
bool readText(const fs::path& file, std::string& out) {
  const FileRead read = FileUtils::readPath(file.string(), out, FileUtils::kMaxTextAssetSize);
  if (!read) problem(file, read.reason);
  return static_cast<bool>(read);
}

bool writeText(const fs::path& file, const std::string& text) {
  std::error_code ec;
  // The error code is not looked at: a folder that cannot be made shows up as a failed write
  // below.
  fs::create_directories(file.parent_path(), ec);
  std::string error;
  if (FileUtils::writeFileAtomic(file.string(), text, &error)) return true;
  problem(file, error);
  return false;
}

// Cuts the five characters of ".json", so "hero.json" gives "hero". The name must end in that
// extension; pack collects only such files.
std::string stem(const std::string& name) { return name.substr(0, name.size() - 5); }

// A float as the fewest digits that read back as the same float: the manifest's lengths are exactly the
// player's, and read as people wrote them (1.8, not 1.7999999523).
void writeFloat(Writer& w, float v) {
  char buf[32];
  // Nine significant digits identify any finite float, so the loop ends with an exact text at the
  // latest there. For 1.8f the first try already fits, as %g drops trailing zeros.
  for (int digits = 6; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  // RawValue puts the digits in unquoted and unchanged; Double would print the digits of the
  // widened value.
  w.RawValue(buf, std::strlen(buf), rapidjson::kNumberType);
}

void writeEntry(Writer& w, const std::string& name, const SkeletonData& d) {
  w.StartObject();
  w.Key("json");
  w.String(name.c_str());
  w.Key("atlas");
  w.String((stem(name) + ".atlas").c_str());
  w.Key("skins");
  w.StartArray();
  for (const auto& s : d.skins()) w.String(s.name.c_str());
  w.EndArray();
  w.Key("animations");
  w.StartObject();
  for (const auto& a : d.animations()) {
    w.Key(a.name.c_str());
    writeFloat(w, a.duration);
  }
  w.EndObject();
  // The "events" key is written only when some animation has events, and inside it animations
  // without events are left out. Readers must take a missing key as no events.
  bool anyEvents = false;
  for (const auto& a : d.animations()) anyEvents = anyEvents || !a.events.empty();
  if (anyEvents) {
    w.Key("events");
    w.StartObject();
    for (const auto& a : d.animations()) {
      if (a.events.empty()) continue;
      w.Key(a.name.c_str());
      w.StartArray();
      for (const auto& e : a.events) {
        w.StartObject();
        w.Key("name");
        w.String(e.name.c_str());
        w.Key("time");
        writeFloat(w, e.time);
        w.EndObject();
      }
      w.EndArray();
    }
    w.EndObject();
  }
  w.EndObject();
}

// The sheet index the art step wrote: picture name -> sheet.
std::map<std::string, std::string> readSheetIndex(const fs::path& out) {
  std::map<std::string, std::string> index;
  std::string text;
  rapidjson::Document doc;
  std::string error;
  // A missing or unreadable index gives an empty map and no message here. Each picture must then
  // exist as a plain file in the output folder, or pack reports it as lost.
  if (!FileUtils::readPath((out / "sheets" / "index.json").string(), text, FileUtils::kMaxTextAssetSize) ||
      !JsonUtil::parseDocument(text, doc, error) || !doc.IsObject())
    return index;
  for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m)
    if (m->value.IsString()) index[m->name.GetString()] = m->value.GetString();
  return index;
}

// Gathers the sheets in a set, so a sheet shared by many pictures is listed once and the order is
// the same on every run.
std::string atlasText(const std::vector<std::string>& pictures, const std::map<std::string, std::string>& index) {
  std::set<std::string> sheets;
  for (const auto& p : pictures) {
    auto it = index.find(p);
    if (it != index.end()) sheets.insert(it->second);
  }
  rapidjson::StringBuffer buf;
  Writer w(buf);
  w.StartObject();
  w.Key("sheets");
  w.StartArray();
  for (const auto& s : sheets) w.String(s.c_str());
  w.EndArray();
  w.Key("pictures");
  w.StartObject();
  for (const auto& p : pictures) {
    auto it = index.find(p);
    w.Key(p.c_str());
    // A picture outside the index is a plain file and maps to its own name. Nothing is checked
    // here; pack has already made sure that the file exists.
    w.String(it != index.end() ? it->second.c_str() : p.c_str());
  }
  w.EndObject();
  w.EndObject();
  return std::string(buf.GetString()) + "\n";
}

}  // namespace

std::string manifestText(const std::vector<Source>& sources, std::vector<std::string>& problems) {
  rapidjson::StringBuffer buf;
  Writer w(buf);
  w.StartObject();
  w.Key("skeletons");
  w.StartArray();
  for (const Source& s : sources) {
    std::string error;
    const auto data = SkeletonData::parse(s.text, error);
    if (!data) {
      problems.push_back(s.name + ": " + error);
      // Skipping before writeEntry keeps the JSON whole, since nothing of the damaged entry has
      // been written yet.
      continue;
    }
    writeEntry(w, s.name, *data);
  }
  w.EndArray();
  w.EndObject();
  return std::string(buf.GetString()) + "\n";
}

bool pack(const fs::path& animDir, const fs::path& out, Stats& stats) {
  std::error_code ec;
  // Without a source folder this counts as success, and earlier outputs and their manifest stay
  // untouched.
  if (!fs::is_directory(animDir, ec)) return true;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(animDir, ec)) {
    const std::string name = e.path().filename().string();
    // A source named manifest.json would collide with the manifest written at the end.
    if (e.path().extension() == ".json" && name != "manifest.json") files.push_back(e.path());
  }
  // Directory order is not fixed; sorting keeps the manifest and the messages in the same order on
  // every run.
  std::sort(files.begin(), files.end());
  const auto index = readSheetIndex(out);
  const fs::path target = out / "animations";
  bool ok = true;
  std::vector<Source> passed;
  for (const auto& f : files) {
    Source s{f.filename().string(), {}};
    if (!readText(f, s.text)) {
      ok = false;
      continue;
    }
    std::string error;
    const auto data = SkeletonData::parse(s.text, error);
    if (!data) {
      problem(f, error);
      ok = false;
      continue;
    }
    // Every picture the file lacks, on the file's one line.
    std::vector<std::string> lost;
    // A picture counts as found when the index has it as a frame or when the output folder holds
    // it as a plain file.
    for (const auto& p : data->pictures())
      if (index.count(p) == 0 && !fs::is_regular_file(out / p, ec)) lost.push_back(p);
    if (!lost.empty()) {
      std::string names, svgs;
      for (std::size_t i = 0; i < lost.size(); ++i) {
        names += (i ? ", '" : "'") + lost[i] + "'";
        // Suggests the source to add: "arm.png" becomes "art/<sheet>/arm.svg". A name without a
        // dot is kept whole, as rfind then returns npos.
        svgs += (i ? ", art/<sheet>/" : "art/<sheet>/") + lost[i].substr(0, lost[i].rfind('.')) + ".svg";
      }
      problem(f, (lost.size() == 1 ? "picture " + names + " is" : "pictures " + names + " are") + " in no sheet (add " +
                     svgs + ")");
      ok = false;
      continue;
    }
    // The atlas is tried only after the skeleton is written. If the atlas fails, the file does not
    // reach `passed`, so the cleanup below removes the skeleton written here.
    if (!writeText(target / s.name, s.text) ||
        !writeText(target / (stem(s.name) + ".atlas"), atlasText(data->pictures(), index))) {
      ok = false;
      continue;
    }
    ++stats.skeletons;
    stats.animations += static_cast<int>(data->animations().size());
    // The move empties s, so this must stay its last use.
    passed.push_back(std::move(s));
  }
  // What an earlier pack wrote for a file that is gone, or fails now, goes: the game would still play it.
  std::set<std::string> kept = {"manifest.json"};
  for (const Source& s : passed) {
    kept.insert(s.name);
    kept.insert(stem(s.name) + ".atlas");
  }
  // If the target folder does not exist, the error code form gives an empty range and the loop
  // does nothing.
  for (const auto& e : fs::directory_iterator(target, ec)) {
    const std::string name = e.path().filename().string();
    const std::string ext = e.path().extension().string();
    // Only .json and .atlas files are candidates, so other files in the folder are left alone.
    if ((ext == ".json" || ext == ".atlas") && kept.count(name) == 0 && e.is_regular_file(ec)) fs::remove(e.path(), ec);
  }
  std::vector<std::string> unused;
  // The write stands before `ok` so that the manifest is renewed even after a failure and matches
  // the files that remain. The texts have all been parsed above, so the problem list is not read.
  return writeText(target / "manifest.json", manifestText(passed, unused)) && ok;
}

}  // namespace AnimationPack
