// store: read and edit a settings store file by hand (support, testing saves).
#include <tinyxml2.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/tool/ToolCommand.h"
#include "engine/FileUtils.h"
#include "utils/PlayerDefault.h"
#include "utils/SettingsStore.h"
#include "utils/XmlDefault.h"

namespace {

constexpr const char* kUsage = "usage: sorvelle-tool store FILE [get KEY | set KEY VALUE | dump]\n";

// The key and root of a store follow from its file name: the device store, or a player file "fb<id>.crypto".
struct StoreKind {
  KeyKind key;
  const char* root;
};

bool kindForFile(const std::string& path, StoreKind& kind) {
  const std::string name = std::filesystem::path(path).filename().string();
  const std::string suffix = ".crypto";
  if (name == XmlDefault::kFileName) {
    kind = {KeyKind::Xml, XmlDefault::kRootName};
    return true;
  }
  if (name.size() >= 2 + suffix.size() && name.compare(0, 2, "fb") == 0 &&
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
    kind = {KeyKind::XmlPlayer, PlayerDefault::kRootName};
    return true;
  }
  return false;
}

bool isThere(const std::string& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

// FILE as the user typed it, from the working folder; a relative name that is not there is looked for in the
// writable folder.
std::string resolve(const std::string& file) {
  if (FileUtils::isAbsolutePath(file) || isThere(file)) return file;
  const std::string inData = FileUtils::getInstance()->getWritablePath() + file;
  return isThere(inData) ? inData : file;
}

// A value as dump prints it: one entry per line, so a backslash and the control characters are escaped as in C
// ("\\n", "\\x01", "\\\\"). get prints the value as it is.
std::string dumpText(const std::string& value) {
  std::string out;
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out;
}

int run(const std::vector<std::string>& args) {
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string verb = args.size() > 1 ? args[1] : "dump";
  const bool shapeOk = (verb == "dump" && args.size() <= 2) || (verb == "get" && args.size() == 3) ||
                       (verb == "set" && args.size() == 4);
  if (!shapeOk) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string path = resolve(args[0]);
  StoreKind kind{};
  if (!kindForFile(path, kind)) {
    std::fprintf(stderr, "%s: not a settings store name (XmlDefault.crypto or fb<id>.crypto)\n", path.c_str());
    return 2;
  }
  std::unique_ptr<tinyxml2::XMLDocument> doc;
  std::string reason;
  bool created = false;
  switch (SettingsStore::readDocument(path, kind.key, doc, &reason)) {
    case SettingsStore::LoadStatus::Loaded: break;
    case SettingsStore::LoadStatus::Missing:
      if (verb != "set") {
        std::fprintf(stderr, "%s: no such file\n", path.c_str());
        return 1;
      }
      // A support engineer setting up a profile: a new store, of the kind its name says.
      doc = SettingsStore::newDocument(kind.root);
      created = true;
      break;
    case SettingsStore::LoadStatus::Damaged:
    case SettingsStore::LoadStatus::NoKey:
      // A damaged file is left exactly as it is, for whoever looks at it next.
      std::fprintf(stderr, "%s: %s\n", path.c_str(), reason.c_str());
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
    if (!SettingsStore::storeValue(*doc, args[2].c_str(), args[3].c_str(), &reason)) {
      std::fprintf(stderr, "%s: '%s' not set: %s\n", path.c_str(), args[2].c_str(), reason.c_str());
      return 1;
    }
    FileUtils::removeStaleTemporaries(path);
    if (!SettingsStore::writeDocument(path, *doc, kind.key, &reason)) {
      std::fprintf(stderr, "%s: cannot be written: %s\n", path.c_str(), reason.c_str());
      return 1;
    }
    if (created) std::printf("%s: new store\n", path.c_str());
    return 0;
  }
  SettingsStore::forEachEntry(*doc, [](const std::string& key, const std::string& value) {
    std::printf("%s=%s\n", key.c_str(), dumpText(value).c_str());
  });
  return 0;
}

const ToolCommandRegistration storeCommand{
    {"store", "store FILE [get KEY | set KEY VALUE | dump]", "read or edit a settings store", run}};

}  // namespace
