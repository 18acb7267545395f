#pragma once
// Analytics client: screens, events (category, action, label, value) and custom dimensions, kept as
// tab-separated lines in "analytics.log" in the writable folder (the most recent kMaxLines lines).

#include <string>
#include <vector>

class Analytics {
 public:
  static Analytics* getInstance();
  static constexpr const char* kFileName = "analytics.log";
  static constexpr std::size_t kMaxLines = 2000;

  // Begins a session: earlier lines of the file are kept.
  void start();
  bool isStarted() const { return started_; }
  void logScreen(const std::string& name);
  void logEvent(const std::string& category, const std::string& action, const std::string& label, long value);
  void setCustomDimension(int index, const std::string& value);
  const std::vector<std::string>& getLines() const { return lines_; }
  // Forgets the session (tests).
  void reset();

 private:
  Analytics() = default;
  void append(std::string line);
  std::vector<std::string> lines_;
  std::string path_;
  bool started_ = false;
};
