/*
 * Remembers for each output the hash of what it was made from, so that unchanged work can be
 * skipped. The constructor loads the stamps from the packed folder, and isCurrent compares against
 * them. record and forget change only the map in memory, so save must be called to keep the
 * changes for the next run.
 */
#include "app/pack/PackStamps.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "engine/FileUtils.h"

namespace fs = std::filesystem;

// Passing an earlier result as the seed chains several parts into one hash.
std::uint64_t hashBytes(const std::string& bytes, std::uint64_t seed) {
  std::uint64_t h = seed;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  // The length too, so that moving bytes between two chained parts changes the hash.
  for (int i = 0; i < 8; ++i) {
    h ^= (bytes.size() >> (8 * i)) & 0xFF;
    h *= 1099511628211ull;
  }
  return h;
}

bool readWholeFile(const std::string& path, std::string& out, std::size_t limit, std::string* reason) {
  const FileRead read = FileUtils::readPath(path, out, limit);
  if (!read && reason) *reason = read.reason;
  return static_cast<bool>(read);
}

PackStamps::PackStamps(std::string packedFolder) : folder_(std::move(packedFolder)) {
  std::string text;
  // Without a stamp file the map stays empty and every output counts as out of date.
  if (!readWholeFile((fs::path(folder_) / ".pack-stamps").string(), text)) return;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const auto space = line.find(' ');
    if (space == std::string::npos || space == 0) continue;
    char* end = nullptr;
    const std::uint64_t h = std::strtoull(line.c_str(), &end, 16);
    // The number must end exactly at the first space, or the line is skipped. The rest is the
    // name, which may itself contain spaces.
    if (end != line.c_str() + space) continue;
    stamps_[line.substr(space + 1)] = h;
  }
}

bool PackStamps::isCurrent(const std::string& output, std::uint64_t hash) const {
  const auto it = stamps_.find(output);
  std::error_code ec;
  // The file must still exist, so a deleted output is made again even if its hash matches.
  return it != stamps_.end() && it->second == hash && fs::is_regular_file(fs::path(folder_) / output, ec);
}

void PackStamps::record(const std::string& output, std::uint64_t hash) { stamps_[output] = hash; }

void PackStamps::forget(const std::string& output) { stamps_.erase(output); }

bool PackStamps::save() const {
  std::string text;
  char buf[32];
  for (const auto& [name, h] : stamps_) {
    // Sixteen hex digits and a space, the form the constructor reads back.
    std::snprintf(buf, sizeof buf, "%016llx ", static_cast<unsigned long long>(h));
    text += buf + name + "\n";
  }
  return FileUtils::writeFileAtomic((fs::path(folder_) / ".pack-stamps").string(), text);
}
