#include "engine/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {

// Folders are kept absolute, so that a full path found through them is found again by name.
std::string withSlash(std::string path) {
  if (path.empty()) return path;
  std::error_code ec;
  if (path[0] != '/') {
    const fs::path abs = fs::absolute(path, ec);
    if (!ec) path = abs.lexically_normal().string();
  }
  if (path.back() != '/') path.push_back('/');
  return path;
}

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string defaultWritablePath() {
  if (const char* env = std::getenv("SORVELLE_HOME"); env != nullptr && *env != '\0') return withSlash(env);
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0')
    return withSlash(std::string(data) + "/sorvelle");
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return withSlash(std::string(home) + "/.local/share/sorvelle");
  return "./sorvelle-data/";
}

}  // namespace

FileUtils* FileUtils::getInstance() {
  static FileUtils instance;
  return &instance;
}

FileUtils::FileUtils() : writablePath_(defaultWritablePath()) {}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  searchPaths_.clear();
  for (const auto& p : paths) searchPaths_.push_back(withSlash(p));
  ++generation_;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
  const std::string p = withSlash(path);
  for (const auto& existing : searchPaths_)
    if (existing == p) return;
  if (front)
    searchPaths_.insert(searchPaths_.begin(), p);
  else
    searchPaths_.push_back(p);
  ++generation_;
}

void FileUtils::setWritablePath(const std::string& path) {
  writablePath_ = withSlash(path);
  writableReady_ = false;
  ++generation_;
}

const std::string& FileUtils::getWritablePath() {
  if (!writableReady_) {
    if (!createDirectories(writablePath_))
      SV_LOGE("cannot create the writable folder %s", writablePath_.c_str());
    writableReady_ = true;
  }
  return writablePath_;
}

void FileUtils::setCachePath(const std::string& path) {
  cachePath_ = path.empty() ? path : withSlash(path);
  ++generation_;
}

bool FileUtils::isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool FileUtils::createDirectories(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  if (name.empty()) return {};
  if (isAbsolutePath(name) || name.rfind("./", 0) == 0 || name.rfind("../", 0) == 0)
    return isRegularFile(name) ? name : std::string();
  if (!cachePath_.empty() && isRegularFile(cachePath_ + name)) return cachePath_ + name;
  if (isRegularFile(writablePath_ + name)) return writablePath_ + name;
  return fullPathInSearchPaths(name);
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

std::string FileUtils::fullPathInSearchPaths(const std::string& name) const {
  if (name.empty()) return {};
  for (const auto& dir : searchPaths_)
    if (isRegularFile(dir + name)) return dir + name;
  return {};
}

bool FileUtils::readFile(const std::string& name, std::string& out) const {
  out.clear();
  const std::string path = fullPathForFilename(name);
  if (path.empty()) return false;
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) return false;
  if (size > kMaxFileSize) {
    SV_LOGE("file %s is too large (%llu bytes), not read", path.c_str(), static_cast<unsigned long long>(size));
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.resize(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(out.data(), static_cast<std::streamsize>(size))) {
    out.clear();
    return false;
  }
  return true;
}

bool FileUtils::readFilePrefix(const std::string& name, std::size_t maxBytes, std::string& out) const {
  out.clear();
  const std::string path = fullPathForFilename(name);
  if (path.empty()) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.resize(maxBytes);
  in.read(out.data(), static_cast<std::streamsize>(maxBytes));
  out.resize(static_cast<std::size_t>(in.gcount()));
  return !in.bad();
}

std::string FileUtils::getDataFromFile(const std::string& name) const {
  std::string data;
  readFile(name, data);
  return data;
}

bool FileUtils::writeFileAtomic(const std::string& fullPath, const void* data, std::size_t size) {
  const fs::path target(fullPath);
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string tmpl = (dir / ("." + target.filename().string() + ".tmp.XXXXXX")).string();
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    SV_LOGE("cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
    return false;
  }
  const auto* p = static_cast<const char*>(data);
  std::size_t left = size;
  bool ok = true;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  const int err = errno;
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok) ::chmod(tmpl.c_str(), 0644);
  if (!ok || ::rename(tmpl.c_str(), fullPath.c_str()) != 0) {
    SV_LOGE("cannot write %s: %s", fullPath.c_str(), std::strerror(ok ? errno : err));
    ::unlink(tmpl.c_str());
    return false;
  }
  // Make the rename itself durable.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}
