/*
 * Keeps the settings document bound to the current player's file and moves it between players.
 * jumpToFileForID saves and drops the old document before it changes the path, then creates the
 * new file if there is none. The guest file stays apart: mayWriteTo answers false for its path,
 * and setPlayerID and getPlayerID open a separate document on each call.
 */
#include "utils/PlayerDefault.h"

#include <tinyxml2.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "utils/CryptoFile.h"
#include "utils/SettingKeys.h"
#include "utils/Utils.h"

namespace {
std::unique_ptr<PlayerDefault>& instance() {
  static std::unique_ptr<PlayerDefault> store;
  return store;
}

// Kept outside the store, so destroyInstance does not reset the count.
long& switches() {
  static long count = 0;
  return count;
}

bool fileExists(const std::string& path) {
  // The error_code overload does not throw; a lookup that fails counts as no file.
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}
}  // namespace

PlayerDefault::PlayerDefault() : SettingsStore(kRootName, KeyKind::XmlPlayer) {}

PlayerDefault* PlayerDefault::getInstance() {
  auto& store = instance();
  if (!store) {
    store.reset(new PlayerDefault());
    store->document();
  }
  return store.get();
}

void PlayerDefault::destroyInstance() { instance().reset(); }

std::string PlayerDefault::pathForID(const std::string& id) {
  if (!CryptoFile::isSafeFileId(id)) {
    // Said once per refused id, not on every lookup. The id is not printed: it comes from outside and may
    // hold anything.
    static std::string lastRefused;
    // Only the latest refused id is remembered, so two refused ids asked for in turn are logged
    // each time.
    if (id == lastRefused) return std::string();
    lastRefused = id;
    SV_LOGW("player id (%zu characters) is not usable in a file name; that player's settings are not stored",
            id.size());
    return std::string();
  }
  return FileUtils::getInstance()->getWritablePath() + "fb" + id + ".crypto";
}

std::string PlayerDefault::computePath() {
  const std::string path = pathForID(Utils::getCurrentPlayerID());
  previousPath_ = path;
  return path;
}

bool PlayerDefault::mayWriteTo(const std::string& path) const {
  // An empty path comes from a refused id; the empty id gives the guest path.
  return !path.empty() && path != pathForID(std::string());
}

void PlayerDefault::setStringForKey(const char* key, const char* value, bool flush) {
  if (!storeOnly(key, value)) return;
  if (flush) written();
}

bool PlayerDefault::jumpToFileForID(const std::string& id) {
  // Leaves before the counter, so this id does not count as a switch.
  if (id == SettingKeys::kDefaultPlayerID) return false;
  const std::string newPath = pathForID(id);
  const std::string current = getXMLFilePath();
  if (newPath != current) {
    // Must come before dropDocument, or changes not yet written would be lost.
    if (hasDocument()) writeTo(current);  // never the guest file (mayWriteTo)
    dropDocument();
    setPath(newPath);
  }
  if (!newPath.empty() && !fileExists(newPath)) {
    if (!hasDocument()) {
      setDocument(newDocument(kRootName));
      previousPath_ = newPath;
    }
    // A document still loaded for this same path keeps its unsaved changes; it only gains the id.
    storeOnly(SettingKeys::kPlayerID, id.c_str());
    writeTo(newPath);
  }
  ++switches();
  return !newPath.empty();
}

long PlayerDefault::getSwitchCount() { return switches(); }

void PlayerDefault::setPlayerID(const char* key, const char* value) {
  if (!key || !value) return;
  const std::string path = pathForID(std::string());
  auto doc = openDocument(path, KeyKind::XmlPlayer, kRootName);
  std::string reason;
  if (!doc) return;  // said by openDocument
  // The short circuit keeps the file untouched when the value could not be stored.
  if (!storeValue(*doc, key, value, &reason) || !writeDocument(path, *doc, KeyKind::XmlPlayer, &reason))
    SV_LOGE("guest file %s: %s not stored: %s", path.c_str(), key, reason.c_str());
}

std::string PlayerDefault::getPlayerID(const char* key, const char* defaultValue) {
  const std::string fallback = defaultValue ? defaultValue : "";
  if (!key) return fallback;
  auto doc = openDocument(pathForID(std::string()), KeyKind::XmlPlayer, kRootName);
  const char* v = doc ? findValue(*doc, key) : nullptr;
  // v may point into doc, so the text is copied out before doc is destroyed on return.
  return v ? std::string(v) : fallback;
}
