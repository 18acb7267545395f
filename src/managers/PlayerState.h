#pragma once
// State of the player and inventory concerns of DataMgr. Counts themselves live in the settings store.

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Types.h"
#include "managers/ModelEvents.h"

struct PlayerState {
  // Empty until start-up restores it; "DefaultID" while nobody is logged in.
  std::string playerId;
  // Whether a daily reward is to be shown: -1 not yet known (worked out again after a store switch, so it holds
  // only while the player store is on the switch it was set on).
  int dailyRewardState = -1;
  long dailyRewardSwitch = -1;
  // The settings stores hold this player's progress (the game; tools and bots play without storing any).
  bool storesProgress = false;
};

// The life refill clock of this run (its start is stored as "LT").
struct LifeClockState {
  long countDown = -1;  // seconds run in the current refill interval, 0..1499; -1 while stopped
  int lifeSource = 0;   // where the life of the level being played came from: 0 none, 1 refilling lives, 2 extra
};

struct InventoryState {
  static constexpr std::size_t kMaxSelectedProps = 3;
  std::vector<int> selectedProps;  // boosters chosen before a level, oldest first
  int lastExchanged = 0;           // the item last bought with coins, 0 for none
  std::map<int, Vec2> propPositions;  // screen positions of the booster bar's buttons
  ModelNotifier* notifier = &ModelEvents::silentNotifier();
  AnalyticsSink* analytics = &ModelEvents::silentAnalytics();
};
