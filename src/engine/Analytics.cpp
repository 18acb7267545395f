#include "engine/Analytics.h"

#include <sstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

// One field: tabs and line breaks would split the record, so they become spaces.
std::string field(const std::string& s) {
  std::string out = s;
  for (char& c : out) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

}  // namespace

Analytics* Analytics::getInstance() {
  static Analytics* instance = new Analytics();
  return instance;
}

void Analytics::start() {
  started_ = true;
  path_ = FileUtils::getInstance()->getWritablePath() + kFileName;
  lines_.clear();
  std::string text;
  if (FileUtils::getInstance()->readFile(path_, text)) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty()) lines_.push_back(line);
    }
    if (lines_.size() > kMaxLines) lines_.erase(lines_.begin(), lines_.end() - static_cast<long>(kMaxLines));
  }
  append("start");
}

void Analytics::reset() {
  lines_.clear();
  path_.clear();
  started_ = false;
}

void Analytics::append(std::string line) {
  if (!started_) {
    SV_LOGD("Analytics: not started; dropped '%s'", line.c_str());
    return;
  }
  lines_.push_back(std::move(line));
  if (lines_.size() > kMaxLines) lines_.erase(lines_.begin());
  std::string text;
  for (const auto& l : lines_) {
    text += l;
    text += '\n';
  }
  if (!FileUtils::writeFileAtomic(path_, text)) SV_LOGW("Analytics: could not write %s", path_.c_str());
}

void Analytics::logScreen(const std::string& name) { append("screen\t" + field(name)); }

void Analytics::logEvent(const std::string& category, const std::string& action, const std::string& label, long value) {
  append("event\t" + field(category) + "\t" + field(action) + "\t" + field(label) + "\t" + std::to_string(value));
}

void Analytics::setCustomDimension(int index, const std::string& value) {
  append("dimension\t" + std::to_string(index) + "\t" + field(value));
}
