/*
 * Counts down keyed timers and runs per-frame callbacks, both driven by one call to update per
 * tick. New per-frame entries wait in a pending list that the next update merges by priority,
 * while new timers join the main list at once but carry the current stamp, which holds them back
 * for that tick. Callbacks may schedule and unschedule freely because removal just marks entries
 * in the lists being walked, and update erases them outside its loops. quietFrames and skipFrames
 * let idle ticks pass in one go.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Node.h"

void Scheduler::addTimer(Timer t) {
  // This must come before the push, or the new timer would match its own key and owner and be
  // marked too.
  unschedule(t.key, t.owner);
  t.stamp = stamp_;
  t.waitingDelay = true;
  if (isTargetPaused(t.owner)) t.paused = true;
  timers_.push_back(std::make_unique<Timer>(std::move(t)));
}

void Scheduler::schedule(Callback cb, const void* owner, const std::string& key, double interval,
                         unsigned repeat, double delay, bool paused) {
  Timer t;
  t.cb = std::move(cb);
  t.owner = owner;
  t.key = key;
  t.interval = interval > 0 ? interval : 0;
  // A negative delay means one interval: interval 0.5 with delay -1 gives a first call after 0.5.
  t.delay = delay >= 0 ? delay : t.interval;
  t.repeat = repeat;
  t.paused = paused;
  addTimer(std::move(t));
}

void Scheduler::scheduleOnce(Callback cb, const void* owner, const std::string& key, double delay) {
  schedule(std::move(cb), owner, key, 0, 0, delay > 0 ? delay : 0);
}

void Scheduler::scheduleForNode(Callback cb, Node* node, const std::string& key, double interval,
                                unsigned repeat, double delay) {
  if (!node) return;
  Timer t;
  t.cb = std::move(cb);
  t.owner = node;
  t.node = node->weak_from_this();
  // An expired weak pointer looks like one never set, so this flag is what tells a timer of a dead
  // node from one without a node.
  t.hasNode = true;
  t.key = key;
  t.interval = interval > 0 ? interval : 0;
  t.delay = delay >= 0 ? delay : t.interval;
  t.repeat = repeat;
  addTimer(std::move(t));
}

void Scheduler::unschedule(const std::string& key, const void* owner) {
  for (auto& t : timers_) {
    // Marked, not erased: a timer callback may call this while update is walking the list by
    // index.
    if (!t->removed && t->owner == owner && t->key == key) t->removed = true;
  }
}

bool Scheduler::isScheduled(const std::string& key, const void* owner) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const auto& t) { return !t->removed && t->owner == owner && t->key == key; });
}

void Scheduler::unscheduleAllForTarget(const void* owner) {
  for (auto& t : timers_) {
    if (t->owner == owner) t->removed = true;
  }
  unscheduleUpdate(owner);
}

void Scheduler::scheduleUpdate(Callback cb, const void* owner, int priority, bool paused) {
  unscheduleUpdate(owner);
  UpdateEntry e;
  e.cb = std::move(cb);
  e.owner = owner;
  e.priority = priority;
  e.paused = paused || isTargetPaused(owner);
  // Inserting into updates_ here could shift entries under the loop in update.
  pendingUpdates_.push_back(std::move(e));
}

void Scheduler::scheduleUpdateForNode(Node* node, int priority) {
  if (!node) return;
  unscheduleUpdate(node);
  UpdateEntry e;
  std::weak_ptr<Node> weak = node->weak_from_this();
  // The weak capture keeps the entry from owning the node; the lock keeps the node alive while its
  // update runs.
  e.cb = [weak](float dt) {
    if (auto n = weak.lock()) n->update(dt);
  };
  e.owner = node;
  e.node = weak;
  e.hasNode = true;
  e.priority = priority;
  pendingUpdates_.push_back(std::move(e));
}

void Scheduler::unscheduleUpdate(const void* owner) {
  for (auto& e : updates_) {
    if (e.owner == owner) e.removed = true;
  }
  std::erase_if(pendingUpdates_, [owner](const UpdateEntry& e) { return e.owner == owner; });
}

void Scheduler::pauseTarget(const void* owner) {
  // Remembering the owner makes addTimer and scheduleUpdate start its later entries paused too.
  if (!isTargetPaused(owner)) pausedOwners_.push_back(owner);
  for (auto& t : timers_) {
    if (t->owner == owner) t->paused = true;
  }
  for (auto& e : updates_) {
    if (e.owner == owner) e.paused = true;
  }
  for (auto& e : pendingUpdates_) {
    if (e.owner == owner) e.paused = true;
  }
}

void Scheduler::resumeTarget(const void* owner) {
  std::erase(pausedOwners_, owner);
  for (auto& t : timers_) {
    // This also releases timers that were scheduled as paused, not just those held by pauseTarget.
    if (t->owner == owner) t->paused = false;
  }
  for (auto& e : updates_) {
    if (e.owner == owner) e.paused = false;
  }
  for (auto& e : pendingUpdates_) {
    if (e.owner == owner) e.paused = false;
  }
}

bool Scheduler::isTargetPaused(const void* owner) const {
  return std::find(pausedOwners_.begin(), pausedOwners_.end(), owner) != pausedOwners_.end();
}

void Scheduler::performOnNextTick(std::function<void()> fn) {
  Timer t;
  t.cb = [fn = std::move(fn)](float) { fn(); };
  t.owner = nullptr;
  t.stamp = stamp_;
  // Bypasses addTimer because these timers share one key and owner, so its replacing step would
  // drop functions still waiting.
  timers_.push_back(std::make_unique<Timer>(std::move(t)));
}

// hold receives a strong reference, so the node outlives the caller's use of the timer, including
// its callback.
bool Scheduler::ownerActive(const Timer& t, std::shared_ptr<Node>& hold) const {
  if (t.paused) return false;
  if (!t.hasNode) return true;
  hold = t.node.lock();
  return hold && hold->isActive();
}

void Scheduler::mergePendingUpdates() {
  for (auto& e : pendingUpdates_) {
    // upper_bound places an entry after its equals: a new 5 joining 0, 5, 10 lands between 5 and
    // 10.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), e.priority,
                                [](int p, const UpdateEntry& u) { return p < u.priority; });
    updates_.insert(pos, std::move(e));
  }
  pendingUpdates_.clear();
}

void Scheduler::update(double dt, std::uint64_t stamp) {
  stamp_ = stamp;
  updating_ = true;
  std::erase_if(updates_, [](const UpdateEntry& e) { return e.removed || (e.hasNode && e.node.expired()); });
  mergePendingUpdates();

  // Entries added from now on wait for the next tick (pending list / stamp).
  for (std::size_t i = 0; i < updates_.size(); ++i) {
    if (updates_[i].removed || updates_[i].paused) continue;
    std::shared_ptr<Node> hold;
    if (updates_[i].hasNode) {
      hold = updates_[i].node.lock();
      if (!hold || !hold->isActive()) continue;
    }
    Callback cb = updates_[i].cb;  // the entry may be replaced by its own callback
    cb(static_cast<float>(dt));
  }

  // Timers added by callbacks land beyond this count; the size test ends the walk if a callback
  // empties the list.
  const std::size_t count = timers_.size();
  for (std::size_t i = 0; i < count && i < timers_.size(); ++i) {
    Timer* t = timers_[i].get();
    if (t->removed || t->stamp == stamp) continue;
    std::shared_ptr<Node> hold;
    if (!ownerActive(*t, hold)) {
      // A waiting timer gains no elapsed time, but one whose node is gone is dropped even if
      // paused.
      if (t->hasNode && t->node.expired()) t->removed = true;
      continue;
    }
    t->elapsed += dt;
    const double due = t->waitingDelay ? t->delay : t->interval;
    if (t->elapsed + Action::kTimeEpsilon < due) continue;
    t->elapsed -= due;
    // With interval 0.5 and dt 2, the remainder 1.5 exceeds the interval and becomes 0, so one
    // call is made. A remainder of 0.1 is kept, which holds the average rate.
    if (t->elapsed > t->interval) t->elapsed = 0;  // no bursts of catch-up calls
    t->waitingDelay = false;
    const bool last = t->repeat == 0;
    // A repeat of 2 gives three calls: it drops to 1, then 0, and the call that finds 0 is the
    // last.
    if (!last && t->repeat != kRepeatForever) --t->repeat;
    if (last) t->removed = true;
    Callback cb = t->cb;  // keep the function alive even if the callback unschedules it
    cb(static_cast<float>(dt));
  }
  std::erase_if(timers_, [](const auto& t) { return t->removed; });
  updating_ = false;
}

bool Scheduler::hasPendingOneShots() const {
  return std::any_of(timers_.begin(), timers_.end(), [this](const auto& t) {
    // A counted timer that is down to its final call has repeat 0 as well, so it counts here.
    if (t->removed || t->repeat != 0 || t->paused) return false;
    if (!t->hasNode) return true;
    auto n = t->node.lock();
    return n && n->isActive();
  });
}

std::size_t Scheduler::getTimerCount() const {
  return static_cast<std::size_t>(
      std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->removed; }));
}

void Scheduler::clear() {
  timers_.clear();
  updates_.clear();
  pendingUpdates_.clear();
  pausedOwners_.clear();
}

long Scheduler::quietFrames(double dt, long limit) const {
  if (!pendingUpdates_.empty()) return 0;
  for (const auto& e : updates_) {
    if (e.removed || e.paused) continue;
    if (!e.hasNode) return 0;
    auto n = e.node.lock();
    if (n && n->isActive()) return 0;
  }
  long frames = limit;
  for (const auto& t : timers_) {
    if (t->removed) continue;
    std::shared_ptr<Node> hold;
    if (!ownerActive(*t, hold)) continue;
    const double due = t->waitingDelay ? t->delay : t->interval;
    const double room = due - t->elapsed - Action::kTimeEpsilon;
    if (room <= 0 || dt <= 0) return 0;
    // With room just under 1.0 and dt 0.25, floor gives 3 and the margin leaves 2 frames.
    frames = std::min(frames, static_cast<long>(std::floor(room / dt)) - 1);
    if (frames <= 0) return 0;
  }
  return frames;
}

void Scheduler::skipFrames(double dt, long frames) {
  if (frames <= 0) return;
  for (auto& t : timers_) {
    if (t->removed) continue;
    std::shared_ptr<Node> hold;
    if (!ownerActive(*t, hold)) continue;
    // Added step by step, since frames * dt could round differently from the sums update would
    // have made.
    for (long i = 0; i < frames; ++i) t->elapsed += dt;
  }
}
