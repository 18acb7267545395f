#pragma once
// What the last pack made from which sources, so that an incremental pack renders only what changed. One
// line per output: the hash of everything it was made from, then its name relative to the packed folder.
// Kept in the packed folder as ".pack-stamps"; the game never reads it.

#include <cstdint>
#include <map>
#include <string>

#include "engine/FileUtils.h"

class PackStamps {
 public:
  explicit PackStamps(std::string packedFolder);
  // True when `output` exists and was made from inputs with this hash.
  bool isCurrent(const std::string& output, std::uint64_t hash) const;
  void record(const std::string& output, std::uint64_t hash);
  void forget(const std::string& output);
  bool save() const;

 private:
  std::string folder_;
  std::map<std::string, std::uint64_t> stamps_;
};

// 64-bit FNV-1a, chained: hashBytes(b, hashBytes(a)) hashes a then b.
std::uint64_t hashBytes(const std::string& bytes, std::uint64_t seed = 1469598103934665603ull);

// A whole file by its path as given (never through the asset search paths), at most limit bytes; false when it
// cannot be read, with the reason ("not a regular file (a FIFO)", "too large (...)", ...) when asked for.
bool readWholeFile(const std::string& path, std::string& out, std::size_t limit = FileUtils::kMaxFileSize,
                   std::string* reason = nullptr);
