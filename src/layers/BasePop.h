#pragma once
// Base of every popup: a dimmed full-screen backdrop that swallows every touch, a panel that slides in
// from the left and out to the right (or back to the left from its close button), an optional lower
// panel that slides up from below, and the maps the popup was shown with. Every popup closes when
// "NOTIFICATION_CLOSE_POP" is posted.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Layer.h"
#include "managers/LayerState.h"

class EventListenerTouchOneByOne;
class Menu;

class BasePop : public LayerColor {
 public:
  // Frames and timings of the standard panel.
  static constexpr const char* kPanelFrame = "tck_tck_2.png";
  static constexpr const char* kPlainPanelPicture = "ui_kk_ee_5.png";
  static constexpr const char* kButtonPanelFrame = "tck_an_2.png";
  static constexpr const char* kCloseFrame = "tck_an_close_1.png";
  static constexpr const char* kClosePressedFrame = "tck_an_close_2.png";
  static constexpr std::uint8_t kBackdropOpacity = 150;
  static constexpr float kSlideTime = 0.35f;
  static constexpr float kSlideWidths = 1.5f;  // how far off the centre the panel starts and leaves
  static constexpr float kLowerPanelTime = 0.2f;
  static constexpr float kStartDelay = 0.01f;

  BasePop();
  ~BasePop() override;
  const char* getTypeName() const override { return "BasePop"; }

  // The backdrop and the defaults (offset 0, type 1, no panel, the standard panel on); logs the popup's
  // analytics event first when it has a category. False drops the popup.
  virtual bool init();
  void onEnter() override;
  void onExit() override;

  // Runs when the panel has started to slide in: the lower panel slides up.
  virtual void startCallback(Node* sender);
  // Slides the panels out (to the right) and then closes.
  virtual void clickCloseCallback(Node* sender);
  // The close button: the click sound, then as clickCloseCallback but out to the left.
  virtual void clickCloseCallback2(Node* sender);
  // Forgets the panels and finishes the close.
  virtual void closeCallback(Node* sender);
  virtual bool closeCallback2(Node* sender);
  // The popup is closed; the usual override removes it from its parent (and may show what follows).
  virtual void closeFinishedCallback(Node* sender);

  // ---- set before on-enter ----
  void setPopType(int type) { popType_ = type; }
  int getPopType() const { return popType_; }
  // Zero: the frame's own size.
  void setPopSize(float width, float height) { popSize_ = {width, height}; }
  const Size& getPopSize() const { return popSize_; }
  // Off: the popup hands in its own panel (its loaded layout) with setPanel.
  void setShowMainPop(bool on) { showMainPop_ = on; }
  bool isShowMainPop() const { return showMainPop_; }
  void setOffsetY(int pixels) { offsetY_ = pixels; }
  int getOffsetY() const { return offsetY_; }
  void setPanel(const NodePtr& panel) { panel_ = panel; }
  // A popup's own layout as its panel: the standard panel off, the layout added and placed to slide in
  // from the left onto the visible centre (shifted by the vertical offset).
  void setLayoutPanel(const NodePtr& layout);
  void setLowerPanel(const NodePtr& panel) { lowerPanel_ = panel; }
  Node* getPanel() const { return panel_.get(); }
  Node* getLowerPanel() const { return lowerPanel_.get(); }
  Menu* getCloseMenu() const { return closeMenu_.get(); }
  void setAnalyticsEvent(const std::string& category, const std::string& action = "popup",
                         const std::string& label = {}, long value = 0);
  const std::string& getAnalyticsCategory() const { return category_; }

  // ---- maps ----
  const DataMap& getDataMap() const { return dataMap_; }
  void setDataMap(const DataMap& map) { dataMap_ = map; }
  // Inserts or overwrites one entry.
  void setDataMap(const std::string& key, long value) { dataMap_[key] = value; }
  long getDataValue(const std::string& key, long fallback) const;
  const CodeMap& getCodeMap() const { return codeMap_; }
  void setCodeMap(const CodeMap& map) { codeMap_ = map; }

  // Another way out: the backdrop clears at once and the node (the popup's layout) shrinks to nothing
  // with a back-in ease, then the popup closes (closeCallback). Once only.
  void shrinkAway(Node* node, float seconds);

  // A close is under way (the panels are sliding out): further close requests wait for it.
  bool isClosing() const { return closing_; }

 protected:
  // The backdrop's touches: by default it takes (and swallows) every touch, so nothing below reacts. A popup
  // that leaves part of the screen to what lies below returns false there; it hears the end of what it took.
  virtual bool onBackdropTouchBegan(const Vec2& point);
  virtual void onBackdropTouchEnded(const Vec2& point);

 private:
  void buildPanel();
  void addCloseButton(float cornerInset);
  void slideIn();
  void slideOut(float direction);

  DataMap dataMap_;
  CodeMap codeMap_;
  int offsetY_ = 0;
  int popType_ = 1;
  Size popSize_;
  bool showMainPop_ = true;
  NodePtr panel_;
  NodePtr lowerPanel_;
  std::shared_ptr<Menu> closeMenu_;
  std::shared_ptr<EventListenerTouchOneByOne> touchListener_;
  std::string category_;
  std::string action_ = "popup";
  std::string label_;
  long value_ = 0;
  bool entered_ = false;
  bool closing_ = false;
};
