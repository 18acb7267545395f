/*
 * Scrolls by moving one inner container under a clipping view, with positions that run from a
 * negative minimum up to 0. In ScrollView, drags, jumps, timed scrolls and the glide after a flick
 * set that position; drags and the glide go through clampInner, while jumps and scrolls take a
 * target already in range from positionForPercent. ListView keeps its own ordered item list beside
 * the child list and must lay out again after each change to it. PageView works apart from these:
 * it sets pages side by side on a strip and turns by at most one page per swipe, decided on
 * release.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace ui {

// ---- ScrollView ----

std::shared_ptr<ScrollView> ScrollView::create() { return std::make_shared<ScrollView>(); }

ScrollView::ScrollView() {
  setAnchorPoint({0, 0});
  setClippingEnabled(true);
  inner_ = Layout::create();
  Node::insertChild(inner_, 0);
  setTouchEnabled(true);
  setSwallowTouches(false);
}

// Children added to the view land in inner_, so they scroll with it. Only inner_ itself becomes a
// direct child; without that test it would be added to itself.
void ScrollView::insertChild(const NodePtr& child, int z) {
  if (child == inner_) {
    Node::insertChild(child, z);
    return;
  }
  inner_->addChild(child, z);
}

void ScrollView::setContentSize(const Size& s) {
  Layout::setContentSize(s);
  // inner_ is null until the constructor has made it. Afterwards the inner size is passed through
  // again, since a larger view may need a larger container; this also returns the view to its
  // top-left corner.
  if (inner_) setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& s) {
  const Size view = getContentSize();
  inner_->setContentSize({std::max(s.width, view.width), std::max(s.height, view.height)});
  // Start at the top-left corner.
  inner_->setPosition(clampInner({0, view.height - inner_->getContentSize().height}));
}

// Keeps the container covering the view. With a view 100 high and a container 300 high, minY is
// -200, so y stays within -200 (top shown) and 0 (bottom shown). The min with 0 keeps the lower
// bound from passing the upper one, which std::clamp requires.
Vec2 ScrollView::clampInner(const Vec2& p) const {
  const Size view = getContentSize();
  const Size in = inner_->getContentSize();
  const float minX = std::min(0.f, view.width - in.width);
  const float minY = std::min(0.f, view.height - in.height);
  return {std::clamp(p.x, minX, 0.f), std::clamp(p.y, minY, 0.f)};
}

void ScrollView::setInnerContainerPosition(const Vec2& p) { inner_->setPosition(clampInner(p)); }

// Percents outside 0 to 100 are clamped. For a view 100 high and a container 300 high, 25 percent
// gives -200 + 200 * 0.25 = -150. A container no larger than the view gives 0 for every percent.
Vec2 ScrollView::positionForPercent(float h, float v) const {
  const Size view = getContentSize();
  const Size in = inner_->getContentSize();
  const float minX = std::min(0.f, view.width - in.width);
  const float minY = std::min(0.f, view.height - in.height);
  // Vertical percent 0 = top (inner at its lowest), 100 = bottom (inner at 0).
  return {minX * std::clamp(h, 0.f, 100.f) / 100.f, minY + (-minY) * std::clamp(v, 0.f, 100.f) / 100.f};
}

void ScrollView::jumpToTop() { jumpToPercentVertical(0); }
void ScrollView::jumpToBottom() { jumpToPercentVertical(100); }
void ScrollView::jumpToLeft() { jumpToPercentHorizontal(0); }
void ScrollView::jumpToRight() { jumpToPercentHorizontal(100); }

void ScrollView::jumpToPercentVertical(float percent) {
  // A timed scroll still running would overwrite the jump on its next step.
  inner_->stopAllActionsByTag(kScrollActionTag);
  inner_->setPositionY(positionForPercent(0, percent).y);
}

void ScrollView::jumpToPercentHorizontal(float percent) {
  inner_->stopAllActionsByTag(kScrollActionTag);
  inner_->setPositionX(positionForPercent(percent, 0).x);
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
  inner_->stopAllActionsByTag(kScrollActionTag);
  // The other axis is aimed at its present value, so it holds still. Both timed scrolls share one
  // tag, so a horizontal scroll replaces a vertical one under way, and the reverse.
  const Vec2 to{inner_->getPositionX(), positionForPercent(0, percent).y};
  std::unique_ptr<IntervalAction> move = MoveTo::create(seconds, to);
  if (attenuated) move = EaseAction::create(std::move(move), EaseType::Out, 3);
  // The tag goes on after the easing wrap, because the outer action is the one that runs and that
  // later calls must find by tag.
  move->setTag(kScrollActionTag);
  inner_->runAction(std::move(move));
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated) {
  inner_->stopAllActionsByTag(kScrollActionTag);
  const Vec2 to{positionForPercent(percent, 0).x, inner_->getPositionY()};
  std::unique_ptr<IntervalAction> move = MoveTo::create(seconds, to);
  if (attenuated) move = EaseAction::create(std::move(move), EaseType::Out, 3);
  move->setTag(kScrollActionTag);
  inner_->runAction(std::move(move));
}

void ScrollView::notify(EventType type) {
  if (!callback_) return;
  // The shared pointer keeps the view alive if the callback removes it, and the copy lets the
  // callback install another listener while it runs.
  NodePtr self = weak_from_this().lock();
  auto cb = callback_;
  cb(this, type);
}

bool ScrollView::onTouchBegan(Touch* touch) {
  if (!Widget::onTouchBegan(touch)) return false;
  inner_->stopAllActionsByTag(kScrollActionTag);
  // A touch catches a gliding view.
  stopGlide();
  samples_.clear();
  return true;
}

// Also called by a child widget that has handed its drag over, so the move need not belong to a
// touch this view accepted itself.
void ScrollView::onTouchMoved(Touch* touch) {
  Vec2 d = touch->getDelta();
  if (direction_ == Direction::None) d = {};
  if (direction_ == Direction::Vertical) d.x = 0;
  if (direction_ == Direction::Horizontal) d.y = 0;
  const Vec2 before = inner_->getPosition();
  setInnerContainerPosition(before + d);
  // At an end of the view the clamped position does not change, and no event is sent.
  if (!(inner_->getPosition() == before)) notify(EventType::Scrolling);
  if (inertia_) {
    const double now = Director::getInstance()->getTotalTime();
    // Stores the finger's move after the direction filter, not the distance the container really
    // went. Samples older than the window are dropped from the front, which works because they are
    // added in time order.
    samples_.push_back({now, d});
    while (!samples_.empty() && now - samples_.front().time > kVelocityWindow) samples_.erase(samples_.begin());
  }
  Widget::onTouchMoved(touch);
}

void ScrollView::onTouchEnded(Touch* touch) {
  Widget::onTouchEnded(touch);
  if (!inertia_ || samples_.empty()) return;
  // The speed of the last moves, over the time they took (at least a frame, so one big step is no flick).
  const double now = Director::getInstance()->getTotalTime();
  Vec2 moved;
  for (const Sample& s : samples_)
    if (now - s.time <= kVelocityWindow) moved = moved + s.moved;
  // Moves adding up to 30 units, the oldest 0.05 s ago, give 600 units per second. A finger that
  // rests longer than the window before lifting leaves a sum of zero, so nothing glides.
  const double span = std::max(now - samples_.front().time, Director::getInstance()->getAnimationInterval());
  samples_.clear();
  glide_ = moved * static_cast<float>(1.0 / span);
  if (glide_.length() < kGlideStopSpeed) {
    glide_ = {};
    return;
  }
  scheduleUpdate();
}

void ScrollView::onTouchCancelled(Touch* touch) {
  // Without samples a cancelled drag cannot start a glide.
  samples_.clear();
  Widget::onTouchCancelled(touch);
}

void ScrollView::update(float dt) {
  if (glide_.length() < kGlideStopSpeed) {
    stopGlide();
    return;
  }
  const Vec2 before = inner_->getPosition();
  setInnerContainerPosition(before + glide_ * dt);
  // In a diagonal glide one axis may be stopped by its end while the other still moves; the glide
  // ends only when neither does.
  if (inner_->getPosition() == before) {
    stopGlide();  // against an end of the view
    return;
  }
  notify(EventType::Scrolling);
  // Raising the remaining share to dt makes the slowdown independent of the frame rate: 400 units
  // per second become 20 after one second, however many frames that took.
  glide_ = glide_ * std::pow(1 - kGlideDecay, dt);
}

void ScrollView::stopGlide() {
  glide_ = {};
  unscheduleUpdate();
}

// ---- ListView ----

std::shared_ptr<ListView> ListView::create() { return std::make_shared<ListView>(); }

void ListView::pushBackCustomItem(const NodePtr& item) { insertCustomItem(item, items_.size()); }

void ListView::insertCustomItem(const NodePtr& item, std::size_t index) {
  // An item that already has a parent is refused, so one node cannot be listed twice. An index
  // past the end appends.
  if (!item || item->getParent()) return;
  index = std::min(index, items_.size());
  items_.insert(items_.begin() + static_cast<long>(index), item);
  inner_->addChild(item);
  doLayout();
}

void ListView::removeItem(std::size_t index) {
  if (index >= items_.size()) return;
  // This copy keeps the item alive after the erase, so it can still be detached.
  NodePtr item = items_[index];
  items_.erase(items_.begin() + static_cast<long>(index));
  item->removeFromParent();
  doLayout();
}

void ListView::removeLastItem() {
  if (!items_.empty()) removeItem(items_.size() - 1);
}

void ListView::removeAllItems() {
  for (auto& item : items_) item->removeFromParent();
  items_.clear();
  doLayout();
}

long ListView::getIndex(const Node* item) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == item) return static_cast<long>(i);
  }
  return -1;
}

// Sizes the container to the items plus the margins between them, then walks a cursor from the top
// down or from the left. Setting the container size also scrolls back to the start. In a view 100
// high, two items of 40 with margin 10 total 90; the container stays 100, and their bottoms land
// at 60 and 10.
void ListView::doLayout() {
  const bool vertical = direction_ != Direction::Horizontal;
  float total = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Size s = items_[i]->getContentSize();
    total += (vertical ? s.height : s.width) + (i ? margin_ : 0);
  }
  const Size view = getContentSize();
  setInnerContainerSize(vertical ? Size{view.width, total} : Size{total, view.height});
  const Size in = inner_->getContentSize();
  float cursor = vertical ? in.height : 0;
  for (auto& item : items_) {
    const Size s = item->getContentSize();
    const Vec2 a = item->getAnchorPoint();
    if (vertical) {
      // Centred unless the gravity names a side of this axis; a gravity meant for the other axis
      // leaves the item centred.
      float x = (in.width - s.width) / 2;
      if (gravity_ == Gravity::Left) x = 0;
      if (gravity_ == Gravity::Right) x = in.width - s.width;
      // A position places the anchor point, so the anchor's share of the size is added to the
      // wanted corner.
      item->setPosition(x + a.x * s.width, cursor - s.height + a.y * s.height);
      cursor -= s.height + margin_;
    } else {
      float y = (in.height - s.height) / 2;
      if (gravity_ == Gravity::Bottom) y = 0;
      if (gravity_ == Gravity::Top) y = in.height - s.height;
      item->setPosition(cursor + a.x * s.width, y + a.y * s.height);
      cursor += s.width + margin_;
    }
  }
}

void ListView::jumpToItem(std::size_t index) {
  Node* item = getItem(index);
  if (!item) return;
  const Size view = getContentSize();
  const Rect box = item->getBoundingBox();
  if (direction_ == Direction::Horizontal) {
    setInnerContainerPosition({-box.getMinX(), inner_->getPositionY()});
  } else {
    // Brings the item's top edge to the view's top: with a view 100 high and the edge at 250, y is
    // -150. Clamping makes items near the end stop short of that.
    setInnerContainerPosition({inner_->getPositionX(), view.height - box.getMaxY()});
  }
}

// ---- PageView ----

std::shared_ptr<PageView> PageView::create() { return std::make_shared<PageView>(); }

PageView::PageView() {
  setAnchorPoint({0, 0});
  setClippingEnabled(true);
  strip_ = Layout::create();
  addChild(strip_);
  setTouchEnabled(true);
}

void PageView::placePages() {
  const float w = getContentSize().width;
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    pages_[i]->setAnchorPoint({0, 0});
    pages_[i]->setPosition(w * static_cast<float>(i), 0);
  }
  // The strip moves left by one view width per page, so at width 400 page 2 is shown with the
  // strip at -800.
  strip_->setPosition(-w * static_cast<float>(current_), 0);
}

void PageView::addPage(const NodePtr& page) { insertPage(page, pages_.size()); }

void PageView::insertPage(const NodePtr& page, std::size_t index) {
  if (!page || page->getParent()) return;
  index = std::min(index, pages_.size());
  pages_.insert(pages_.begin() + static_cast<long>(index), page);
  page->setContentSize(getContentSize());
  strip_->addChild(page);
  placePages();
}

void PageView::removePageAtIndex(std::size_t index) {
  if (index >= pages_.size()) return;
  pages_[index]->removeFromParent();
  pages_.erase(pages_.begin() + static_cast<long>(index));
  // Removing the last page while it is shown steps back to the one before; with no pages left the
  // index ends at 0.
  if (current_ >= pages_.size() && current_ > 0) current_ = pages_.size() - 1;
  placePages();
}

void PageView::removeAllPages() {
  for (auto& p : pages_) p->removeFromParent();
  pages_.clear();
  current_ = 0;
  placePages();
}

void PageView::setCurrentPageIndex(std::size_t index) {
  if (index >= pages_.size()) return;
  // A slide still running would pull the strip away from the page placed here.
  strip_->stopAllActionsByTag(kTurnActionTag);
  current_ = index;
  placePages();
}

void PageView::scrollToPage(std::size_t index, float seconds) {
  if (index >= pages_.size()) return;
  // The index changes before the slide starts, so the callback and later queries already see the
  // new page while the strip is still moving.
  current_ = index;
  strip_->stopAllActionsByTag(kTurnActionTag);
  auto move = MoveTo::create(seconds, {-getContentSize().width * static_cast<float>(index), 0});
  move->setTag(kTurnActionTag);
  strip_->runAction(std::move(move));
  if (callback_) {
    NodePtr self = weak_from_this().lock();
    auto cb = callback_;
    cb(this, EventType::Turning);
  }
}

bool PageView::onTouchBegan(Touch* touch) {
  if (!Widget::onTouchBegan(touch)) return false;
  touchStart_ = touch->getLocation();
  return true;
}

void PageView::onTouchEnded(Touch* touch) {
  const float dx = touch->getLocation().x - touchStart_.x;
  const float need = getContentSize().width * threshold_;
  Widget::onTouchEnded(touch);
  // At width 400 and threshold 0.25 a swipe must cover 100 units. Leftward goes forward; adding 1
  // to the index avoids subtracting from an unsigned size of zero.
  if (dx <= -need && current_ + 1 < pages_.size()) {
    scrollToPage(current_ + 1);
  } else if (dx >= need && current_ > 0) {
    scrollToPage(current_ - 1);
  }
}

}  // namespace ui
