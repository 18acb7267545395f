#pragma once
// Touch and key input. One-by-one touch listeners are asked in order when a touch begins: fixed
// priorities below zero first, then listeners attached to nodes (the node drawn on top first), then
// fixed priorities above zero. A listener that claims the touch (onTouchBegan returns true) gets its
// moves and end; a claiming listener that swallows keeps the touch from everyone after it. Node
// listeners only hear while their node is in the running scene and visible, and die with their node.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Types.h"

class Node;

class Touch {
 public:
  Touch(int id, const Vec2& location) : id_(id), start_(location), previous_(location), location_(location) {}
  int getId() const { return id_; }
  // Design-space (world) points.
  const Vec2& getLocation() const { return location_; }
  const Vec2& getPreviousLocation() const { return previous_; }
  const Vec2& getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }
  void moveTo(const Vec2& p) {
    previous_ = location_;
    location_ = p;
  }

 private:
  int id_;
  Vec2 start_, previous_, location_;
};

class Event {
 public:
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }
  Node* getCurrentTarget() const { return currentTarget_; }

 private:
  friend class EventDispatcher;
  bool stopped_ = false;
  Node* currentTarget_ = nullptr;
};

enum class KeyCode { Unknown, Back, Menu, Enter, Escape, Space };

class EventListener : public std::enable_shared_from_this<EventListener> {
 public:
  enum class Type { TouchOneByOne, Keyboard };
  virtual ~EventListener() = default;
  Type getType() const { return type_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }
  // Hears the beginnings of touches while the dispatcher is off (a tap that stands for "hurry up" while the
  // scene takes no input); such a touch is not followed further, whatever the listener answers.
  void setHearsWhileOff(bool on) { hearsWhileOff_ = on; }
  bool hearsWhileOff() const { return hearsWhileOff_; }
  bool isRegistered() const { return registered_; }
  Node* getAssociatedNode() const { return node_; }
  int getFixedPriority() const { return fixedPriority_; }
  // Called by the node's destructor.
  void detachFromNode() {
    node_ = nullptr;
    registered_ = false;
  }

 protected:
  explicit EventListener(Type t) : type_(t) {}

 private:
  friend class EventDispatcher;
  Type type_;
  bool enabled_ = true;
  bool hearsWhileOff_ = false;
  bool registered_ = false;
  Node* node_ = nullptr;
  int fixedPriority_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
 public:
  static std::shared_ptr<EventListenerTouchOneByOne> create() {
    return std::shared_ptr<EventListenerTouchOneByOne>(new EventListenerTouchOneByOne());
  }
  void setSwallowTouches(bool on) { swallow_ = on; }
  bool isSwallowTouches() const { return swallow_; }

  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

 private:
  EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
  bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
 public:
  static std::shared_ptr<EventListenerKeyboard> create() {
    return std::shared_ptr<EventListenerKeyboard>(new EventListenerKeyboard());
  }
  std::function<void(KeyCode, Event*)> onKeyPressed;
  std::function<void(KeyCode, Event*)> onKeyReleased;

 private:
  EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

class EventDispatcher {
 public:
  // Attaches to a node: order follows the node's place in the drawn tree.
  void addEventListenerWithSceneGraphPriority(const std::shared_ptr<EventListener>& listener, Node* node);
  // Fixed priority, not 0: below 0 before all node listeners, above 0 after them.
  void addEventListenerWithFixedPriority(const std::shared_ptr<EventListener>& listener, int priority);
  void removeEventListener(const std::shared_ptr<EventListener>& listener);
  void removeEventListenersForTarget(Node* node);
  void removeAllEventListeners();

  // The switch for the whole dispatch: while off nothing is delivered but the beginnings of touches to the
  // listeners that hear while off.
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }

  // Points are design-space (world) points.
  void dispatchTouchBegan(int id, const Vec2& p);
  void dispatchTouchMoved(int id, const Vec2& p);
  void dispatchTouchEnded(int id, const Vec2& p);
  void dispatchTouchCancelled(int id);
  void dispatchKey(KeyCode key, bool pressed);

  // Touches in progress (began and not yet ended).
  std::size_t getActiveTouchCount() const { return active_.size(); }

  // Listeners let go of (their node died, or they were removed). While a dispatch runs they are kept
  // until it ends, so the dispatch never reaches a freed listener.
  void retire(std::vector<std::shared_ptr<EventListener>>&& listeners);

 private:
  struct Claim {
    std::shared_ptr<EventListenerTouchOneByOne> listener;
    std::shared_ptr<Node> node;
  };
  struct ActiveTouch {
    std::unique_ptr<Touch> touch;
    std::vector<Claim> claims;
  };

  struct DispatchScope;
  void tellBeganWhileOff(int id, const Vec2& p);
  // Listeners of one type in asking order.
  void collect(EventListener::Type type, std::vector<EventListener*>& out);
  void collectFromTree(Node* node, EventListener::Type type, std::vector<EventListener*>& out);
  static bool canHear(const EventListener& l);
  ActiveTouch* findTouch(int id);
  void endTouch(int id, const Vec2* p, bool cancelled);

  std::vector<std::shared_ptr<EventListener>> fixed_;
  std::vector<std::pair<int, ActiveTouch>> active_;
  std::vector<std::shared_ptr<EventListener>> retired_;
  int dispatching_ = 0;
  bool enabled_ = true;
};
