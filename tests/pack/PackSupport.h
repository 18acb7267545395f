/*
 * Gives the pack tests byte-exact file access, JSON object parsing, and a way to run the tool
 * through the shell. A tool run quotes its arguments, sends both output streams to temporary
 * files, then reads them back into the result along with the exit code. All functions are inline,
 * so several test sources can include them.
 */
#pragma once
// Shared pieces of the pack tests: files, JSON and the tool run as a program.

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

namespace packtest {

// A file that can't be opened reads as an empty string.
inline std::string read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

inline bool parseJson(const std::string& text, rapidjson::Document& doc) {
  doc.Parse(text.data(), text.size());
  return !doc.HasParseError() && doc.IsObject();
}

struct Run {
  int rc = -1;
  std::string out, err;
};

// Closes the quotes around each apostrophe and escapes it: it's becomes 'it'\''s'.
inline std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs sorvelle-tool with the arguments (and an optional environment prefix such as "X=1").
inline Run tool(const std::vector<std::string>& args, const std::string& env = {}) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  // The process id keeps test programs running side by side apart; calls within one process reuse
  // the same names.
  const std::string outFile = (dir / ("pack-test-out-" + std::to_string(::getpid()))).string();
  const std::string errFile = (dir / ("pack-test-err-" + std::to_string(::getpid()))).string();
  std::string cmd = env.empty() ? std::string() : env + " ";
  cmd += quote(SORVELLE_TOOL);
  for (const auto& a : args) cmd += " " + quote(a);
  cmd += " >" + quote(outFile) + " 2>" + quote(errFile);
  Run r;
  const int status = std::system(cmd.c_str());
  r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = read(outFile);
  r.err = read(errFile);
  std::remove(outFile.c_str());
  std::remove(errFile.c_str());
  return r;
}

// Empty lines are dropped and a last line needs no newline: "a\n\nb" gives a and b.
inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto nl = text.find('\n', at);
    const std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    if (!line.empty()) out.push_back(line);
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  return out;
}

}  // namespace packtest
