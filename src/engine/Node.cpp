/*
 * Implements the scene tree and what hangs on each node: transforms, inherited opacity and colour,
 * running state, actions and timers. A parent owns its children by shared pointer and a child
 * points back with a raw one, so adding and removing must change both links. Adding to a running
 * node enters the child, and detaching a running child exits it. Z-order changes just mark the
 * parent's list, which is sorted when draw order is asked for. Walks that run callbacks use a copy
 * of the child list, as callbacks may change the tree. Actions are stored in the node, while
 * timers are passed to the Director's scheduler.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"

namespace {

// Numbers start at 1 and grow with each insertion, which gives siblings of equal z-order a
// definite order; a node never added has 0.
std::uint64_t nextArrival() {
  static std::uint64_t counter = 0;
  return ++counter;
}

}  // namespace

std::shared_ptr<Node> Node::create() { return std::make_shared<Node>(); }

namespace {
// Nodes are made and destroyed on the main thread only.
std::size_t liveNodes = 0;
// Not lowered on destruction, unlike liveNodes: three nodes made and one destroyed give 3 made and
// 2 alive.
std::size_t madeNodes = 0;
}  // namespace

Node::Node() {
  ++liveNodes;
  ++madeNodes;
}

std::size_t Node::getLiveCount() { return liveNodes; }
std::size_t Node::getMadeCount() { return madeNodes; }

// Children can outlive this node through other handles, so their parent_ is cleared rather than
// left dangling. Listeners are detached before their pointers move to the dispatcher. onExit is
// not called here.
Node::~Node() {
  --liveNodes;
  for (auto& child : children_) child->parent_ = nullptr;
  for (auto& l : listeners_) l->detachFromNode();
  Director::getInstance()->getEventDispatcher()->retire(std::move(listeners_));
  Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

// ---- tree ----

void Node::addChild(const NodePtr& child) {
  if (child) insertChild(child, child->localZOrder_);
}
void Node::addChild(const NodePtr& child, int z) { insertChild(child, z); }
void Node::addChild(const NodePtr& child, int z, int tag) {
  if (!child) return;
  // Set before insertion, so that an onEnter run by insertChild already sees the tag.
  child->tag_ = tag;
  insertChild(child, z);
}
void Node::addChild(const NodePtr& child, int z, const std::string& name) {
  if (!child) return;
  child->name_ = name;
  insertChild(child, z);
}

void Node::insertChild(const NodePtr& child, int z) {
  if (!child || child.get() == this) return;
  if (child->parent_) {
    SV_LOGW("Node: child '%s' already has a parent; not added", child->name_.c_str());
    return;
  }
  // Walks up from this node to the root. Linking an ancestor as a child would close a cycle: the
  // shared pointers would keep each other alive and loops over parent_ would not end.
  for (const Node* p = this; p; p = p->parent_) {
    if (p == child.get()) {
      SV_LOGW("Node: adding an ancestor as a child is refused");
      return;
    }
  }
  child->parent_ = this;
  child->localZOrder_ = z;
  // A node that is removed and added again gets a new number, so it goes after its siblings of the
  // same z-order.
  child->orderOfArrival_ = nextArrival();
  children_.push_back(child);
  childrenDirty_ = true;
  // Comes last so that callbacks find the child fully linked. Under a node that is not running,
  // the child waits for that node's onEnter.
  if (running_) child->onEnter();
}

const std::vector<NodePtr>& Node::getChildren() {
  sortAllChildren();
  return children_;
}

void Node::sortAllChildren() {
  if (!childrenDirty_) return;
  // Children added with z-orders 1, 0, 1 come out as the second, the first, the third.
  std::stable_sort(children_.begin(), children_.end(), [](const NodePtr& a, const NodePtr& b) {
    if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
    return a->orderOfArrival_ < b->orderOfArrival_;
  });
  childrenDirty_ = false;
}

void Node::setLocalZOrder(int z) {
  if (z == localZOrder_) return;
  localZOrder_ = z;
  if (parent_) parent_->childrenDirty_ = true;
}

// Exit and cleanup run while the child is still linked, so its callbacks can reach the parent. If
// onExit has already removed the child, the search below finds nothing and no other child is
// erased by a stale index.
void Node::detachChild(std::size_t index, bool cleanupChild) {
  NodePtr child = children_[index];  // alive until the end of this call
  if (child->running_) child->onExit();
  if (cleanupChild) child->cleanup();
  // onExit may have rearranged the children; find the child again.
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) children_.erase(it);
  child->parent_ = nullptr;
}

void Node::removeFromParent(bool cleanupNode) {
  if (parent_) parent_->removeChild(this, cleanupNode);
}

bool Node::removeChild(Node* child, bool cleanupChild) {
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == child) {
      detachChild(i, cleanupChild);
      return true;
    }
  }
  return false;
}

bool Node::removeChildByTag(int tag, bool cleanupChild) {
  Node* child = getChildByTag(tag);
  return child && removeChild(child, cleanupChild);
}

bool Node::removeChildByName(const std::string& name, bool cleanupChild) {
  Node* child = getChildByName(name);
  return child && removeChild(child, cleanupChild);
}

void Node::removeAllChildren(bool cleanupChildren) {
  std::vector<NodePtr> old;
  // Emptying the list first keeps callbacks from disturbing the loop below; a child they add to
  // this node goes into the fresh list and stays.
  old.swap(children_);
  for (auto& child : old) {
    if (child->running_) child->onExit();
    if (cleanupChildren) child->cleanup();
    child->parent_ = nullptr;
  }
}

// With duplicate tags the first in the current order of the list wins, and sortAllChildren can
// change that order.
Node* Node::getChildByTag(int tag) const {
  for (const auto& c : children_) {
    if (c->tag_ == tag) return c.get();
  }
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (const auto& c : children_) {
    if (c->name_ == name) return c.get();
  }
  return nullptr;
}

Node* Node::findChildByName(const std::string& name) const {
  for (const auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (Node* found = c->findChildByName(name)) return found;
  }
  return nullptr;
}

Node* Node::findChildByTag(int tag) const {
  for (const auto& c : children_) {
    if (c->tag_ == tag) return c.get();
    if (Node* found = c->findChildByTag(tag)) return found;
  }
  return nullptr;
}

// ---- geometry ----

AffineTransform Node::getNodeToParentTransform() const {
  const float rad = rotation_ * 3.14159265358979323846f / 180.f;
  const float cs = std::cos(rad);
  const float sn = std::sin(rad);
  // Clockwise rotation in a y-up space, then scale, about the anchor.
  AffineTransform t;
  t.a = cs * scaleX_;
  t.b = -sn * scaleX_;
  t.c = sn * scaleY_;
  t.d = cs * scaleY_;
  const Vec2 anchor = getAnchorPointInPoints();
  // The translation puts the anchor on position_. With size 100 x 50, anchor (0.5, 0.5), scale 2,
  // no rotation and position (200, 100), the node's origin lands at (100, 50) and its centre at
  // (200, 100).
  t.tx = position_.x - (t.a * anchor.x + t.c * anchor.y);
  t.ty = position_.y - (t.b * anchor.x + t.d * anchor.y);
  return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // Each ancestor's transform goes on the outside of the result so far. The order matters, so
  // receiver and argument cannot be swapped.
  for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
  return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
// Takes the anchor as origin: a world point lying on the anchor gives (0, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
  return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
  return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// Testing in node space lets the plain content rectangle serve for rotated and scaled nodes too.
// Visibility and children play no part.
bool Node::hitTest(const Vec2& worldPoint) const {
  const Vec2 p = convertToNodeSpace(worldPoint);
  return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(p);
}

// ---- appearance ----

bool Node::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (!n->visible_) return false;
  }
  return true;
}

std::uint8_t Node::getDisplayedOpacity() const {
  unsigned value = opacity_;
  // Stops at the first ancestor that does not cascade, leaving out its opacity and whatever is
  // above it. Each step rounds down: 128 under a parent of 128 gives 128 * 128 / 255 = 64.
  for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) {
    value = value * p->opacity_ / 255u;
  }
  return static_cast<std::uint8_t>(value);
}

Color3B Node::getDisplayedColor() const {
  unsigned r = color_.r, g = color_.g, b = color_.b;
  // The same walk for each channel, but governed by cascadeColor_. The products reach 255 * 255,
  // which is why the values are held as unsigned until the end.
  for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
    r = r * p->color_.r / 255u;
    g = g * p->color_.g / 255u;
    b = b * p->color_.b / 255u;
  }
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

// ---- life ----

void Node::onEnter() {
  if (running_) return;
  // Set before any callback: a child added by onEnterCallback_ is entered at once by insertChild,
  // and the loop's second call on it returns early.
  running_ = true;
  NodePtr self = weak_from_this().lock();  // a callback may remove this node
  if (onEnterCallback_) onEnterCallback_();
  std::vector<NodePtr> kids = children_;
  for (auto& c : kids) {
    // An earlier child's callback may have removed this child or made this node exit, so both are
    // checked before each call.
    if (c->parent_ == this && running_) c->onEnter();
  }
}

void Node::onExit() {
  if (!running_) return;
  running_ = false;
  NodePtr self = weak_from_this().lock();
  std::vector<NodePtr> kids = children_;
  for (auto& c : kids) {
    if (c->parent_ == this) c->onExit();
  }
  // Runs after the children have exited, the reverse of onEnter, where the callback comes before
  // the children.
  if (onExitCallback_) onExitCallback_();
}

// Leaves running_, the child links and the listeners as they are.
void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  std::vector<NodePtr> kids = children_;
  for (auto& c : kids) c->cleanup();
}

// ---- actions ----

Action* Node::runAction(ActionPtr action) {
  if (!action) return nullptr;
  Action* raw = action.get();
  // Started before it is stored. The node takes ownership, so the returned pointer is borrowed and
  // dangles once the entry is erased.
  raw->startWithTarget(this);
  Director* director = Director::getInstance();
  // Stamped with the current (or last) tick: it first steps on the next one.
  actions_.push_back({std::move(action), director->getTickStamp(), false});
  director->getActionManager()->registerNode(this);
  return raw;
}

void Node::eraseDoneActions() {
  // Erasing while the actions are being stepped would shift the entries in use, so stopped ones
  // just stay marked; lookups and counts skip them.
  if (actionsStepping_) return;
  std::erase_if(actions_, [](const ActionEntry& e) { return e.done; });
}

void Node::stopAction(Action* action) {
  for (auto& e : actions_) {
    if (e.action.get() == action && !e.done) {
      e.action->stop();
      e.done = true;
    }
  }
  eraseDoneActions();
}

void Node::stopActionByTag(int tag) {
  for (auto& e : actions_) {
    if (!e.done && e.action->getTag() == tag) {
      e.action->stop();
      e.done = true;
      // New entries are appended, so this was the oldest running action with the tag; later ones
      // carry on.
      break;
    }
  }
  eraseDoneActions();
}

void Node::stopAllActionsByTag(int tag) {
  for (auto& e : actions_) {
    if (!e.done && e.action->getTag() == tag) {
      e.action->stop();
      e.done = true;
    }
  }
  eraseDoneActions();
}

void Node::stopAllActions() {
  for (auto& e : actions_) {
    if (!e.done) {
      e.action->stop();
      e.done = true;
    }
  }
  eraseDoneActions();
}

Action* Node::getActionByTag(int tag) const {
  for (const auto& e : actions_) {
    if (!e.done && e.action->getTag() == tag) return e.action.get();
  }
  return nullptr;
}

std::size_t Node::getNumberOfRunningActions() const {
  return static_cast<std::size_t>(std::count_if(actions_.begin(), actions_.end(), [](const ActionEntry& e) { return !e.done; }));
}

std::size_t Node::getNumberOfRunningActionsByTag(int tag) const {
  return static_cast<std::size_t>(std::count_if(
      actions_.begin(), actions_.end(), [tag](const ActionEntry& e) { return !e.done && e.action->getTag() == tag; }));
}

// Changes the flag of this node alone; children keep their own.
void Node::pause() { paused_ = true; }
void Node::resume() { paused_ = false; }

// ---- scheduling ----

void Node::update(float) {}

void Node::scheduleUpdate(int priority) { Director::getInstance()->getScheduler()->scheduleUpdateForNode(this, priority); }
void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

// The -1 means that no separate delay is given, so the first call comes after one interval.
void Node::schedule(std::function<void(float)> cb, float interval, const std::string& key) {
  Director::getInstance()->getScheduler()->scheduleForNode(std::move(cb), this, key, interval,
                                                           Scheduler::kRepeatForever, -1);
}

void Node::schedule(std::function<void(float)> cb, float interval, unsigned repeat, float delay,
                    const std::string& key) {
  Director::getInstance()->getScheduler()->scheduleForNode(std::move(cb), this, key, interval, repeat, delay);
}

void Node::scheduleOnce(std::function<void(float)> cb, float delay, const std::string& key) {
  // A negative delay is raised to 0, so that it is not taken for the -1 that means no delay was
  // given.
  Director::getInstance()->getScheduler()->scheduleForNode(std::move(cb), this, key, 0, 0, delay > 0 ? delay : 0);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const {
  return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

void Node::visitInDrawOrder(const std::function<void(Node&, int)>& fn, int depth) {
  if (!visible_) return;
  sortAllChildren();
  // Children below zero first, then this node, then the rest. A copy: fn may change the tree.
  std::vector<NodePtr> kids = children_;
  // The split relies on the sort above: with z-orders -1, 0 and 3, the first loop visits -1 and
  // stops, this node follows, then 0 and 3.
  std::size_t i = 0;
  for (; i < kids.size() && kids[i]->localZOrder_ < 0; ++i) kids[i]->visitInDrawOrder(fn, depth + 1);
  fn(*this, depth);
  for (; i < kids.size(); ++i) kids[i]->visitInDrawOrder(fn, depth + 1);
}
