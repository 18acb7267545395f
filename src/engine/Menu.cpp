/*
 * Runs menus by touch. A Menu has one touch listener, which finds the item under the finger with
 * itemAt, highlights it through selected and unselected, and calls activate on release. The
 * current item is kept between touch events as a weak pointer, so one destroyed during a touch is
 * simply forgotten. Item classes react to the highlight by swapping pictures or passing it on, and
 * activate ends in the item's callback.
 */
#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Sprite.h"

// ---- items ----

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

std::shared_ptr<MenuItem> MenuItem::create(Callback cb) {
  auto m = std::make_shared<MenuItem>();
  m->callback_ = std::move(cb);
  return m;
}

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  // The callback may remove this item from its menu or replace callback_. The strong reference
  // keeps the item alive, and the copy keeps the running function alive, until the call returns.
  NodePtr self = weak_from_this().lock();
  auto cb = callback_;
  cb(this);
}

std::shared_ptr<MenuItemSprite> MenuItemSprite::create(const NodePtr& normal, const NodePtr& selectedImage,
                                                       const NodePtr& disabled, Callback cb) {
  if (!normal) return nullptr;
  auto m = std::make_shared<MenuItemSprite>();
  m->setCallback(std::move(cb));
  m->setImages(normal, selectedImage, disabled);
  return m;
}

// normal must not be null, since the item takes its size from it; the other two may be.
void MenuItemSprite::setImages(const NodePtr& normal, const NodePtr& selectedImage, const NodePtr& disabled) {
  normal_ = normal;
  selected_ = selectedImage;
  disabled_ = disabled;
  setContentSize(normal->getContentSize());
  for (const NodePtr& n : {normal, selectedImage, disabled}) {
    if (!n) continue;
    n->setAnchorPoint({0, 0});
    n->setPosition(0, 0);
    addChild(n);
  }
  show();
}

// Shows exactly one picture and hides the others. A disabled or selected state without a picture
// of its own falls back to the normal one, and disabled wins over selected.
void MenuItemSprite::show() {
  Node* shown = normal_.get();
  if (!isEnabled() && disabled_) shown = disabled_.get();
  if (isEnabled() && isSelected() && selected_) shown = selected_.get();
  for (Node* n : {normal_.get(), selected_.get(), disabled_.get()}) {
    if (n) n->setVisible(n == shown);
  }
}

void MenuItemSprite::setEnabled(bool on) {
  MenuItem::setEnabled(on);
  show();
}
void MenuItemSprite::selected() {
  MenuItem::selected();
  show();
}
void MenuItemSprite::unselected() {
  MenuItem::unselected();
  show();
}

std::shared_ptr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selectedImage,
                                                     const std::string& disabled, Callback cb) {
  NodePtr n = Sprite::create(normal);
  auto m = std::make_shared<MenuItemImage>();
  m->setCallback(std::move(cb));
  m->setImages(n, selectedImage.empty() ? nullptr : Sprite::create(selectedImage),
               disabled.empty() ? nullptr : Sprite::create(disabled));
  return m;
}

std::shared_ptr<MenuItemLabel> MenuItemLabel::create(const std::shared_ptr<Label>& label, Callback cb) {
  if (!label) return nullptr;
  auto m = std::make_shared<MenuItemLabel>();
  m->setCallback(std::move(cb));
  m->label_ = label;
  label->setAnchorPoint({0, 0});
  label->setPosition(0, 0);
  m->setContentSize(label->getContentSize());
  m->addChild(label);
  return m;
}

std::shared_ptr<MenuItemToggle> MenuItemToggle::create(std::vector<std::shared_ptr<MenuItem>> items, Callback cb) {
  auto t = std::make_shared<MenuItemToggle>();
  t->setCallback(std::move(cb));
  for (auto& i : items) {
    // Nulls are left out and do not count: of {a, null, b}, b gets index 1.
    if (i) t->items_.push_back(i);
  }
  t->setSelectedIndex(0);
  return t;
}

void MenuItemToggle::setSelectedIndex(std::size_t i) {
  // This also covers an empty toggle, for which create asks for index 0.
  if (i >= items_.size()) return;
  index_ = i;
  // items_ still owns the items, so the one taken out can be shown again later.
  removeAllChildren(false);
  const auto& item = items_[i];
  item->setAnchorPoint({0, 0});
  item->setPosition(0, 0);
  setContentSize(item->getContentSize());
  addChild(item);
}

void MenuItemToggle::activate() {
  if (!isEnabled()) return;
  // Moves on before the callback, which thus sees the new index. With three items, index 2 goes to
  // (2 + 1) % 3 = 0.
  if (!items_.empty()) setSelectedIndex((index_ + 1) % items_.size());
  MenuItem::activate();
}
void MenuItemToggle::selected() {
  MenuItem::selected();
  if (MenuItem* i = getSelectedItem()) i->selected();
}
void MenuItemToggle::unselected() {
  MenuItem::unselected();
  if (MenuItem* i = getSelectedItem()) i->unselected();
}

// ---- menu ----

std::shared_ptr<Menu> Menu::create(std::vector<std::shared_ptr<MenuItem>> items) {
  auto m = std::make_shared<Menu>();
  for (auto& i : items) m->addChild(i);
  return m;
}

Menu::Menu() {
  listener_ = EventListenerTouchOneByOne::create();
  listener_->setSwallowTouches(true);
  listener_->onTouchBegan = [this](Touch* t, Event*) {
    // Returning false leaves the touch to other listeners; only a touch that starts on an item is
    // claimed.
    if (!enabled_) return false;
    MenuItem* item = itemAt(t->getLocation());
    if (!item) return false;
    item->selected();
    selected_ = item->weak_from_this();
    return true;
  };
  listener_->onTouchMoved = [this](Touch* t, Event*) {
    auto current = selected_.lock();
    MenuItem* item = itemAt(t->getLocation());
    // Also true when there is neither an old nor a new item. Otherwise the highlight moves with
    // the finger, and sliding off all items leaves nothing to activate on release.
    if (item == current.get()) return;
    if (current) static_cast<MenuItem*>(current.get())->unselected();
    selected_.reset();
    if (item) {
      item->selected();
      selected_ = item->weak_from_this();
    }
  };
  listener_->onTouchEnded = [this](Touch*, Event*) {
    auto current = selected_.lock();
    selected_.reset();
    if (!current) return;
    auto* item = static_cast<MenuItem*>(current.get());
    // Must come before activate: a toggle switches items there, and the highlight would then be
    // cleared on the new item instead of the old one.
    item->unselected();
    item->activate();
  };
  listener_->onTouchCancelled = [this](Touch*, Event*) {
    if (auto current = selected_.lock()) static_cast<MenuItem*>(current.get())->unselected();
    selected_.reset();
  };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

MenuItem* Menu::itemAt(const Vec2& world) {
  const auto& kids = getChildren();
  // Goes from the last child to the first, so the later one wins where two overlap.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(it->get());
    if (item && item->isVisible() && item->isEnabled() && item->hitTest(world)) return item;
  }
  return nullptr;
}

void Menu::alignItemsVertically(float padding) {
  // Starts at minus one padding because n items have n - 1 gaps. Heights 40 and 60 with padding 10
  // give 110, so y starts at 55 and the centres land at 35 and -25.
  float height = -padding;
  for (const auto& c : getChildren()) height += c->getContentSize().height * c->getScaleY() + padding;
  float y = height / 2;
  for (const auto& c : getChildren()) {
    const float h = c->getContentSize().height * c->getScaleY();
    c->setPosition(0, y - h / 2);
    y -= h + padding;
  }
}

void Menu::alignItemsHorizontally(float padding) {
  // The same sum from left to right: widths 40 and 60 with padding 10 start at -55 and give the
  // centres -35 and 25.
  float width = -padding;
  for (const auto& c : getChildren()) width += c->getContentSize().width * c->getScaleX() + padding;
  float x = -width / 2;
  for (const auto& c : getChildren()) {
    const float w = c->getContentSize().width * c->getScaleX();
    c->setPosition(x + w / 2, 0);
    x += w + padding;
  }
}
