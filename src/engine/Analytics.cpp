/*
 * Turns each call into one tab-separated line, record kind first, and hands it to the log through
 * append, the single gate that drops lines while the log is closed. start must therefore run
 * before anything is kept.
 */
#include "engine/Analytics.h"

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
  log_.open();
  append("start");
}

void Analytics::reset() { log_.close(); }

void Analytics::append(std::string line) {
  if (!log_.isOpen()) {
    SV_LOGD("Analytics: not started; dropped '%s'", line.c_str());
    return;
  }
  log_.append(std::move(line));
}

void Analytics::logScreen(const std::string& name) { append("screen\t" + field(name)); }

void Analytics::logEvent(const std::string& category, const std::string& action, const std::string& label, long value) {
  // Only the texts need field, since numbers cannot hold a separator. A label "a\tb" with value 3
  // ends the record as "a b\t3", so it still has five columns.
  append("event\t" + field(category) + "\t" + field(action) + "\t" + field(label) + "\t" + std::to_string(value));
}

void Analytics::setCustomDimension(int index, const std::string& value) {
  append("dimension\t" + std::to_string(index) + "\t" + field(value));
}
