// The rules signature pinned: a hash over replays of every packaged level. A commit that changes how the game
// plays changes it on purpose, updates kSignature here and says in its message why the games changed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kSignature = "32add0a775f1bbd0";

std::string runSignature(int& code) {
  const std::string cmd =
      std::string("'") + SORVELLE_TOOL + "' --assets '" + SORVELLE_ASSETS + "' signature 2>&1";
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  const int status = ::pclose(p);
  code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

TEST(Signature, EveryPackagedLevelPlaysAsPinned) {
  int code = -1;
  const std::string out = runSignature(code);
  ASSERT_EQ(code, 0) << out;
  const std::size_t at = out.rfind("signature ");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.substr(at + 10, 16), kSignature) << "the games changed; per level:\n" << out;
}

}  // namespace
