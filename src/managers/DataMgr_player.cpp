// DataMgr: the current player id and the settings that follow it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "config/PropCfg.h"
#include "engine/Log.h"
#include "managers/DataMgr.h"
#include "utils/PlayerDefault.h"
#include "utils/SettingKeys.h"
#include "utils/Utils.h"
#include "utils/XmlDefault.h"

namespace {

// Best scores kept as "L<level>" in the current player's store.
class SettingsBestScoreStore : public BestScoreStore {
 public:
  int getBestScore(int level) const override { return Utils::getIntegerForKey(SettingKeys::levelScoreKey(level), 0); }
  void setBestScore(int level, int score) override { Utils::setIntegerForKey(SettingKeys::levelScoreKey(level), score); }
};

}  // namespace

void DataMgr::routeSettingsToPlayer() const { Utils::setCurrentPlayerID(player_.playerId); }

int DataMgr::getDailyRewardState() const {
  return player_.dailyRewardSwitch == PlayerDefault::getSwitchCount() ? player_.dailyRewardState : -1;
}

void DataMgr::setDailyRewardState(int state) {
  player_.dailyRewardState = state;
  player_.dailyRewardSwitch = PlayerDefault::getSwitchCount();
}

void DataMgr::initPlayerData() {
  player_.playerId.clear();
  routeSettingsToPlayer();
  PlayerDefault::getInstance();  // first used with the empty id: the player store starts on the guest file
  const std::string id = getCurrentPlayerID();
  PlayerDefault::getInstance()->jumpToFileForID(id);
  const int prompts = Utils::getIntegerForKey(SettingKeys::kConnectPrompt, SettingKeys::kDefaultConnectPrompt);
  if (prompts > 0) Utils::setIntegerForKey(SettingKeys::kConnectPrompt, prompts - 1);
}

void DataMgr::lowerReviewCountdown() {
  XmlDefault* device = XmlDefault::getInstance();
  const int left = device->getIntegerForKey(SettingKeys::kReviewCount, SettingKeys::kDefaultReviewCount);
  if (left > 0) device->setIntegerForKey(SettingKeys::kReviewCount, left - 1);
}

std::string DataMgr::getCurrentPlayerID() {
  player_.playerId = Utils::getStringForKey(SettingKeys::kPlayerID, SettingKeys::kDefaultPlayerID);
  routeSettingsToPlayer();
  return player_.playerId;
}

void DataMgr::setCurrentPlayerID(const std::string& id) {
  if (id == player_.playerId) return;
  player_.playerId = id;
  routeSettingsToPlayer();
  Utils::setStringForKey(SettingKeys::kPlayerID, id);
}

bool DataMgr::handOverDeviceProgress(const std::string& id) {
  // An id that cannot name a file, or a player whose file exists already (the device store was started
  // afresh since, for example), would take the device progress without receiving a copy of it.
  const std::string path = id.empty() ? std::string() : PlayerDefault::pathForID(id);
  std::error_code ec;
  if (path.empty() || std::filesystem::exists(path, ec)) return false;
  XmlDefault* device = XmlDefault::getInstance();
  if (device->getStringForKey(SettingKeys::kPlayerID, SettingKeys::kDefaultPlayerID) !=
      SettingKeys::kDefaultPlayerID)
    return false;
  device->setStringForKey(SettingKeys::kPlayerID, id.c_str());
  device->copyDataForID(id);
  return true;
}

namespace {

// A stored progress value outside its range is rewritten as the nearest bound, so the line is logged once.
int clampStored(const char* key, int fallback, int low, int high) {
  const int stored = Utils::getIntegerForKey(key, fallback);
  const int value = std::clamp(stored, low, high);
  if (value != stored) {
    SV_LOGW("DataMgr: stored %s %d is outside %d..%d; it becomes %d", key, stored, low, high, value);
    Utils::setIntegerForKey(key, value);
  }
  return value;
}

}  // namespace

int DataMgr::getCurStage() {
  return clampStored(SettingKeys::kStageIndex, SettingKeys::kDefaultStageIndex, SettingKeys::kMinStage,
                     SettingKeys::kMaxStage);
}

void DataMgr::setCurStage(int stage) {
  Utils::setIntegerForKey(SettingKeys::kStageIndex, SettingKeys::clampStage(stage));
}

int DataMgr::getPlayMaxLevel() {
  return clampStored(SettingKeys::kPlayMaxLevel, SettingKeys::kDefaultPlayMaxLevel, 1, getLevelCount() + 1);
}

std::string DataMgr::formatNum(long n) {
  std::string text;
  char group[32];
  while (n > 999) {
    std::snprintf(group, sizeof group, ",%03ld", n % 1000);
    text.insert(0, group);
    n /= 1000;
  }
  std::snprintf(group, sizeof group, "%ld", n);
  return group + text;
}

void DataMgr::connectSettingsStores() {
  PropCfg::PlayerProvider provider;
  provider.highestLevel = [] {
    return Utils::getIntegerForKey(SettingKeys::kPlayMaxLevel, SettingKeys::kDefaultPlayMaxLevel);
  };
  provider.hasLevelResult = [](int level) {
    return Utils::getIntegerForKey(SettingKeys::levelScoreKey(level), 0) != 0;
  };
  provider.getIntSetting = [](const std::string& key) { return Utils::getIntegerForKey(key, 0); };
  provider.setIntSetting = [](const std::string& key, int value) { Utils::setIntegerForKey(key, value); };
  PropCfg::GetInstance()->setPlayerProvider(std::move(provider));
  setBestScoreStore(std::make_unique<SettingsBestScoreStore>());
  player_.storesProgress = true;
}
