#pragma once
// A fresh writable folder, fresh stores and a fresh model bound to the settings facade, per test.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "managers/DataMgr.h"
#include "support/TempDir.h"
#include "utils/CryptoFile.h"
#include "utils/Keys.h"
#include "utils/PlayerDefault.h"
#include "utils/Utils.h"
#include "utils/XmlDefault.h"

class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Keys::setFile(std::string(SORVELLE_SOURCE_DIR) + "/assets/keys.conf");
    FileUtils::getInstance()->setWritablePath(dir.path());
    resetStores();
    model.routeSettingsToPlayer();
    model.initPlayerData();  // start-up: nobody logged in yet
    Log::setSink([this](LogLevel level, const std::string& line) {
      if (level >= LogLevel::Warn) logLines.push_back(line);
    });
  }

  void TearDown() override {
    Log::setSink(nullptr);
    resetStores();
    Utils::setCurrentPlayerID("");
  }

  // No store files, the device store not opened and the player store on the guest file, as at start-up:
  // for tests that look at whole files.
  void startEmpty() {
    resetStores();
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(e.path());
    DataMgr starting;  // no id yet
    starting.routeSettingsToPlayer();
    PlayerDefault::getInstance();
    model.routeSettingsToPlayer();
  }

  static void resetStores() {
    XmlDefault::destroyInstance();
    PlayerDefault::destroyInstance();
  }

  // Makes id the current player and moves the player store to its file, as a login does.
  void becomePlayer(const std::string& id) {
    model.setCurrentPlayerID(id);
    PlayerDefault::getInstance()->jumpToFileForID(id);
  }

  // The decrypted document of a store file in the writable folder; empty when missing.
  std::string plainText(const std::string& name) const {
    std::string bytes = dir.read(name);
    if (!CryptoFile::decrypt(bytes, KeyKind::Xml)) ADD_FAILURE() << "no store key";
    return bytes;
  }

  bool exists(const std::string& name) const { return std::filesystem::exists(dir.file(name)); }

  // Names of the files in the writable folder, sorted.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  int countLogLines(const std::string& part) const {
    int n = 0;
    for (const auto& l : logLines) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }

  TempDir dir;
  DataMgr model;
  std::vector<std::string> logLines;
};
