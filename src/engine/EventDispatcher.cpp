/*
 * Routes touches and keys to listeners held by nodes or in the fixed-priority list. A beginning
 * touch or a key gathers raw listener pointers in asking order, then checks each one again just
 * before its call, because earlier callbacks may have changed things. Listeners that claim a touch
 * are stored under its id, and later moves and the end go to those claims without another search
 * of the tree. A dispatch scope must be open before pointers are gathered, since it keeps removed
 * listeners alive until the outermost dispatch finishes.
 */
#include "engine/EventDispatcher.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Node.h"

// The node's list shares ownership of the listener, while the listener keeps only a raw pointer
// back. A listener holds one registration at a time and must be removed before it is added
// elsewhere.
void EventDispatcher::addEventListenerWithSceneGraphPriority(const std::shared_ptr<EventListener>& listener,
                                                             Node* node) {
  if (!listener || !node) return;
  if (listener->registered_) {
    SV_LOGW("EventDispatcher: listener already registered");
    return;
  }
  listener->registered_ = true;
  listener->node_ = node;
  listener->fixedPriority_ = 0;
  node->listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(const std::shared_ptr<EventListener>& listener,
                                                        int priority) {
  if (!listener) return;
  if (listener->registered_ || priority == 0) {
    SV_LOGW("EventDispatcher: fixed priority listener refused (registered or priority 0)");
    return;
  }
  listener->registered_ = true;
  listener->node_ = nullptr;
  listener->fixedPriority_ = priority;
  // upper_bound keeps the list sorted and puts a newcomer after its equals: adding 2 to -1, 2, 5
  // places it just before the 5. collect relies on this order.
  auto pos = std::upper_bound(fixed_.begin(), fixed_.end(), priority,
                              [](int p, const std::shared_ptr<EventListener>& l) { return p < l->fixedPriority_; });
  fixed_.insert(pos, listener);
}

// Counts nested dispatches, since a callback may start another one. Retired listeners are freed
// only when the count is back to 0, as an outer loop may still hold pointers to them.
struct EventDispatcher::DispatchScope {
  explicit DispatchScope(EventDispatcher& d) : dispatcher(d) { ++dispatcher.dispatching_; }
  ~DispatchScope() {
    if (--dispatcher.dispatching_ == 0) dispatcher.retired_.clear();
  }
  EventDispatcher& dispatcher;
};

void EventDispatcher::retire(std::vector<std::shared_ptr<EventListener>>&& listeners) {
  for (auto& l : listeners) {
    // Clearing the flag makes a running dispatch skip the listener, even though its pointer is
    // still in the gathered list.
    l->registered_ = false;
    if (dispatching_ > 0) retired_.push_back(std::move(l));
  }
  listeners.clear();
}

void EventDispatcher::removeEventListener(const std::shared_ptr<EventListener>& listener) {
  if (!listener || !listener->registered_) return;
  // Kept before the erase below, which may drop the last other reference while a dispatch still
  // points at the listener.
  if (dispatching_ > 0) retired_.push_back(listener);
  listener->registered_ = false;
  if (Node* node = listener->node_) {
    std::erase(node->listeners_, listener);
    listener->node_ = nullptr;
  } else {
    std::erase(fixed_, listener);
  }
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
  if (!node) return;
  auto list = std::move(node->listeners_);
  node->listeners_.clear();
  for (auto& l : list) l->detachFromNode();
  retire(std::move(list));
}

// Works on the fixed-priority list and forgets touches in progress without a cancel callback.
// Listeners attached to nodes stay with their nodes.
void EventDispatcher::removeAllEventListeners() {
  auto list = std::move(fixed_);
  fixed_.clear();
  retire(std::move(list));
  active_.clear();
}

bool EventDispatcher::canHear(const EventListener& l) {
  if (!l.registered_ || !l.enabled_) return false;
  // Fixed-priority listeners have no node, so scene and visibility do not matter to them.
  if (!l.node_) return true;
  return l.node_->isRunning() && l.node_->isVisibleInTree();
}

// A hidden node leaves out its whole subtree. Children at z-orders -1, 0 and 2 give the order 2,
// 0, the node itself, -1; listeners on one node keep the order in which they were added.
void EventDispatcher::collectFromTree(Node* node, EventListener::Type type, std::vector<EventListener*>& out) {
  if (!node->isVisible()) return;
  // The loop below stops at the first negative z-order from the end, which splits the children
  // correctly only when they are sorted.
  node->sortAllChildren();
  const auto& kids = node->children_;
  std::size_t i = kids.size();
  // Reverse draw order: the children drawn after this node, last first; then the node; then the ones below.
  for (; i > 0 && kids[i - 1]->getLocalZOrder() >= 0; --i) collectFromTree(kids[i - 1].get(), type, out);
  for (const auto& l : node->listeners_) {
    if (l->getType() == type) out.push_back(l.get());
  }
  for (; i > 0; --i) collectFromTree(kids[i - 1].get(), type, out);
}

void EventDispatcher::collect(EventListener::Type type, std::vector<EventListener*>& out) {
  // Priority 0 is refused on registration, so this point divides the list cleanly into those asked
  // before the scene and those asked after it.
  auto firstPositive = std::find_if(fixed_.begin(), fixed_.end(),
                                    [](const std::shared_ptr<EventListener>& l) { return l->fixedPriority_ > 0; });
  for (auto it = fixed_.begin(); it != firstPositive; ++it) {
    if ((*it)->getType() == type) out.push_back(it->get());
  }
  if (Scene* scene = Director::getInstance()->getRunningScene()) collectFromTree(scene, type, out);
  for (auto it = firstPositive; it != fixed_.end(); ++it) {
    if ((*it)->getType() == type) out.push_back(it->get());
  }
}

// The pointer leads into active_ and is good only until that vector changes. Null means nobody
// claimed the touch, or it is over.
EventDispatcher::ActiveTouch* EventDispatcher::findTouch(int id) {
  for (auto& [key, touch] : active_) {
    if (key == id) return &touch;
  }
  return nullptr;
}

void EventDispatcher::tellBeganWhileOff(int id, const Vec2& p) {
  DispatchScope scope(*this);
  std::vector<EventListener*> listeners;
  collect(EventListener::Type::TouchOneByOne, listeners);
  Touch touch(id, p);
  Event event;
  for (EventListener* base : listeners) {
    if (!base->hearsWhileOff() || !canHear(*base)) continue;
    auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
    if (!listener->onTouchBegan) continue;
    event.currentTarget_ = listener->node_;
    std::shared_ptr<Node> node = listener->node_ ? listener->node_->weak_from_this().lock() : nullptr;
    // A true answer only decides whether the touch is swallowed; no claim is stored, so its moves
    // and end reach nobody.
    if (listener->onTouchBegan(&touch, &event) && listener->isSwallowTouches()) break;
    if (event.stopped_) break;
  }
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& p) {
  if (!enabled_) {
    tellBeganWhileOff(id, p);
    return;
  }
  // Ending the earlier touch first keeps one entry per id in active_. An earlier touch that nobody
  // claimed has no entry and passes unnoticed.
  if (findTouch(id)) {
    SV_LOGW("EventDispatcher: touch %d began twice; the first is cancelled", id);
    dispatchTouchCancelled(id);
  }
  DispatchScope scope(*this);
  std::vector<EventListener*> listeners;
  listeners.reserve(64);
  collect(EventListener::Type::TouchOneByOne, listeners);

  ActiveTouch active;
  active.touch = std::make_unique<Touch>(id, p);
  Event event;
  for (EventListener* base : listeners) {
    // A callback may switch the dispatcher off; the rest are then not asked, but claims made so
    // far are still stored.
    if (!enabled_) break;
    if (!canHear(*base)) continue;
    auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
    if (!listener->onTouchBegan) continue;
    event.currentTarget_ = listener->node_;
    // The node stays alive through its own callback even if the callback removes it.
    std::shared_ptr<Node> node = listener->node_ ? listener->node_->weak_from_this().lock() : nullptr;
    const bool claimed = listener->onTouchBegan(active.touch.get(), &event);
    if (claimed) {
      active.claims.push_back(
          {std::static_pointer_cast<EventListenerTouchOneByOne>(listener->shared_from_this()), node});
      if (listener->isSwallowTouches()) break;
    }
    if (event.stopped_) break;
  }
  // Moving the entry leaves the Touch at its address, because it is held by a unique_ptr.
  if (!active.claims.empty()) active_.emplace_back(id, std::move(active));
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& p) {
  if (!enabled_) return;
  ActiveTouch* active = findTouch(id);
  if (!active) return;
  DispatchScope scope(*this);
  active->touch->moveTo(p);
  // Copies: a callback may end this touch or start others.
  std::vector<Claim> claims = active->claims;
  Touch touch = *active->touch;
  Event event;
  for (auto& c : claims) {
    if (!enabled_) break;
    // Visibility is not checked here, unlike in canHear: a node hidden in mid-touch still gets the
    // moves and the end.
    if (!c.listener->registered_ || !c.listener->enabled_ || !c.listener->onTouchMoved) continue;
    if (c.node && !c.node->isRunning()) continue;  // left the scene since it claimed the touch
    event.currentTarget_ = c.listener->node_;
    c.listener->onTouchMoved(&touch, &event);
    if (event.stopped_) break;
  }
}

// Takes the entry out before any callback runs, so a callback can begin a touch with the same id.
// With the dispatcher off the entry is dropped silently, which keeps old claims from coming back
// once it is on again.
void EventDispatcher::endTouch(int id, const Vec2* p, bool cancelled) {
  auto it = std::find_if(active_.begin(), active_.end(), [id](const auto& e) { return e.first == id; });
  if (it == active_.end()) return;
  ActiveTouch active = std::move(it->second);
  active_.erase(it);
  if (!enabled_) return;
  DispatchScope scope(*this);
  // A cancel brings no point, so the touch keeps its last known location.
  if (p) active.touch->moveTo(*p);
  Event event;
  for (auto& c : active.claims) {
    if (!enabled_) break;
    if (!c.listener->registered_ || !c.listener->enabled_) continue;
    if (c.node && !c.node->isRunning()) continue;
    auto& fn = cancelled ? c.listener->onTouchCancelled : c.listener->onTouchEnded;
    if (!fn) continue;
    event.currentTarget_ = c.listener->node_;
    auto call = fn;  // the listener may drop its own function
    call(active.touch.get(), &event);
    if (event.stopped_) break;
  }
}

void EventDispatcher::dispatchTouchEnded(int id, const Vec2& p) { endTouch(id, &p, false); }

void EventDispatcher::dispatchTouchCancelled(int id) { endTouch(id, nullptr, true); }

// Keys have no claims: a release is offered afresh to all listeners that can hear, whoever handled
// the press, until one stops the event.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
  if (!enabled_) return;
  DispatchScope scope(*this);
  std::vector<EventListener*> listeners;
  collect(EventListener::Type::Keyboard, listeners);
  Event event;
  for (EventListener* base : listeners) {
    if (!enabled_) break;
    if (!canHear(*base)) continue;
    auto* listener = static_cast<EventListenerKeyboard*>(base);
    // A copy, so the callback may replace or clear the listener's own function while it runs.
    auto fn = pressed ? listener->onKeyPressed : listener->onKeyReleased;
    if (!fn) continue;
    event.currentTarget_ = listener->node_;
    std::shared_ptr<Node> node = listener->node_ ? listener->node_->weak_from_this().lock() : nullptr;
    fn(key, &event);
    if (event.stopped_) break;
  }
}
