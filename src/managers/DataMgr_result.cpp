// DataMgr: storing a won level.
#include <string>
#include <vector>

#include "config/PropCfg.h"
#include "managers/DataMgr.h"
#include "utils/SettingKeys.h"
#include "utils/Utils.h"

namespace {

// Records a win: a positive level updates the best score, and without stored progress that is all
// that changes. Only a level reached for the first time also brings booster gifts, a higher play
// limit and a possible stage change; the notifications follow these updates.
constexpr int kLevelsPerStage = 50;
constexpr int kUnlockGift = 2;  // of each booster that opens at a newly reached level

}  // namespace

bool DataMgr::saveGameData() {
  calcStars();
  const int level = getGameLevel();
  if (!player_.storesProgress) {
    if (level > 0) updateScoreForLevel(level, getGameScore());
    return false;
  }
  Utils::Batch batch;
  returnLifeAfterWin();
  if (level <= 0) return false;
  updateScoreForLevel(level, getGameScore());
  const int reached = level + 1;
  if (reached <= getPlayMaxLevel()) return false;
  std::vector<int> opened;
  PropCfg::getFirstPropIDs(reached, opened);
  for (int booster : opened) addIncrementForID(booster, kUnlockGift);
  Utils::setIntegerForKey(SettingKeys::kPlayMaxLevel, reached);
  // Rounds up: reached = 50 gives 99 / 50 = 1, and 51 gives 100 / 50 = 2.
  if (reached <= getLevelCount()) setCurStage((reached + kLevelsPerStage - 1) / kLevelsPerStage);
  for (int booster : opened) inventory_.notifier->post(ModelEvents::kUpdateProp, std::to_string(booster));
  return true;
}
