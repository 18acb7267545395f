/*
 * Keeps one list of observers and calls the handlers registered under a name. Entries are shared
 * and carry an active flag: removal takes the entry off the list and clears the flag, which a
 * running post checks through its own pointer before each call.
 */
#include "engine/NotificationCenter.h"

#include <algorithm>

// Created on first use and never deleted, so it can still be used while other statics are
// destroyed at exit.
NotificationCenter* NotificationCenter::getInstance() {
  static NotificationCenter* instance = new NotificationCenter();
  return instance;
}

bool NotificationCenter::addObserver(const void* target, const std::string& name, Handler handler) {
  // An empty handler is refused because calling one would throw.
  if (!handler || hasObserver(target, name)) return false;
  observers_.push_back(std::make_shared<Observer>(Observer{target, name, std::move(handler), true}));
  return true;
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const {
  return std::any_of(observers_.begin(), observers_.end(),
                     [&](const auto& o) { return o->target == target && o->name == name; });
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
  std::erase_if(observers_, [&](const auto& o) {
    if (o->target != target || o->name != name) return false;
    o->active = false;
    return true;
  });
}

int NotificationCenter::removeAllObservers(const void* target) {
  int removed = 0;
  std::erase_if(observers_, [&](const auto& o) {
    if (o->target != target) return false;
    o->active = false;
    ++removed;
    return true;
  });
  return removed;
}

void NotificationCenter::postNotification(const std::string& name, const std::string& payload) {
  // A snapshot: handlers may add or remove observers (their own included) while this runs.
  std::vector<std::shared_ptr<Observer>> matching;
  for (const auto& o : observers_) {
    if (o->name == name) matching.push_back(o);
  }
  const std::string copy = payload;  // the payload may live in an observer that goes away
  for (const auto& o : matching) {
    // The snapshot's pointer keeps a handler alive while it runs, even if it removes its own
    // observer.
    if (o->active) o->handler(copy);
  }
}

void NotificationCenter::clear() {
  for (auto& o : observers_) o->active = false;
  observers_.clear();
}
