// sorvelle-tool signature: one hash over the replay output of every packaged level, for a fixed set of seeds and
// move lists. Any change to how the game plays changes it; a change that keeps it keeps every game the same.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/tool/BoardOutput.h"
#include "app/tool/ToolCommand.h"
#include "managers/DataMgr.h"
#include "layers/HeadlessGame.h"
#include "utils/levelparser.h"

namespace {

constexpr std::int64_t kSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8};
// Candidate swaps per game. Most are refused (they make no run), which costs nothing; the rest play the level
// until it is decided or its moves run out.
constexpr int kCandidates = 400;

// 64-bit FNV-1a.
struct Fnv {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  void add(const std::string& text) {
    for (const char ch : text) {
      h ^= static_cast<unsigned char>(ch);
      h *= 0x100000001b3ULL;
    }
  }
};

std::string hex(std::uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// The move list of the game with this seed: swaps of neighbouring cells drawn by a generator of its own, so the
// lists do not depend on the rules they test.
std::vector<GameMove> fixedMoves(std::int64_t seed) {
  std::vector<GameMove> moves;
  std::uint32_t x = 0x9E3779B9u * static_cast<std::uint32_t>(seed);
  for (int i = 0; i < kCandidates; ++i) {
    x = x * 1664525u + 1013904223u;
    int r = static_cast<int>((x >> 8) % 9), c = static_cast<int>((x >> 16) % 9);
    const bool across = ((x >> 28) & 1u) != 0;
    if (across && c == 8) c = 7;
    if (!across && r == 8) r = 7;
    moves.push_back({r, c, across ? r : r + 1, across ? c + 1 : c});
  }
  return moves;
}

int run(const std::vector<std::string>& args) {
  if (!args.empty()) {
    std::fputs("usage: sorvelle-tool signature\n", stderr);
    return 2;
  }
  if (!BoardOutput::loadTables()) return 1;
  DataMgr& model = *DataMgr::GetInstance();
  model.init();
  Fnv total;
  int levels = 0, games = 0;
  for (int level = 1; level <= Board::kLevelCount; ++level) {
    if (!levelparser().isLevelFileExist(level)) continue;
    Fnv ofLevel;
    for (const std::int64_t seed : kSeeds) {
      std::string error;
      if (!BoardOutput::loadLevelArgument(model, std::to_string(level), error)) {
        std::fprintf(stderr, "sorvelle-tool signature: %s\n", error.c_str());
        return 1;
      }
      const std::string out = BoardOutput::replayLoaded(model, seed, fixedMoves(seed), false);
      ofLevel.add(out);
      total.add(out);
      ++games;
    }
    std::printf("%s  %s\n", levelparser::levelFileName(level).c_str(), hex(ofLevel.h).c_str());
    ++levels;
  }
  if (levels == 0) {
    std::fputs("sorvelle-tool signature: no level files found on the asset paths\n", stderr);
    return 1;
  }
  std::printf("signature %s  (%d levels, %d games)\n", hex(total.h).c_str(), levels, games);
  return 0;
}

ToolCommandRegistration reg{{"signature", "signature",
                             "print the rules signature (a hash of replays of every packaged level)", run}};

}  // namespace
