// DataMgr: lives and their refill clock. One local life comes back every 25 minutes up to five; the start of
// the interval under way is stored ("LT", seconds since 1970), so the clock runs on while the game is closed
// and the first tick after a restart credits every whole interval that passed.
//
// The clock only ever gives lives: a device clock set backwards (a stored start in the future) restarts the
// interval from now, and what was credited stays.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/Director.h"
#include "engine/Log.h"
#include "managers/DataMgr.h"
#include "utils/SettingKeys.h"
#include "utils/Utils.h"

namespace {

constexpr const char* kLifeTimerKey = "updateLife";
// Beyond any real clock: a stored start this large is damage, not a time.
constexpr double kLatestTime = 32503680000.0;  // the year 3000
// A clock one second behind the stored start is the rounding of whole seconds, not a clock set back.
constexpr long kClockJitter = 1;

std::function<long()>& clockHook() {
  static std::function<long()> clock;
  return clock;
}

std::function<void()>& livesFullHook() {
  static std::function<void()> handler;
  return handler;
}

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }

}  // namespace

long DataMgr::getCurrentTime() {
  if (clockHook()) return clockHook()();
  return static_cast<long>(std::time(nullptr));
}

void DataMgr::setClock(std::function<long()> clock) { clockHook() = std::move(clock); }

void DataMgr::setLivesFullHandler(std::function<void()> handler) { livesFullHook() = std::move(handler); }

long DataMgr::getTotalRemainingTime() {
  const int lives = getLocalLife();
  if (lives >= kFullLives) return 0;
  // Before the first tick of this run (the app sent to the background from home) the stored start tells.
  long ran = lifeClock_.countDown;
  if (ran < 0) {
    const long start = static_cast<long>(Utils::getDoubleForKey(SettingKeys::kLifeTime, 0.0));
    const long now = getCurrentTime();
    ran = start > 0 && start <= now ? (now - start) % kLifeRefillSeconds : 0;
  }
  return kFullLives * kLifeRefillSeconds - ran - lives * kLifeRefillSeconds;
}

bool DataMgr::isLifeTimerRunning() const { return scheduler()->isScheduled(kLifeTimerKey, this); }

long DataMgr::readLifeClockStart(long now) {
  const std::string text = Utils::getStringForKey(SettingKeys::kLifeTime, "0");
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  const bool number = end != text.c_str() && *end == '\0' && errno == 0 && std::isfinite(value);
  if (number && value >= 0 && value < kLatestTime) return static_cast<long>(value);
  SV_LOGW("lives: the stored refill clock '%s' is no time; the refill starts again now", text.c_str());
  restartLifeInterval(now);
  return now;
}

void DataMgr::restartLifeInterval(long now) {
  lifeClock_.countDown = 0;
  Utils::setDoubleForKey(SettingKeys::kLifeTime, static_cast<double>(now));
}

void DataMgr::startCountDown() {
  if (lifeClock_.countDown == -1 && getPropCountForID(kLifeID) < kFullLives) {
    // A clock an earlier run left running goes on from where it began: the first tick credits the
    // intervals that passed meanwhile. Only a stopped clock starts at now.
    const long now = getCurrentTime();
    if (readLifeClockStart(now) == 0) restartLifeInterval(now);
    else updateCountDown();
  }
  inventory_.notifier->post(ModelEvents::kUpdateProp, std::to_string(kLifeID));
  // The clock may have found the lives full and stopped: then no timer.
  if (lifeClock_.countDown >= 0 && !isLifeTimerRunning())
    scheduler()->schedule([this](float dt) { updateLife(dt); }, this, kLifeTimerKey, 1.0, Scheduler::kRepeatForever,
                          1.0);
}

void DataMgr::stopCountDown() {
  if (getPropCountForID(kLifeID) < kFullLives) return;
  scheduler()->unschedule(kLifeTimerKey, this);
  lifeClock_.countDown = -1;
  Utils::setDoubleForKey(SettingKeys::kLifeTime, 0.0);
  if (livesFullHook()) livesFullHook()();
}

void DataMgr::updateCountDown() {
  const int lives = getLocalLife();
  if (lives >= kFullLives) {
    stopCountDown();
  } else {
    const long now = getCurrentTime();
    long start = readLifeClockStart(now);
    // Lives below five locally with extra lives beside them: startCountDown leaves the clock stopped, so the
    // interval starts here rather than counting from 1970.
    if (start == 0) {
      restartLifeInterval(now);
      start = now;
    }
    const long elapsed = now - start;
    if (elapsed < -kClockJitter) {
      SV_LOGW("lives: the device clock went back %ld s; the refill interval starts again now", -elapsed);
      restartLifeInterval(now);
    } else if (elapsed < 0) {
      lifeClock_.countDown = 0;
    } else {
      long credit = elapsed / kLifeRefillSeconds;
      lifeClock_.countDown = elapsed % kLifeRefillSeconds;
      if (credit > 0) {
        if (lives + credit < kFullLives) {
          Utils::setDoubleForKey(SettingKeys::kLifeTime, static_cast<double>(start + credit * kLifeRefillSeconds));
        } else {
          credit = kFullLives - lives;
        }
        addLocalLife(static_cast<int>(credit));
        stopCountDown();
      }
    }
  }
  inventory_.notifier->post(ModelEvents::kUpdateProp, std::to_string(kLifeID));
}

bool DataMgr::spendLifeForLevel() {
  const int level = getGameLevel();
  const int count = getPropCountForID(kLifeID);
  if (level > 0 && count < 1) return false;
  lifeClock_.lifeSource = count < kFullLives + 1 ? 1 : 2;
  if (level > 0 && !usePropForID(kLifeID, 1, false)) {
    lifeClock_.lifeSource = 0;
    return false;
  }
  startCountDown();
  return true;
}

void DataMgr::returnLifeAfterWin() {
  if (getGameLevel() > 0) {
    if (lifeClock_.lifeSource == 1 && getLocalLife() <= kFullLives - 1) {
      addLocalLife(1);
    } else if (lifeClock_.lifeSource == 2) {
      addIncrementForID(kLifeID, 1);
      acceptLife();
    }
    if (lifeClock_.lifeSource != 0) inventory_.notifier->post(ModelEvents::kUpdateProp, std::to_string(kLifeID));
  }
  lifeClock_.lifeSource = 0;
}
