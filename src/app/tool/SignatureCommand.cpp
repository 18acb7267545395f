// sorvelle-tool signature: one hash over the replay output of every packaged level, for a fixed set of seeds and
// move lists. Any change to how the game plays changes it; a change that keeps it keeps every game the same.
// The levels are played side by side in worker processes; the hashes are taken in level order.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// Worker w plays the levels at places w, w + n, ... of the list and writes, per level, "ok LENGTH\n" and the
// outputs, or "error LENGTH\n" and the message.
void work(const std::vector<int>& levels, std::size_t w, std::size_t n, int fd) {
  DataMgr& model = *DataMgr::GetInstance();
  model.init();
  const auto writeAll = [fd](const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t k = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (k <= 0) return;
      done += static_cast<std::size_t>(k);
    }
  };
  for (std::size_t i = w; i < levels.size(); i += n) {
    std::string outputs, error;
    const bool ok = playLevel(model, levels[i], outputs, error);
    const std::string& body = ok ? outputs : error;
    writeAll(std::string(ok ? "ok " : "error ") + std::to_string(body.size()) + "\n" + body);
  }
}

// Splits what a worker wrote into its levels' records (in its order); false on a damaged stream.
bool readRecords(const std::string& stream, std::vector<std::pair<bool, std::string>>& records) {
  std::size_t at = 0;
  while (at < stream.size()) {
    const std::size_t eol = stream.find('\n', at);
    const std::size_t space = stream.find(' ', at);
    if (eol == std::string::npos || space == std::string::npos || space > eol) return false;
    const bool ok = stream.compare(at, space - at, "ok") == 0;
    const std::size_t length = std::strtoull(stream.c_str() + space + 1, nullptr, 10);
    if (eol + 1 + length > stream.size()) return false;
    records.emplace_back(ok, stream.substr(eol + 1, length));
    at = eol + 1 + length;
  }
  return true;
}

// Starts the workers, each with a pipe to read what it plays; false (none left running) when not all could be
// started, since each was handed its share of the levels.
bool startWorkers(const std::vector<int>& levels, std::vector<pid_t>& pids, std::vector<int>& fds) {
  const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
  const std::size_t workers = std::max<std::size_t>(
      1, std::min<std::size_t>({levels.size(), kMaxWorkers, static_cast<std::size_t>(cores > 0 ? cores : 1)}));
  std::fflush(nullptr);
  for (std::size_t w = 0; w < workers; ++w) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) break;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(pipeFds[0]);
      work(levels, w, workers, pipeFds[1]);
      ::close(pipeFds[1]);
      std::fflush(nullptr);
      ::_exit(0);
    }
    ::close(pipeFds[1]);
    if (pid < 0) {
      ::close(pipeFds[0]);
      break;
    }
    pids.push_back(pid);
    fds.push_back(pipeFds[0]);
  }
  if (pids.size() == workers) return true;
  for (std::size_t i = 0; i < pids.size(); ++i) {
    ::kill(pids[i], SIGTERM);
    ::waitpid(pids[i], nullptr, 0);
    ::close(fds[i]);
  }
  pids.clear();
  fds.clear();
  return false;
}

// Reads every worker's pipe as it fills, so none waits for another, then waits for the workers; false when one
// failed.
bool readWorkers(const std::vector<pid_t>& pids, const std::vector<int>& fds, std::vector<std::string>& streams) {
  streams.assign(fds.size(), std::string());
  std::vector<pollfd> polls;
  for (int fd : fds) polls.push_back({fd, POLLIN, 0});
  std::size_t open = polls.size();
  while (open > 0) {
    if (::poll(polls.data(), polls.size(), -1) < 0) break;
    for (std::size_t i = 0; i < polls.size(); ++i) {
      if (polls[i].fd < 0 || (polls[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char chunk[65536];
      const ssize_t k = ::read(polls[i].fd, chunk, sizeof chunk);
      if (k > 0) {
        streams[i].append(chunk, static_cast<std::size_t>(k));
        continue;
      }
      ::close(polls[i].fd);
      polls[i].fd = -1;
      --open;
    }
  }
  bool ok = true;
  for (const pid_t pid : pids) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return ok;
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
  std::vector<pid_t> pids;
  std::vector<int> fds;
  if (!startWorkers(levels, pids, fds)) {
    std::fputs("sorvelle-tool signature: could not start its workers\n", stderr);
    return 1;
  }
  std::vector<std::string> streams;
  bool workersOk = readWorkers(pids, fds, streams);
  std::vector<std::vector<std::pair<bool, std::string>>> records(pids.size());
  for (std::size_t w = 0; w < pids.size(); ++w) workersOk = workersOk && readRecords(streams[w], records[w]);
  Fnv total;
  int games = 0;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const std::size_t w = i % pids.size(), k = i / pids.size();
    if (!workersOk || k >= records[w].size()) {
      std::fputs("sorvelle-tool signature: a worker stopped before its levels were played\n", stderr);
      return 1;
    }
    const auto& [ok, body] = records[w][k];
    if (!ok) {
      std::fprintf(stderr, "sorvelle-tool signature: %s\n", body.c_str());
      return 1;
    }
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
