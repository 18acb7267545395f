/*
 * Lists the known settings keys and the stored items in two constant tables, builds the composed
 * keys, and finds the row a given key belongs to. Each table is made on the first call and handed
 * out by reference, so row pointers from the lookups stay valid while the program runs. The tables
 * are linked: a key with an increment prefix is recognised only if its ending is a storage code in
 * the item table. Nothing here reads or writes a store.
 */
#include "utils/SettingKeys.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace SettingKeys {

std::string firstIncrementKey(const char* code) { return std::string(kFirstIncrementPrefix) + code; }
std::string secondIncrementKey(const char* code) { return std::string(kSecondIncrementPrefix) + code; }
std::string levelScoreKey(int level) { return kLevelScorePrefix + std::to_string(level); }
std::string guideClosedKey(int level) { return kGuideClosedPrefix + std::to_string(level); }
std::string propOpenedKey(int item) { return kPropOpenedPrefix + std::to_string(item); }
std::string pictureTimeKey(const std::string& id) { return kPictureTimePrefix + id; }

const std::vector<KeyInfo>& table() {
  // Defaults are text, and some repeat number constants of the header: kLocalLife has "5" here and
  // kDefaultLocalLife is 5 there, so both must change together.
  static const std::vector<KeyInfo> rows = {
      {kPlayerID, Type::Text, kDefaultPlayerID, nullptr},
      {kPlayMaxLevel, Type::Integer, "1", nullptr},
      {kStageIndex, Type::Integer, "1", nullptr},
      {kLevelScorePrefix, Type::Integer, "0", "level"},
      {kLocalLife, Type::Integer, "5", nullptr},
      {kLifeTime, Type::Double, "0", nullptr},
      {kMagicWand, Type::Integer, "0", nullptr},
      {kHammer, Type::Integer, "0", nullptr},
      {kFreeSwitch, Type::Integer, "0", nullptr},
      {kShuffler, Type::Integer, "0", nullptr},
      {kHorizontalStripe, Type::Integer, "0", nullptr},
      {kVerticalStripe, Type::Integer, "0", nullptr},
      {kWrapped, Type::Integer, "0", nullptr},
      {kDonut, Type::Integer, "0", nullptr},
      {kExtraMoves, Type::Integer, "0", nullptr},
      {kCoins, Type::Integer, "0", nullptr},
      {kLives, Type::Integer, "0", nullptr},
      {kFirstIncrementPrefix, Type::Integer, "0", "code"},
      {kSecondIncrementPrefix, Type::Integer, "0", "code"},
      {kUploading, Type::Integer, "0", nullptr},
      {kPendingPurchases, Type::Text, "", nullptr},
      {kInviteList, Type::Text, "", nullptr},
      {kActivityIDs, Type::Text, "", nullptr},
      {kGuideClosedPrefix, Type::Integer, "0", "level"},
      {kPropOpenedPrefix, Type::Integer, "0", "item"},
      {kPictureTimePrefix, Type::Double, "0", "id"},
      {kDailyDay, Type::Integer, "0", nullptr},
      {kDailyYear, Type::Integer, "0", nullptr},
      {kDailyDayNumber, Type::Integer, "0", nullptr},
      {kDailyRewarded, Type::Integer, "0", nullptr},
      {kClockRewinds, Type::Integer, "0", nullptr},
      {kDailyLife, Type::Integer, "0", nullptr},
      {kConnectPrompt, Type::Integer, "3", nullptr},
      {kReviewCount, Type::Integer, "-1", nullptr},
  };
  return rows;
}

const std::vector<ItemInfo>& items() {
  static const std::vector<ItemInfo> rows = {
      {1001, kMagicWand, "magicWand", "wand"},
      {1002, kHammer, "hammer", "hammer"},
      {1003, kFreeSwitch, "freeSwitch", "switch"},
      {1005, kShuffler, "shuffler", "shuffler"},
      {1006, kHorizontalStripe, "horizPowerUp", ""},
      {1007, kVerticalStripe, "vertPowerUp", ""},
      {1008, kWrapped, "wrappedPowerUp", "wrappedChocolate"},
      {1009, kDonut, "donut", "donut"},
      {1010, kExtraMoves, "plus5Steps", "add3Moves"},
      {1011, kCoins, "coins", ""},
      {1012, kLives, "extraLives", ""},
  };
  return rows;
}

const ItemInfo* itemInfo(int item) {
  for (const ItemInfo& row : items())
    if (row.item == item) return &row;
  return nullptr;
}

namespace {

bool isItemCode(const std::string& s) {
  const auto& rows = items();
  return std::any_of(rows.begin(), rows.end(), [&](const ItemInfo& r) { return s == r.code; });
}

// Digits only, at least one: "12" passes, "" and "-1" do not. The cast matters because isdigit is
// undefined for negative char values.
bool isNumber(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Tests the part after the prefix by the row's suffix word. A suffix word not named here falls to
// the last line and accepts any non-empty text, so a new kind with a stricter form needs its own
// case.
bool suffixFits(const char* kind, const std::string& rest) {
  const std::string k = kind;
  if (k == "level" || k == "item") return isNumber(rest);
  if (k == "code") return isItemCode(rest);
  return !rest.empty();  // "id"
}

}  // namespace

// Fixed rows are tried first, because a family could claim the same text: "GC" is the coins key,
// yet it also fits prefix "G" with the id "C".
const KeyInfo* find(const std::string& key) {
  for (const KeyInfo& row : table())
    if (!row.suffix && key == row.name) return &row;
  // Longer prefixes first, so that "GO12" is a guide key and not a picture time.
  const KeyInfo* best = nullptr;
  for (const KeyInfo& row : table()) {
    if (!row.suffix) continue;
    const std::size_t n = std::strlen(row.name);
    // A bare prefix is no key, hence the <=. "GOx" fails the "GO" row, since "x" is no number, and
    // still matches "G" with the id "Ox".
    if (key.size() <= n || key.compare(0, n, row.name) != 0 || !suffixFits(row.suffix, key.substr(n))) continue;
    if (!best || n > std::strlen(best->name)) best = &row;
  }
  return best;
}

int clampStage(int stage) { return std::clamp(stage, kMinStage, kMaxStage); }

}  // namespace SettingKeys
