#pragma once
// Scrolling containers: children live in an inner container that a drag (or a call) moves within the
// view's bounds. A list view stacks its items; a page view shows one page at a time.

#include <functional>
#include <memory>
#include <vector>

#include "engine/ui/Widget.h"

namespace ui {

class ScrollView : public Layout {
 public:
  enum class Direction { None, Vertical, Horizontal, Both };
  enum class EventType { Scrolling, ScrollToTop, ScrollToBottom };
  using Callback = std::function<void(Node* sender, EventType type)>;

  static std::shared_ptr<ScrollView> create();
  ScrollView();
  const char* getTypeName() const override { return "ScrollView"; }
  bool isScrollContainer() const override { return true; }

  void setDirection(Direction d) { direction_ = d; }
  Direction getDirection() const { return direction_; }
  Layout* getInnerContainer() const { return inner_.get(); }
  // Never smaller than the view.
  void setInnerContainerSize(const Size& s);
  const Size& getInnerContainerSize() const { return inner_->getContentSize(); }
  void setContentSize(const Size& s) override;
  void setInnerContainerPosition(const Vec2& p);
  const Vec2& getInnerContainerPosition() const { return inner_->getPosition(); }
  void setBounceEnabled(bool on) { bounce_ = on; }
  bool isBounceEnabled() const { return bounce_; }
  void setScrollBarEnabled(bool on) { scrollBar_ = on; }
  // A drag let go while moving glides on and slows down, as a flick does on a phone.
  void setInertiaScrollEnabled(bool on) { inertia_ = on; }
  bool isInertiaScrollEnabled() const { return inertia_; }
  // Design units per second of the glide under way; zero when none is.
  const Vec2& getGlideVelocity() const { return glide_; }
  // The glide loses this share of its speed every second, and stops below kGlideStopSpeed.
  static constexpr float kGlideDecay = 0.95f;
  static constexpr float kGlideStopSpeed = 20;
  // Only the last moves of a drag count for its speed.
  static constexpr double kVelocityWindow = 0.1;
  bool isScrollBarEnabled() const { return scrollBar_; }
  void addEventListener(Callback cb) { callback_ = std::move(cb); }

  void jumpToTop();
  void jumpToBottom();
  void jumpToLeft();
  void jumpToRight();
  // Percent 0 is the top (vertical) or the left (horizontal).
  void jumpToPercentVertical(float percent);
  void jumpToPercentHorizontal(float percent);
  void scrollToPercentVertical(float percent, float seconds, bool attenuated);
  void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
  void scrollToTop(float seconds, bool attenuated) { scrollToPercentVertical(0, seconds, attenuated); }
  void scrollToBottom(float seconds, bool attenuated) { scrollToPercentVertical(100, seconds, attenuated); }
  static constexpr int kScrollActionTag = 0x5C201;

 protected:
  void insertChild(const NodePtr& child, int z) override;
  bool onTouchBegan(Touch* touch) override;
  void onTouchMoved(Touch* touch) override;
  void onTouchEnded(Touch* touch) override;
  void onTouchCancelled(Touch* touch) override;
  void update(float dt) override;
  Vec2 clampInner(const Vec2& p) const;
  void stopGlide();
  Vec2 positionForPercent(float h, float v) const;
  void notify(EventType type);

  std::shared_ptr<Layout> inner_;
  Direction direction_ = Direction::Vertical;
  bool bounce_ = false;
  bool scrollBar_ = true;
  bool inertia_ = false;
  Callback callback_;

 private:
  struct Sample {
    double time;
    Vec2 moved;
  };
  std::vector<Sample> samples_;  // the drag's recent moves
  Vec2 glide_;
};

class ListView : public ScrollView {
 public:
  enum class Gravity { Left, Right, CenterHorizontal, Top, Bottom, CenterVertical };
  static std::shared_ptr<ListView> create();
  const char* getTypeName() const override { return "ListView"; }

  void pushBackCustomItem(const NodePtr& item);
  void insertCustomItem(const NodePtr& item, std::size_t index);
  void removeItem(std::size_t index);
  void removeLastItem();
  void removeAllItems();
  const std::vector<NodePtr>& getItems() const { return items_; }
  Node* getItem(std::size_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }
  // -1 when not an item.
  long getIndex(const Node* item) const;
  void setItemsMargin(float m) { margin_ = m; doLayout(); }
  float getItemsMargin() const { return margin_; }
  void setGravity(Gravity g) { gravity_ = g; doLayout(); }
  // Places the items one after another from the top (vertical) or the left.
  void doLayout();
  void forceDoLayout() { doLayout(); }
  void jumpToItem(std::size_t index);

 private:
  std::vector<NodePtr> items_;
  float margin_ = 0;
  Gravity gravity_ = Gravity::CenterHorizontal;
};

class PageView : public Layout {
 public:
  enum class EventType { Turning };
  using Callback = std::function<void(Node* sender, EventType type)>;
  static std::shared_ptr<PageView> create();
  PageView();
  const char* getTypeName() const override { return "PageView"; }

  void addPage(const NodePtr& page);
  void insertPage(const NodePtr& page, std::size_t index);
  void removePageAtIndex(std::size_t index);
  void removeAllPages();
  const std::vector<NodePtr>& getPages() const { return pages_; }
  std::size_t getCurrentPageIndex() const { return current_; }
  // Jumps; no event.
  void setCurrentPageIndex(std::size_t index);
  // Slides to the page and reports the turn.
  void scrollToPage(std::size_t index, float seconds = 0.3f);
  void addEventListener(Callback cb) { callback_ = std::move(cb); }
  // Fraction of the width a swipe must cover to turn a page.
  void setSwipeThreshold(float fraction) { threshold_ = fraction; }
  static constexpr int kTurnActionTag = 0x5C202;

 protected:
  bool onTouchBegan(Touch* touch) override;
  void onTouchEnded(Touch* touch) override;

 private:
  void placePages();
  std::shared_ptr<Layout> strip_;
  std::vector<NodePtr> pages_;
  std::size_t current_ = 0;
  float threshold_ = 0.25f;
  Vec2 touchStart_;
  Callback callback_;
};

}  // namespace ui
