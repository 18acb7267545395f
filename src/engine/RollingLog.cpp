#include "engine/RollingLog.h"

#include <sstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"

void RollingLog::open() {
  open_ = true;
  path_ = FileUtils::getInstance()->getWritablePath() + fileName_;
  lines_.clear();
  std::string text;
  if (FileUtils::getInstance()->readFile(path_, text)) {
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
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  lines_.push_back(std::move(line));
  if (lines_.size() > maxLines_) lines_.erase(lines_.begin());
  std::string text;
  for (const auto& l : lines_) {
    text += l;
    text += '\n';
  }
  if (!FileUtils::writeFileAtomic(path_, text)) SV_LOGW("could not write %s", path_.c_str());
}
