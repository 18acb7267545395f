/*
 * Forks worker processes that each run a fixed stride of the jobs and write length-prefixed
 * results into a pipe of their own, while the calling process polls the pipes and hands on each
 * complete record. Job numbers are not sent: the receiver works them out from the worker's index
 * and how many records it has delivered, so records must stay in order within a pipe. Once the
 * pipes are closed, the workers are reaped and their counts compared with what each owed.
 */
#include "app/playtest/WorkerPool.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace WorkerPool {

namespace {

// A pipe may take fewer bytes than offered, so the loop resumes at done until all are written.
bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t k = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    done += static_cast<std::size_t>(k);
  }
  return true;
}

// One worker as this process sees it: its pipe, what came through it not yet taken apart, and how many of its
// results have been handed on.
struct Worker {
  pid_t pid = -1;
  int fd = -1;
  std::string pending;
  // Also gives the number of the next job expected from this worker.
  std::size_t delivered = 0;
};

// Hands on every whole record ("LENGTH\n" then LENGTH bytes) that has arrived; false on a damaged stream.
bool takeRecords(Worker& w, std::size_t index, std::size_t workers,
                 const std::function<void(std::size_t, const std::string&)>& onResult) {
  std::size_t at = 0;
  while (true) {
    const std::size_t eol = w.pending.find('\n', at);
    if (eol == std::string::npos) break;
    char* end = nullptr;
    const unsigned long long length = std::strtoull(w.pending.c_str() + at, &end, 10);
    if (end != w.pending.c_str() + eol) return false;
    // The body is still incomplete: its length line stays in pending too and is parsed again after
    // the next read.
    if (w.pending.size() - (eol + 1) < length) break;
    // With 3 workers, worker 1's third record has delivered at 2, so it is job 1 + 2 * 3 = 7.
    onResult(index + w.delivered * workers, w.pending.substr(eol + 1, length));
    ++w.delivered;
    at = eol + 1 + length;
  }
  w.pending.erase(0, at);
  return true;
}

std::string howItEnded(int status) {
  if (WIFSIGNALED(status)) return "its worker was killed by signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return "its worker ended with status " + std::to_string(WEXITSTATUS(status));
  return "its worker ended before sending it";
}

}  // namespace

std::size_t defaultWorkers(std::size_t cap) {
  const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf gives -1 when it cannot tell, which counts as one core; a cap of 0 still yields one
  // worker.
  return std::max<std::size_t>(1, std::min<std::size_t>(cap, cores > 0 ? static_cast<std::size_t>(cores) : 1));
}

bool run(std::size_t count, std::size_t workers, const std::function<std::string(std::size_t)>& work,
         const std::function<void(std::size_t, const std::string&)>& onResult, Failure& failure) {
  failure = Failure{count, {}};
  std::string error;
  if (count == 0) return true;
  workers = std::max<std::size_t>(1, std::min(workers, count));
  std::vector<Worker> pool(workers);
  // Text still buffered here would be copied into each child and printed again by the child's own
  // flush.
  std::fflush(nullptr);
  for (std::size_t w = 0; w < workers; ++w) {
    int fds[2];
    if (::pipe(fds) != 0) {
      error = "cannot open a pipe to a worker";
      break;
    }
    // The parent closes its write end before the next fork, so no later worker inherits it and end
    // of file comes when this worker is done.
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      for (std::size_t i = w; i < count; i += workers) {
        const std::string result = work(i);
        if (!writeAll(fds[1], std::to_string(result.size()) + "\n" + result)) ::_exit(3);
      }
      ::close(fds[1]);
      // _exit does not flush stdio, so anything work printed is written out here.
      std::fflush(nullptr);
      ::_exit(0);
    }
    ::close(fds[1]);
    if (pid < 0) {
      ::close(fds[0]);
      error = "cannot start a worker process";
      break;
    }
    pool[w].pid = pid;
    pool[w].fd = fds[0];
  }
  if (!error.empty()) {
    failure.what = error;
    for (Worker& w : pool) {
      if (w.pid <= 0) continue;
      ::kill(w.pid, SIGTERM);
      ::waitpid(w.pid, nullptr, 0);
      ::close(w.fd);
    }
    return false;
  }

  // Every pipe is read as it fills, so no worker waits for another.
  std::vector<pollfd> polls;
  // Entries keep the pool's order, because the index in polls is also the worker's index for
  // takeRecords.
  for (const Worker& w : pool) polls.push_back({w.fd, POLLIN, 0});
  std::size_t open = polls.size();
  bool damaged = false;
  while (open > 0) {
    if (::poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t w = 0; w < polls.size(); ++w) {
      if (polls[w].fd < 0 || (polls[w].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char chunk[65536];
      const ssize_t k = ::read(polls[w].fd, chunk, sizeof chunk);
      if (k < 0 && errno == EINTR) continue;
      // A hangup can be reported while data is still in the pipe, so it is closed only once a read
      // brings nothing more.
      if (k > 0) {
        pool[w].pending.append(chunk, static_cast<std::size_t>(k));
        if (!takeRecords(pool[w], w, workers, onResult)) damaged = true;
        continue;
      }
      ::close(polls[w].fd);
      polls[w].fd = -1;
      --open;
    }
  }

  std::size_t firstMissing = count;
  std::string why;
  for (std::size_t w = 0; w < workers; ++w) {
    int status = 0;
    ::waitpid(pool[w].pid, &status, 0);
    // The stride's length, rounded up: for 10 jobs and 4 workers, worker 1 owes (10 - 1 + 3) / 4 =
    // 3 (jobs 1, 5, 9) and worker 2 owes 2 (jobs 2, 6).
    const std::size_t owed = (count - w + workers - 1) / workers;
    if (pool[w].delivered >= owed) continue;
    const std::size_t missing = w + pool[w].delivered * workers;
    if (missing < firstMissing) {
      firstMissing = missing;
      why = damaged ? "a worker's results were damaged" : howItEnded(status);
    }
  }
  if (firstMissing == count) return true;
  failure = Failure{firstMissing, why};
  return false;
}

}  // namespace WorkerPool
