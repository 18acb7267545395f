// Fuzzes the game's settings stores through their files: the bytes become the device store and the guest file
// (encrypted, as the game writes them, and as they are), and the game opens them, reads, sets a key and opens
// them again. A damaged file must go aside and the set value must read back; a violation is a crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "managers/DataMgr.h"
#include "utils/CryptoFile.h"
#include "utils/PlayerDefault.h"
#include "utils/SettingKeys.h"
#include "utils/Utils.h"
#include "utils/XmlDefault.h"

namespace {

void put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void openAndSet(DataMgr& model, const std::string& folder, const std::string& bytes) {
  for (const auto& e : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(e.path());
  put(folder + XmlDefault::kFileName, bytes);
  put(folder + "fb.crypto", bytes);
  XmlDefault::destroyInstance();
  PlayerDefault::destroyInstance();
  model.initPlayerData();  // start-up: reads the guest file's player id, routes the settings, opens the stores
  long sum = Utils::getIntegerForKey(SettingKeys::kCoins, 0) + Utils::getIntegerForKey(SettingKeys::kPlayMaxLevel, 1);
  sum += static_cast<long>(Utils::getStringForKey(SettingKeys::kActivityIDs, "").size());
  FuzzSupport::consume(sum);
  Utils::setIntegerForKey(SettingKeys::kCoins, 4321);
  // A player id that cannot name a file keeps its settings in memory only, as does a store whose damaged file
  // could not be moved aside: only a store with a file must give the value back.
  const bool onDisk = !Utils::currentStore()->getXMLFilePath().empty();
  XmlDefault::destroyInstance();
  PlayerDefault::destroyInstance();
  if (onDisk && Utils::getIntegerForKey(SettingKeys::kCoins, 0) != 4321) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSupport::silenceLogs();
  static const std::string folder = FuzzSupport::scratchFolder();
  static DataMgr model;
  static const bool ready = [] {
    FileUtils::getInstance()->setWritablePath(folder);
    return true;
  }();
  (void)ready;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string encrypted = bytes;
  CryptoFile::encrypt(encrypted, KeyKind::Xml);
  openAndSet(model, folder, encrypted);
  openAndSet(model, folder, bytes);
  return 0;
}
