/*
 * Keeps the last lines of a text log in memory and mirrors them to a file. open loads what the
 * file holds, and append adds a line and rewrites the whole file; outside open and close, append
 * does nothing.
 */
#include "engine/RollingLog.h"

#include <sstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"

void RollingLog::open() {
  open_ = true;
  path_ = FileUtils::getInstance()->getWritablePath() + fileName_;
  lines_.clear();
  std::string text;
  // A log is kept to its last lines; a file far beyond that (or no file at all) starts the log afresh.
  const FileRead read = FileUtils::readPath(path_, text, FileUtils::kMaxTextAssetSize);
  if (!read && read.status != FileRead::Status::Missing)
    SV_LOGW("%s: %s; the log starts afresh", path_.c_str(), read.reason.c_str());
  if (read) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
      if (!line.empty()) lines_.push_back(line);
    if (lines_.size() > maxLines_) lines_.erase(lines_.begin(), lines_.end() - static_cast<long>(maxLines_));
  }
}

void RollingLog::close() {
  open_ = false;
  lines_.clear();
  path_.clear();
}

void RollingLog::append(std::string line) {
  if (!open_) return;
  // One entry must stay one line, because open splits the file at line breaks.
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  lines_.push_back(std::move(line));
  if (lines_.size() > maxLines_) lines_.erase(lines_.begin());
  std::string text;
  for (const auto& l : lines_) {
    text += l;
    text += '\n';
  }
  std::string error;
  // After a failed write the line stays in memory, so the next append tries to write it again.
  if (!FileUtils::writeFileAtomic(path_, text, &error)) SV_LOGW("%s could not be written: %s", path_.c_str(), error.c_str());
}
