// The key table: every key with its type and read default, and the composed keys.
#include <gtest/gtest.h>

#include <set>

#include "utils/SettingKeys.h"

namespace {

using SettingKeys::Type;

// A key either equals a row's name or extends a prefix row: "L12" resolves to row "L" and
// "G123abc" to "G". A longer row wins over a shorter prefix, so "INC_PR" is text with a row of its
// own, while "INC_GC" falls under the integer row "INC_".
TEST(SettingKeys, KeysAreFoundWithTheirTypesAndDefaults) {
  struct Case {
    std::string key;
    const char* row;  // name of the row that describes it
    Type type;
    const char* defaultValue;
  };
  const Case cases[] = {
      {"PID", "PID", Type::Text, "DefaultID"},  {"PML", "PML", Type::Integer, "1"},
      {"SI", "SI", Type::Integer, "1"},         {"L12", "L", Type::Integer, "0"},
      {"LO", "LO", Type::Integer, "5"},         {"LT", "LT", Type::Double, "0"},
      {"LC", "LC", Type::Integer, "0"},         {"INC_GC", "INC_", Type::Integer, "0"},
      {"INC2_BM", "INC2_", Type::Integer, "0"}, {"INC_PR", "INC_PR", Type::Text, ""},
      {"GO30", "GO", Type::Integer, "0"},       {"PO1005", "PO", Type::Integer, "0"},
      {"G123abc", "G", Type::Double, "0"},      {"GC", "GC", Type::Integer, "0"},
      {"CFP", "CFP", Type::Integer, "3"},       {"RC", "RC", Type::Integer, "-1"},
      {"UPL", "UPL", Type::Integer, "0"},       {"DDN", "DDN", Type::Integer, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const SettingKeys::KeyInfo* info = SettingKeys::find(c.key);
    // The checks below dereference info, so a missing row has to end the test here.
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->name, c.row);
    EXPECT_EQ(info->type, c.type);
    EXPECT_STREQ(info->defaultValue, c.defaultValue);
  }
  // A prefix alone is no key ("L", "PO"), and a wrong suffix does not match either: "Lx" is
  // unknown although "L12" is found.
  for (const char* unknown : {"X", "INC_ZZ", "Lx", "PO", "", "L"}) EXPECT_EQ(SettingKeys::find(unknown), nullptr) << unknown;
}

TEST(SettingKeys, ComposedKeysAndItemCodes) {
  EXPECT_EQ(SettingKeys::levelScoreKey(12), "L12");
  EXPECT_EQ(SettingKeys::guideClosedKey(7), "GO7");
  EXPECT_EQ(SettingKeys::propOpenedKey(1005), "PO1005");
  EXPECT_EQ(SettingKeys::pictureTimeKey("u1"), "Gu1");
  EXPECT_EQ(SettingKeys::firstIncrementKey(SettingKeys::kCoins), "INC_GC");
  EXPECT_EQ(SettingKeys::secondIncrementKey(SettingKeys::kLives), "INC2_LC");

  std::set<std::string> codes;
  // The set drops repeats, so two items sharing a code would leave it smaller than the item list.
  for (const auto& item : SettingKeys::items()) codes.insert(item.code);
  EXPECT_EQ(codes.size(), SettingKeys::items().size()) << "codes are unique";
  for (int unstored : {1004, 1013, 1014, 1015, 1000}) EXPECT_EQ(SettingKeys::itemInfo(unstored), nullptr);
  // The two names of an item are independent: 1010 is "plus5Steps" for the server but "add3Moves"
  // for analytics, so neither can be derived from the other.
  EXPECT_STREQ(SettingKeys::itemInfo(1010)->serverName, "plus5Steps");
  EXPECT_STREQ(SettingKeys::itemInfo(1010)->analyticsName, "add3Moves");
}

TEST(SettingKeys, StageIsClampedToOneToFive) {
  for (const auto& [stored, read] : {std::pair{9, 5}, std::pair{0, 1}, std::pair{-2, 1}, std::pair{4, 4}})
    EXPECT_EQ(SettingKeys::clampStage(stored), read) << stored;
}

}  // namespace
