// pack: turns the readable asset sources into the files the game reads. Levels (levels/Level_N.json)
// become encrypted "Level_N.crypto" at the top of OUT; tables (config/*.xml) are encrypted into
// OUT/config/, except the plain language table; the key settings are copied, and every other folder
// (layouts, sheets, ...) is copied as it is, without its notes (*.md); skeletons are checked against the
// packed sheets and get their atlas and the manifest of lengths. Every level, table and skeleton is
// validated first; nothing is written for a source that fails.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "app/pack/AnimationPack.h"
#include "app/pack/ArtPack.h"
#include "app/pack/PackStamps.h"
#include "app/pack/SoundPack.h"
#include "app/tool/DataFiles.h"
#include "app/tool/ToolCommand.h"
#include "config/ChocolateCfg.h"
#include "engine/FileUtils.h"
#include "engine/JsonUtil.h"
#include "utils/CryptoFile.h"
#include "utils/Keys.h"
#include "utils/levelparser.h"

namespace fs = std::filesystem;

namespace {

bool report(const std::string& path, const std::vector<std::string>& problems) {
  for (const auto& p : problems) std::fprintf(stderr, "%s: %s\n", path.c_str(), p.c_str());
  return problems.empty();
}

// A checked level: it parses (a byte-order mark is dropped here).
std::string compactJson(const std::string& text) {
  rapidjson::Document d;
  std::string error;
  JsonUtil::parseDocument(text, d, error, levelparser::kMaxDepth);
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  d.Accept(w);
  return buf.GetString();
}

bool packTables(const fs::path& src, const fs::path& out, int& count) {
  bool ok = true;
  const fs::path dir = src / "config";
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return true;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".xml") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  fs::create_directories(out / "config", ec);
  for (const auto& f : files) {
    std::string bytes;
    if (!DataFiles::readRaw(f.string(), bytes, DataFiles::tableLimit()) ||
        !report(f.string(), DataFiles::checkTableText(bytes))) {
      ok = false;
      continue;
    }
    const bool plain = f.filename() == "language.xml";
    if (!plain && !CryptoFile::encrypt(bytes, KeyKind::Cfg)) {
      std::fprintf(stderr, "%s: no table key\n", f.string().c_str());
      ok = false;
      continue;
    }
    ok = DataFiles::writeRaw((out / "config" / f.filename()).string(), bytes) && ok;
    ++count;
  }
  return ok;
}

bool packLevels(const fs::path& src, const fs::path& out, int& count) {
  bool ok = true;
  const fs::path dir = src / "levels";
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return true;
  const std::regex name("Level_([1-9][0-9]{0,3})\\.json");
  // The pieces of a level are checked against the chocolate table being packed.
  ChocolateCfg::GetInstance()->clear();
  if (fs::exists(src / "config" / "chocolate.xml", ec)) {
    FileUtils* fu = FileUtils::getInstance();
    const auto saved = fu->getSearchPaths();
    fu->setSearchPaths({(src / "config").string()});
    ChocolateCfg::GetInstance()->init("chocolate.xml");
    fu->setSearchPaths(saved);
  }
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    std::smatch m;
    const std::string file = e.path().filename().string();
    if (!std::regex_match(file, m, name)) continue;
    std::string text;
    if (!DataFiles::readRaw(e.path().string(), text, DataFiles::levelLimit()) ||
        !report(e.path().string(), DataFiles::checkLevelText(text, e.path().string()))) {
      ok = false;
      continue;
    }
    std::string bytes = compactJson(text);
    if (!CryptoFile::encrypt(bytes, KeyKind::Level)) {
      std::fprintf(stderr, "%s: no level key\n", e.path().string().c_str());
      ok = false;
      continue;
    }
    ok = DataFiles::writeRaw((out / ("Level_" + m[1].str() + ".crypto")).string(), bytes) && ok;
    ++count;
  }
  return ok;
}

// Folders the game reads as they are.
bool copyPlainFolders(const fs::path& src, const fs::path& out, int& count) {
  bool ok = true;
  std::error_code ec;
  for (const auto& top : fs::directory_iterator(src, ec)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory(ec) || name == "config" || name == "levels" || name == "art" || name == "sound" || name == "animations" ||
        name[0] == '.')
      continue;
    for (const auto& e : fs::recursive_directory_iterator(top.path(), ec)) {
      if (e.is_directory(ec) || e.path().extension() == ".md") continue;
      const fs::path target = out / fs::relative(e.path(), src, ec);
      fs::create_directories(target.parent_path(), ec);
      std::string bytes;
      // readRaw refuses (and names) a FIFO, device or socket among the sources.
      ok = DataFiles::readRaw(e.path().string(), bytes, FileUtils::kMaxFileSize) &&
           DataFiles::writeRaw(target.string(), bytes) && ok;
      ++count;
    }
  }
  return ok;
}

// The TrueType faces the fonts table names, copied from where the system installed them (the Debian
// font packages) to their packed names.
bool packFontFaces(const fs::path& src, const fs::path& out, int& count) {
  const fs::path table = src / "fonts" / "fonts.json";
  std::error_code ec;
  if (!fs::exists(table, ec)) return true;
  std::string text;
  rapidjson::Document doc;
  if (!DataFiles::readRaw(table.string(), text, FileUtils::kMaxTextAssetSize)) return false;
  std::string error;
  if (!JsonUtil::parseDocument(text, doc, error) || !doc.IsObject()) {
    std::fprintf(stderr, "%s: %s\n", table.string().c_str(), error.empty() ? "not a JSON object" : error.c_str());
    return false;
  }
  auto faces = doc.FindMember("faces");
  if (faces == doc.MemberEnd() || !faces->value.IsObject()) return true;
  bool ok = true;
  for (auto f = faces->value.MemberBegin(); f != faces->value.MemberEnd(); ++f) {
    if (!f->value.IsObject() || !f->value.HasMember("file") || !f->value.HasMember("source") ||
        !f->value["file"].IsString() || !f->value["source"].IsString()) {
      std::fprintf(stderr, "%s: face '%s' needs \"file\" and \"source\"\n", table.string().c_str(), f->name.GetString());
      ok = false;
      continue;
    }
    const std::string file = f->value["file"].GetString();
    const fs::path from = f->value["source"].GetString();
    if (file.empty() || file[0] == '/' || file.find("..") != std::string::npos) {
      std::fprintf(stderr, "%s: face '%s': packed name '%s' refused\n", table.string().c_str(), f->name.GetString(), file.c_str());
      ok = false;
      continue;
    }
    const fs::path target = out / file;
    if (fs::exists(target, ec) && fs::file_size(target, ec) == fs::file_size(from, ec) &&
        fs::last_write_time(target, ec) >= fs::last_write_time(from, ec)) {
      ++count;
      continue;
    }
    std::string bytes;
    if (!fs::is_regular_file(from, ec) || !DataFiles::readRaw(from.string(), bytes, FileUtils::kMaxFileSize)) {
      std::fprintf(stderr, "%s: face '%s': %s not found (scripts/setup installs the font packages)\n",
                   table.string().c_str(), f->name.GetString(), from.string().c_str());
      ok = false;
      continue;
    }
    fs::create_directories(target.parent_path(), ec);
    ok = DataFiles::writeRaw(target.string(), bytes) && ok;
    ++count;
  }
  return ok;
}

int run(const std::vector<std::string>& args) {
  if (args.size() > 2) {
    std::fprintf(stderr, "usage: sorvelle-tool pack [SRC] [OUT]\n");
    return 2;
  }
  const fs::path src = args.size() >= 1 ? fs::path(args[0]) : fs::path("assets");
  const fs::path out = args.size() >= 2 ? fs::path(args[1]) : fs::path(SORVELLE_DEFAULT_ASSETS);
  std::error_code ec;
  if (!fs::is_directory(src, ec)) {
    std::fprintf(stderr, "pack: %s is not a folder\n", src.string().c_str());
    return 1;
  }
  fs::create_directories(out, ec);
  // The keys of the sources being packed, unless the environment names others.
  const fs::path keys = src / "keys.conf";
  const bool haveKeys = fs::exists(keys, ec);
  // Absolute: a relative name would be looked up on the asset search paths instead of beside the sources.
  if (haveKeys && std::getenv("SORVELLE_KEYS") == nullptr) Keys::setFile(fs::absolute(keys, ec).string());
  int tables = 0, levels = 0, others = 0;
  bool ok = packTables(src, out, tables);
  ok = packLevels(src, out, levels) && ok;
  ok = copyPlainFolders(src, out, others) && ok;
  PackStamps stamps(out.string());
  ArtPack::Stats art;
  ok = ArtPack::pack(src / "art", out, stamps, art) && ok;
  // After the art: skeletons are checked against the sheets just written.
  AnimationPack::Stats anims;
  ok = AnimationPack::pack(src / "animations", out, anims) && ok;
  SoundPack::Stats sound;
  ok = SoundPack::pack(src / "sound", out, stamps, sound) && ok;
  stamps.save();
  ok = packFontFaces(src, out, others) && ok;
  if (haveKeys) {
    std::string bytes;
    ok = DataFiles::readRaw(keys.string(), bytes, Keys::kMaxFileSize) &&
         DataFiles::writeRaw((out / "keys.conf").string(), bytes) && ok;
  }
  std::printf("pack: %d tables, %d levels, %d other files, %d sheets of %d frames, %d pictures (%d drawn), %d sounds (%d rendered, %d "
              "spoken), %d skeletons of %d animations -> %s%s\n",
              tables, levels, others, art.sheets, art.frames, art.pictures, art.drawn, sound.sounds, sound.rendered, sound.spoken,
              anims.skeletons, anims.animations, out.string().c_str(), ok ? "" : " (with errors)");
  return ok ? 0 : 1;
}

const ToolCommandRegistration packCommand{
    {"pack", "pack [SRC] [OUT]", "validate and encrypt the asset sources into the packed folder", run}};

}  // namespace
