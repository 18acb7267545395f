#pragma once
// Key texts of the encrypted files and the application token. They are settings, read from "keys.conf"
// (found on the search paths, or at the path in SORVELLE_KEYS), never literals in the code, never logged.

#include <cstddef>
#include <map>
#include <optional>
#include <string>

enum class KeyKind {
  Level,      // level files
  Config,     // stars file, configuration copies written by the level tools
  Cfg,        // configuration tables read by the XML loader
  Friends,    // friends files
  Emails,     // message files
  Xml,        // device settings store
  XmlPlayer,  // per-player settings stores
  AppToken,   // application token sent with purchase reports
  Texture,    // packed textures: 32 hexadecimal digits, four 32-bit words
};

namespace Keys {

// A key settings file larger than this is refused.
constexpr std::size_t kMaxFileSize = 64u * 1024u;

// The key text, or nothing when the settings file or the entry is missing (one error line is logged,
// naming the entry, never a value).
std::optional<std::string> get(KeyKind kind);

// Setting name of a kind, as written in keys.conf.
const char* settingName(KeyKind kind);
// What a reader says when it has no key to read a file with: why the settings file could not be read, or
// "the key setting NAME is missing".
std::string missingText(KeyKind kind);

// Reads the settings from this file from now on (tests and tools); empty restores the default lookup. A
// relative path is taken from the working folder, as SORVELLE_KEYS is.
void setFile(const std::string& path);

// The settings of a keys.conf text: "NAME = VALUE" lines (blanks around both trimmed); blank lines, lines
// starting with '#' and lines without '=' are skipped; a byte-order mark at the start is ignored; a later
// line for the same name wins.
std::map<std::string, std::string> parse(const std::string& text);

}  // namespace Keys
