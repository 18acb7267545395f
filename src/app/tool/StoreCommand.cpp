// store: read and edit a settings store file by hand (support, testing saves).
#include <tinyxml2.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/tool/ToolCommand.h"
#include "engine/FileUtils.h"
#include "utils/SettingsStore.h"

namespace {

constexpr const char* kUsage = "usage: sorvelle-tool store FILE [get KEY | set KEY VALUE | dump]\n";

// The key of a store follows from its file name: the device store, or a player file "fb<id>.crypto".
bool keyForFile(const std::string& path, KeyKind& key) {
  const std::string name = std::filesystem::path(path).filename().string();
  const std::string suffix = ".crypto";
  if (name == "XmlDefault.crypto") {
    key = KeyKind::Xml;
    return true;
  }
  if (name.size() >= 2 + suffix.size() && name.compare(0, 2, "fb") == 0 &&
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
    key = KeyKind::XmlPlayer;
    return true;
  }
  return false;
}

// A relative name that is not found as given is looked for in the writable folder.
std::string resolve(const std::string& file) {
  std::error_code ec;
  if (FileUtils::isAbsolutePath(file) || std::filesystem::exists(file, ec)) return file;
  const std::string inData = FileUtils::getInstance()->getWritablePath() + file;
  return std::filesystem::exists(inData, ec) ? inData : file;
}

int run(const std::vector<std::string>& args) {
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string path = resolve(args[0]);
  const std::string verb = args.size() > 1 ? args[1] : "dump";
  const bool shapeOk = (verb == "dump" && args.size() <= 2) || (verb == "get" && args.size() == 3) ||
                       (verb == "set" && args.size() == 4);
  if (!shapeOk) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  KeyKind key = KeyKind::Xml;
  if (!keyForFile(path, key)) {
    std::fprintf(stderr, "%s: not a settings store name (XmlDefault.crypto or fb<id>.crypto)\n", path.c_str());
    return 2;
  }
  std::unique_ptr<tinyxml2::XMLDocument> doc;
  switch (SettingsStore::readDocument(path, key, doc)) {
    case SettingsStore::LoadStatus::Loaded: break;
    case SettingsStore::LoadStatus::Missing:
      std::fprintf(stderr, "%s: no such file\n", path.c_str());
      return 1;
    case SettingsStore::LoadStatus::Damaged:
      std::fprintf(stderr, "%s: damaged (empty, truncated, wrong key or not XML)\n", path.c_str());
      return 1;
    case SettingsStore::LoadStatus::NoKey:
      std::fprintf(stderr, "%s: the key setting of this store is missing\n", path.c_str());
      return 1;
  }
  if (verb == "get") {
    const char* value = SettingsStore::findValue(*doc, args[2].c_str());
    if (!value) {
      std::fprintf(stderr, "%s: no value for %s\n", path.c_str(), args[2].c_str());
      return 1;
    }
    std::printf("%s\n", value);
    return 0;
  }
  if (verb == "set") {
    if (!SettingsStore::storeValue(*doc, args[2].c_str(), args[3].c_str())) {
      std::fprintf(stderr, "%s: '%s' cannot be a key\n", path.c_str(), args[2].c_str());
      return 1;
    }
    return SettingsStore::writeDocument(path, *doc, key) ? 0 : 1;
  }
  SettingsStore::forEachEntry(*doc, [](const std::string& key, const std::string& value) {
    std::printf("%s=%s\n", key.c_str(), value.c_str());
  });
  return 0;
}

const ToolCommandRegistration storeCommand{
    {"store", "store FILE [get KEY | set KEY VALUE | dump]", "read or edit a settings store", run}};

}  // namespace
