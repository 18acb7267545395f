#pragma once
// Shared fixture of the data tests: a fresh folder that is both the only search path and the writable
// folder, the key settings of the sources, and a log capture.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "support/TempDir.h"
#include "utils/CryptoFile.h"
#include "utils/Keys.h"

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Keys::setFile(std::string(SORVELLE_SOURCE_DIR) + "/assets/keys.conf");
    FileUtils* fu = FileUtils::getInstance();
    savedPaths_ = fu->getSearchPaths();
    fu->setSearchPaths({dir.path()});
    fu->setWritablePath(dir.path());
    Log::setSink([this](LogLevel level, const std::string& line) {
      if (level >= LogLevel::Warn) logs.push_back(line);
    });
  }
  void TearDown() override {
    Log::setSink(nullptr);
    FileUtils::getInstance()->setSearchPaths(savedPaths_);
    Keys::setFile("");
  }

  // Writes doc encrypted with the key of kind under name.
  void writeEncrypted(const std::string& name, std::string doc, KeyKind kind = KeyKind::Level) const {
    ASSERT_TRUE(CryptoFile::encrypt(doc, kind));
    dir.write(name, doc);
  }
  std::string decryptFile(const std::string& name, KeyKind kind) const {
    std::string bytes = dir.read(name);
    EXPECT_TRUE(CryptoFile::decrypt(bytes, kind));
    return bytes;
  }

  bool exists(const std::string& name) const { return std::filesystem::exists(dir.file(name)); }

  TempDir dir;
  std::vector<std::string> logs;

 private:
  std::vector<std::string> savedPaths_;
};

// A 9 x 9 grid in JSON with value v at (row, column) and 0 elsewhere.
inline std::string gridJson(int row = -1, int column = -1, int v = 0, int fill = 0) {
  std::string s = "[";
  for (int r = 0; r < 9; ++r) {
    s += r ? ",[" : "[";
    for (int c = 0; c < 9; ++c) {
      if (c) s += ",";
      s += std::to_string(r == row && c == column ? v : fill);
    }
    s += "]";
  }
  return s + "]";
}

// A 9 x 9 grid whose first row is the given JSON text and whose other rows are all 1.
inline std::string gridWithFirstRow(const std::string& firstRow) {
  std::string s = "[" + firstRow;
  for (int r = 1; r < 9; ++r) s += ",[1,1,1,1,1,1,1,1,1]";
  return s + "]";
}
