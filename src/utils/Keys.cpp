/*
 * Finds, parses and caches the key settings in one process-wide store. The first get or
 * missingText call triggers load, which fills either the value map or fileProblem; later calls use
 * that result until setFile clears the loaded flag. get answers from the map, and missingText
 * turns a failure into words, with a file problem taking precedence over a missing entry.
 */
#include "utils/Keys.h"

#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

struct KeyStore {
  // Set by setFile; when empty, load tries SORVELLE_KEYS and then the packaged keys.conf.
  std::string overridePath;
  std::string fileProblem;  // why the settings file could not be read; empty when it was
  bool loaded = false;
  std::map<std::string, std::string> values;
};

KeyStore& store() {
  static KeyStore s;
  return s;
}

std::string trim(const std::string& s) {
  // The carriage return is in the set so that files with CRLF line ends parse the same; getline
  // removes only the line feed.
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

void load() {
  KeyStore& s = store();
  // Set before reading, so a failed read is remembered too and the file is not tried again on each
  // lookup.
  s.loaded = true;
  s.values.clear();
  s.fileProblem.clear();
  std::string path = s.overridePath;
  if (path.empty()) {
    if (const char* env = std::getenv("SORVELLE_KEYS"); env != nullptr && *env != '\0') path = env;
  }
  std::string text;
  FileRead read;
  if (!path.empty()) {
    read = FileUtils::readPath(path, text, Keys::kMaxFileSize);
  } else {
    // The packaged copy only: a file in the player's writable folder must not replace the keys.
    path = FileUtils::getInstance()->fullPathInSearchPaths("keys.conf");
    read = path.empty() ? FileRead{FileRead::Status::Missing, "no such file"}
                        : FileUtils::readPath(path, text, Keys::kMaxFileSize);
  }
  if (!read) {
    s.fileProblem = "key settings file " + (path.empty() ? std::string("keys.conf (on the asset paths)") : path) +
                    ": " + read.reason;
    SV_LOGE("%s", s.fileProblem.c_str());
    return;
  }
  s.values = Keys::parse(text);
}

}  // namespace

namespace Keys {

const char* settingName(KeyKind kind) {
  switch (kind) {
    case KeyKind::Level: return "CryptoKey";
    case KeyKind::Config: return "CryptoKeyConfig";
    case KeyKind::Cfg: return "CryptoKeyCfg";
    case KeyKind::Friends: return "CryptoKeyFriends";
    case KeyKind::Emails: return "CryptoKeyEmails";
    case KeyKind::Xml: return "XmlCryptoKey";
    case KeyKind::XmlPlayer: return "XmlCryptoKeyPlayer";
    case KeyKind::AppToken: return "AppToken";
    case KeyKind::Texture: return "TextureKey";
  }
  return "";
}

std::string missingText(KeyKind kind) {
  if (!store().loaded) load();
  if (!store().fileProblem.empty()) return store().fileProblem;
  return std::string("the key setting ") + settingName(kind) + " is missing";
}

std::optional<std::string> get(KeyKind kind) {
  if (!store().loaded) load();
  const auto it = store().values.find(settingName(kind));
  // An entry such as "NAME =" parses to an empty value and counts as missing.
  if (it == store().values.end() || it->second.empty()) {
    SV_LOGE("key setting %s is missing", settingName(kind));
    return std::nullopt;
  }
  return it->second;
}

std::map<std::string, std::string> parse(const std::string& text) {
  std::map<std::string, std::string> values;
  std::istringstream lines(text.substr(FileUtils::byteOrderMarkLength(text)));
  std::string line;
  while (std::getline(lines, line)) {
    line = trim(line);
    if (line.empty() || line[0] == '#') continue;
    // Split at the first '=', so a value may hold more of them: "A = b=c" stores "b=c" under "A".
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    values[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
  }
  return values;
}

void setFile(const std::string& path) {
  store().overridePath = path;
  // The old values stay in the map until the next lookup, whose load clears them.
  store().loaded = false;
}

}  // namespace Keys
