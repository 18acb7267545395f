#pragma once
// The resource table ("resource.xml"): sprite sheets, pictures, sounds and animations per kind of use,
// and the map background per range of levels.

#include <map>
#include <string>
#include <vector>

#include "utils/Singleton.h"

// Resource kinds, one per section.
enum ResourceKind {
  kResourceRgb565 = 2,
  kResourceAudio = 3,
  kResourceAnimation = 4,
  kResourceCommon = 5,
  kResourceHome = 6,
  kResourceLevel = 7,
  kResourceGame = 8,
};

struct ResourceInfo {
  int id = 0;
  std::string name;
  std::string plist;
  int type = 0;
  std::vector<int> audio;  // sound identities
};

struct BackgroundInfo {
  int id = 0;
  std::string name;
  int start = 0;
  int end = 0;
};

class ResourceCfg : public Singleton<ResourceCfg> {
 public:
  ResourceCfg() = default;
  bool init(const std::string& fileName = "resource.xml");
  void clear();

  // Section name of a kind, or null for an unknown kind.
  static const char* sectionName(int kind);

  int getLevelInfoCount(int kind) const;
  const ResourceInfo* getLevelInfoForID(int id, int kind) const;
  // Entries of one kind whose type equals type, in identity order.
  void getLevelInfoList(std::vector<const ResourceInfo*>& list, int kind, int type) const;
  // Appends (once) the identity of every "animation" entry whose type equals code.
  void getLevelAnimationInfoForTypeID(int code, std::vector<int>& list) const;
  // The first "background" entry (file order) with start <= n <= end, else "Begin background.jpg".
  std::string getBackgroundNameByLevel(int n) const;

 private:
  const std::map<int, ResourceInfo>* table(int kind) const;
  std::map<int, std::map<int, ResourceInfo>> kinds_;  // kind -> identity -> entry
  std::vector<BackgroundInfo> backgrounds_;
};
