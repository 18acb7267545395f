/*
 * Turns a message code into a box with its own layout, buttons and extras. The static show() packs
 * the code and any items into a code map and asks LayerMgr for the popup; onEnter then reads the
 * maps back and builds the box once. Every wired button reports to touchEvent, which tells them
 * apart by node name and either messages the host, closes the box or does both. Closing normally
 * starts in closeAnimated and ends in closeFinishedCallback, which removes the box and then shows
 * the message left in followUp_, if there is one.
 */
#include "layers/TipMsgPop.h"

#include <cstdio>

#include "config/PropCfg.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Skeleton.h"
#include "engine/Texture.h"
#include "engine/ui/Widget.h"
#include "layers/StringLabel.h"
#include "layers/UiNodes.h"
#include "managers/AudioMgr.h"
#include "managers/DataMgr.h"
#include "managers/HostMessages.h"
#include "managers/LayerMgr.h"
#include "managers/Notifications.h"
#include "managers/ProxyManager.h"
#include "managers/SoundNames.h"

namespace {

constexpr const char* kTextFont = "medium_language.fnt";
constexpr const char* kNumberFont = "number_language.fnt";
constexpr Color3B kTextColour{6, 36, 106};
constexpr int kFreeGiftCoins = 150;  // what the first-win gift's coin line always reads
constexpr float kFreeGiftDim = 230;

// The languageID is read only for the codes that build() sends through putTextInPlace; for other
// codes a number here has no effect.
struct Message {
  int code;
  const char* layout;
  int languageID;  // the text put in place of "Image_Text", 0 for none
};

// A code needs a row here to be shown at all. A row without its own case in build(), such as
// kUnavailable, gets the default: a single Button_OK.
constexpr Message kCatalogue[] = {
    {TipCode::kBuySuccess, "Buysuccess.csb", 0},
    {TipCode::kBuyFailure, "Buyfailure.csb", 4101},
    {TipCode::kBuyCancelled, "Cancelled.csb", 4102},
    {TipCode::kOrderWorking, "OrderWorking.csb", 4103},
    {TipCode::kInviteAbout, "InviteAbout.csb", 0},
    {TipCode::kFreeGift, "FreeGiftLayer.csb", 0},
    {TipCode::kAboutUs, "AboutUsLayer.csb", 0},
    {TipCode::kLogout, "LogoutLayer.csb", 0},
    {TipCode::kExitGame, "ExitGameLayer.csb", 0},
    {TipCode::kPermission, "GrantPermissionLayer.csb", 1193},
    {TipCode::kUnavailable, "UnavailableLayer.csb", 0},
};

// The pointer leads into the constant table, so it stays valid and nobody frees it. Null means the
// code has no row.
const Message* findMessage(int code) {
  for (const Message& m : kCatalogue)
    if (m.code == code) return &m;
  return nullptr;
}

// The buffer holds 31 characters and longer results are cut. The longest "x%d" text,
// "x-2147483648", takes 12.
std::string format(const char* fmt, int n) {
  char text[32];
  std::snprintf(text, sizeof text, fmt, n);
  return text;
}

}  // namespace

void TipMsgPop::show(int code, const std::map<int, int>& items) {
  // The code is stored as a key, with itself as the value, because readMaps takes the first key of
  // the kPopID map. The items go under their own key only when there are some; readMaps treats a
  // missing key as no items.
  CodeMap codes{{DataMapKey::kPopID, {{code, code}}}};
  if (!items.empty()) codes[kPropIDKey] = items;
  LayerMgr::GetInstance()->showLayerByState(LayerState::kTipMsgPop, codes);
}

void TipMsgPop::showOrUnavailable(int state, const DataMap& data) {
  if (LayerMgr::hasClass(state)) {
    LayerMgr::GetInstance()->showLayerByState(state, data);
    return;
  }
  SV_LOGI("TipMsgPop: popup %d is not in this build", state);
  show(TipCode::kUnavailable);
}

void TipMsgPop::logInOrUnavailable() {
  if (!LayerMgr::hasClass(LayerState::kLoginPop)) {
    SV_LOGI("TipMsgPop: logging in is not in this build");
    show(TipCode::kUnavailable);
    return;
  }
  ProxyManager::GetInstance()->sendMessageFromNative(ToHost::kLogin, HostStatus::kNone);
}

const char* TipMsgPop::layoutForCode(int code) {
  const Message* m = findMessage(code);
  return m ? m->layout : "";
}

bool TipMsgPop::init() {
  if (!BasePop::init()) return false;
  setShowMainPop(false);
  // The default pixel format is shared by all texture loading, so it is changed only around these
  // two sheets and then put back. Without the restore, later textures would load as RGBA8888 too.
  const PixelFormat previous = Texture2D::getDefaultAlphaPixelFormat();
  Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
  SpriteFrameCache* frames = SpriteFrameCache::getInstance();
  frames->addSpriteFramesWithFile("common.plist", "common.png");
  frames->addSpriteFramesWithFile("gameui.plist", "gameui.png");
  Texture2D::setDefaultAlphaPixelFormat(previous);
  return true;
}

// The code map that show() fills wins over the data map, and the code is 0 when neither holds one.
// Both members are overwritten, so nothing of an earlier message remains.
void TipMsgPop::readMaps() {
  const CodeMap& codes = getCodeMap();
  const auto pop = codes.find(DataMapKey::kPopID);
  if (pop != codes.end() && !pop->second.empty()) {
    code_ = pop->second.begin()->first;
  } else {
    // The host's message and the purchase results hand the code in the data map.
    code_ = static_cast<int>(getDataValue(DataMapKey::kPopID, 0));
  }
  const auto props = codes.find(kPropIDKey);
  items_ = props == codes.end() ? std::map<int, int>() : props->second;
}

// A built layout_ marks the work as done. Without that test, entering the tree again would add a
// second layout and replay the opening.
void TipMsgPop::onEnter() {
  BasePop::onEnter();
  if (layout_) return;  // back in the tree after a move
  readMaps();
  build();
}

void TipMsgPop::build() {
  const Message* message = findMessage(code_);
  layout_ = message ? UiNodes::loadLayout(message->layout) : nullptr;
  if (!layout_) {
    // Nothing to show and no button to close it: a box like that would only block the screen.
    SV_LOGW("TipMsgPop: message %d cannot be shown", code_);
    // build() runs while the box is still entering the tree, so the removal waits for the
    // scheduler instead of happening in the middle of onEnter. It calls closeFinishedCallback
    // directly because closeAnimated does nothing without a layout.
    scheduleOnce([this](float) { closeFinishedCallback(this); }, 0, "dropUnknownMessage");
    return;
  }
  // With the anchor in the middle, the scaling at the end of build() grows the layout from the
  // centre of the screen.
  layout_->setAnchorPoint({0.5f, 0.5f});
  layout_->setPosition(VisibleRect::center());
  addChild(layout_, 1);

  switch (code_) {
    case TipCode::kBuySuccess:
      layOutItems();
      wire("Button_OK");
      break;
    case TipCode::kBuyFailure:
    case TipCode::kBuyCancelled:
    case TipCode::kOrderWorking:
    case TipCode::kPermission:
      putTextInPlace(message->languageID);
      wire(code_ == TipCode::kPermission ? "Button_Permission" : "Button_OK");
      if (code_ == TipCode::kPermission) wire("Button_Close");
      break;
    case TipCode::kInviteAbout:
      // The picture takes over the position, parent and drawing order of the hidden placeholder;
      // the placeholder's size is used only if the picture cannot be found.
      if (Node* text = layout_->findChildByName("Image_Text")) {
        text->setVisible(false);
        auto picture = UiNodes::sprite("tck_word_in_5.png", text->getContentSize());
        picture->setName("invite_text");
        picture->setPosition(text->getPosition());
        text->getParent()->addChild(picture, text->getLocalZOrder());
      }
      wire("Button_OK");
      break;
    case TipCode::kFreeGift: {
      setOpacity(kFreeGiftDim);
      const Vec2 centre = VisibleRect::center();
      auto bag = SkeletonAnimation::create("qiandai.json", "qiandai.atlas");
      if (bag) {
        bag->setName("gift_bag");
        bag->setPosition(centre.x, centre.y - 50);
        addChild(bag, 2);
        bag->setAnimation(0, "qiandai", false);
        // The real playing time is the duration divided by the time scale: 2 seconds at a scale of
        // 0.5 last 4 seconds. A scale of zero or less counts as 1, which avoids a division by
        // zero.
        const float once = bag->getAnimationDuration("qiandai") / (bag->getTimeScale() > 0 ? bag->getTimeScale() : 1);
        Node* bagNode = bag.get();
        // The extra hundredth of a second lets the first animation finish before the looping one
        // replaces it. The action runs on the bag itself, so a plain pointer is enough, and the
        // bag does not end up holding a reference to itself.
        bag->runAction(Sequence::create(DelayTime::create(once + 0.01f),
                                        CallFunc::create([this, bagNode] { playAnimatoin(bagNode, "qiandai2"); })));
      }
      auto title = UiNodes::sprite("tck_cogratulations.png", {440, 70});
      title->setName("congratulations");
      // The title stands 250 above the centre plus the height of the bag. If the bag could not be
      // loaded, its height counts as 0 and the title is still placed.
      title->setPosition(centre.x, centre.y - 50 + (bag ? bag->getContentSize().height : 0) + 300);
      addChild(title, 2);
      // Counted from build(), the coin sound comes at 0.5 s and the coin strip at 1 s.
      // delayShowPropList then waits another 0.75 s, so the button starts working at about 1.75 s.
      runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { playDropCoins(); }), DelayTime::create(0.5f),
                                 CallFunc::create([this] { delayShowPropList(); })));
      wire("Button_OK");
      // The button is invisible and disabled until enableButton runs, so an early tap cannot take
      // the gift before it has been shown.
      if (okButton_) {
        okButton_->setOpacity(0);
        okButton_->setEnabled(false);
      }
      break;
    }
    case TipCode::kAboutUs: {
      wire("Button_Close");
      // This button is made in code, not in the layout. It must have its name and be inside
      // layout_ before wire() looks for it.
      auto email = ui::Button::create("tck_word_su.png");
      email->setName("Button_Email");
      email->setPressedActionEnabled(true);
      const Size size = layout_->getContentSize();
      email->setPosition(size.width / 2, size.height / 2 - 50);
      layout_->addChild(email, 5);
      wire("Button_Email");
      break;
    }
    case TipCode::kLogout:
      wire("Button_Logout");
      wire("Button_Cancel");
      wire("Button_Close");
      break;
    case TipCode::kExitGame:
      wire("Button_Exit");
      wire("Button_Cancel");
      break;
    default:
      wire("Button_OK");
      break;
  }

  // The layout grows from nothing to full size in kPopTime, slightly overshooting on the way. The
  // callback runs for every code, but showSuccessAnimation returns at once unless the message is a
  // successful purchase.
  layout_->setScale(0);
  layout_->runAction(Sequence::create(EaseAction::create(ScaleTo::create(kPopTime, 1), EaseType::BackOut),
                                      CallFunc::create([this] { showSuccessAnimation(); })));
}

// A button missing from the layout is logged and skipped, and the rest of the box still works.
// okButton_ is a plain pointer to a widget that the layout owns, so it must not be used once the
// layout is gone.
void TipMsgPop::wire(const char* name) {
  auto* button = UiNodes::find<ui::Button>(layout_.get(), name);
  if (!button) {
    SV_LOGW("TipMsgPop: layout of message %d has no %s", code_, name);
    return;
  }
  button->addClickEventListener([this](Node* sender) { touchEvent(sender); });
  if (std::string(name) == "Button_OK") okButton_ = button;
}

// Puts a language text where the layout has its "Image_Text" placeholder, with the same position,
// parent and drawing order. Lines wrap at the placeholder's width, or at 400 if it reports none.
// The placeholder is hidden first, so it does not show even when the label cannot be made.
void TipMsgPop::putTextInPlace(int languageID) {
  Node* place = layout_->findChildByName("Image_Text");
  if (!place) return;
  place->setVisible(false);
  const float width = place->getContentSize().width > 0 ? place->getContentSize().width : 400;
  auto label = StringLabel::createWithLanguageID(languageID, kTextFont);
  if (!label) return;
  label->setName("message_text");
  label->setMaxLineWidth(width);
  label->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
  label->setColor(kTextColour);
  label->setPosition(place->getPosition());
  place->getParent()->addChild(label, place->getLocalZOrder());
}

// Lays the bought items in a centred row. The layout's own icon and value nodes are hidden and
// serve only as models for the height, spacing and text colour; defaults stand in for either one
// that is missing.
void TipMsgPop::layOutItems() {
  Node* icon = layout_->findChildByName("Prop_Icon");
  Node* value = layout_->findChildByName("Prop_Value");
  if (icon) icon->setVisible(false);
  if (value) value->setVisible(false);
  const float y = icon ? icon->getPositionY() : layout_->getContentSize().height / 2;
  const float spacing = (icon ? icon->getContentSize().width : 130) - 8;
  const Color3B colour = value ? value->getColor() : Color3B::white();
  const float half = layout_->getContentSize().width / 2;
  // This is the rightmost place; each item then moves one spacing to the left. With three items,
  // an icon 130 wide and a layout 600 wide, the spacing is 122 and the places are 427, 305 and
  // 183. The row is centred on the middle plus 5.
  float x = half + static_cast<float>(items_.size() - 1) * spacing / 2 + 5;
  // Rising item numbers from right to left.
  for (const auto& [item, count] : items_) {
    // The anchor is never visible. It marks the item's place by name and tag, and its height sets
    // how far down the count hangs.
    auto anchor = UiNodes::sprite("ui_sell_p.png", {90, 90});
    anchor->setName("prop_anchor");
    anchor->setTag(item);
    anchor->setPosition(x, y);
    anchor->setVisible(false);
    layout_->addChild(anchor, 1);

    const PropInfo* info = PropCfg::GetInstance()->getPropInfoForID(item);
    auto picture = UiNodes::sprite(info ? info->getIcon2PngName() : std::string(), {120, 120});
    picture->setName("prop_icon");
    picture->setTag(item);
    Vec2 at{x, y};
    // Coins and items 1006 to 1009 are drawn at three quarters size, 3 to the left and 5 up; lives
    // are drawn at 1.25, 8 to the left and 10 up. Other items keep their size and sit on the
    // item's exact place.
    if (item == DataMgr::kCoinID || (item >= 1006 && item <= 1009)) {
      picture->setScale(0.75f);
      at = at + Vec2{-3, 5};
    } else if (item == DataMgr::kLifeID) {
      picture->setScale(1.25f);
      at = at + Vec2{-8, 10};
    }
    picture->setPosition(at);
    layout_->addChild(picture, 3);

    // The bubble loops behind the picture, at order 2 against 3, and the count goes above both at
    // 4. An item whose bubble cannot be loaded still gets its picture and count.
    if (auto bubble = SkeletonAnimation::create("daojupaopao.json", "daojupaopao.atlas")) {
      bubble->setPosition(x, y);
      bubble->setAnimation(0, "daojupaopao", true);
      layout_->addChild(bubble, 2);
    }

    if (auto label = StringLabel::create(format("x%d", count), kNumberFont)) {
      label->setName("prop_count");
      label->setTag(item);
      label->setColor(colour);
      // Anchored at its top middle, the count hangs down from the given point. With an anchor 90
      // high, that point is 55 below the item's place.
      label->setAnchorPoint({0.5f, 1});
      label->setPosition(x, y - anchor->getContentSize().height / 2 - 10);
      layout_->addChild(label, 4);
    }
    x -= spacing;
  }
}

// The sound plays even if the burst cannot be loaded. Prop_Icon was hidden by layOutItems, but its
// position still tells where the burst belongs; without it the burst goes to the centre.
void TipMsgPop::showSuccessAnimation() {
  if (code_ != TipCode::kBuySuccess) return;
  AudioMgr::GetInstance()->playEffect(Sound::kItemAdded);
  auto burst = SkeletonAnimation::create("goumaitishi.json", "goumaitishi.atlas");
  if (!burst) return;
  Node* icon = layout_->findChildByName("Prop_Icon");
  burst->setName("success_burst");
  burst->setPosition(icon ? icon->getPosition() : VisibleRect::centerNode(layout_.get()));
  burst->setTimeScale(0.9f);
  burst->setAnimation(0, "goumaitishi", false);
  layout_->addChild(burst, 100);
}

void TipMsgPop::playDropCoins() { AudioMgr::GetInstance()->playEffect(Sound::kCoinsDrop); }

void TipMsgPop::delayShowPropList() {
  const Rect visible = VisibleRect::getVisibleRect();
  const Vec2 centre = VisibleRect::center();
  auto strip = Node::create();
  strip->setName("coin_strip");
  strip->setPosition(VisibleRect::right().x + 100, VisibleRect::right().y - 160);
  auto coin = UiNodes::sprite("ui_coins_1.png", {110, 100});
  coin->setPosition(-40, 0);
  coin->setScale(0.7f);
  strip->addChild(coin);
  if (auto count = StringLabel::create(format("x%d", kFreeGiftCoins), kNumberFont)) {
    count->setName("coin_count");
    count->setAnchorPoint({0, 0.5f});
    count->setPosition(10, 0);
    strip->addChild(count);
  }
  addChild(strip, 3);
  // The strip starts 100 beyond the right edge and ends at the middle of the screen. On a visible
  // area 640 wide starting at 0, it goes from 740 by 420 to the left and stops at 320.
  strip->runAction(EaseAction::create(MoveBy::create(0.35f, {-visible.size.width / 2 - 100, 0}), EaseType::BackInOut));

  if (auto text = StringLabel::createWithBMFont(kTextFont, UiNodes::languageText("@4209"), TextHAlignment::Center, 350)) {
    text->setName("gift_text");
    text->setAnchorPoint({0.5f, 0});
    text->setPosition(centre.x + 10, centre.y - 310);
    text->setOpacity(0);
    // The text starts to fade in at 0.45 s, just after the strip has arrived at 0.35 s.
    text->runAction(Sequence::create(DelayTime::create(0.45f), FadeIn::create(0.25f)));
    addChild(text, 3);
  }
  runAction(Sequence::create(DelayTime::create(0.75f), CallFunc::create([this] { enableButton(); })));
}

void TipMsgPop::enableButton() {
  if (okButton_) okButton_->setEnabled(true);  // it stays transparent: a tap anywhere takes the gift
}

// The bag reaches this method as a plain Node, so its type is checked first; a node that is not a
// skeleton is left alone.
void TipMsgPop::playAnimatoin(Node* skeleton, const std::string& animation) {
  if (auto* s = dynamic_cast<SkeletonAnimation*>(skeleton)) s->setAnimation(0, animation, true);
}

// Handles every button of every message by its node name, so a button added to a layout needs both
// a wire() call and a branch here. A null sender gives an empty name, which matches no branch.
void TipMsgPop::touchEvent(Node* sender) {
  const std::string name = sender ? sender->getName() : std::string();
  AudioMgr* audio = AudioMgr::GetInstance();
  ProxyManager* proxy = ProxyManager::GetInstance();
  if (name == "Button_OK") {
    audio->playClickButtonEffect();
    if (code_ == TipCode::kInviteAbout) TextureCache::getInstance()->removeTextureForKey("tck_word_in_5.png");
    if (code_ == TipCode::kFreeGift) {
      // The free gift leaves at once, without the shrinking close and without the check for an
      // exchanged booster below.
      removeFromParent();
      return;
    }
    DataMgr* model = DataMgr::GetInstance();
    // Zero means that no booster is waiting. The number is cleared before the notification goes
    // out, so one purchase is announced once, even if a listener leads back here.
    if (const int item = model->getLastExchangedProp()) {
      // The screen that asked for the purchase selects the booster bought.
      model->setLastExchangedProp(0);
      NotificationCenter::getInstance()->postNotification(Notification::kSelectProp, format("%d", item));
    }
    closeAnimated();
  } else if (name == "Button_Logout") {
    audio->playClickButtonEffect();
    proxy->sendMessageFromNative(ToHost::kLogout, HostStatus::kNone);
    closeAnimated();
  } else if (name == "Button_Cancel" || name == "Button_Close") {
    audio->playClickButtonEffect();
    closeAnimated();
  } else if (name == "Button_Permission") {
    audio->playClickButtonEffect();
    proxy->sendMessageFromNative(ToHost::kPermission, HostStatus::kNone);
    closeAnimated();
  } else if (name == "Button_Exit") {
    // The quit is the host's to carry out; the box stays until it does.
    proxy->sendLocalNotification(ToHost::kLivesReminder);
    proxy->sendMessageFromNative(ToHost::kAppState, HostStatus::kNone);
    proxy->sendMessageFromNative(ToHost::kQuit, HostStatus::kNone);
  } else if (name == "Button_Email") {
    // The host writes the mail; one that cannot (the desktop) leaves the player told, not waiting.
    if (!proxy->sendMessageFromNative(ToHost::kContactByEmail, HostStatus::kNone)) {
      audio->playClickButtonEffect();
      // This must be set before the close starts, since closeFinishedCallback reads it at the end.
      // When the host accepts the message, the box simply stays open.
      followUp_ = TipCode::kUnavailable;
      closeAnimated();
    }
  }
}

void TipMsgPop::closeAnimated() {
  // A second tap during the shrinking must not start it again, and a box without a layout has
  // nothing to shrink.
  if (!layout_ || isClosing()) return;
  // These nodes are children of the box, not of the layout, so they would stay at full size while
  // the layout shrinks. Names the current message did not create are skipped.
  for (const char* extra : {"gift_bag", "congratulations", "coin_strip", "gift_text"})
    if (Node* n = getChildByName(extra)) n->setVisible(false);
  shrinkAway(layout_.get(), kPopTime);
}

void TipMsgPop::closeFinishedCallback(Node* /*sender*/) {
  // Removing the box may drop the last reference to it, so self keeps it alive until the method
  // ends. The next message is shown only after the removal, because it uses the same popup state
  // as this one.
  const int next = followUp_;
  const NodePtr self = getSharedPtr();
  removeFromParent();
  if (next) show(next);
}
