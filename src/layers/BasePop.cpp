/*
 * Runs a popup from its first entry into the tree to its close. init sets the backdrop and resets
 * the layout values, the first onEnter builds the standard panel unless it is switched off, and
 * slideIn brings the panel to its place. The close requests end in slideOut, which moves the
 * panels away and then calls closeCallback; that clears the close state and hands over to
 * closeFinishedCallback, where a subclass removes the popup. closing_ is shared by slideOut and
 * shrinkAway, so that one way out cannot start while the other is running.
 */
#include "layers/BasePop.h"

#include "engine/Action.h"
#include "engine/Analytics.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Menu.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "layers/UiNodes.h"
#include "managers/AudioMgr.h"
#include "managers/Notifications.h"
#include "managers/SoundNames.h"

namespace {

// The standard panel of a pop type.
struct PopStyle {
  const char* picture;
  bool spriteFrame;  // a nine-slice sprite frame; else a plain picture file at its own size
  bool setsOffset;
  int offset;
  bool closeButton;
  float cornerInset;
};

// A type without a style, such as 8, gives null. buildPanel then adds nothing, slideIn has nothing
// to move, and a close request with no lower panel either goes straight to closeCallback.
const PopStyle* styleFor(int type) {
  static const PopStyle kFramed{BasePop::kPanelFrame, true, true, 0, true, 0};
  static const PopStyle kRaised{BasePop::kPanelFrame, true, true, 145, true, 5};
  static const PopStyle kPlain{BasePop::kPlainPanelPicture, false, true, 145, true, 5};
  static const PopStyle kButtons{BasePop::kButtonPanelFrame, true, true, 0, false, 0};
  // Type 6 leaves offsetY_ as setOffsetY left it; the other styles overwrite it when the panel is
  // built.
  static const PopStyle kOwnOffset{BasePop::kPanelFrame, true, false, 0, true, 0};
  switch (type) {
    case 1:
    case 4:
    case 7:
    case 9: return &kFramed;
    case 2: return &kRaised;
    case 3: return &kPlain;
    case 5: return &kButtons;
    case 6: return &kOwnOffset;
    default: return nullptr;
  }
}

// A panel whose picture is missing keeps this size, so that it still slides, holds its content and closes.
constexpr Size kFallbackPanelSize{540, 600};
constexpr Size kFallbackCloseSize{72, 72};

}  // namespace

BasePop::BasePop() {
  // From construction to destruction: one post closes every open popup.
  NotificationCenter::getInstance()->addObserver(this, Notification::kClosePop, [this](const std::string&) {
    const NodePtr self = getSharedPtr();  // the close may remove this popup
    clickCloseCallback(nullptr);
  });
}

// The observer's lambda holds a bare this, so it has to go before the popup does.
BasePop::~BasePop() { NotificationCenter::getInstance()->removeAllObservers(this); }

bool BasePop::init() {
  // The event is logged here, so setAnalyticsEvent has to be called before init; with an empty
  // category nothing is logged.
  if (!category_.empty()) Analytics::getInstance()->logEvent(category_, action_, label_, value_);
  setContentSize(Director::getInstance()->getWinSize());
  setColor({0, 0, 0});
  setOpacity(kBackdropOpacity);
  // The dimming is the backdrop's own: the panel and everything on it keep their colours.
  setCascadeOpacityEnabled(false);
  setCascadeColorEnabled(false);
  // These resets undo earlier calls of setOffsetY, setPopType, setPanel, setLowerPanel and
  // setShowMainPop, so those belong after init. The pop size and the two maps are left alone.
  offsetY_ = 0;
  popType_ = 1;
  panel_.reset();
  lowerPanel_.reset();
  showMainPop_ = true;
  closeMenu_.reset();
  return true;
}

void BasePop::setAnalyticsEvent(const std::string& category, const std::string& action, const std::string& label,
                                long value) {
  category_ = category;
  action_ = action;
  label_ = label;
  value_ = value;
}

// Call it after setOffsetY and after scaling the layout, since both are read here. A null layout
// still switches the standard panel off, which leaves the popup without a panel.
void BasePop::setLayoutPanel(const NodePtr& layout) {
  showMainPop_ = false;
  if (!layout) return;
  layout->setAnchorPoint({0.5f, 0.5f});
  const Vec2 centre = VisibleRect::center();
  // The start lies exactly as far left as slideIn will move it. A layout 600 wide at scale 1 with
  // the centre at 320 starts at 320 - 900 = -580 and ends at -580 + 900 = 320.
  layout->setPosition(centre.x - kSlideWidths * layout->getContentSize().width * layout->getScaleX(),
                      centre.y + static_cast<float>(offsetY_));
  addChild(layout, 1);
  panel_ = layout;
}

long BasePop::getDataValue(const std::string& key, long fallback) const {
  const auto it = dataMap_.find(key);
  return it == dataMap_.end() ? fallback : it->second;
}

void BasePop::onEnter() {
  LayerColor::onEnter();
  // Nothing below an open popup reacts to a touch.
  touchListener_ = EventListenerTouchOneByOne::create();
  touchListener_->setSwallowTouches(true);
  touchListener_->onTouchBegan = [this](Touch* t, Event*) { return onBackdropTouchBegan(t->getLocation()); };
  touchListener_->onTouchEnded = [this](Touch* t, Event*) {
    const NodePtr self = getSharedPtr();  // the popup may close itself here
    onBackdropTouchEnded(t->getLocation());
  };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_, this);
  // entered_ is never cleared, so the panel is built and slid in once in the popup's life, while
  // the touch listener is made anew on each entry.
  if (entered_) return;  // back in the tree after a move: the panel is there already
  entered_ = true;
  if (showMainPop_) buildPanel();
  slideIn();
}

void BasePop::onExit() {
  // The listener's callbacks hold a bare this, so it leaves the dispatcher together with the
  // popup.
  if (touchListener_) {
    Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener_);
    touchListener_.reset();
  }
  LayerColor::onExit();
}

void BasePop::buildPanel() {
  const PopStyle* style = styleFor(popType_);
  if (!style) return;
  NodePtr panel;
  if (style->spriteFrame) {
    // The fallback size gives way to the pop size only when both sides are positive.
    auto frame = UiNodes::scale9(style->picture, popSize_.width > 0 && popSize_.height > 0 ? popSize_ : kFallbackPanelSize);
    // A side left at zero keeps the frame's own measure: a pop size of 500 by 0 stretches the
    // width to 500 and leaves the height.
    if (popSize_.width != 0 || popSize_.height != 0) {
      const Size own = frame->getContentSize();
      // Only a strip of 2 by 1 in the middle of the frame stretches, so the corners keep their
      // shape. A frame of 100 by 80 gets its strip at (50, 40).
      frame->setCapInsets(Rect(own.width / 2, own.height / 2, 2, 1));
      frame->setContentSize({popSize_.width != 0 ? popSize_.width : own.width,
                             popSize_.height != 0 ? popSize_.height : own.height});
    }
    panel = frame;
  } else {
    panel = UiNodes::sprite(style->picture, kFallbackPanelSize);
  }
  // This has to come before the position below, which reads offsetY_; type 2 puts the panel 145
  // above the centre.
  if (style->setsOffset) offsetY_ = style->offset;
  const Vec2 centre = VisibleRect::center();
  panel->setPosition(centre.x - kSlideWidths * panel->getContentSize().width, centre.y + static_cast<float>(offsetY_));
  addChild(panel);
  // addCloseButton and slideIn work on panel_, so it is set before either runs.
  panel_ = panel;
  if (style->closeButton) addCloseButton(style->cornerInset);
}

void BasePop::addCloseButton(float cornerInset) {
  auto normal = UiNodes::sprite(kCloseFrame, kFallbackCloseSize);
  auto pressed = UiNodes::sprite(kClosePressedFrame, normal->getContentSize());
  auto item = MenuItemSprite::create(normal, pressed, nullptr, [this](Node* sender) { clickCloseCallback2(sender); });
  item->setName("close");
  // With the anchor at its top right, the button sits in the panel's corner: on a panel of 560 by
  // 640 with an inset of 5 that corner is at (560, 635).
  item->setAnchorPoint({1, 1});
  const Size panelSize = panel_->getContentSize();
  item->setPosition(panelSize.width, panelSize.height - cornerInset);
  closeMenu_ = Menu::create({item});
  // At the origin, the menu shares the panel's coordinates, in which the button was placed.
  closeMenu_->setPosition(0, 0);
  panel_->addChild(closeMenu_, 2);
}

void BasePop::slideIn() {
  if (!panel_) return;
  AudioMgr::GetInstance()->playEffect(Sound::kDialogSlideIn);
  // A panel handed in through setPanel must already stand this far left of its resting place.
  const float distance = kSlideWidths * panel_->getContentSize().width * panel_->getScaleX();
  panel_->runAction(Sequence::create(DelayTime::create(kStartDelay), CallFunc::create([this] { startCallback(this); }),
                                     EaseAction::create(MoveBy::create(kSlideTime, {distance, 0}), EaseType::BackInOut)));
}

void BasePop::startCallback(Node* /*sender*/) {
  if (!lowerPanel_) return;
  // The lower panel rises by its own scaled height, so its owner places it that far below where it
  // should rest; slideOut takes it down by the same amount.
  const float h = lowerPanel_->getContentSize().height * lowerPanel_->getScaleY();
  lowerPanel_->runAction(EaseAction::create(MoveBy::create(kLowerPanelTime, {0, h}), EaseType::ExponentialIn));
}

void BasePop::clickCloseCallback2(Node* /*sender*/) {
  AudioMgr::GetInstance()->playClickButtonEffect();
  slideOut(-1);
}

void BasePop::clickCloseCallback(Node* /*sender*/) { slideOut(1); }

void BasePop::slideOut(float direction) {
  // A second request while the panels slide out (the close button, then a close-all) waits for the first:
  // the popup closes once.
  if (closing_) return;
  const auto finish = [this] {
    const NodePtr self = getSharedPtr();  // the usual close removes this popup
    closeCallback(this);
  };
  if (panel_) {
    closing_ = true;
    float delay = 0;
    if (lowerPanel_) {
      const float h = lowerPanel_->getContentSize().height * lowerPanel_->getScaleY();
      lowerPanel_->stopAllActions();
      lowerPanel_->runAction(EaseAction::create(MoveBy::create(kLowerPanelTime, {0, -h}), EaseType::ExponentialIn));
      // Only the member is dropped here; the node stays in the tree and its action runs on.
      lowerPanel_.reset();
      // The panel waits for the lower one to leave: 0.2 s down, then 0.35 s sideways, 0.55 s in
      // all.
      delay = kLowerPanelTime;
    }
    // A panel still sliding in leaves from where it is.
    panel_->stopAllActions();
    const float distance = direction * kSlideWidths * panel_->getContentSize().width * panel_->getScaleX();
    panel_->runAction(Sequence::create(DelayTime::create(delay),
                                       EaseAction::create(MoveBy::create(kSlideTime, {distance, 0}), EaseType::BackInOut),
                                       CallFunc::create(finish)));
    // From here getPanel gives null although the panel is still seen moving, so code that runs
    // during a close must allow for that.
    panel_.reset();
  } else if (lowerPanel_) {
    closing_ = true;
    const float h = lowerPanel_->getContentSize().height * lowerPanel_->getScaleY();
    lowerPanel_->stopAllActions();
    lowerPanel_->runAction(Sequence::create(
        EaseAction::create(MoveBy::create(kLowerPanelTime, {0, -h}), EaseType::ExponentialIn), CallFunc::create(finish)));
  } else {
    // With nothing to slide, the close finishes inside this call, and the popup may be out of the
    // tree when it returns.
    closeCallback(this);
  }
}

void BasePop::shrinkAway(Node* node, float seconds) {
  if (closing_ || !node) return;
  closing_ = true;
  // Opacity does not cascade, so the backdrop vanishes while the node stays visible as it shrinks.
  // The touch listener stays until the popup leaves the tree, so touches are still taken
  // meanwhile.
  setOpacity(0);
  node->stopAllActions();
  node->runAction(Sequence::create(EaseAction::create(ScaleTo::create(seconds, 0), EaseType::BackIn),
                                   CallFunc::create([this] {
                                     const NodePtr self = getSharedPtr();  // the usual close removes this popup
                                     closeCallback(this);
                                   })));
}

void BasePop::closeCallback(Node* sender) {
  panel_.reset();
  lowerPanel_.reset();
  // Cleared before the hook runs, so a popup whose override keeps it in the tree can be closed
  // again later.
  closing_ = false;
  closeFinishedCallback(sender);
}

bool BasePop::closeCallback2(Node* /*sender*/) { return true; }

bool BasePop::onBackdropTouchBegan(const Vec2& /*point*/) { return true; }

void BasePop::onBackdropTouchEnded(const Vec2& /*point*/) {}

void BasePop::closeFinishedCallback(Node* /*sender*/) {}
