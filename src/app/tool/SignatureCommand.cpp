// sorvelle-tool signature: one hash over the replay output of every packaged level, for a fixed set of seeds and
// move lists. Any change to how the game plays changes it; a change that keeps it keeps every game the same.
// The levels are played side by side in worker processes; the hashes are taken in level order.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/playtest/WorkerPool.h"
#include "app/tool/BoardOutput.h"
#include "app/tool/ToolCommand.h"
#include "layers/HeadlessGame.h"
#include "managers/DataMgr.h"
#include "utils/levelparser.h"

namespace {

constexpr std::int64_t kSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8};
// Candidate swaps per game. Most are refused (they make no run), which costs nothing; the rest play the level
// until it is decided or its moves run out.
constexpr int kCandidates = 400;
// Processes playing the levels side by side, at most.
constexpr std::size_t kMaxWorkers = 8;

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

// The replay outputs of every game of one level, one after another (the seeds in order); false with a message
// in error when the level cannot be loaded.
bool playLevel(DataMgr& model, int level, std::string& outputs, std::string& error) {
  outputs.clear();
  for (const std::int64_t seed : kSeeds) {
    if (!BoardOutput::loadLevelArgument(model, std::to_string(level), error)) return false;
    outputs += BoardOutput::replayLoaded(model, seed, fixedMoves(seed), false);
  }
  return true;
}

int run(const std::vector<std::string>& args) {
  if (!args.empty()) {
    std::fputs("usage: sorvelle-tool signature\n", stderr);
    return 2;
  }
  if (!BoardOutput::loadTables()) return 1;
  std::vector<int> levels;
  for (int level = 1; level <= Board::kLevelCount; ++level)
    if (levelparser().isLevelFileExist(level)) levels.push_back(level);
  if (levels.empty()) {
    std::fputs("sorvelle-tool signature: no level files found on the asset paths\n", stderr);
    return 1;
  }
  // The games are independent: workers in processes of their own play the levels side by side, and the hashes
  // are taken in level order, so the result does not depend on how many there are.
  std::vector<std::string> outputs(levels.size());
  const auto work = [&levels](std::size_t i) {
    DataMgr& model = *DataMgr::GetInstance();
    model.init();
    std::string body, error;
    return playLevel(model, levels[i], body, error) ? "+" + body : "-" + error;
  };
  const auto take = [&](std::size_t i, const std::string& result) {
    outputs[i] = result;
  };
  WorkerPool::Failure failure;
  if (!WorkerPool::run(levels.size(), WorkerPool::defaultWorkers(kMaxWorkers), work, take, failure)) {
    if (failure.job < levels.size())
      std::fprintf(stderr, "sorvelle-tool signature: %s: %s\n",
                   levelparser::levelFileName(levels[failure.job]).c_str(), failure.what.c_str());
    else
      std::fprintf(stderr, "sorvelle-tool signature: %s\n", failure.what.c_str());
    return 1;
  }
  Fnv total;
  int games = 0;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (outputs[i].empty() || outputs[i][0] != '+') {
      std::fprintf(stderr, "sorvelle-tool signature: %s\n",
                   outputs[i].empty() ? "a level was not played" : outputs[i].c_str() + 1);
      return 1;
    }
    const std::string body = outputs[i].substr(1);
    Fnv ofLevel;
    ofLevel.add(body);
    total.add(body);
    games += static_cast<int>(std::size(kSeeds));
    std::printf("%s  %s\n", levelparser::levelFileName(levels[i]).c_str(), hex(ofLevel.h).c_str());
  }
  std::printf("signature %s  (%zu levels, %d games)\n", hex(total.h).c_str(), levels.size(), games);
  return 0;
}

ToolCommandRegistration reg{{"signature", "signature",
                             "print the rules signature (a hash of replays of every packaged level)", run}};

}  // namespace
