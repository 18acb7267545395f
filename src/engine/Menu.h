/*
 * Declares pressable items and the layer that drives them. MenuItem keeps the enabled and selected
 * flags and the callback, and its virtual setEnabled, selected, unselected and activate let
 * subclasses react to a change of state. The sprite and toggle items override some of these, while
 * the image and label items differ mainly in what they are created from. Menu is a Layer, not an
 * item, and remembers the touched item between touch events.
 */
#pragma once
// Menus of items: the menu takes a touch that begins on one of its enabled, visible items, keeps the
// item selected while the touch stays on it and activates it when the touch ends there.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Label.h"

class EventListenerTouchOneByOne;

class MenuItem : public Node {
 public:
  using Callback = std::function<void(Node* sender)>;
  static std::shared_ptr<MenuItem> create(Callback cb = nullptr);
  MenuItem();
  const char* getTypeName() const override { return "MenuItem"; }
  void setCallback(Callback cb) { callback_ = std::move(cb); }
  virtual void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return selected_; }
  virtual void selected() { selected_ = true; }
  virtual void unselected() { selected_ = false; }
  virtual void activate();

 private:
  // Empty by default. Calling an empty std::function throws, so it has to be tested before use.
  Callback callback_;
  bool enabled_ = true;
  bool selected_ = false;
};

// Shows one of three nodes (normal, selected, disabled) by state.
class MenuItemSprite : public MenuItem {
 public:
  static std::shared_ptr<MenuItemSprite> create(const NodePtr& normal, const NodePtr& selectedImage,
                                                const NodePtr& disabled = nullptr, Callback cb = nullptr);
  const char* getTypeName() const override { return "MenuItemSprite"; }
  void setEnabled(bool on) override;
  void selected() override;
  void unselected() override;
  // The three getters lend raw pointers that the item still owns; an image that was not given
  // comes back as null.
  Node* getNormalImage() const { return normal_.get(); }
  Node* getSelectedImage() const { return selected_.get(); }
  Node* getDisabledImage() const { return disabled_.get(); }

 protected:
  void setImages(const NodePtr& normal, const NodePtr& selectedImage, const NodePtr& disabled);
  void show();
  // Here selected_ is the picture and hides the private flag of the same name in MenuItem; read
  // the flag through isSelected().
  NodePtr normal_, selected_, disabled_;
};

class MenuItemImage : public MenuItemSprite {
 public:
  // A missing picture shows as a placeholder (see Sprite).
  static std::shared_ptr<MenuItemImage> create(const std::string& normal, const std::string& selectedImage,
                                               const std::string& disabled = {}, Callback cb = nullptr);
  const char* getTypeName() const override { return "MenuItemImage"; }
};

class MenuItemLabel : public MenuItem {
 public:
  static std::shared_ptr<MenuItemLabel> create(const std::shared_ptr<Label>& label, Callback cb = nullptr);
  const char* getTypeName() const override { return "MenuItemLabel"; }
  Label* getLabel() const { return label_.get(); }

 private:
  std::shared_ptr<Label> label_;
};

// Cycles through its items on every activation, then calls back.
class MenuItemToggle : public MenuItem {
 public:
  static std::shared_ptr<MenuItemToggle> create(std::vector<std::shared_ptr<MenuItem>> items, Callback cb = nullptr);
  const char* getTypeName() const override { return "MenuItemToggle"; }
  std::size_t getSelectedIndex() const { return index_; }
  void setSelectedIndex(std::size_t i);
  // The bounds check covers an empty toggle: index_ is 0, 0 < 0 is false, and the result is null.
  MenuItem* getSelectedItem() const { return index_ < items_.size() ? items_[index_].get() : nullptr; }
  void activate() override;
  void selected() override;
  void unselected() override;

 private:
  std::vector<std::shared_ptr<MenuItem>> items_;
  std::size_t index_ = 0;
};

class Menu : public Layer {
 public:
  static std::shared_ptr<Menu> create(std::vector<std::shared_ptr<MenuItem>> items = {});
  Menu();
  const char* getTypeName() const override { return "Menu"; }
  // Separate from the enabled flag of each item, which this call leaves as it is.
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }
  void alignItemsVertically(float padding = 5);
  void alignItemsHorizontally(float padding = 5);

 private:
  MenuItem* itemAt(const Vec2& world);
  bool enabled_ = true;
  // Weak, so the menu does not keep an item alive that is removed during a touch; lock() then
  // gives null.
  std::weak_ptr<Node> selected_;
  std::shared_ptr<EventListenerTouchOneByOne> listener_;
};
