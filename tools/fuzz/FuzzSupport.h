#pragma once
// Shared bits of the fuzz targets.

#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "engine/FileUtils.h"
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

// A fresh folder of the fuzzer's own in memory-backed storage where there is one (file writes are part of what
// some targets exercise; on a disk their flushes would slow the fuzzer down).
inline std::string scratchFolder() {
  static const std::string path = [] {
    std::string tmpl = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/sorvelle-fuzz-XXXXXX";
    const char* dir = ::mkdtemp(tmpl.data());
    return std::string(dir ? dir : "/tmp") + "/";
  }();
  return path;
}

// Keeps a computed value alive so the reads that produced it are not optimised away.
inline void consume(long value) {
  static volatile long sink;
  sink = value;
}

// A number read from the input as a sum term, whatever its size (a cast of a huge one would be undefined).
inline long fold(double value) {
  unsigned long bits = 0;
  static_assert(sizeof bits == sizeof value);
  __builtin_memcpy(&bits, &value, sizeof bits);
  return static_cast<long>(bits & 0xFFFF);
}

}  // namespace FuzzSupport
