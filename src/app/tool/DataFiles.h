#pragma once
// Shared pieces of the data commands (encrypt, decrypt, check, pack): file kinds and their keys, raw
// file input and output, and the validation of level and table documents.

#include <optional>
#include <string>
#include <vector>

#include "utils/Keys.h"

namespace DataFiles {

// KIND of the encrypt and decrypt commands: level, config, stars, friends, emails, settings.
std::optional<KeyKind> keyForKind(const std::string& kind);
const char* kindList();

// Whole file by path, binary. False (message on stderr) when it cannot be read.
bool readRaw(const std::string& path, std::string& bytes);
// To path (atomically) or, for an empty path, to standard output. Binary-safe.
bool writeRaw(const std::string& path, const std::string& bytes);

// The plain document of a level or table file: taken as it is when it parses, else decrypted with key.
// Level files: a readable ".json" or an encrypted file.
std::string plainLevelText(const std::string& bytes);
std::string plainTableText(const std::string& bytes);

// Validation. Each problem is one line of text; an empty list means the document is sound.
std::vector<std::string> checkLevelText(const std::string& text, const std::string& label = "level");
std::vector<std::string> checkTableText(const std::string& text, std::string* tableName = nullptr);

}  // namespace DataFiles
