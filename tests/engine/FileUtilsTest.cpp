#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/FileUtils.h"
#include "support/TempDir.h"

namespace {

class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = fu->getSearchPaths();
    std::filesystem::create_directories(packaged.file("config"));
    fu->setSearchPaths({packaged.path(), packaged.file("config")});
    fu->setWritablePath(writable.path());
    fu->setCachePath("");
  }
  void TearDown() override {
    fu->setSearchPaths(saved);
    fu->setCachePath("");
  }
  FileUtils* fu = FileUtils::getInstance();
  TempDir packaged, writable, cache;
  std::vector<std::string> saved;
};

TEST_F(FileUtilsTest, LookupOrderCacheWritableThenSearchPaths) {
  packaged.write("a.txt", "packaged");
  packaged.write("config/b.txt", "config");
  EXPECT_EQ(fu->getDataFromFile("a.txt"), "packaged");
  EXPECT_EQ(fu->getDataFromFile("b.txt"), "config");
  writable.write("a.txt", "writable");
  EXPECT_EQ(fu->getDataFromFile("a.txt"), "writable");
  fu->setCachePath(cache.path());
  cache.write("a.txt", "cache");
  EXPECT_EQ(fu->getDataFromFile("a.txt"), "cache");
  EXPECT_EQ(fu->fullPathForFilename("a.txt"), cache.file("a.txt"));
  EXPECT_EQ(fu->fullPathForFilename("missing.txt"), "");
  EXPECT_FALSE(fu->isFileExist("missing.txt"));
}

TEST_F(FileUtilsTest, RelativeSearchPathFindsItsFilesAgainByFullPath) {
  packaged.write("config/t.xml", "table");
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(packaged.path());
  fu->setSearchPaths({"config"});
  const std::string full = fu->fullPathForFilename("t.xml");
  std::filesystem::current_path(cwd);
  ASSERT_FALSE(full.empty());
  EXPECT_TRUE(FileUtils::isAbsolutePath(full)) << full;
  EXPECT_EQ(fu->getDataFromFile(full), "table");
}

TEST_F(FileUtilsTest, ReadTellsMissingFromEmpty) {
  std::string out = "x";
  EXPECT_FALSE(fu->readFile("none", out));
  EXPECT_TRUE(out.empty());
  packaged.write("empty", "");
  EXPECT_TRUE(fu->readFile("empty", out));
  EXPECT_TRUE(out.empty());
}

TEST_F(FileUtilsTest, AtomicWriteReplacesAndLeavesNoTemporary) {
  const std::string target = writable.file("save.crypto");
  ASSERT_TRUE(FileUtils::writeFileAtomic(target, "first"));
  ASSERT_TRUE(FileUtils::writeFileAtomic(target, "second"));
  EXPECT_EQ(writable.read("save.crypto"), "second");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(writable.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(FileUtilsTest, FailedWriteKeepsOldFile) {
  const std::string target = writable.file("save.crypto");
  ASSERT_TRUE(FileUtils::writeFileAtomic(target, "precious"));
  // A folder that does not exist: nothing can be written there.
  EXPECT_FALSE(FileUtils::writeFileAtomic(writable.file("no/such/dir/save.crypto"), "x"));
  // A read-only folder (skipped as root, which may write anywhere).
  if (::geteuid() != 0) {
    ::chmod(writable.path().c_str(), 0555);
    EXPECT_FALSE(FileUtils::writeFileAtomic(target, "lost"));
    ::chmod(writable.path().c_str(), 0755);
  }
  EXPECT_EQ(writable.read("save.crypto"), "precious");
}

TEST_F(FileUtilsTest, ReadsRefuseWhatIsNotARegularFileAtOnce) {
  namespace fs = std::filesystem;
  ASSERT_EQ(::mkfifo(writable.file("fifo").c_str(), 0600), 0);  // no writer: a blocking open would hang
  fs::create_directory(writable.file("folder"));
  fs::create_symlink("/dev/zero", writable.file("zero"));
  fs::create_symlink(writable.file("fifo"), writable.file("to-fifo"));
  fs::create_symlink(writable.file("folder"), writable.file("to-folder"));
  fs::create_symlink(writable.file("nothing"), writable.file("dangling"));
  struct Case {
    const char* name;
    FileRead::Status status;
    const char* reason;
  };
  const Case cases[] = {
      {"fifo", FileRead::Status::NotRegularFile, "not a regular file (a FIFO)"},
      {"folder", FileRead::Status::NotRegularFile, "not a regular file (a directory)"},
      {"zero", FileRead::Status::NotRegularFile, "not a regular file (a device)"},
      {"to-fifo", FileRead::Status::NotRegularFile, "not a regular file (a FIFO)"},
      {"to-folder", FileRead::Status::NotRegularFile, "not a regular file (a directory)"},
      {"dangling", FileRead::Status::Missing, "no such file"},
      {"missing", FileRead::Status::Missing, "no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = "old";
    const FileRead byPath = FileUtils::readPath(writable.file(c.name), out);
    EXPECT_EQ(byPath.status, c.status);
    EXPECT_EQ(byPath.reason, c.reason);
    EXPECT_TRUE(out.empty());
    // A full path given to the lookup is read as it is, so the cause is the same.
    EXPECT_EQ(fu->readFile(writable.file(c.name), out).reason, c.reason);
    // A plain name is looked up among regular files only: a folder in the writable folder does not hide a
    // packaged file of the same name.
    packaged.write(c.name, "packaged");
    EXPECT_TRUE(fu->readFile(c.name, out));
    EXPECT_EQ(out, "packaged");
  }
}

TEST_F(FileUtilsTest, ReadsStopAtTheLimitWhileReading) {
  writable.write("exact", std::string(100, 'x'));
  std::string out;
  EXPECT_TRUE(FileUtils::readPath(writable.file("exact"), out, 100));
  EXPECT_EQ(out.size(), 100u);
  const FileRead over = FileUtils::readPath(writable.file("exact"), out, 99);
  EXPECT_EQ(over.status, FileRead::Status::TooLarge);
  EXPECT_EQ(over.reason, "too large (more than 99 bytes)");
  EXPECT_TRUE(out.empty());
  // A file that says it is empty and yields more while it is read (as a file growing under the reader does):
  // the reader stops at its limit, and below the limit it reports the change instead of a partial content.
  const FileRead endless = FileUtils::readPath("/proc/self/maps", out, 64);
  EXPECT_EQ(endless.status, FileRead::Status::TooLarge);
  const FileRead changed = FileUtils::readPath("/proc/self/maps", out, 1u << 24);
  EXPECT_EQ(changed.status, FileRead::Status::Changed);
  EXPECT_EQ(changed.reason, "changed while it was read");
  EXPECT_TRUE(out.empty());
}

TEST_F(FileUtilsTest, AtomicWriteRefusesSpecialTargetsAndWritesThroughALink) {
  namespace fs = std::filesystem;
  fs::create_directory(writable.file("folder"));
  ASSERT_EQ(::mkfifo(writable.file("fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", writable.file("null"));
  for (const char* name : {"folder", "fifo", "null"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(FileUtils::writeFileAtomic(writable.file(name), "x", &error));
    EXPECT_EQ(error.rfind("not a regular file (", 0), 0u) << error;
  }
  EXPECT_TRUE(fs::is_fifo(writable.file("fifo")));
  EXPECT_TRUE(fs::is_symlink(writable.file("null")));

  // A save kept elsewhere through a link stays there, and the link stays a link.
  fs::create_directory(writable.file("elsewhere"));
  writable.write("elsewhere/save", "old");
  fs::create_symlink(writable.file("elsewhere/save"), writable.file("save"));
  ASSERT_TRUE(FileUtils::writeFileAtomic(writable.file("save"), "new"));
  EXPECT_TRUE(fs::is_symlink(writable.file("save")));
  EXPECT_EQ(writable.read("elsewhere/save"), "new");
  std::string error;
  EXPECT_FALSE(FileUtils::writeFileAtomic(writable.file("no/such/dir/f"), "x", &error));
  EXPECT_EQ(error, "No such file or directory");
}

TEST_F(FileUtilsTest, StaleTemporariesGoAndARunningWritersStays) {
  const std::string target = writable.file("XmlDefault.crypto");
  ASSERT_TRUE(FileUtils::writeFileAtomic(target, "saved"));
  // Left by writes killed before their rename.
  for (const char* tail : {"a1b2c3", "ZZZZZZ", "000000"}) writable.write(std::string(".XmlDefault.crypto.tmp.") + tail, "partial");
  // Not ours: another file's temporary, and names that only look alike.
  writable.write(".Other.crypto.tmp.a1b2c3", "x");
  writable.write(".XmlDefault.crypto.tmp.short", "x");
  writable.write("XmlDefault.crypto.tmp.a1b2c3", "x");
  // One a running writer holds.
  const std::string held = writable.file(".XmlDefault.crypto.tmp.held01");
  const int fd = ::open(held.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);

  EXPECT_EQ(FileUtils::removeStaleTemporaries(target), 3);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(writable.path())) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".Other.crypto.tmp.a1b2c3", ".XmlDefault.crypto.tmp.held01",
                                            ".XmlDefault.crypto.tmp.short", "XmlDefault.crypto",
                                            "XmlDefault.crypto.tmp.a1b2c3"}));
  ::close(fd);  // the writer is gone: its temporary is stale now
  EXPECT_EQ(FileUtils::removeStaleTemporaries(target), 1);
  EXPECT_EQ(writable.read("XmlDefault.crypto"), "saved");
}

TEST_F(FileUtilsTest, ByteOrderMarkAndFirstCharacterOfAText) {
  EXPECT_EQ(FileUtils::byteOrderMarkLength("\xEF\xBB\xBF{}"), 3u);
  EXPECT_EQ(FileUtils::byteOrderMarkLength("\xEF\xBB{}"), 0u);
  EXPECT_EQ(FileUtils::firstTextCharacter("\xEF\xBB\xBF \r\n\t<a/>"), '<');
  EXPECT_EQ(FileUtils::firstTextCharacter("  {"), '{');
  EXPECT_EQ(FileUtils::firstTextCharacter(" \n"), '\0');
}

}  // namespace
