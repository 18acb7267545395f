// BackgroundLayer: building the level map of a stage, and the touches of its level buttons.
#include <algorithm>
#include <set>

#include "config/LevelCfg.h"
#include "engine/Action.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Skeleton.h"
#include "engine/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "layers/BackgroundLayer.h"
#include "layers/MapStages.h"
#include "layers/StringLabel.h"
#include "layers/TipMsgPop.h"
#include "layers/UiNodes.h"
#include "managers/AudioMgr.h"
#include "managers/DataMgr.h"
#include "managers/LayerMgr.h"
#include "managers/Notifications.h"
#include "managers/SessionState.h"

namespace {

constexpr const char* kButtonFrame = "ui_xz_gq_1.png";
constexpr const char* kSpecialButtonFrame = "ui_xz_gq_2.png";
constexpr const char* kLockedButtonFrame = "ui_xz_gq_3.png";
constexpr const char* kClearedButtonFrame = "ui_xz_gq_4.png";
constexpr const char* kStarFrame = "ui_xz_gq_star.png";
constexpr const char* kNumberFont = "number_language.fnt";
constexpr const char* kSelfFrame = "ui_xzjm_tx_3.png";
constexpr const char* kFriendFrame = "ui_xzjm_tx_1.png";
constexpr const char* kDefaultPicture = "pic_DefaultID.jpg";
constexpr const char* kCrystalBall = "shuijingqiu.json";
constexpr int kPlainLevel = 1;
constexpr int kClearedLevel = 4;  // the button after the last level
constexpr float kPictureShare = 0.725f;  // of the avatar frame's width
constexpr float kPictureRise = 7;        // the frame's window above its centre
constexpr Size kButtonSize{80, 84};
constexpr Color3B kLockedNumber{236, 232, 244};
constexpr float kNumberWidth = 60;  // wider numbers (three digits) shrink to stay on the button

// A number 90 wide is drawn at 60 / 90 = 0.67 of its size; one of 60 or less keeps its own scale,
// so nothing is ever enlarged.
void fitNumber(Label& number) {
  const float w = number.getContentSize().width;
  if (w > kNumberWidth) number.setScale(kNumberWidth / w);
}

}  // namespace

// Lets go of this object's hold on the map. scroll_ stays for reuse, and pending_ stays because
// addLevel on the next map still has to play it.
void BackgroundLayer::clearMap() {
  content_.reset();
  stageLayout_.reset();
  batch_.reset();
  avatar_.reset();
  pressed_ = nullptr;
  buttonHeight_ = 0;
  scrollTarget_ = -1;
}

// The avatar is forgotten without being taken off its parent; delayUpdateNewStage2 then finds
// avatar_ null, and the old picture leaves with the other children of the scroll view.
void BackgroundLayer::delayUpdateNewStage(float /*dt*/) {
  avatar_.reset();
  delayUpdateNewStage2();
}

void BackgroundLayer::updateNewStage() {
  // Several notifications before the tick comes due end in one rebuild.
  if (isScheduled("updateNewStage")) return;
  scheduleOnce([this](float dt) { delayUpdateNewStage(dt); }, 0.001f, "updateNewStage");
}

// passedLevel is one below the level to play, and addAvatars adds the one back: with 13 to play it
// is 12, and the picture stands on 13. usersGiven_ stays false, so each rebuild computes this
// afresh.
void BackgroundLayer::defaultUsers() {
  // The player alone, at the level to play, until the friends list gives everyone.
  MapUser me;
  me.id = DataMgr::GetInstance()->getCachedPlayerID();
  me.passedLevel = DataMgr::GetInstance()->getPlayMaxLevel() - 1;
  me.self = true;
  users_ = {me};
}

NodePtr BackgroundLayer::loadStageLayout(int stage, int playMax) {
  NodePtr layout = UiNodes::loadLayout(MapStages::stageLayoutName(stage, playMax));
  if (!layout) {
    // No map to draw: the buttons still stand, on a plain ground one screen high per ten levels.
    SV_LOGW("BackgroundLayer: the map of stage %d is missing", stage);
    layout = Node::create();
    layout->setContentSize({640, 5600});
  }
  for (int i = 1; i <= 4; ++i) {
    // The pictures keep their own size; a missing one keeps the layout's, drawn as the placeholder.
    auto* picture = dynamic_cast<Sprite*>(layout->getChildByName("Sprite_" + std::to_string(i)));
    if (picture && !picture->isPlaceholder() && picture->getUntrimmedSize().width > 0)
      picture->setContentSize(picture->getUntrimmedSize());
  }
  // The sign carries the number just before this stage's first level.
  if (auto* sign = UiNodes::find<ui::Text>(layout.get(), "Text_Sign"))
    sign->setString(UiNodes::withNumber(sign->getString(), MapStages::firstLevelOf(stage) - 1));
  return layout;
}

// Rebuilds everything inside the scroll view: ground first, then the empty content_ and batch_,
// then the levels that fill them, and last the scroll position, which depends on what addLevel
// found.
void BackgroundLayer::delayUpdateNewStage2() {
  if (state_ != LayerState::kLevel) return;  // left the map before a rebuild came due
  // pressed_ is a bare pointer into the old map, so it has to be cleared before the old buttons
  // go.
  if (pressed_) pressed_->setScale(1);
  pressed_ = nullptr;
  if (avatar_) avatar_->removeFromParent();
  avatar_.reset();

  DataMgr* model = DataMgr::GetInstance();
  const int playMax = model->getPlayMaxLevel();
  int stage = model->getCurStage();
  // A win on the last level of a stage first plays its animation on the stage that was won.
  const int won = model->getGameLevel();
  // The upper limit leaves out the button after the last level, and stage > 1 keeps the step back
  // from reaching stage 0.
  if (SessionState::GetInstance()->isNextLevelAnimation() && won > 0 && won % MapStages::kLevelsPerStage == 0 &&
      won <= model->getLevelCount() && stage > 1)
    --stage;
  // May be one less than getCurStage(); playNewLevelAnimation looks up the crystal ball by this
  // value, so it must name the map really drawn.
  displayedStage_ = stage;
  const bool reached = MapStages::isStageReached(stage, playMax);

  stageLayout_ = loadStageLayout(stage, playMax);
  const Rect visible = VisibleRect::getVisibleRect();
  // Created on the first build and reused later; scroll_ is a bare pointer because the layer owns
  // the view as its child.
  if (!scroll_) {
    auto scroll = ui::ScrollView::create();
    scroll->setAnchorPoint({0.5f, 0});
    scroll->setPosition(VisibleRect::bottom());
    scroll->setContentSize(visible.size);
    scroll->setDirection(ui::ScrollView::Direction::Vertical);
    scroll->setInertiaScrollEnabled(true);
    scroll->setScrollBarEnabled(false);
    scroll->setTag(kPictureTag);
    addChild(scroll);
    scroll_ = scroll.get();
  }
  scroll_->setVisible(true);
  scroll_->getInnerContainer()->removeAllChildren();
  const Size size = stageLayout_->getContentSize();
  // A screen wider than the map (tablets) sees it a little larger rather than with bars at its sides.
  mapScale_ = size.width > 0 ? std::max(1.f, visible.size.width / size.width) : 1.f;
  scroll_->setInnerContainerSize({size.width * mapScale_, size.height * mapScale_});
  stageLayout_->setAnchorPoint({0.5f, 0});
  stageLayout_->setPosition(visible.size.width / 2, 0);
  stageLayout_->setScale(mapScale_);
  scroll_->addChild(stageLayout_, -1);
  // content_ takes the same size, anchor, position and scale as the ground, so the level
  // coordinates from LevelCfg can be used unscaled and still meet the picture.
  content_ = Node::create();
  content_->setName("content");
  content_->setContentSize(size);
  content_->setAnchorPoint({0.5f, 0});
  content_->setPosition(visible.size.width / 2, 0);
  content_->setScale(mapScale_);
  scroll_->addChild(content_, 0);
  batch_ = SpriteBatchNode::create("homeui.png");
  // The batch with buttons and stars sits at 0. In content_ the numbers go above it at 2, the
  // marker below it at -1 and the decorations at -2.
  content_->addChild(batch_, 0);

  if (!usersGiven_) defaultUsers();
  scrollTarget_ = -1;
  scrollPercent_ = 100;  // no level to play here: the bottom, where the road comes in
  const int levels = model->getLevelCount();
  for (int i = 0; i < MapStages::kLevelsPerStage; ++i) {
    const int level = (stage - 1) * MapStages::kLevelsPerStage + i + 1;
    // One level past the count is let through for the button after the last level: with 30 levels,
    // 31 is still added and 32 ends the loop. state_ is read again each round because addLevel
    // calls out to LayerMgr, which may change it.
    if (state_ != LayerState::kLevel || level > levels + 1) break;
    addLevel(level, playMax, reached);
  }
  if (reached) addDecorations(stage);
  // A finished stage opens at its top, where the way to the next one is.
  if (MapStages::lastLevelOf(stage) < playMax) {
    scrollTarget_ = -1;
    scrollPercent_ = 0;
  }
  // Has to follow the loop, where addLevel sets scrollTarget_ to the level to play.
  jumpScroll();

  NotificationCenter::getInstance()->postNotification(Notification::kUpdateLayout);
  // The loading popup goes last, so it covers the map until it is built and scrolled.
  LayerMgr::GetInstance()->removeLayerByState(LayerState::kLoadingPop);
}

// Places one level at its configured point. Up to playMax it gets a live button, number and stars;
// beyond that a locked button, but on a stage not yet reached no button at all. Avatars are tried
// in each case.
void BackgroundLayer::addLevel(int level, int playMax, bool reached) {
  const LevelInfo* info = LevelCfg::GetInstance()->getLevelInfoForID(level);
  if (!info) {
    // The map is rebuilt many times, so each missing level is logged once per run.
    static std::set<int> told;
    if (told.insert(level).second) SV_LOGW("BackgroundLayer: level %d has no place on the map", level);
    return;
  }
  const Vec2 at{static_cast<float>(info->x), static_cast<float>(info->y)};
  if (level <= playMax) {
    const int stars = DataMgr::GetInstance()->getStarForLevel(level);
    auto button = createLevelSprite(level, playMax, info->type, stars, at);
    // The button must be in the batch before the unlock below, because
    // openBalloomNewLevelAnimation finds it there by its tag.
    batch_->addChild(button, 4);
    // The first button sets the height that places stars and avatars and limits how far a tap may
    // stray, so this comes before addStars.
    if (buttonHeight_ <= 0) buttonHeight_ = button->getContentSize().height;
    if (info->type != kClearedLevel) {
      if (auto number = StringLabel::create(std::to_string(level), kNumberFont)) {
        number->setName("level_number");
        number->setTag(info->type + 100);
        number->setColor(Color3B::white());
        number->setPosition(at.x - 2, at.y + 3);
        fitNumber(*number);
        content_->addChild(number, 2);
      }
    }
    addStars(at, stars);
    listenToButton(button);
    if (level == playMax) {
      scrollTarget_ = at.y;
      // A level left in pending_ came with the balloon from the stage before, and its unlock plays
      // now that its button exists. pending_ is emptied before the call so that a later rebuild
      // doesn't play it again.
      if (pending_.level != -1) {
        const Pending p = pending_;
        pending_ = Pending();
        openBalloomNewLevelAnimation(p.level, p.popId, p.popValue);
      } else {
        // With zeros this just sets the marker: no sound and no popup.
        openNewLevelAnimation(button.get(), 0, 0);
      }
    }
  } else if (reached) {
    addLockedLevel(level, at, info->type);
  }
  // Runs for locked levels too, since a friend may have passed levels the player has not.
  addAvatars(level, at);
}

std::shared_ptr<Sprite> BackgroundLayer::createLevelSprite(int level, int playMaxLevel, int type, int /*stars*/,
                                                           const Vec2& position) {
  // The plain picture needs both an open level and type 1; the other types get the special one,
  // and type 4 then overrides either.
  const char* frame = level <= playMaxLevel && type == kPlainLevel ? kButtonFrame : kSpecialButtonFrame;
  if (type == kClearedLevel) frame = kClearedButtonFrame;
  auto button = UiNodes::sprite(frame, kButtonSize);
  button->setName("level_button");
  // The tag is the link back to the level: getLevelButton searches by it and onLevelTouchEnded
  // reads it.
  button->setTag(level);
  button->setPosition(position);
  return button;
}

void BackgroundLayer::addLockedLevel(int level, const Vec2& at, int type) {
  // A level still to come: grey, its number dimmed, and no touch.
  auto button = UiNodes::sprite(type == kClearedLevel ? kClearedButtonFrame : kLockedButtonFrame, kButtonSize);
  button->setName("locked_level");
  // The negative tag keeps a locked level out of getLevelButton: locked level 12 is tagged -12, so
  // a search for 12 gives null.
  button->setTag(-level);
  button->setPosition(at);
  // This button has the same picture locked or open, so the tint is what tells them apart.
  if (type == kClearedLevel) button->setColor({150, 150, 160});
  batch_->addChild(button, 4);
  if (buttonHeight_ <= 0) buttonHeight_ = button->getContentSize().height;
  if (type == kClearedLevel) return;
  if (auto number = StringLabel::create(std::to_string(level), kNumberFont)) {
    number->setName("locked_number");
    number->setColor(kLockedNumber);
    number->setOpacity(190);
    number->setPosition(at.x - 2, at.y + 3);
    fitNumber(*number);
    content_->addChild(number, 2);
  }
}

// For a button 84 high at y 500 the lower edge is 458. One star hangs from 461; of three, the
// middle one hangs from 461 and the outer two from 466, 28 to each side. Zero stars leave places
// empty, and more than three count as three.
void BackgroundLayer::addStars(const Vec2& at, int stars) {
  const float h = buttonHeight_ > 0 ? buttonHeight_ : kButtonSize.height;
  const float bottom = at.y - h / 2;
  std::vector<Vec2> places;
  if (stars == 1) places = {{at.x, bottom + 3}};
  if (stars == 2) places = {{at.x - 15, bottom + 5}, {at.x + 15, bottom + 5}};
  if (stars >= 3) places = {{at.x, bottom + 3}, {at.x - 28, bottom + 8}, {at.x + 28, bottom + 8}};
  for (const Vec2& p : places) {
    auto star = UiNodes::sprite(kStarFrame, {30, 30});
    star->setName("level_star");
    // Hung by its top edge, a star reaches a few units up behind the button, which is drawn above
    // it at 4.
    star->setAnchorPoint({0.5f, 1});
    star->setPosition(p);
    batch_->addChild(star, 3);
  }
}

// The player stands on the level to play, passedLevel + 1, while a friend stands on the last level
// passed. With both at 12, the player is on 13 and the friend on 12.
void BackgroundLayer::addAvatars(int level, const Vec2& at) {
  const float h = buttonHeight_ > 0 ? buttonHeight_ : kButtonSize.height;
  const Vec2 place{at.x, at.y + h - 5};
  for (const MapUser& user : users_) {
    if (user.self) {
      // avatar_ already set means the player has been placed, so a second self entry is skipped.
      if (avatar_ || user.passedLevel + 1 != level) continue;
      if (NodePtr a = makeAvatar(user, true)) {
        a->setPosition(place);
        content_->addChild(a, kSelfAvatarOrder);
        avatar_ = a;
      }
    } else if (user.passedLevel == level) {
      if (NodePtr a = makeAvatar(user, false)) {
        a->setPosition(place);
        content_->addChild(a, user.order);
      }
    }
  }
}

// Returns null when the frame or the default picture is missing; addAvatars then draws nobody for
// that user. A missing picture of the user's own falls back to the default.
NodePtr BackgroundLayer::makeAvatar(const MapUser& user, bool self) {
  auto frame = UiNodes::sprite(self ? kSelfFrame : kFriendFrame, {90, 104});
  if (frame->isPlaceholder()) return nullptr;
  frame->setName(self ? "my_avatar" : "friend_avatar");
  std::shared_ptr<Sprite> picture;
  if (!user.picName.empty()) {
    picture = UiNodes::sprite(user.picName, {100, 100});
    if (picture->isPlaceholder()) picture.reset();
  }
  if (!picture) picture = UiNodes::sprite(kDefaultPicture, {100, 100});
  if (picture->isPlaceholder()) return nullptr;
  const Size fs = frame->getContentSize();
  const Size ps = picture->getContentSize();
  const float side = kPictureShare * fs.width;
  // Scaled by the longer side, so the whole picture fits: a frame 90 wide gives 65.25, and a 100
  // by 80 picture is drawn at 0.6525.
  if (ps.width > 0 && ps.height > 0) picture->setScale(side / std::max(ps.width, ps.height));
  // The photo shows through the frame's round window.
  auto window = UiNodes::sprite("badge.png", {40, 40});
  window->setScale(side / 36);
  auto clip = ClippingNode::create(window);
  // Cuts by the stencil's opaque pixels; by its plain rectangle the corners of the photo would
  // show.
  clip->setAlphaThreshold(0.5f);
  clip->setPosition(fs.width / 2, fs.height / 2 + kPictureRise);
  clip->addChild(picture);
  frame->addChild(clip, 1);
  return frame;
}

void BackgroundLayer::addDecorations(int stage) {
  std::vector<const LevelInfo*> records;
  LevelCfg::GetInstance()->getLevelYuanInfoList(records, stage);
  for (std::size_t i = 0; i < records.size(); ++i) {
    // Keys are stage * 100 plus the record's place from 1: the third record of stage 2 is 203.
    // More than 100 records in a stage would run into the next stage's keys.
    const auto it = decorations_.find(stage * 100 + static_cast<int>(i) + 1);
    // The crystal ball plays only when it opens the next stage.
    if (it == decorations_.end() || it->second.json == kCrystalBall) continue;
    auto skeleton = SkeletonAnimation::create(it->second.json, it->second.atlas);
    if (!skeleton) continue;
    skeleton->setName("decoration");
    skeleton->setPosition(static_cast<float>(records[i]->x), static_cast<float>(records[i]->y));
    skeleton->setAnimation(0, it->second.animation, true);
    content_->addChild(skeleton, -2);
  }
}

void BackgroundLayer::jumpScroll() {
  if (!scroll_) return;
  if (scrollTarget_ < 0) {
    scroll_->jumpToPercentVertical(scrollPercent_);
    return;
  }
  // The level to play in the middle of the screen, as far as the map reaches.
  const float view = scroll_->getContentSize().height;
  // The target is in map units, so it is scaled first: with a view 1136 high, a level at 2000 and
  // scale 1.2, y becomes 568 - 2400 = -1832.
  scroll_->setInnerContainerPosition({scroll_->getInnerContainerPosition().x, view / 2 - scrollTarget_ * mapScale_});
}

// The container's y runs from -range at the top to 0 at the bottom. With a map of 5600 and a view
// of 1136 the range is 4464, and y = -1432 gives 3032 / 4464, about 68. A map no taller than the
// view gives 0.
float BackgroundLayer::getScrollPercent() const {
  if (!scroll_) return 0;
  const float range = scroll_->getInnerContainerSize().height - scroll_->getContentSize().height;
  if (range <= 0) return 0;
  return (scroll_->getInnerContainerPosition().y + range) / range * 100;
}

Sprite* BackgroundLayer::getLevelButton(int level) const {
  return batch_ ? dynamic_cast<Sprite*>(batch_->getChildByTag(level)) : nullptr;
}

void BackgroundLayer::listenToButton(const std::shared_ptr<Sprite>& button) {
  auto listener = EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(false);  // the map scrolls under the finger too
  // The callbacks hold a bare pointer, so the listener doesn't keep a button alive once its map is
  // dropped.
  Sprite* b = button.get();
  listener->onTouchBegan = [this, b](Touch* t, Event*) { return onLevelTouchBegan(b, t); };
  listener->onTouchMoved = [this, b](Touch* t, Event*) { onLevelTouchMoved(b, t); };
  listener->onTouchEnded = [this, b](Touch* t, Event*) { onLevelTouchEnded(b, t); };
  listener->onTouchCancelled = [this, b](Touch*, Event*) {
    if (pressed_ == b) {
      b->setScale(1);
      pressed_ = nullptr;
    }
  };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, b);
}

// Claims the touch even when it misses, so every button gets the later events; pressed_ decides
// which one answers them.
bool BackgroundLayer::onLevelTouchBegan(Sprite* button, Touch* touch) {
  if (button->hitTest(touch->getLocation())) {
    if (pressed_ && pressed_ != button) pressed_->setScale(1);
    touchStart_ = touch->getLocation();
    pressed_ = button;
    button->setScale(kPressedScale);
  }
  return true;
}

// With buttons 84 high, a finger 85 from its start ends the tap. One that slides off the button is
// left to the hit test in onLevelTouchEnded.
void BackgroundLayer::onLevelTouchMoved(Sprite* button, Touch* touch) {
  // A drag that carries the map away is no tap.
  if (pressed_ == button && button->hitTest(touch->getLocation()) &&
      touch->getLocation().distance(touchStart_) > buttonHeight_) {
    button->setScale(1);
    pressed_ = nullptr;
  }
}

void BackgroundLayer::onLevelTouchEnded(Sprite* button, Touch* touch) {
  // Every button hears the end of a touch; only the one still pressed acts.
  if (pressed_ != button) return;
  button->setScale(1);
  pressed_ = nullptr;
  if (!button->hitTest(touch->getLocation()) || touch->getLocation().distance(touchStart_) > buttonHeight_) return;
  AudioMgr::GetInstance()->playClickButtonEffect();
  const int level = button->getTag();
  // Buttons that can be played have positive tags.
  if (level <= 0) return;
  DataMgr* model = DataMgr::GetInstance();
  if (level > model->getLevelCount()) {
    // The button one past the last level leads to the popup for a finished game, not to a level.
    if (level == model->getLevelCount() + 1) TipMsgPop::showOrUnavailable(LayerState::kGameClearedPop);
    return;
  }
  // loadDataFromFile takes no level, so the tapped one has to be set before it.
  model->setGameLevel(level);
  model->loadDataFromFile();
  LayerMgr* layers = LayerMgr::GetInstance();
  if (LayerMgr::hasClass(LayerState::kGameCompletePop)) {
    layers->showLayerByState(LayerState::kGameCompletePop, DataMap{{DataMapKey::kLayerID, 1}});
    return;
  }
  // Until the pre-level popup exists the button starts the level itself, as its play button would.
  if (!LayerMgr::hasClass(LayerState::kGame)) {
    TipMsgPop::show(TipCode::kUnavailable);
    return;
  }
  model->startLevel(model->getRandom().next());
  layers->showLayerByState(LayerState::kGame);
}
