#pragma once
// File access of the engine layer: search paths, the writable folder, whole-file reads and the one
// atomic writer every saved file goes through.
//
// Lookup order for a plain name: the host's cache folder, the writable folder, then the search paths in
// order, so a file in the writable folder shadows a packaged file of the same name.

#include <cstddef>
#include <string>
#include <vector>

class FileUtils {
 public:
  static FileUtils* getInstance();

  // Files larger than this are refused by getDataFromFile (a damaged or hostile file must not exhaust memory).
  static constexpr std::size_t kMaxFileSize = 64u * 1024u * 1024u;

  void setSearchPaths(const std::vector<std::string>& paths);
  void addSearchPath(const std::string& path, bool front = false);
  const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
  // Bumped whenever a lookup could now find another file (search paths, writable or cache folder).
  unsigned long getLookupGeneration() const { return generation_; }

  // The writable folder; always ends with '/'. Created on first use when missing.
  void setWritablePath(const std::string& path);
  const std::string& getWritablePath();

  // The host's cache folder, searched before everything else; empty for none.
  void setCachePath(const std::string& path);
  const std::string& getCachePath() const { return cachePath_; }

  // Full path of a name by the lookup order above; an absolute or explicitly relative existing path is
  // returned as it is. Empty when nothing is found.
  std::string fullPathForFilename(const std::string& name) const;
  bool isFileExist(const std::string& name) const;
  // Full path of a name on the packaged search paths only (never the cache or writable folder); empty when
  // not found. For files the player's own folders must not override.
  std::string fullPathInSearchPaths(const std::string& name) const;

  // Whole file, looked up by fullPathForFilename. Empty for a missing, unreadable or oversized file.
  std::string getDataFromFile(const std::string& name) const;
  // As above, telling a missing or unreadable file (false) from an empty one (true, empty out).
  bool readFile(const std::string& name, std::string& out) const;
  // At most the first maxBytes of a file (a picture's header); false when missing or unreadable.
  bool readFilePrefix(const std::string& name, std::size_t maxBytes, std::string& out) const;

  // Atomic write: temporary file beside the target, flushed to disk, renamed over it. On failure the old
  // file is untouched, the temporary is removed and false is returned.
  static bool writeFileAtomic(const std::string& fullPath, const void* data, std::size_t size);
  static bool writeFileAtomic(const std::string& fullPath, const std::string& data) {
    return writeFileAtomic(fullPath, data.data(), data.size());
  }

  static bool isAbsolutePath(const std::string& path);
  static bool createDirectories(const std::string& path);

 private:
  FileUtils();
  std::vector<std::string> searchPaths_;
  std::string writablePath_;
  std::string cachePath_;
  bool writableReady_ = false;
  unsigned long generation_ = 0;
};
