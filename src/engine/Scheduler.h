#pragma once
// Timers and per-frame updates. Time passes only through update(dt), called once per tick by the
// director. Anything scheduled during a tick first runs on the next tick, so a delay of 0 never runs
// inside the call that scheduled it. A timer bound to a node holds it weakly and waits while the node
// is not active (off the scene or paused).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Node;

class Scheduler {
 public:
  using Callback = std::function<void(float)>;
  static constexpr unsigned kRepeatForever = 0xFFFFFFFFu;

  // Repeating timer: first call after delay (or interval when delay < 0), then every interval, for
  // repeat + 1 calls (kRepeatForever: until unscheduled). An existing timer of the same owner and key
  // is replaced.
  void schedule(Callback cb, const void* owner, const std::string& key, double interval, unsigned repeat,
                double delay, bool paused = false);
  void scheduleOnce(Callback cb, const void* owner, const std::string& key, double delay);
  // Node-bound variants: the timer waits while the node is inactive and dies with it.
  void scheduleForNode(Callback cb, Node* node, const std::string& key, double interval, unsigned repeat,
                       double delay);
  void unschedule(const std::string& key, const void* owner);
  bool isScheduled(const std::string& key, const void* owner) const;
  void unscheduleAllForTarget(const void* owner);

  // Per-frame update, lower priority first, equal priorities in order of scheduling.
  void scheduleUpdate(Callback cb, const void* owner, int priority, bool paused = false);
  void scheduleUpdateForNode(Node* node, int priority);
  void unscheduleUpdate(const void* owner);

  // Holds the timers and updates of a non-node owner.
  void pauseTarget(const void* owner);
  void resumeTarget(const void* owner);
  bool isTargetPaused(const void* owner) const;

  // Runs a function on the next tick (a one-shot timer with no owner).
  void performOnNextTick(std::function<void()> fn);

  // Marks the start of tick `stamp`: what is scheduled from now on waits for the next tick.
  void beginTick(std::uint64_t stamp) { stamp_ = stamp; }
  // One tick: per-frame updates, then timers. stamp is the tick number.
  void update(double dt, std::uint64_t stamp);

  // Fast-forward (the headless clock's jump): how many frames of dt may pass before a timer fires (one frame's
  // margin kept; 0 while any per-frame update is registered), and letting that many pass as that many ticks would.
  long quietFrames(double dt, long limit) const;
  void skipFrames(double dt, long frames);

  // One-shot timers still waiting (ignores repeating timers and per-frame updates).
  bool hasPendingOneShots() const;
  std::size_t getTimerCount() const;
  void clear();

 private:
  struct Timer {
    Callback cb;
    const void* owner = nullptr;
    std::weak_ptr<Node> node;
    bool hasNode = false;
    std::string key;
    double interval = 0;
    double delay = 0;
    double elapsed = 0;
    unsigned repeat = 0;  // calls left after the first, or kRepeatForever
    bool waitingDelay = true;
    bool paused = false;
    bool removed = false;
    std::uint64_t stamp = 0;
  };
  struct UpdateEntry {
    Callback cb;
    const void* owner = nullptr;
    std::weak_ptr<Node> node;
    bool hasNode = false;
    int priority = 0;
    bool paused = false;
    bool removed = false;
  };

  void addTimer(Timer t);
  bool ownerActive(const Timer& t, std::shared_ptr<Node>& hold) const;
  void mergePendingUpdates();

  std::vector<std::unique_ptr<Timer>> timers_;
  std::vector<UpdateEntry> updates_;
  std::vector<UpdateEntry> pendingUpdates_;
  std::vector<const void*> pausedOwners_;
  std::uint64_t stamp_ = 0;
  bool updating_ = false;
};
