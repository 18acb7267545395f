// DataMgr: boosters, coins and lives. Each stored item count is an origin (agreed with the server) plus a
// first increment (local changes not yet uploaded) plus a second increment (changes made while an upload is
// in flight), so that no local change is lost to a server answer.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/Analytics.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "managers/DataMgr.h"
#include "utils/SettingKeys.h"
#include "utils/Utils.h"

namespace ModelEvents {

ModelNotifier& silentNotifier() {
  struct Silent : ModelNotifier {
    void post(const std::string&, const std::string&) override {}
  };
  static Silent silent;
  return silent;
}

AnalyticsSink& silentAnalytics() {
  struct Silent : AnalyticsSink {
    void logEvent(const std::string&, const std::string&, const std::string&, int) override {}
  };
  static Silent silent;
  return silent;
}

ModelNotifier& engineNotifier() {
  struct Engine : ModelNotifier {
    void post(const std::string& name, const std::string& payload) override {
      NotificationCenter::getInstance()->postNotification(name, payload);
    }
  };
  static Engine engine;
  return engine;
}

AnalyticsSink& engineAnalytics() {
  struct Engine : AnalyticsSink {
    void logEvent(const std::string& c, const std::string& a, const std::string& l, int v) override {
      Analytics::getInstance()->logEvent(c, a, l, v);
    }
  };
  static Engine engine;
  return engine;
}

}  // namespace ModelEvents

namespace {

constexpr int kFullLocalLives = 5;

int readCount(const std::string& key) { return Utils::getIntegerForKey(key, 0); }

// Key of an item's first (1) or second (2) increment; empty for items that are not stored.
std::string incrementKey(int item, int which) {
  const char* code = DataMgr::getPropCodeForID(item);
  if (!code) return std::string();
  return which == 1 ? SettingKeys::firstIncrementKey(code) : SettingKeys::secondIncrementKey(code);
}

int readIncrement(int item, int which) {
  const std::string key = incrementKey(item, which);
  return key.empty() ? 0 : readCount(key);
}

void writeIncrement(int item, int which, int value) {
  const std::string key = incrementKey(item, which);
  if (!key.empty()) Utils::setIntegerForKey(key, value);
}

}  // namespace

void DataMgr::setModelEvents(ModelNotifier* notifier, AnalyticsSink* analytics) {
  inventory_.notifier = notifier ? notifier : &ModelEvents::silentNotifier();
  inventory_.analytics = analytics ? analytics : &ModelEvents::silentAnalytics();
}

const char* DataMgr::getPropCodeForID(int item) {
  const SettingKeys::ItemInfo* info = SettingKeys::itemInfo(item);
  return info ? info->code : nullptr;
}

// ---- the three counts ----

int DataMgr::getOriginPropCountForID(int item) {
  const char* code = getPropCodeForID(item);
  return code ? readCount(code) : 0;
}

void DataMgr::addOriginPropForID(int item, int n) {
  const char* code = getPropCodeForID(item);
  if (!code || n == 0) return;
  Utils::setIntegerForKey(code, readCount(code) + n);
}

void DataMgr::setOriginPropForID(int item, int value, bool merge) {
  const char* code = getPropCodeForID(item);
  if (!code) return;
  Utils::Batch batch;
  // A negative server count counts as zero: the correction goes back to the server with the next upload.
  // The same negative value again (a second login before that upload went through) finds its correction
  // already waiting in the first increment, and must not add it twice.
  if (!merge && value < 0 && value != getOriginPropCountForID(item)) addFirstIncrementForID(item, -value);
  secondToFirstIncrementForID(item);
  Utils::setIntegerForKey(code, value);
}

int DataMgr::getFirstIncrementCountForID(int item) { return readIncrement(item, 1); }
void DataMgr::setFirstIncrementCountForID(int item, int value) { writeIncrement(item, 1, value); }
void DataMgr::addFirstIncrementForID(int item, int n) {
  if (n != 0) writeIncrement(item, 1, readIncrement(item, 1) + n);
}

int DataMgr::getSecondIncrementCountForID(int item) { return readIncrement(item, 2); }
void DataMgr::setSecondIncrementCountForID(int item, int value) { writeIncrement(item, 2, value); }
void DataMgr::addSecondIncrementForID(int item, int n) {
  if (n != 0) writeIncrement(item, 2, readIncrement(item, 2) + n);
}

void DataMgr::secondToFirstIncrementForID(int item) {
  const int second = getSecondIncrementCountForID(item);
  if (second == 0) return;
  // Both keys change in one write, so a crash cannot leave the change in both increments.
  Utils::Batch batch;
  addFirstIncrementForID(item, second);
  setSecondIncrementCountForID(item, 0);
}

int DataMgr::getIncrementCountForID(int item) {
  return isUploadInFlight() ? getSecondIncrementCountForID(item) : getFirstIncrementCountForID(item);
}

void DataMgr::addIncrementForID(int item, int n) {
  if (isUploadInFlight())
    addSecondIncrementForID(item, n);
  else
    addFirstIncrementForID(item, n);
}

int DataMgr::getPropCountForID(int item) {
  int count = getOriginPropCountForID(item) + getFirstIncrementCountForID(item) + getSecondIncrementCountForID(item);
  if (item == kLifeID) count += getLocalLife();
  return count;
}

// ---- spending ----

bool DataMgr::usePropForID(int item, int n, bool notify) {
  if (n < 0) {
    SV_LOGW("spending a negative amount (%d) of item %d refused", n, item);
    return false;
  }
  const int left = getPropCountForID(item) - n;
  if (left < 0) return false;
  {
    Utils::Batch batch;
    if (item == kLifeID && left < kFullLocalLives) {
      // Lives below five come from the device lives first; what they cannot cover (lives held in the
      // origin count) is taken from the increment, so that every spent life is really taken.
      const int fromLocal = std::min(n, getLocalLife());
      addLocalLife(-fromLocal);
      addIncrementForID(item, -(n - fromLocal));
    } else {
      addIncrementForID(item, -n);
    }
  }
  if (notify) inventory_.notifier->post(ModelEvents::kUpdateProp, std::to_string(item));
  const SettingKeys::ItemInfo* info = SettingKeys::itemInfo(item);
  if (item != kLifeID && info && *info->analyticsName) {
    char label[32];
    std::snprintf(label, sizeof label, "level_%d", getGameLevel());
    inventory_.analytics->logEvent("booster_use", std::string("use_") + info->analyticsName, label, 0);
  }
  return true;
}

bool DataMgr::hasEnoughCoin(int price) { return price > 0 && getPropCountForID(kCoinID) - price >= 0; }

void DataMgr::acceptLife() {
  const int local = getLocalLife();
  const int gifted = getIncrementCountForID(kLifeID);
  if (local > kFullLocalLives - 1 || gifted <= 0) return;
  const int moved = local + gifted <= kFullLocalLives ? gifted : kFullLocalLives - local;
  Utils::Batch batch;
  addLocalLife(moved);
  addIncrementForID(kLifeID, -moved);
}

// ---- uploads ----

bool DataMgr::isUploadInFlight() { return Utils::getIntegerForKey(SettingKeys::kUploading, 0) == 1; }

void DataMgr::setUploadInFlight(bool inFlight) { Utils::setIntegerForKey(SettingKeys::kUploading, inFlight ? 1 : 0); }

bool DataMgr::beginInventoryUpload(std::vector<std::pair<int, int>>& goods) {
  goods.clear();
  if (isUploadInFlight()) return false;
  for (int item = kFirstPropID; item <= kLastPropID; ++item) {
    const int first = getFirstIncrementCountForID(item);
    if (first != 0) goods.emplace_back(item, first);
  }
  if (goods.empty()) return false;
  setUploadInFlight(true);
  return true;
}

void DataMgr::repairInterruptedUpload() {
  if (!isUploadInFlight()) return;
  Utils::Batch batch;
  for (int item = kFirstPropID; item <= kLastPropID; ++item)
    if (getFirstIncrementCountForID(item) < 0) setFirstIncrementCountForID(item, 0);
  endUploadWithoutMerge();
}

void DataMgr::uploadGameDataFailed() {
  Utils::Batch batch;
  endUploadWithoutMerge();
}

void DataMgr::endUploadWithoutMerge() {
  // Changes made during the upload join the first increment, as the merge would do: a second increment left
  // behind would be missing from the next upload, which could then send the server a negative count that
  // the next server values would correct a second time.
  for (int item = kFirstPropID; item <= kLastPropID; ++item) secondToFirstIncrementForID(item);
  setUploadInFlight(false);
}

void DataMgr::mergePropIncrementForID(int item) {
  const char* code = getPropCodeForID(item);
  if (!code) return;
  Utils::Batch batch;
  int origin = getOriginPropCountForID(item);
  const int first = getFirstIncrementCountForID(item);
  if (first != 0) {
    origin += first;
    setFirstIncrementCountForID(item, 0);
  }
  setOriginPropForID(item, origin, true);
}

void DataMgr::mergePropIncrement() {
  for (int item = kFirstPropID; item <= kLastPropID; ++item) mergePropIncrementForID(item);
}

void DataMgr::uploadGameDataComplete() {
  // The upload mark is cleared in the same write as the merge: a restart can never see one without the other.
  Utils::Batch batch;
  setUploadInFlight(false);
  mergePropIncrement();
}

// ---- device lives ----

int DataMgr::getLocalLife() { return Utils::getIntegerForKey(SettingKeys::kLocalLife, SettingKeys::kDefaultLocalLife); }

void DataMgr::setLocalLife(int lives) { Utils::setIntegerForKey(SettingKeys::kLocalLife, lives); }

void DataMgr::addLocalLife(int n) { setLocalLife(std::clamp(getLocalLife() + n, 0, kFullLocalLives)); }

// ---- booster selection ----

int DataMgr::selectProp(int item) {
  if (item < 1) return -3;
  auto& list = inventory_.selectedProps;
  const auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) {
    list.erase(it);
    return -2;
  }
  list.push_back(item);
  if (list.size() <= InventoryState::kMaxSelectedProps) return -1;
  const int dropped = list.front();
  list.erase(list.begin());
  return dropped;
}
