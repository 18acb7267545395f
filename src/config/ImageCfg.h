#pragma once
// The image table ("image.xml", section "images"): image identity -> picture name (without ".png").

#include <map>
#include <string>

#include "utils/Singleton.h"

struct ImageInfo {
  int id = 0;
  std::string name;

  // name + ".png", or empty for an empty name.
  std::string getPngName() const { return name.empty() ? std::string() : name + ".png"; }
};

class ImageCfg : public Singleton<ImageCfg> {
 public:
  ImageCfg() = default;
  bool init(const std::string& fileName = "image.xml");
  void clear() { entries_.clear(); }
  const ImageInfo* getImageInfoForID(int id) const;
  const std::map<int, ImageInfo>& getAll() const { return entries_; }

 private:
  std::map<int, ImageInfo> entries_;
};
