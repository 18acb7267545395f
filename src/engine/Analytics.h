#pragma once
// Analytics client: screens, events (category, action, label, value) and custom dimensions, kept as
// tab-separated lines in "analytics.log" in the writable folder (the most recent kMaxLines lines).

#include <string>
#include <vector>

#include "engine/RollingLog.h"

class Analytics {
 public:
  static Analytics* getInstance();
  static constexpr const char* kFileName = "analytics.log";
  static constexpr std::size_t kMaxLines = 2000;

  // Begins a session: earlier lines of the file are kept.
  void start();
  bool isStarted() const { return log_.isOpen(); }
  void logScreen(const std::string& name);
  void logEvent(const std::string& category, const std::string& action, const std::string& label, long value);
  void setCustomDimension(int index, const std::string& value);
  const std::vector<std::string>& getLines() const { return log_.getLines(); }
  // Forgets the session (tests).
  void reset();

 private:
  Analytics() : log_(kFileName, kMaxLines) {}
  void append(std::string line);
  RollingLog log_;
};
