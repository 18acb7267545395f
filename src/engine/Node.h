#pragma once
// Scene-graph node. Nodes are shared: the tree holds its children by shared pointer and any handle may
// hold one too, so a removed node is released when the last holder lets go. Actions live on their node;
// timers live in the scheduler and refer to their node weakly.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"

class Node;
class Action;
class EventListener;
using NodePtr = std::shared_ptr<Node>;
using ActionPtr = std::unique_ptr<Action>;

class Node : public std::enable_shared_from_this<Node> {
 public:
  static constexpr int kInvalidTag = -1;
  // Nodes alive in the process (leak checks in tests and benchmarks).
  static std::size_t getLiveCount();
  // Nodes made so far in the process (what a stretch of play creates, in tests and benchmarks).
  static std::size_t getMadeCount();

  static std::shared_ptr<Node> create();
  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // Type name shown by the tree dump and used by the layout loader.
  virtual const char* getTypeName() const { return "Node"; }

  // ---- tree ----
  void addChild(const NodePtr& child);
  void addChild(const NodePtr& child, int localZOrder);
  void addChild(const NodePtr& child, int localZOrder, int tag);
  void addChild(const NodePtr& child, int localZOrder, const std::string& name);
  Node* getParent() const { return parent_; }
  // Children in draw order (z-order, then order of addition).
  const std::vector<NodePtr>& getChildren();
  std::size_t getChildrenCount() const { return children_.size(); }

  // cleanup stops the actions and timers of the removed subtree.
  void removeFromParent(bool cleanup = true);
  bool removeChild(Node* child, bool cleanup = true);
  bool removeChildByTag(int tag, bool cleanup = true);
  bool removeChildByName(const std::string& name, bool cleanup = true);
  void removeAllChildren(bool cleanup = true);

  // Direct children only.
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  // Whole subtree, depth first in order of addition; the node itself is not matched.
  Node* findChildByName(const std::string& name) const;
  Node* findChildByTag(int tag) const;
  template <class T>
  T* getChildByName(const std::string& name) const { return dynamic_cast<T*>(getChildByName(name)); }
  template <class T>
  T* findChildByName(const std::string& name) const { return dynamic_cast<T*>(findChildByName(name)); }

  // Null for a node not held by a shared pointer.
  NodePtr getSharedPtr() { return weak_from_this().lock(); }

  // ---- identity ----
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  const std::string& getName() const { return name_; }
  void setName(const std::string& name) { name_ = name; }
  void* getUserData() const { return userData_; }
  void setUserData(void* data) { userData_ = data; }

  // ---- draw order ----
  int getLocalZOrder() const { return localZOrder_; }
  void setLocalZOrder(int z);
  std::uint64_t getOrderOfArrival() const { return orderOfArrival_; }
  void sortAllChildren();

  // ---- geometry ----
  const Vec2& getPosition() const { return position_; }
  void setPosition(const Vec2& p) { position_ = p; }
  void setPosition(float x, float y) { position_ = {x, y}; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { position_.x = x; }
  void setPositionY(float y) { position_.y = y; }
  // Anchor as a fraction of the content size; the point the node is positioned, scaled and rotated by.
  const Vec2& getAnchorPoint() const { return anchorPoint_; }
  void setAnchorPoint(const Vec2& a) { anchorPoint_ = a; }
  Vec2 getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
  }
  const Size& getContentSize() const { return contentSize_; }
  virtual void setContentSize(const Size& s) { contentSize_ = s; }
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  void setScale(float s) { scaleX_ = scaleY_ = s; }
  void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
  void setScaleX(float s) { scaleX_ = s; }
  void setScaleY(float s) { scaleY_ = s; }
  // Degrees, clockwise.
  float getRotation() const { return rotation_; }
  void setRotation(float degrees) { rotation_ = degrees; }
  // Mirrors the node's own drawing (not its children).
  bool isFlippedX() const { return flippedX_; }
  bool isFlippedY() const { return flippedY_; }
  virtual void setFlippedX(bool f) { flippedX_ = f; }
  virtual void setFlippedY(bool f) { flippedY_ = f; }

  AffineTransform getNodeToParentTransform() const;
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
  Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
  // Rectangle of the content in the parent's space.
  Rect getBoundingBox() const;
  // Whether a world point falls inside the content rectangle.
  bool hitTest(const Vec2& worldPoint) const;

  // ---- appearance ----
  bool isVisible() const { return visible_; }
  virtual void setVisible(bool v) { visible_ = v; }
  // Visible itself and every ancestor visible.
  bool isVisibleInTree() const;
  std::uint8_t getOpacity() const { return opacity_; }
  virtual void setOpacity(std::uint8_t o) { opacity_ = o; }
  const Color3B& getColor() const { return color_; }
  virtual void setColor(const Color3B& c) { color_ = c; }
  // A node's opacity and colour multiply into its children's while cascading is on (the default).
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
  bool isCascadeColorEnabled() const { return cascadeColor_; }
  void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
  std::uint8_t getDisplayedOpacity() const;
  Color3B getDisplayedColor() const;

  // ---- life ----
  bool isRunning() const { return running_; }
  virtual void onEnter();
  virtual void onExit();
  void setOnEnterCallback(std::function<void()> cb) { onEnterCallback_ = std::move(cb); }
  void setOnExitCallback(std::function<void()> cb) { onExitCallback_ = std::move(cb); }
  // Stops actions and timers of this node and its subtree.
  virtual void cleanup();

  // ---- actions ----
  Action* runAction(ActionPtr action);
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  void stopAllActions();
  Action* getActionByTag(int tag) const;
  std::size_t getNumberOfRunningActions() const;
  std::size_t getNumberOfRunningActionsByTag(int tag) const;

  // Pausing holds the node's actions, timers and per-frame update.
  void pause();
  void resume();
  bool isPaused() const { return paused_; }
  // Running in the scene and not paused: actions and timers advance.
  bool isActive() const { return running_ && !paused_; }

  // ---- scheduling ----
  virtual void update(float dt);
  void scheduleUpdate(int priority = 0);
  void unscheduleUpdate();
  // Repeating timer under a key; the first call after interval (or delay when given).
  void schedule(std::function<void(float)> cb, float interval, const std::string& key);
  void schedule(std::function<void(float)> cb, float interval, unsigned repeat, float delay, const std::string& key);
  // One call after delay seconds; a delay of 0 means the next tick.
  void scheduleOnce(std::function<void(float)> cb, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  void unscheduleAllCallbacks();

  // ---- input ----
  // Listeners attached by the dispatcher; they live and die with this node.
  const std::vector<std::shared_ptr<EventListener>>& getEventListeners() const { return listeners_; }

  // Walks the visible part of the subtree in draw order (invisible subtrees are skipped).
  void visitInDrawOrder(const std::function<void(Node&, int depth)>& fn, int depth = 0);

 protected:
  // Every addChild ends here; containers (scroll views) may redirect children elsewhere.
  virtual void insertChild(const NodePtr& child, int z);

 private:
  friend class ActionManager;
  friend class EventDispatcher;

  struct ActionEntry {
    ActionPtr action;
    std::uint64_t stamp = 0;  // tick the action was added in
    bool done = false;
  };

  void detachChild(std::size_t index, bool cleanup);
  void eraseDoneActions();

  Node* parent_ = nullptr;
  std::vector<NodePtr> children_;
  bool childrenDirty_ = false;

  int tag_ = kInvalidTag;
  std::string name_;
  void* userData_ = nullptr;
  int localZOrder_ = 0;
  std::uint64_t orderOfArrival_ = 0;

  Vec2 position_;
  Vec2 anchorPoint_;
  Size contentSize_;
  float scaleX_ = 1.f;
  float scaleY_ = 1.f;
  float rotation_ = 0.f;
  bool flippedX_ = false;
  bool flippedY_ = false;

  bool visible_ = true;
  std::uint8_t opacity_ = 255;
  Color3B color_;
  bool cascadeOpacity_ = true;
  bool cascadeColor_ = true;

  bool running_ = false;
  bool paused_ = false;
  std::function<void()> onEnterCallback_;
  std::function<void()> onExitCallback_;

  std::vector<ActionEntry> actions_;
  bool actionsStepping_ = false;
  bool inActionRegistry_ = false;

  std::vector<std::shared_ptr<EventListener>> listeners_;
};

