#pragma once
// Base of the four full screens (loading, home, level map, level play). A screen carries its state id as
// its tag and the data map it was shown with.

#include <string>

#include "engine/Layer.h"
#include "managers/LayerState.h"

class BaseLayer : public Layer {
 public:
  BaseLayer() = default;
  const char* getTypeName() const override { return "BaseLayer"; }

  // Logs the analytics screen name when there is one; false drops the screen.
  virtual bool init();
  // The device's back key, when no popup is open. Nothing in the base.
  virtual void goBack() {}

  const std::string& getScreenName() const { return screenName_; }
  void setScreenName(const std::string& name) { screenName_ = name; }

  const DataMap& getDataMap() const { return dataMap_; }
  void setDataMap(const DataMap& map) { dataMap_ = map; }
  void setDataMap(const std::string& key, long value) { dataMap_[key] = value; }
  // The value under key, or fallback when the map does not hold it.
  long getDataValue(const std::string& key, long fallback) const;

 private:
  std::string screenName_;
  DataMap dataMap_;
};
