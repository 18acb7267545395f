/*
 * Turns touches into press, click and value events for widgets, and sizes the widgets from their
 * pictures or text. The touch listener calls virtual handlers: a press starts only on an enabled,
 * visible widget under the finger, moves update highlighted_, and the release is reported as Ended
 * or Canceled. A drag that goes far enough may be handed to an enclosing scroll container, which
 * then gets the remaining moves and the end. Subclasses add their work around the base handlers,
 * so the order of those calls matters wherever highlighted_ is read.
 */
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/Texture.h"

namespace ui {

namespace {

// Size of a picture by name; false for no name. A picture found nowhere has the placeholder size (and
// is logged once): the widget keeps its name and the renderer draws the placeholder.
bool pictureSize(const std::string& name, TextureResType type, Size& out) {
  // On false the loaders below keep the picture name they already have.
  if (name.empty()) return false;
  const PictureRef ref = Pictures::resolve(
      name, type == TextureResType::Plist ? Pictures::Order::FrameFirst : Pictures::Order::FileFirst);
  out = ref.size;
  return true;
}

}  // namespace

// ---- Widget ----

std::shared_ptr<Widget> Widget::create() { return std::make_shared<Widget>(); }

Widget::Widget() { setAnchorPoint({0.5f, 0.5f}); }

Widget::~Widget() = default;

void Widget::setTouchEnabled(bool on) {
  // A repeated call must not register a second listener, which would deliver each touch twice.
  if (on == touchEnabled_) return;
  touchEnabled_ = on;
  EventDispatcher* ed = Director::getInstance()->getEventDispatcher();
  if (!on) {
    ed->removeEventListener(listener_);
    listener_.reset();
    highlighted_ = false;
    return;
  }
  listener_ = EventListenerTouchOneByOne::create();
  listener_->setSwallowTouches(swallow_);
  // The handlers are virtual, so a subclass changes touch behaviour by overriding them, without
  // touching the listener.
  listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
  listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
  listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
  listener_->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
  ed->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Widget::setSwallowTouches(bool on) {
  // Remembered even without a listener, so it can be set before touch is enabled.
  swallow_ = on;
  if (listener_) listener_->setSwallowTouches(on);
}

void Widget::setEnabled(bool on) {
  enabled_ = on;
  bright_ = on;
  // Disabling during a press drops the highlight, and the hook lets a button return to its normal
  // scale.
  if (!on) highlighted_ = false;
  onPressStateChanged();
}

// A point counts only if it is also inside each clipping Layout above the widget. An item scrolled
// partly out of its view therefore cannot be pressed on the hidden part.
bool Widget::hitTestInWidget(const Vec2& worldPoint) const {
  if (!hitTest(worldPoint)) return false;
  for (const Node* p = getParent(); p; p = p->getParent()) {
    const auto* layout = dynamic_cast<const Layout*>(p);
    if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) return false;
  }
  return true;
}

// Runs the touch callback first and then, for Ended only, the click callback. Both are called
// through copies, so a callback may replace itself while running.
void Widget::fire(TouchEventType type) {
  NodePtr self = weak_from_this().lock();  // a callback may remove this widget
  if (touchCallback_) {
    auto cb = touchCallback_;
    cb(this, type);
  }
  if (type == TouchEventType::Ended && clickCallback_) {
    auto cb = clickCallback_;
    cb(this);
  }
}

bool Widget::onTouchBegan(Touch* touch) {
  // State from an earlier drag is cleared before the tests, even if this touch is then refused.
  dragYielded_ = false;
  scrollTaker_.reset();
  if (!enabled_ || !isVisibleInTree() || !hitTestInWidget(touch->getLocation())) return false;
  highlighted_ = true;
  onPressStateChanged();
  fire(TouchEventType::Began);
  return true;
}

// Finds the nearest enabled scroll container; a disabled one is passed over in favour of one
// further out.
Widget* Widget::findScrollAncestor() const {
  for (Node* p = getParent(); p; p = p->getParent()) {
    auto* w = dynamic_cast<Widget*>(p);
    if (w && w->isScrollContainer() && w->isEnabled()) return w;
  }
  return nullptr;
}

void Widget::onTouchMoved(Touch* touch) {
  if (dragYielded_) {
    // The scroll view is held weakly, so if it is destroyed during the drag the remaining moves
    // are simply dropped.
    if (auto taker = scrollTaker_.lock()) static_cast<Widget*>(taker.get())->onTouchMoved(touch);
    return;
  }
  // The distance is measured from where the touch began, so many small moves add up to a drag.
  // Without an enabled scroll container above, the touch goes on as an ordinary press.
  if (!isScrollContainer() && yieldsDragToScroll() &&
      touch->getLocation().distance(touch->getStartLocation()) > kScrollSlop) {
    if (Widget* scroll = findScrollAncestor()) {
      scrollTaker_ = scroll->weak_from_this();
      // The press ends here with one Canceled; the flag makes later moves and the release bypass
      // this widget's own events.
      dragYielded_ = true;
      highlighted_ = false;
      onPressStateChanged();
      fire(TouchEventType::Canceled);
      scroll->onTouchMoved(touch);
      return;
    }
  }
  const bool inside = hitTestInWidget(touch->getLocation());
  // Sliding off the widget removes the highlight and sliding back restores it, so only the place
  // of release decides about a click.
  if (inside != highlighted_) {
    highlighted_ = inside;
    onPressStateChanged();
  }
  fire(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch) {
  if (dragYielded_) {
    dragYielded_ = false;
    // The drag went to a scroll view (the press was cancelled then); its end is the view's, which may glide.
    if (auto taker = scrollTaker_.lock()) static_cast<Widget*>(taker.get())->onTouchEnded(touch);
    scrollTaker_.reset();
    return;
  }
  const bool inside = highlighted_ && hitTestInWidget(touch->getLocation());
  highlighted_ = false;
  onPressStateChanged();
  // Both tests are needed: a move inside the widget can highlight it again after it was disabled,
  // and such a release must still be Canceled.
  fire(inside && enabled_ ? TouchEventType::Ended : TouchEventType::Canceled);
}

void Widget::onTouchCancelled(Touch*) {
  dragYielded_ = false;
  scrollTaker_.reset();
  highlighted_ = false;
  onPressStateChanged();
  fire(TouchEventType::Canceled);
}

// ---- Button ----

Button::Button() { setTouchEnabled(true); }

std::shared_ptr<Button> Button::create(const std::string& normal, const std::string& pressed,
                                       const std::string& disabled, TextureResType type) {
  auto b = std::make_shared<Button>();
  b->loadTextures(normal, pressed, disabled, type);
  return b;
}

void Button::loadOne(std::string& slot, const std::string& name, TextureResType type) {
  if (name.empty()) return;
  Size s;
  if (!pictureSize(name, type, s)) return;
  slot = name;
  // Only the normal picture sets the size, so the pressed and disabled ones cannot change the area
  // that takes touches. The address comparison tells which slot is being filled.
  if (&slot == &normal_ && ignoreSize_) setContentSize(s);
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
  loadOne(normal_, normal, type);
  loadOne(pressed_, pressed, type);
  loadOne(disabled_, disabled, type);
}
void Button::loadTextureNormal(const std::string& n, TextureResType t) { loadOne(normal_, n, t); }
void Button::loadTexturePressed(const std::string& n, TextureResType t) { loadOne(pressed_, n, t); }
void Button::loadTextureDisabled(const std::string& n, TextureResType t) { loadOne(disabled_, n, t); }

// Disabled wins over pressed, and a state without its own picture falls back to the normal one.
const std::string& Button::getCurrentTexture() const {
  if (!enabled_ && !disabled_.empty()) return disabled_;
  if (highlighted_ && !pressed_.empty()) return pressed_;
  return normal_;
}

// The label is made on the first request and kept; an empty title gives null, so callers must
// check.
Label* Button::getTitleLabel() {
  if (title_.empty()) return nullptr;
  if (!titleLabel_) {
    titleLabel_ = Label::createWithSystemFont(title_, titleFont_, titleSize_);
    titleLabel_->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
  }
  return titleLabel_.get();
}

// scaled_ records which way the last animation went, so repeated calls in the same state do not
// restart it. With scale 1 and a zoom of 0.1 the button grows to 1.1.
void Button::onPressStateChanged() {
  if (!pressedAction_) return;
  if (highlighted_ && !scaled_) {
    // The scale is saved per axis so that release returns to it rather than to 1; a mirrored
    // button at -1 grows to -1.1 and stays mirrored.
    baseScaleX_ = getScaleX();
    baseScaleY_ = getScaleY();
    scaled_ = true;
    stopAllActionsByTag(kPressActionTag);
    auto a = ScaleTo::create(kPressDuration, baseScaleX_ * (1 + zoomScale_), baseScaleY_ * (1 + zoomScale_));
    a->setTag(kPressActionTag);
    runAction(std::move(a));
  } else if (!highlighted_ && scaled_) {
    scaled_ = false;
    // The growing action may still be running after a short tap and would compete with this one
    // for the scale.
    stopAllActionsByTag(kPressActionTag);
    auto a = ScaleTo::create(kPressDuration, baseScaleX_, baseScaleY_);
    a->setTag(kPressActionTag);
    runAction(std::move(a));
  }
}

// ---- texts ----

std::shared_ptr<Text> Text::create(const std::string& text, const std::string& font, float size) {
  auto t = std::make_shared<Text>();
  t->font_ = font;
  // Zero or a negative size falls back to 20, while setFontSize ignores such values and keeps the
  // present size.
  t->size_ = size > 0 ? size : 20;
  t->setString(text);
  return t;
}
void Text::setString(const std::string& s) {
  text_ = s;
  measure();
}
void Text::setFontSize(float s) {
  if (s > 0) size_ = s;
  measure();
}
void Text::setTextAreaSize(const Size& s) {
  area_ = s;
  measure();
}
// Builds a new label from all stored settings and takes over its size, so a Label pointer obtained
// earlier does not follow later changes.
void Text::measure() {
  label_ = Label::createWithTTF(text_, font_, size_);
  label_->setDimensions(area_.width, area_.height);
  label_->setAlignment(hAlign_, vAlign_);
  // A negative outline_ means no outline; 0 still enables one.
  if (outline_ >= 0) label_->enableOutline(outlineColor_, outline_);
  setContentSize(label_->getContentSize());
}

std::shared_ptr<TextBMFont> TextBMFont::create(const std::string& text, const std::string& fntFile) {
  auto t = std::make_shared<TextBMFont>();
  // Stored directly because setFntFile measures afterwards, so the label is built once with both
  // values.
  t->text_ = text;
  t->setFntFile(fntFile);
  return t;
}
void TextBMFont::setFntFile(const std::string& f) {
  fnt_ = f;
  measure();
}
void TextBMFont::setString(const std::string& s) {
  text_ = s;
  measure();
}
void TextBMFont::measure() {
  // Without a font file there is nothing to measure, and the label and size stay as they were.
  if (fnt_.empty()) return;
  label_ = Label::createWithBMFont(fnt_, text_);
  setContentSize(label_->getContentSize());
}

std::shared_ptr<TextAtlas> TextAtlas::create(const std::string& text, const std::string& charMap, int itemWidth,
                                             int itemHeight, const std::string& startChar) {
  auto t = std::make_shared<TextAtlas>();
  // Only the first byte counts; the cast keeps values above 127 from turning negative where char
  // is signed.
  if (!startChar.empty()) t->startChar_ = static_cast<unsigned char>(startChar[0]);
  t->charMap_ = charMap;
  t->itemWidth_ = std::max(0, itemWidth);
  t->itemHeight_ = std::max(0, itemHeight);
  t->setString(text);
  return t;
}
void TextAtlas::setString(const std::string& s) {
  text_ = s;
  // One cell per byte: "12345" with cells of 20 by 30 is 100 by 30. A multi-byte UTF-8 character
  // takes several cells.
  setContentSize({static_cast<float>(itemWidth_) * static_cast<float>(s.size()), static_cast<float>(itemHeight_)});
}

// ---- images and controls ----

std::shared_ptr<ImageView> ImageView::create(const std::string& image, TextureResType type) {
  auto v = std::make_shared<ImageView>();
  if (!image.empty()) v->loadTexture(image, type);
  return v;
}
bool ImageView::loadTexture(const std::string& image, TextureResType type) {
  Size s;
  if (!pictureSize(image, type, s)) return false;
  image_ = image;
  // A scale9 image keeps the size it was given, since it is meant to stretch.
  if (ignoreSize_ && !scale9_) setContentSize(s);
  return true;
}

CheckBox::CheckBox() = default;
std::shared_ptr<CheckBox> CheckBox::create(const std::string& background, const std::string& cross,
                                           TextureResType type) {
  auto c = std::make_shared<CheckBox>();
  Size s;
  if (pictureSize(background, type, s)) {
    c->background_ = background;
    c->setContentSize(s);
  }
  // The cross does not affect the size; the background alone defines the touch area.
  if (pictureSize(cross, type, s)) c->cross_ = cross;
  c->setTouchEnabled(true);
  return c;
}
void CheckBox::onTouchEnded(Touch* touch) {
  // Must be read before the base handler, which clears highlighted_. A drag given to a scroll view
  // has already cleared it, so scrolling does not toggle the box. The new state is set before the
  // callback runs.
  const bool inside = highlighted_ && hitTestInWidget(touch->getLocation());
  if (inside && enabled_) {
    selected_ = !selected_;
    NodePtr self = weak_from_this().lock();
    if (callback_) {
      auto cb = callback_;
      cb(this, selected_ ? EventType::Selected : EventType::Unselected);
    }
  }
  Widget::onTouchEnded(touch);
}

Slider::Slider() = default;
std::shared_ptr<Slider> Slider::create(const std::string& bar, const std::string& ball) {
  auto s = std::make_shared<Slider>();
  s->bar_ = bar;
  s->ball_ = ball;
  Size size;
  if (pictureSize(bar, TextureResType::Local, size)) s->setContentSize(size);
  s->setTouchEnabled(true);
  return s;
}
// Setting the value from code sends no event; only touches do.
void Slider::setPercent(int p) { percent_ = std::clamp(p, 0, maxPercent_); }
void Slider::percentFromTouch(const Vec2& world) {
  const float w = getContentSize().width;
  if (w <= 0) return;
  const float x = convertToNodeSpace(world).x;
  // The touch is clamped to the bar and rounded to a whole step: at width 200 and maximum 100, x =
  // 50 gives 25 and x = -10 gives 0.
  const int p = static_cast<int>(std::lround(std::clamp(x / w, 0.f, 1.f) * static_cast<float>(maxPercent_)));
  // Moves within the same step send no event.
  if (p == percent_) return;
  percent_ = p;
  NodePtr self = weak_from_this().lock();
  if (callback_) {
    auto cb = callback_;
    cb(this, EventType::PercentChanged);
  }
}
bool Slider::onTouchBegan(Touch* touch) {
  if (!Widget::onTouchBegan(touch)) return false;
  // A press sets the value at once, without waiting for a drag, but only after the base has
  // accepted the touch.
  percentFromTouch(touch->getLocation());
  return true;
}
void Slider::onTouchMoved(Touch* touch) {
  percentFromTouch(touch->getLocation());
  Widget::onTouchMoved(touch);
}

std::shared_ptr<LoadingBar> LoadingBar::create(const std::string& texture, float percent) {
  auto b = std::make_shared<LoadingBar>();
  Size s;
  if (pictureSize(texture, TextureResType::Local, s)) {
    b->texture_ = texture;
    b->setContentSize(s);
  }
  b->setPercent(percent);
  return b;
}
void LoadingBar::setPercent(float p) { percent_ = std::clamp(p, 0.f, 100.f); }

std::shared_ptr<Layout> Layout::create() {
  auto l = std::make_shared<Layout>();
  // Widget's constructor centres the anchor, while containers are placed by their lower-left
  // corner. ScrollView and PageView are not made here and set the same anchor in their
  // constructors.
  l->setAnchorPoint({0, 0});
  return l;
}

}  // namespace ui
