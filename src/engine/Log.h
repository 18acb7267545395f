#pragma once
// One logger for all diagnostic output. Secrets (keys, tokens) must never be passed to it.

#include <functional>
#include <string>

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3 };

namespace Log {

// printf-style message at a level; messages below the threshold are dropped.
void write(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

void setThreshold(LogLevel level);
LogLevel threshold();

// Replaces the output (standard error by default); tests capture lines with it. Pass nullptr to restore.
using Sink = std::function<void(LogLevel, const std::string&)>;
void setSink(Sink sink);

const char* levelName(LogLevel level);

}  // namespace Log

#define SV_LOGD(...) ::Log::write(LogLevel::Debug, __VA_ARGS__)
#define SV_LOGI(...) ::Log::write(LogLevel::Info, __VA_ARGS__)
#define SV_LOGW(...) ::Log::write(LogLevel::Warn, __VA_ARGS__)
#define SV_LOGE(...) ::Log::write(LogLevel::Error, __VA_ARGS__)
