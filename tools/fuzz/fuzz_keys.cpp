// Fuzzes the key settings reader: the bytes are a keys.conf. Every setting it yields has a trimmed name and value,
// and no name starts a comment; a violation is a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "utils/Keys.h"

namespace {
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool trimmed(const std::string& s) { return s.empty() || (!blank(s.front()) && !blank(s.back())); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSupport::silenceLogs();
  const std::string text(reinterpret_cast<const char*>(data), size);
  long sum = 0;
  for (const auto& [name, value] : Keys::parse(text)) {
    if (!trimmed(name) || !trimmed(value) || (!name.empty() && name[0] == '#') || name.find('\n') != std::string::npos)
      __builtin_trap();
    sum += static_cast<long>(name.size() + value.size());
  }
  FuzzSupport::consume(sum);
  return 0;
}
