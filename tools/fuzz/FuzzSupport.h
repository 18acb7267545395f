#pragma once
// Shared bits of the fuzz targets.

#include <string>

#include "engine/Log.h"

namespace FuzzSupport {

// Bad input is the normal case here: its log lines would only slow the fuzzer down.
inline void silenceLogs() {
  static const bool done = [] {
    Log::setThreshold(LogLevel::Error);
    Log::setSink([](LogLevel, const std::string&) {});
    return true;
  }();
  (void)done;
}

// Keeps a computed value alive so the reads that produced it are not optimised away.
inline void consume(long value) {
  static volatile long sink;
  sink = value;
}

}  // namespace FuzzSupport
