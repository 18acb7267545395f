/*
 * Sends each settings call to one of two stores, picked anew on every call by comparing the
 * routing id with the default one. The string getter and setter test the key first, because the
 * player id bypasses that choice. A batch instead remembers the store it began with, so changing
 * the id midway moves later calls to the other store but not the batch's closing write.
 */
#include "utils/Utils.h"

#include <cstring>

#include "utils/PlayerDefault.h"
#include "utils/SettingKeys.h"
#include "utils/XmlDefault.h"

namespace {
std::string& routingID() {
  static std::string id;
  return id;
}

bool isPlayerIDKey(const char* key) { return key && std::strcmp(key, SettingKeys::kPlayerID) == 0; }
}  // namespace

const std::string& Utils::getCurrentPlayerID() { return routingID(); }
void Utils::setCurrentPlayerID(const std::string& id) { routingID() = id; }

// The empty id that stands before the first setCurrentPlayerID differs from the default id, so it
// selects the player store too.
SettingsStore* Utils::currentStore() {
  if (getCurrentPlayerID() == SettingKeys::kDefaultPlayerID) return XmlDefault::getInstance();
  return PlayerDefault::getInstance();
}

bool Utils::getBoolForKey(const char* key, bool d) { return currentStore()->getBoolForKey(key, d); }
int Utils::getIntegerForKey(const char* key, int d) { return currentStore()->getIntegerForKey(key, d); }
double Utils::getDoubleForKey(const char* key, double d) { return currentStore()->getDoubleForKey(key, d); }
float Utils::getFloatForKey(const char* key, float d) { return currentStore()->getFloatForKey(key, d); }

std::string Utils::getStringForKey(const char* key, const char* d) {
  if (isPlayerIDKey(key)) return PlayerDefault::getPlayerID(key, d);
  return currentStore()->getStringForKey(key, d);
}

// Goes through the string setter, so the player id check applies here, unlike in the number
// setters.
void Utils::setBoolForKey(const char* key, bool value) { setStringForKey(key, value ? "true" : "false"); }
void Utils::setIntegerForKey(const char* key, int value) { currentStore()->setIntegerForKey(key, value); }
void Utils::setDoubleForKey(const char* key, double value) { currentStore()->setDoubleForKey(key, value); }
void Utils::setFloatForKey(const char* key, float value) { currentStore()->setFloatForKey(key, value); }

void Utils::setStringForKey(const char* key, const char* value) {
  if (isPlayerIDKey(key)) {
    PlayerDefault::setPlayerID(key, value);
    return;
  }
  currentStore()->setStringForKey(key, value);
}

bool Utils::getOpenFlush() { return currentStore()->getOpenFlush(); }
void Utils::setOpenFlush(bool on) { currentStore()->setOpenFlush(on); }

void Utils::flush(int mode) {
  SettingsStore* store = currentStore();
  if (mode == 0) {
    if (store->getOpenFlush()) store->flush();
  } else if (mode == 1) {
    store->setOpenFlush(true);
    store->flush();
  } else {
    for (SettingsStore* s : {static_cast<SettingsStore*>(XmlDefault::getInstance()),
                             static_cast<SettingsStore*>(PlayerDefault::getInstance())}) {
      s->setOpenFlush(true);
      s->flush();
    }
  }
}

// An inner batch finds the switch already off, so it does not become owner and leaves both switch
// and file alone. The same happens when the caller had turned the switch off beforehand.
Utils::Batch::Batch() : store_(currentStore()), owner_(store_->getOpenFlush()) {
  if (owner_) store_->setOpenFlush(false);
}

Utils::Batch::~Batch() {
  if (!owner_) return;
  store_->setOpenFlush(true);
  store_->flush();
}
