#include "engine/FileUtils.h"

#include <fcntl.h>
#include <sys/file.h>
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

std::size_t FileUtils::byteOrderMarkLength(const std::string& text) { return text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0; }

char FileUtils::firstTextCharacter(const std::string& text) {
  for (std::size_t i = byteOrderMarkLength(text); i < text.size(); ++i)
    if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n') return text[i];
  return '\0';
}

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

namespace {

const char* kindOfSpecialFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

FileRead failed(FileRead::Status status, std::string reason) { return {status, std::move(reason)}; }

FileRead notRegular(mode_t mode) {
  return failed(FileRead::Status::NotRegularFile, std::string("not a regular file (") + kindOfSpecialFile(mode) + ")");
}

FileRead tooLarge(std::size_t limit) {
  return failed(FileRead::Status::TooLarge, "too large (more than " + std::to_string(limit) + " bytes)");
}

FileRead openFailed(const std::string& path, int err) {
  if (err == ENOENT || err == ENOTDIR) return failed(FileRead::Status::Missing, "no such file");
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return notRegular(st.st_mode);
  return failed(FileRead::Status::Unreadable, std::string("cannot be read (") + std::strerror(err) + ")");
}

// Closes a descriptor on every way out.
struct FdGuard {
  int fd;
  ~FdGuard() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

FileRead FileUtils::readPath(const std::string& path, std::string& out, std::size_t limit) {
  out.clear();
  if (path.empty()) return failed(FileRead::Status::Missing, "no such file");
  // Looked at before opening, so that a device is never opened; checked again on the open descriptor, in case
  // the name was replaced in between. The open itself does not block: a FIFO without a writer opens at once.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return openFailed(path, errno);
  if (!S_ISREG(st.st_mode)) return notRegular(st.st_mode);
  const FdGuard file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (file.fd < 0) return openFailed(path, errno);
  if (::fstat(file.fd, &st) != 0) return openFailed(path, errno);
  if (!S_ISREG(st.st_mode)) return notRegular(st.st_mode);
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > limit) return tooLarge(limit);
  const auto expected = static_cast<std::size_t>(st.st_size);
  out.reserve(expected);
  char buffer[64 * 1024];
  while (true) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      out.clear();
      return failed(FileRead::Status::Unreadable, std::string("cannot be read (") + std::strerror(err) + ")");
    }
    if (n == 0) break;
    if (out.size() + static_cast<std::size_t>(n) > limit) {
      out.clear();
      return tooLarge(limit);
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
  // A file written to while it is read gives no consistent content (a save must be replaced by a rename).
  if (out.size() != expected || ::fstat(file.fd, &st) != 0 || static_cast<std::size_t>(st.st_size) != out.size()) {
    out.clear();
    return failed(FileRead::Status::Changed, "changed while it was read");
  }
  return {};
}

FileRead FileUtils::readFile(const std::string& name, std::string& out, std::size_t limit) const {
  out.clear();
  if (name.empty()) return failed(FileRead::Status::Missing, "no such file");
  if (isAbsolutePath(name) || name.rfind("./", 0) == 0 || name.rfind("../", 0) == 0) return readPath(name, out, limit);
  const std::string path = fullPathForFilename(name);
  if (path.empty()) return failed(FileRead::Status::Missing, "no such file");
  return readPath(path, out, limit);
}

bool FileUtils::readFilePrefix(const std::string& name, std::size_t maxBytes, std::string& out) const {
  out.clear();
  const std::string path = fullPathForFilename(name);
  std::error_code ec;
  // A FIFO or device there would block the open or never end.
  if (path.empty() || !fs::is_regular_file(path, ec)) return false;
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

namespace {

constexpr const char* kTemporaryTag = ".tmp.";

std::string temporaryPrefix(const fs::path& target) { return "." + target.filename().string() + kTemporaryTag; }

// The file a write of fullPath must replace: a link to a regular file is followed, so that the link stays.
// False (with the reason) when the target exists and is not a regular file.
bool writeTarget(const std::string& fullPath, std::string& target, std::string& reason) {
  target = fullPath;
  struct stat st {};
  if (::lstat(fullPath.c_str(), &st) != 0) return true;  // a new file
  if (S_ISLNK(st.st_mode)) {
    struct stat followed {};
    if (::stat(fullPath.c_str(), &followed) != 0) return true;  // a dangling link is replaced, as before
    if (!S_ISREG(followed.st_mode)) {
      reason = std::string("not a regular file (a link to ") + kindOfSpecialFile(followed.st_mode) + ")";
      return false;
    }
    char* real = ::realpath(fullPath.c_str(), nullptr);
    if (real) {
      target = real;
      std::free(real);
    }
    return true;
  }
  if (!S_ISREG(st.st_mode)) {
    reason = std::string("not a regular file (") + kindOfSpecialFile(st.st_mode) + ")";
    return false;
  }
  return true;
}

// Creates and locks the temporary of a write. A cleaner may remove a temporary in the instant between its
// creation and the lock; the writer then finds its file unlinked and makes another.
int createLockedTemporary(const fs::path& dir, const fs::path& target, std::string& path) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    path = (dir / (temporaryPrefix(target) + "XXXXXX")).string();
    const int fd = ::mkstemp(path.data());
    if (fd < 0) return -1;
    struct stat st {};
    const bool locked = ::flock(fd, LOCK_EX) == 0;
    if (locked && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
    if (!locked) ::unlink(path.c_str());  // a lock that could not be taken: this temporary is not ours to keep
    ::close(fd);
  }
  errno = EAGAIN;
  return -1;
}

bool writeAll(int fd, const char* p, std::size_t left) {
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool FileUtils::writeFileAtomic(const std::string& fullPath, const void* data, std::size_t size, std::string* error) {
  const auto fail = [&](const std::string& reason) {
    if (error) *error = reason;
    return false;
  };
  std::string targetPath, reason;
  if (!writeTarget(fullPath, targetPath, reason)) return fail(reason);
  const fs::path target(targetPath);
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string tmp;
  const int fd = createLockedTemporary(dir, target, tmp);
  if (fd < 0) return fail(std::strerror(errno));
  // The lock is held until the rename is done, so the temporary is never taken for one a killed writer left.
  bool ok = writeAll(fd, static_cast<const char*>(data), size) && ::fsync(fd) == 0 && ::fchmod(fd, 0644) == 0 &&
            ::rename(tmp.c_str(), targetPath.c_str()) == 0;
  const int err = errno;
  if (!ok) ::unlink(tmp.c_str());
  ::close(fd);
  if (!ok) return fail(std::strerror(err));
  // Make the rename itself durable.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

int FileUtils::removeStaleTemporaries(const std::string& fullPath) {
  const fs::path target(fullPath);
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string prefix = temporaryPrefix(target);
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // mkstemp's six characters follow the prefix.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string path = it->path().string();
    const FdGuard file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC)};
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A running writer holds the lock; the lock of a killed one went with its process.
    if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0) continue;
    struct stat now {};
    if (::lstat(path.c_str(), &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev &&
        ::unlink(path.c_str()) == 0)
      ++removed;
  }
  return removed;
}
