#pragma once
// Every key of the settings stores, named once, with its type and the default a plain read gives.
// Callers use these names (and the builders for the numbered keys), never literals of their own.

#include <string>
#include <vector>

namespace SettingKeys {

enum class Type { Integer, Double, Boolean, Text };

// Fixed keys.
inline constexpr const char* kPlayerID = "PID";           // guest file: last player; device store: progress owner
inline constexpr const char* kPlayMaxLevel = "PML";       // highest level the player may play
inline constexpr const char* kStageIndex = "SI";          // current stage 1..5
inline constexpr const char* kLocalLife = "LO";           // lives held on the device
inline constexpr const char* kLifeTime = "LT";            // start of the running refill period, seconds
inline constexpr const char* kUploading = "UPL";          // 1 while an inventory upload is in flight
inline constexpr const char* kPendingPurchases = "INC_PR"; // purchases not yet reported to the server
inline constexpr const char* kInviteList = "INV";         // stored invite reward list
inline constexpr const char* kActivityIDs = "ATV";        // pending activity ids joined by '|'
inline constexpr const char* kDailyDay = "DD";            // day of the year of the last daily check
inline constexpr const char* kDailyYear = "DY";           // year (from 1900) of the last daily check
inline constexpr const char* kDailyDayNumber = "DDN";     // position 0..6 in the seven-day cycle
inline constexpr const char* kDailyRewarded = "DR";       // 1 once today's reward was taken
inline constexpr const char* kClockRewinds = "CRE";       // times the date went backwards
inline constexpr const char* kDailyLife = "DLF";          // daily bonus value carried between runs
inline constexpr const char* kConnectPrompt = "CFP";      // app starts left before the connect prompt
inline constexpr const char* kReviewCount = "RC";         // app starts left before the review question

// Item codes: the origin count of each stored item.
inline constexpr const char* kMagicWand = "AS";
inline constexpr const char* kHammer = "BS";
inline constexpr const char* kFreeSwitch = "CC";
inline constexpr const char* kShuffler = "CR";
inline constexpr const char* kHorizontalStripe = "BH";
inline constexpr const char* kVerticalStripe = "BV";
inline constexpr const char* kWrapped = "BR";
inline constexpr const char* kDonut = "BM";
inline constexpr const char* kExtraMoves = "FM";
inline constexpr const char* kCoins = "GC";
inline constexpr const char* kLives = "LC";

// Prefixes of the numbered and composed keys.
inline constexpr const char* kFirstIncrementPrefix = "INC_";
inline constexpr const char* kSecondIncrementPrefix = "INC2_";
inline constexpr const char* kLevelScorePrefix = "L";
inline constexpr const char* kGuideClosedPrefix = "GO";
inline constexpr const char* kPropOpenedPrefix = "PO";
inline constexpr const char* kPictureTimePrefix = "G";

// Defaults of the keys whose default is not the type's zero.
inline constexpr const char* kDefaultPlayerID = "DefaultID";
inline constexpr int kDefaultPlayMaxLevel = 1;
inline constexpr int kDefaultStageIndex = 1;
inline constexpr int kDefaultLocalLife = 5;
inline constexpr int kDefaultConnectPrompt = 3;
inline constexpr int kDefaultReviewCount = -1;

inline constexpr int kMinStage = 1;
inline constexpr int kMaxStage = 5;

// Builders of the composed keys.
std::string firstIncrementKey(const char* code);   // "INC_" + code
std::string secondIncrementKey(const char* code);  // "INC2_" + code
std::string levelScoreKey(int level);              // "L12"
std::string guideClosedKey(int level);             // "GO12"
std::string propOpenedKey(int item);               // "PO1005"
std::string pictureTimeKey(const std::string& id); // "G" + id

// One row of the key table. A pattern row names a family of keys: its name is the prefix, and suffix says
// what follows it.
struct KeyInfo {
  const char* name;
  Type type;
  const char* defaultValue;  // as text, the way the store would hold it
  const char* suffix;        // null for a fixed key; else "level", "item", "id" or "code"
};

// The whole table, in the order the keys are documented.
const std::vector<KeyInfo>& table();

// The row describing key (fixed keys exactly, families by prefix and suffix form), or null.
const KeyInfo* find(const std::string& key);

// The stored items of the inventory: item number, storage code, member name in the server's data and the
// name used in analytics (empty when the item has none). Items 1004 and 1013..1015 are not stored.
struct ItemInfo {
  int item;
  const char* code;
  const char* serverName;
  const char* analyticsName;
};
const std::vector<ItemInfo>& items();
// The row of item, or null for an item without a code.
const ItemInfo* itemInfo(int item);

// A stored stage outside 1..5 reads as the nearest bound (0 or less as 1).
int clampStage(int stage);

}  // namespace SettingKeys
