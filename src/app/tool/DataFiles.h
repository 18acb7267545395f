#pragma once
// Shared pieces of the data commands (encrypt, decrypt, check, pack, board, replay): file kinds with their
// keys and size limits, raw file input and output, the plain document of a level or table file, and the
// validation of level and table documents.
//
// Every message a command prints is one line "FILE: problem"; these helpers print the line for their own
// failures, so a command never adds a second one for the same problem.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "utils/Keys.h"

namespace DataFiles {

// KIND of the encrypt and decrypt commands: level, config, stars, friends, emails, settings. The limit is the
// size the game's reader of that kind of file accepts.
struct FileKind {
  KeyKind key;
  std::size_t limit;
};
std::optional<FileKind> fileKind(const std::string& kind);
const char* kindList();

// Size limits of the files the commands read by purpose.
std::size_t levelLimit();
std::size_t tableLimit();

// Whole file by path (taken from the working folder when relative, never looked up), binary, at most limit
// bytes. False with one line "PATH: reason" on stderr when it cannot be read: missing, a folder, FIFO or
// device, too large, changed while read.
bool readRaw(const std::string& path, std::string& bytes, std::size_t limit);
// To path (atomically) or, for an empty path, to standard output. Binary-safe. False with one line on stderr.
bool writeRaw(const std::string& path, const std::string& bytes);

// The plain document of a level or table file. A ".json" level is readable text as it is; any other file is
// taken as it is when it parses, else decrypted with the kind's key. When neither reads, text is the version
// whose own fault is worth reporting (the readable one when it starts as a readable document does, else the
// decrypted one when that does), and false with error says the file is neither.
bool plainLevelText(const std::string& path, const std::string& bytes, std::string& text, std::string& error);
bool plainTableText(const std::string& bytes, std::string& text, std::string& error);

// Validation. Each problem is one line of text; an empty list means the document is sound.
std::vector<std::string> checkLevelText(const std::string& text, const std::string& label = "level");
// A level file read and checked as `check level` does it: every problem found (the file unreadable or empty,
// neither readable nor decryptable, or the document's own faults), none for a sound level, whose plain
// document is then in text. Piece identities are checked against the chocolate table, when one is loaded.
std::vector<std::string> checkLevelFile(const std::string& path, std::string& text);
std::vector<std::string> checkTableText(const std::string& text, std::string* tableName = nullptr);

}  // namespace DataFiles
