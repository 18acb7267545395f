/*
 * Logs a layer's screen name, if it has one, and looks up its numeric parameters with a fallback.
 */
#include "layers/BaseLayer.h"

#include "engine/Analytics.h"

bool BaseLayer::init() {
  if (!screenName_.empty()) Analytics::getInstance()->logScreen(screenName_);
  return true;
}

long BaseLayer::getDataValue(const std::string& key, long fallback) const {
  const auto it = dataMap_.find(key);
  return it == dataMap_.end() ? fallback : it->second;
}
