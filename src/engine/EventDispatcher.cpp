#include "engine/EventDispatcher.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Node.h"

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
  auto pos = std::upper_bound(fixed_.begin(), fixed_.end(), priority,
                              [](int p, const std::shared_ptr<EventListener>& l) { return p < l->fixedPriority_; });
  fixed_.insert(pos, listener);
}

void EventDispatcher::removeEventListener(const std::shared_ptr<EventListener>& listener) {
  if (!listener || !listener->registered_) return;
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
}

void EventDispatcher::removeAllEventListeners() {
  for (auto& l : fixed_) l->registered_ = false;
  fixed_.clear();
  active_.clear();
}

bool EventDispatcher::canHear(const EventListener& l) {
  if (!l.registered_ || !l.enabled_) return false;
  if (!l.node_) return true;
  return l.node_->isRunning() && l.node_->isVisibleInTree();
}

void EventDispatcher::collectFromTree(Node* node, EventListener::Type type,
                                      std::vector<std::shared_ptr<EventListener>>& out,
                                      std::vector<std::shared_ptr<Node>>& nodes) {
  if (!node->isVisible()) return;
  node->sortAllChildren();
  const auto& kids = node->children_;
  std::size_t i = kids.size();
  // Reverse draw order: the children drawn after this node, last first; then the node; then the ones below.
  for (; i > 0 && kids[i - 1]->getLocalZOrder() >= 0; --i) collectFromTree(kids[i - 1].get(), type, out, nodes);
  bool any = false;
  for (const auto& l : node->listeners_) {
    if (l->getType() == type) {
      out.push_back(l);
      any = true;
    }
  }
  if (any) nodes.push_back(node->shared_from_this());
  for (; i > 0; --i) collectFromTree(kids[i - 1].get(), type, out, nodes);
}

void EventDispatcher::collect(EventListener::Type type, std::vector<std::shared_ptr<EventListener>>& out,
                              std::vector<std::shared_ptr<Node>>& nodes) {
  auto firstPositive = std::find_if(fixed_.begin(), fixed_.end(),
                                    [](const std::shared_ptr<EventListener>& l) { return l->fixedPriority_ > 0; });
  for (auto it = fixed_.begin(); it != firstPositive; ++it) {
    if ((*it)->getType() == type) out.push_back(*it);
  }
  if (Scene* scene = Director::getInstance()->getRunningScene()) collectFromTree(scene, type, out, nodes);
  for (auto it = firstPositive; it != fixed_.end(); ++it) {
    if ((*it)->getType() == type) out.push_back(*it);
  }
}

EventDispatcher::ActiveTouch* EventDispatcher::findTouch(int id) {
  for (auto& [key, touch] : active_) {
    if (key == id) return &touch;
  }
  return nullptr;
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& p) {
  if (!enabled_) return;
  if (findTouch(id)) {
    SV_LOGW("EventDispatcher: touch %d began twice; the first is cancelled", id);
    dispatchTouchCancelled(id);
  }
  std::vector<std::shared_ptr<EventListener>> listeners;
  std::vector<std::shared_ptr<Node>> holdNodes;  // nodes stay alive while their listeners are asked
  collect(EventListener::Type::TouchOneByOne, listeners, holdNodes);

  ActiveTouch active;
  active.touch = std::make_unique<Touch>(id, p);
  Event event;
  for (auto& base : listeners) {
    if (!enabled_) break;
    if (!canHear(*base)) continue;
    auto listener = std::static_pointer_cast<EventListenerTouchOneByOne>(base);
    if (!listener->onTouchBegan) continue;
    event.currentTarget_ = listener->node_;
    Node* node = listener->node_;
    const bool claimed = listener->onTouchBegan(active.touch.get(), &event);
    if (claimed) {
      active.claims.push_back({listener, node ? node->shared_from_this() : nullptr});
      if (listener->isSwallowTouches()) break;
    }
    if (event.stopped_) break;
  }
  if (!active.claims.empty()) active_.emplace_back(id, std::move(active));
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& p) {
  if (!enabled_) return;
  ActiveTouch* active = findTouch(id);
  if (!active) return;
  active->touch->moveTo(p);
  // Copies: a callback may end this touch or start others.
  std::vector<Claim> claims = active->claims;
  Touch touch = *active->touch;
  Event event;
  for (auto& c : claims) {
    if (!enabled_) break;
    if (!c.listener->registered_ || !c.listener->enabled_ || !c.listener->onTouchMoved) continue;
    if (c.node && !c.node->isRunning()) continue;  // left the scene since it claimed the touch
    event.currentTarget_ = c.listener->node_;
    c.listener->onTouchMoved(&touch, &event);
    if (event.stopped_) break;
  }
}

void EventDispatcher::endTouch(int id, const Vec2* p, bool cancelled) {
  auto it = std::find_if(active_.begin(), active_.end(), [id](const auto& e) { return e.first == id; });
  if (it == active_.end()) return;
  ActiveTouch active = std::move(it->second);
  active_.erase(it);
  if (!enabled_) return;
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

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
  if (!enabled_) return;
  std::vector<std::shared_ptr<EventListener>> listeners;
  std::vector<std::shared_ptr<Node>> holdNodes;
  collect(EventListener::Type::Keyboard, listeners, holdNodes);
  Event event;
  for (auto& base : listeners) {
    if (!enabled_) break;
    if (!canHear(*base)) continue;
    auto listener = std::static_pointer_cast<EventListenerKeyboard>(base);
    auto fn = pressed ? listener->onKeyPressed : listener->onKeyReleased;
    if (!fn) continue;
    event.currentTarget_ = listener->node_;
    fn(key, &event);
    if (event.stopped_) break;
  }
}
