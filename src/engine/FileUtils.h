#pragma once
// File access of the engine layer: search paths, the writable folder, whole-file reads and the one
// atomic writer every saved file goes through.
//
// Lookup order for a plain name: the host's cache folder, the writable folder, then the search paths in
// order, so a file in the writable folder shadows a packaged file of the same name.

#include <cstddef>
#include <string>
#include <vector>

// Outcome of a whole-file read: what went wrong, and a short phrase saying so for messages ("no such file",
// "not a regular file (a directory)", ...). True when the file was read.
struct FileRead {
  enum class Status { Ok, Missing, NotRegularFile, TooLarge, Changed, Unreadable };
  Status status = Status::Ok;
  std::string reason;
  explicit operator bool() const { return status == Status::Ok; }
};

class FileUtils {
 public:
  static FileUtils* getInstance();

  // Files larger than this are refused unless a reader names a smaller limit of its own (a damaged or hostile
  // file must not exhaust memory).
  static constexpr std::size_t kMaxFileSize = 64u * 1024u * 1024u;
  // Limit of the engine's readable text assets: layouts, sprite sheets, the animation manifest, fonts, effects.
  static constexpr std::size_t kMaxTextAssetSize = 4u * 1024u * 1024u;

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
  // As above, telling a missing or unreadable file from an empty one (read, empty out). An absolute or
  // explicitly relative name is read as it is, so a folder or FIFO there is reported as what it is.
  FileRead readFile(const std::string& name, std::string& out, std::size_t limit = kMaxFileSize) const;
  // At most the first maxBytes of a regular file (a picture's header); false when missing, unreadable or not a
  // regular file.
  bool readFilePrefix(const std::string& name, std::size_t maxBytes, std::string& out) const;

  // Reads the file at path itself (no lookup; a relative path is taken from the working folder). Anything
  // that is not a regular file (folder, FIFO, device, socket, or a link to one) is refused without blocking
  // on it; reading stops at limit, so a file longer than that, or one growing past it while it is read, is
  // TooLarge; a file whose size changes while it is read is Changed. out is empty unless the read worked.
  static FileRead readPath(const std::string& path, std::string& out, std::size_t limit = kMaxFileSize);

  // Atomic write: temporary file beside the target, flushed to disk, renamed over it. A target that exists
  // and is not a regular file is refused; a link to a regular file is written through, so the link stays.
  // On failure the old file is untouched, the temporary is removed, false is returned and, when error is
  // given, it receives the reason (nothing is logged: the caller says what failed, once).
  static bool writeFileAtomic(const std::string& fullPath, const void* data, std::size_t size,
                              std::string* error = nullptr);
  static bool writeFileAtomic(const std::string& fullPath, const std::string& data, std::string* error = nullptr) {
    return writeFileAtomic(fullPath, data.data(), data.size(), error);
  }
  // Removes the temporary files that writes of fullPath left behind when they were cut off (the process
  // killed between creating its temporary and the rename). A temporary whose writer still runs is kept:
  // every writer holds a lock on its temporary until the rename is done. Returns how many were removed.
  static int removeStaleTemporaries(const std::string& fullPath);

  // Length of a UTF-8 byte-order mark at the start of text (0 or 3). Any readable file we read may start with
  // one, as some editors write it: it is skipped, never an error.
  static std::size_t byteOrderMarkLength(const std::string& text);
  // The first character of text after a byte-order mark and blanks; '\0' when there is none. Tells a readable
  // document ('{', '<') from an encrypted one.
  static char firstTextCharacter(const std::string& text);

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
