/*
 * Runs the booster panel from its first entry to its removal. The first onEnter builds the
 * dimming, panel, icon, text and, for the shuffle, a button, then starts the display. Touches on
 * the board are declined so that they can reach it; a touch elsewhere or a successful confirmation
 * ends in giveUp. That clears the game model's selected booster and begins closing, and
 * closeFinishedCallback announces the end and removes the node. closingStarted_ makes this happen
 * once, whichever way it was triggered.
 */
#include "layers/PropPop.h"

#include <cstdio>

#include "config/LanguageCfg.h"
#include "config/PropCfg.h"
#include "engine/Action.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/NotificationCenter.h"
#include "engine/Skeleton.h"
#include "engine/ui/Widget.h"
#include "layers/BoardOutline.h"
#include "layers/GameLayer.h"
#include "layers/UiNodes.h"
#include "managers/AudioMgr.h"
#include "managers/DataMgr.h"
#include "managers/LayerMgr.h"
#include "managers/Notifications.h"

namespace {

constexpr const char* kFont = "medium_language.fnt";
constexpr const char* kBubbles = "daojupaopao";
constexpr const char* kConfirmFrame = "tck_an_1.png";
constexpr Size kIconFallback{120, 120};

std::string text(int id) { return LanguageCfg::GetInstance()->getLanguageStringForID(id); }

// The booster's bubbles around its picture: the skeletal animation when it exists, else a gentle bob.
void addBubbles(Node* icon) {
  const std::string json = std::string(kBubbles) + ".json";
  // The manifest is asked first, so create is tried only for a known skeleton. If create still
  // returns null, the bob below takes over.
  if (SkeletonManifest::getInstance()->find(json) != nullptr) {
    if (auto bubbles = SkeletonAnimation::create(json, std::string(kBubbles) + ".atlas", 1.0f)) {
      bubbles->setPosition(icon->getContentSize().width / 2, icon->getContentSize().height / 2);
      bubbles->setAnimation(0, kBubbles, true);
      icon->addChild(bubbles);
      return;
    }
  }
  // One cycle lasts 1.2 s: up to 1.06 and back to 1.0. The scales are absolute, so repeating does
  // not make the icon drift in size.
  std::vector<ActionPtr> bob;
  bob.push_back(EaseAction::create(ScaleTo::create(0.6, 1.06f), EaseType::SineInOut));
  bob.push_back(EaseAction::create(ScaleTo::create(0.6, 1.0f), EaseType::SineInOut));
  icon->runAction(RepeatForever::create(Sequence::create(std::move(bob))));
}

}  // namespace

PropPop::PropPop() {
  setAnalyticsEvent("prop_pop");
  NotificationCenter::getInstance()->addObserver(this, Notification::kUpdatePropTxt,
                                                 [this](const std::string& t) { updateInfo(t); });
}

PropPop::~PropPop() = default;

bool PropPop::init() {
  if (!BasePop::init()) return false;
  // The panel's own dimming leaves the board bright; the backdrop stays clear.
  setOpacity(0);
  setShowMainPop(false);
  return true;
}

void PropPop::onEnter() {
  const bool first = !built_;
  // The panel has to exist before BasePop enters. A later entry runs only the base part, keeping
  // the nodes already built.
  if (first) build();
  BasePop::onEnter();
  if (!first) return;
  // The hint waits while the panel is up.
  NotificationCenter::getInstance()->postNotification(Notification::kShowTip, "0");
  startCallback(this);
}

void PropPop::onExit() {
  BasePop::onExit();
  NotificationCenter::getInstance()->postNotification(Notification::kShowTip, "1");
}

void PropPop::build() {
  built_ = true;
  propId_ = static_cast<int>(getDataValue(DataMapKey::kPropID, 0));
  auto* game = dynamic_cast<GameLayer*>(LayerMgr::GetInstance()->getLayerByState(LayerState::kGame));
  addDimming(game);

  auto panel = UiNodes::scale9(kPanelFrame, {kPanelWidth, kPanelHeight});
  panel->setContentSize({kPanelWidth, kPanelHeight});
  // Anchored by its top edge on the bottom line of the screen, the panel starts just out of sight.
  // isInPlace relies on this starting position.
  panel->setAnchorPoint({0.5f, 1.0f});
  panel->setPosition(VisibleRect::bottom());
  addChild(panel, 1);
  panel_ = panel;
  setLowerPanel(panel);

  const PropInfo* info = PropCfg::GetInstance()->getPropInfoForID(propId_);
  // An unknown booster still gets a panel, with an empty picture name, the fallback icon size and
  // no words.
  auto icon = UiNodes::sprite(info ? info->getIcon2PngName() : std::string(), kIconFallback);
  const Size iconSize = icon->getContentSize();
  icon->setPosition(20 + iconSize.width / 2, kPanelHeight / 2 - 5);
  panel->addChild(icon, 1);
  addBubbles(icon.get());

  // The text shown is the one 10 above the booster's desc number: a desc of 1100 would show text
  // 1110.
  const std::string words = info ? text(info->desc + 10) : std::string();
  text_ = Label::createWithBMFont(kFont, words, TextHAlignment::Left);
  text_->setColor({0, 0, 0});
  text_->setAnchorPoint({0.0f, 0.5f});
  const bool shuffle = propId_ == kShuffleID;
  // The shuffle's text wraps earlier to leave room for the button. With an icon 120 wide the limit
  // is 640 - 120 - 200 = 320, against 460 for other boosters.
  text_->setMaxLineWidth(kPanelWidth - iconSize.width - (shuffle ? 200 : 60));
  text_->setPosition(20 + iconSize.width + 8, kPanelHeight / 2);
  panel->addChild(text_, 2);

  if (shuffle) {
    confirm_ = ui::Button::create(kConfirmFrame, "", "", ui::TextureResType::Plist);
    confirm_->setName("confirm");
    confirm_->setScale(0.5f);
    confirm_->setPressedActionEnabled(true);
    confirm_->setTitleText(text(kConfirmText));
    confirm_->setTitleFontName(kFont);
    confirm_->setTitleFontSize(52);
    // The content size ignores the scale, so it is halved here by hand. A button 240 wide takes up
    // 120, its centre lies at 570 and its right edge at 630, 10 short of the panel's.
    const float w = confirm_->getContentSize().width * 0.5f;
    confirm_->setPosition(kPanelWidth - 10 - w / 2, kPanelHeight / 2);
    confirm_->addClickEventListener([this](Node*) { confirm(); });
    panel->addChild(confirm_, 3);
  }
}

void PropPop::addDimming(GameLayer* game) {
  // With no board to leave bright, nothing is dimmed and the panel appears alone.
  if (game == nullptr || game->getBoardNode() == nullptr) return;
  NodePtr stencil = BoardOutline::create(game->getModel());
  // The popup lies on the screen at its origin, as the board node does.
  stencil->setPosition(game->getBoardNode()->getPosition());
  auto clip = ClippingNode::create(stencil);
  // Inverted, the clip draws the dark layer only outside the outline; otherwise the board would be
  // the part that darkens.
  clip->setInverted(true);
  clip->setAlphaThreshold(kStencilThreshold);
  const Rect visible = VisibleRect::getVisibleRect();
  auto dim = LayerColor::create({0, 0, 0, kDimOpacity}, visible.size.width, visible.size.height);
  dim->setPosition(visible.origin);
  clip->addChild(dim);
  clip->setName("dimming");
  addChild(clip, 0);
}

const std::string& PropPop::getDescription() const {
  // The function returns a reference, so the empty result must outlive the call.
  static const std::string none;
  return text_ ? text_->getString() : none;
}

bool PropPop::isInPlace() const {
  // Both tests are needed: before the slide starts no action runs but the panel is still on the
  // bottom line, and during the slide it is higher but still moving.
  return panel_ && panel_->getNumberOfRunningActions() == 0 && panel_->getPosition().y > VisibleRect::bottom().y;
}

void PropPop::updateInfo(const std::string& t) {
  // The observer is registered in the constructor, so a notification can arrive before build has
  // made the label.
  if (!text_) return;
  text_->setString(text(std::atoi(t.c_str())));
}

bool PropPop::onBoard(const Vec2& point) const {
  auto* game = dynamic_cast<GameLayer*>(LayerMgr::GetInstance()->getLayerByState(LayerState::kGame));
  if (game == nullptr || game->getPieceLayer() == nullptr) return false;
  Vec2 p = game->getPieceLayer()->convertToNodeSpace(point);
  // This call rewrites p from a position into a cell, x the column and y the row, which is why the
  // next line reads them in swapped order.
  if (!DataMgr::rowColumnForPoint(p)) return false;
  // A cell inside the grid that has no tile counts as beside the board, so a tap there closes the
  // panel.
  return game->getModel().tileAtRowColumn(static_cast<int>(p.y), static_cast<int>(p.x)) != nullptr;
}

bool PropPop::onBackdropTouchBegan(const Vec2& point) {
  // A panel on its way out holds nothing back.
  if (closingStarted_) return false;
  // A touch that starts on the board belongs to the board: the chosen booster acts there.
  return !onBoard(point);
}

void PropPop::onBackdropTouchEnded(const Vec2& /*point*/) {
  // The empty text marks this as giving up, while confirm sends the booster's number. It is posted
  // before giveUp clears the selection, so observers can still read which booster was chosen.
  NotificationCenter::getInstance()->postNotification(Notification::kConfirmRearrange, "");
  giveUp();
}

void PropPop::confirm() {
  AudioMgr::GetInstance()->playClickButtonEffect();
  if (closingStarted_) return;
  char id[16];
  std::snprintf(id, sizeof id, "%d", propId_);
  NotificationCenter::getInstance()->postNotification(Notification::kConfirmRearrange, id);
  // A screen that kept the booster chosen could not use it (a shuffle with nothing to mix): the panel stays
  // with the reason, and a tap beside the board gives the choice up.
  auto* game = dynamic_cast<GameLayer*>(LayerMgr::GetInstance()->getLayerByState(LayerState::kGame));
  // The selection is read after the post because the observers have answered by then: a booster
  // still selected means it was not used.
  if (game != nullptr && game->getModel().getSelectedProp() == propId_) return;
  giveUp();
}

void PropPop::giveUp() {
  if (closingStarted_) return;
  // Set before anything else, so that a second tap, or a confirmation during the slide, returns
  // early and closing is not started twice.
  closingStarted_ = true;
  // The screen's choice ends with the panel (a no-op when the screen already let go).
  if (auto* game = dynamic_cast<GameLayer*>(LayerMgr::GetInstance()->getLayerByState(LayerState::kGame)))
    game->getModel().setSelectedProp(0);
  clickCloseCallback(this);
}

void PropPop::closeFinishedCallback(Node* /*sender*/) {
  // Keeps the popup alive through the notification and its own removal.
  const NodePtr self = getSharedPtr();
  NotificationCenter::getInstance()->postNotification(Notification::kShowProp, "0");
  removeFromParent();
}
