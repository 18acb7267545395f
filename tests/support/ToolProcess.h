#pragma once
// sorvelle-tool as a separate program: its arguments passed as they are (no shell), from a working folder of the
// test's choice, with extra environment settings, and killed at a deadline, so that a command that hangs fails
// its test instead of stopping the whole run.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

struct ToolRun {
  int rc = -1;           // exit status; -1 when killed or ended by a signal
  bool killed = false;   // still running at the deadline
  double seconds = 0;    // wall time until it ended
  std::string out, err;

  std::vector<std::string> errLines() const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < err.size()) {
      const std::size_t end = err.find('\n', start);
      lines.push_back(err.substr(start, end == std::string::npos ? std::string::npos : end - start));
      start = end == std::string::npos ? err.size() : end + 1;
    }
    return lines;
  }
};

inline ToolRun runToolProcess(const std::vector<std::string>& args, const std::string& workingFolder = {},
                              const std::vector<std::string>& extraEnvironment = {}, double deadlineSeconds = 10) {
  TempDir capture;
  const std::string outPath = capture.file("out"), errPath = capture.file("err");
  // Everything the child needs is made before fork: between fork and exec it may only make system calls.
  std::vector<std::string> argText{SORVELLE_TOOL};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText(extraEnvironment);
  for (char** e = environ; *e; ++e) envText.emplace_back(*e);  // extra settings first: they win
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0)) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ToolRun r;
  if (pid < 0) return r;
  int status = 0;
  while (true) {
    if (::waitpid(pid, &status, WNOHANG) == pid) break;
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
    if (waited.count() > deadlineSeconds) {
      r.killed = true;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.rc = !r.killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = capture.read("out");
  r.err = capture.read("err");
  return r;
}
