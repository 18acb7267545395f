#pragma once
// The booster table ("prop.xml", section "props"), kept in file order, and the fixed booster unlock levels.
//
// Whether a booster is open, and whether its introduction was shown, depends on the player's progress and
// settings, which live in other stores; PropCfg reaches them only through a PlayerProvider.

#include <functional>
#include <string>
#include <vector>

#include "utils/Singleton.h"

struct PropInfo {
  int id = 0;
  std::string name;
  int type = 0;  // type bits, selected by getPropInfoList's mask
  std::string icon1;
  std::string icon2;
  std::string disable;  // disabled icon
  int desc = 0;         // language text identity of the description
  std::string title;    // title image

  // The field + ".png", or empty when the field is empty.
  std::string getIcon1PngName() const { return png(icon1); }
  std::string getIcon2PngName() const { return png(icon2); }
  std::string getIconDisablePngName() const { return png(disable); }
  std::string getPropTitlePngName() const { return png(title); }

 private:
  static std::string png(const std::string& s) { return s.empty() ? std::string() : s + ".png"; }
};

class PropCfg : public Singleton<PropCfg> {
 public:
  // Type bits of an entry (getPropInfoList's mask).
  static constexpr int kTypeBar = 0x01;       // on the booster bar of the level-play screen
  static constexpr int kTypePreLevel = 0x02;  // chosen before the level
  // The player's state that booster unlocking needs. Unset hooks read as: highest level 0, no level has a
  // result, every setting 0, setting writes dropped.
  struct PlayerProvider {
    std::function<int()> highestLevel;                 // highest level the player has reached
    std::function<bool(int level)> hasLevelResult;     // the player's own record of a level holds a result
    std::function<int(const std::string& key)> getIntSetting;
    std::function<void(const std::string& key, int value)> setIntSetting;
  };

  PropCfg() = default;
  bool init(const std::string& fileName = "prop.xml");
  void clear() { entries_.clear(); }

  void setPlayerProvider(PlayerProvider provider) { provider_ = std::move(provider); }
  const PlayerProvider& getPlayerProvider() const { return provider_; }

  // First entry of id, or null.
  const PropInfo* getPropInfoForID(int id) const;
  // Entries whose type has a bit of mask, in file order.
  void getPropInfoList(std::vector<const PropInfo*>& list, int mask) const;
  const std::vector<PropInfo>& getAll() const { return entries_; }

  // Appends the boosters unlocked at exactly that level.
  static void getFirstPropIDs(int level, std::vector<int>& list);
  // Unlock level of a booster, 0 for boosters without one.
  static int getPropOpenLevel(int id);
  // The unlock level of id when the player's highest level reached is at least that level; else 0.
  int isPropOpened(int id) const;
  // True once for a newly opened booster whose introduction was not shown: the booster is open, the
  // unlock level has no result yet and setting "PO<id>" is 0; with mark the setting becomes 1. Always
  // false for 1004, 1011 and 1012.
  bool isFirstPropOpened(int id, bool mark);

 private:
  int highestLevel() const { return provider_.highestLevel ? provider_.highestLevel() : 0; }
  std::vector<PropInfo> entries_;
  PlayerProvider provider_;
};
