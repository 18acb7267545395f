#pragma once
// Named notifications with a short text payload, delivered synchronously to every observer of the
// name in order of registration. Observers added while a post runs hear from the next post on; one
// removed while a post runs is not called after its removal.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class NotificationCenter {
 public:
  using Handler = std::function<void(const std::string& payload)>;

  static NotificationCenter* getInstance();

  // One registration per target and name: a second one has no effect (returns false).
  bool addObserver(const void* target, const std::string& name, Handler handler);
  void removeObserver(const void* target, const std::string& name);
  // Returns how many were removed.
  int removeAllObservers(const void* target);
  void postNotification(const std::string& name, const std::string& payload = {});
  bool hasObserver(const void* target, const std::string& name) const;
  std::size_t getObserverCount() const { return observers_.size(); }
  void clear();

 private:
  struct Observer {
    const void* target;
    std::string name;
    Handler handler;
    bool active = true;
  };
  NotificationCenter() = default;
  std::vector<std::shared_ptr<Observer>> observers_;
};
