/*
 * Filters messages by level, formats them into a fixed buffer and hands them to the sink, or to
 * standard error when none is set. Threshold and sink are function-local statics, so logging
 * already works while other globals are being constructed.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Words are matched exactly; anything else means Info. The variable is read once, when the
// threshold is first needed.
LogLevel initialThreshold() {
  const char* env = std::getenv("SORVELLE_LOG");
  if (env == nullptr) return LogLevel::Info;
  if (std::strcmp(env, "debug") == 0) return LogLevel::Debug;
  if (std::strcmp(env, "warn") == 0) return LogLevel::Warn;
  if (std::strcmp(env, "error") == 0) return LogLevel::Error;
  return LogLevel::Info;
}

LogLevel& thresholdRef() {
  static LogLevel level = initialThreshold();
  return level;
}

Log::Sink& sinkRef() {
  static Log::Sink sink;
  return sink;
}

}  // namespace

namespace Log {

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warn: return "warn";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void write(LogLevel level, const char* fmt, ...) {
  if (level < thresholdRef()) return;
  // vsnprintf cuts longer messages to 1023 characters plus the terminating NUL.
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (sinkRef()) {
    sinkRef()(level, buf);
    return;
  }
  std::fprintf(stderr, "sorvelle %s: %s\n", levelName(level), buf);
}

void setThreshold(LogLevel level) { thresholdRef() = level; }
LogLevel threshold() { return thresholdRef(); }
void setSink(Sink sink) { sinkRef() = std::move(sink); }

}  // namespace Log
