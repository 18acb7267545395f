/*
 * Checks how files are looked up, read and replaced on disk, using real temporary folders. The
 * file helper is one shared object, so the fixture remembers its search paths before pointing it
 * at the temporary folders and puts them back afterwards. Lookups go through that object, while
 * the atomic writes are static calls on full paths. The write tests then read the folder directly,
 * so they see what really landed on disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/FileUtils.h"
#include "support/TempDir.h"

namespace {

class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = fu->getSearchPaths();
    std::filesystem::create_directories(packaged.file("config"));
    // The config subfolder is a search path of its own, so a file inside it is found by its bare
    // name.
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

// Each step adds another a.txt in a place that is searched earlier, so the text returned shows
// which copy won: packaged first, then writable, then cache.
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
  // The relative search path is resolved against this working directory. The directory belongs to
  // the whole process, so it is put back before the first assertion that could leave the test
  // early.
  std::filesystem::current_path(packaged.path());
  fu->setSearchPaths({"config"});
  const std::string full = fu->fullPathForFilename("t.xml");
  std::filesystem::current_path(cwd);
  ASSERT_FALSE(full.empty());
  EXPECT_TRUE(FileUtils::isAbsolutePath(full)) << full;
  EXPECT_EQ(fu->getDataFromFile(full), "table");
}

TEST_F(FileUtilsTest, ReadTellsMissingFromEmpty) {
  // Starting from a non-empty string shows that a failed read clears the output. The return value
  // is then the only thing that tells a missing file from an empty one.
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
  // One entry after two writes means the second replaced the first and no temporary file stayed
  // beside it.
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
    // The target itself is still writable, but its folder accepts no new entries, so a write that
    // needs a temporary file beside the target has to fail.
    EXPECT_FALSE(FileUtils::writeFileAtomic(target, "lost"));
    ::chmod(writable.path().c_str(), 0755);
  }
  EXPECT_EQ(writable.read("save.crypto"), "precious");
}

}  // namespace
