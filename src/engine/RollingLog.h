#pragma once
// A log file of lines in the writable folder that keeps only its most recent lines. Every append rewrites
// the file atomically, so a crash leaves the old or the new file, never half of one.

#include <cstddef>
#include <string>
#include <vector>

class RollingLog {
 public:
  RollingLog(std::string fileName, std::size_t maxLines) : fileName_(std::move(fileName)), maxLines_(maxLines) {}

  // Reads the lines already in the file (in the writable folder of now); appends go there from now on.
  void open();
  bool isOpen() const { return open_; }
  // Forgets the lines and the file (the file stays on disk).
  void close();
  // One line; line breaks inside it become spaces. Dropped while not open.
  void append(std::string line);
  const std::vector<std::string>& getLines() const { return lines_; }
  const std::string& getPath() const { return path_; }

 private:
  std::string fileName_;
  std::size_t maxLines_;
  std::string path_;
  std::vector<std::string> lines_;
  bool open_ = false;
};
