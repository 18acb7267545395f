/*
 * Puts the buttons, the offer gifts and the coin and life bar over the map, and turns clicks and
 * notifications into stage changes and popups. init() registers the observers and onEnter() builds
 * the nodes once; after that each button is found by its name. A stage change, from an arrow or
 * from a notification, ends in loadNewStage(), which drops the old pictures and leaves the loading
 * of new ones to a popup. The offers are one set of callbacks shared by the whole program, asked
 * again whenever the buttons are refreshed or pressed.
 */
#include "layers/LevelLayer.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/NotificationCenter.h"
#include "engine/Skeleton.h"
#include "engine/Texture.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "layers/BackgroundLayer.h"
#include "layers/CoinLifeNode.h"
#include "layers/MapStages.h"
#include "layers/TipMsgPop.h"
#include "layers/UiNodes.h"
#include "managers/AudioMgr.h"
#include "managers/DataMgr.h"
#include "managers/LayerMgr.h"
#include "managers/Notifications.h"
#include "managers/SoundNames.h"

namespace {

// Made at the first call, so setOffers() works before any map exists, and the callbacks outlive
// each map that reads them.
LevelLayer::Offers& offers() {
  static LevelLayer::Offers o;
  return o;
}

constexpr float kEdgeInset = 40;
constexpr float kRewardBelowTop = 175;
constexpr Vec2 kMenuButton{70, 72};  // from the visible bottom-left; the side menu folds out of it

}  // namespace

// Replaces all three callbacks together. A map already open keeps its buttons as they are until
// updateActivity() next runs.
void LevelLayer::setOffers(Offers o) { offers() = std::move(o); }

// The observers hold a bare this, so they must be gone before the object is.
LevelLayer::~LevelLayer() {
  TextureCache::getInstance()->removeTextureForKey("shuijingqiu.png");
  NotificationCenter::getInstance()->removeAllObservers(this);
}

bool LevelLayer::init() {
  setScreenName("all_levels");
  if (!BaseLayer::init()) return false;
  // Lives below five refill while the map is open (and the clock a closed game left running goes on).
  DataMgr::GetInstance()->startCountDown();
  AudioMgr* audio = AudioMgr::GetInstance();
  // Music that is already playing goes on, whatever the tune; the menu music starts only out of
  // silence.
  if (!audio->isMusicPlaying()) audio->playMusic(Sound::kMenuMusic, true);
  NotificationCenter* nc = NotificationCenter::getInstance();
  // Registered only after the base init succeeded. These can fire before onEnter() has built
  // anything, which is why the handlers test the nodes they look up.
  nc->addObserver(this, Notification::kLoadStage, [this](const std::string&) { loadStage(); });
  nc->addObserver(this, Notification::kShowMenu, [this](const std::string&) { updateMenu(); });
  nc->addObserver(this, Notification::kShowCoinLife, [this](const std::string& p) { showCoinLife(p); });
  nc->addObserver(this, Notification::kUpdateActivity, [this](const std::string&) { updateActivity(); });
  nc->addObserver(this, Notification::kUpdateLayout, [this](const std::string&) { updateLayout(); });
  return true;
}

void LevelLayer::onEnter() {
  BaseLayer::onEnter();
  // A node can enter the scene more than once. Without this flag a second entry would double the
  // buttons, the back state and the chain of gift hops.
  if (entered_) return;
  entered_ = true;
  // Gives goBack() the main screen to return to.
  LayerMgr::GetInstance()->addBackLayerState(LayerState::kMain);
  const Rect visible = VisibleRect::getVisibleRect();

  coinLife_ = CoinLifeNode::create();
  coinLife_->setName("coin_life");
  coinLife_->setPosition(VisibleRect::leftTop() - Vec2{0, 50});
  addChild(coinLife_, 10);
  bar_ = LayerColor::create({0, 0, 0, 150}, visible.size.width, 100);
  bar_->setName("coin_life_bar");
  bar_->setPosition(0, -45);
  // As a child of the coin and life node the bar hides with it in showCoinLife(); the order of -1
  // draws it behind.
  coinLife_->addChild(bar_, -1);

  buildButtons();
  runAction(Sequence::create(DelayTime::create(kFirstJump), CallFunc::create([this] { playLibaoAnimation(); })));
  // Must come after buildButtons(): it looks the offer buttons up by name and hides those with
  // nothing to offer, which are created visible.
  updateActivity();
  showMenu(true);
}

// The name is more than a label: onClickEvent() picks the action by it and the visibility code
// finds the button by it, so a rename has to be made in all these places.
std::shared_ptr<ui::Button> LevelLayer::addButton(const std::string& name, const std::string& picture, const Vec2& at) {
  auto b = ui::Button::create(picture);
  b->setName(name);
  b->setPosition(at);
  b->setPressedActionEnabled(true);
  b->addClickEventListener([this](Node* sender) { onClickEvent(sender); });
  addChild(b, 5);
  return b;
}

void LevelLayer::buildButtons() {
  const Rect visible = VisibleRect::getVisibleRect();
  const float left = visible.origin.x, right = visible.origin.x + visible.size.width;
  const float bottom = visible.origin.y, top = visible.origin.y + visible.size.height;
  const float middle = bottom + visible.size.height / 2;
  auto l = addButton("Left", "ui_game_page.png", {left + kEdgeInset, middle});
  l->setFlippedX(true);
  addButton("Right", "ui_game_page.png", {right - kEdgeInset, middle});
  addButton("Button_Show", "ui_icon_d2.png", {left + kMenuButton.x, bottom + kMenuButton.y});
  // A step of 0 moves nowhere and only sets which arrows show for the current stage.
  changeStage(0);

  // The offers: a clear hit area with the gift, its ribbon and the gift's hop.
  auto r1 = addButton("Reward1", "ui_oyu_7.png", {left + 70, top - kRewardBelowTop});
  // The picture is invisible but still takes the touch. With cascading off, the ribbon and the
  // gift inside stay opaque.
  r1->setOpacity(0);
  r1->setCascadeOpacityEnabled(false);
  // Also used for Reward3 below, which has the same picture and so the same centre.
  const Vec2 mid = VisibleRect::centerNode(r1.get());
  auto ribbon = UiNodes::sprite("ui_yu.png", {120, 44});
  ribbon->setPosition(mid.x, mid.y - 44);
  r1->addChild(ribbon, 3);
  // The hopping present is the gift itself; the still picture stands in only without it (two gifts showed).
  if (auto jump = SkeletonAnimation::create("tiaodonglibao.json", "tiaodonglibao.atlas")) {
    jump->setPosition(mid);
    r1->addChild(jump, 2);
    // Not owned: the button keeps the skeleton alive as its child. It stays null when the files
    // don't load, and playLibaoAnimation() skips it then.
    rewardGift1_ = jump.get();
  } else {
    auto gift = UiNodes::sprite("ui_oyu_8.png", {100, 100});
    gift->setPosition(mid);
    r1->addChild(gift, 1);
  }
  auto r3 = addButton("Reward3", "ui_oyu_7.png", {right - 70, top - kRewardBelowTop});
  r3->setOpacity(0);
  r3->setCascadeOpacityEnabled(false);
  if (auto gift3 = SkeletonAnimation::create("libao.json", "libao.atlas")) {
    gift3->setPosition(mid);
    gift3->setAnimation(0, "JUMP", false);
    r3->addChild(gift3, 1);
    rewardGift3_ = gift3.get();
  }
  auto ribbon3 = UiNodes::sprite("ui_yu.png", {120, 44});
  ribbon3->setPosition(mid.x, mid.y - 44);
  r3->addChild(ribbon3, 3);
}

ui::Button* LevelLayer::getButton(const std::string& name) const { return getChildByName<ui::Button>(name); }

// Moves by a number of stages, or with 0 just refreshes the arrows. On stage 1 a step of -1 gives
// 0, which is out of range, so nothing changes and nothing is loaded.
void LevelLayer::changeStage(int by) {
  DataMgr* model = DataMgr::GetInstance();
  const int stage = model->getCurStage();
  if (by != 0) {
    const int next = stage + by;
    if (next < 1 || next > MapStages::kStageCount) return;
    // The new stage is stored before loadNewStage() runs, because the arrows there are set from
    // the stored stage; the old one is passed along so its pictures can be found.
    model->setCurStage(next);
    loadNewStage(stage);
    return;
  }
  if (Node* l = getChildByName("Left")) l->setVisible(stage > 1);
  if (Node* r = getChildByName("Right")) r->setVisible(stage < MapStages::kStageCount);
}

void LevelLayer::loadNewStage(int oldStage) {
  DataMgr* model = DataMgr::GetInstance();
  std::vector<const ResourceInfo*> found;
  ResourceCfg::GetInstance()->getLevelInfoList(found, MapStages::kMapPictureKind,
                                               MapStages::mapPictureType(oldStage, model->getPlayMaxLevel()));
  // Filled anew each time, so that pictures of a stage left earlier are not removed again.
  leaving_.clear();
  for (const ResourceInfo* r : found) leaving_.push_back(*r);
  // The old map goes from the screen with its pictures, so nothing draws them back in while the new ones load.
  if (BackgroundLayer* background = LayerMgr::GetInstance()->getBackground())
    if (ui::ScrollView* scroll = background->getScrollView()) scroll->setVisible(false);
  for (const ResourceInfo& r : leaving_) TextureCache::getInstance()->removeTextureForKey(r.name);
  // Comes back into changeStage(), but with 0 it goes only as far as the arrows, so the two do not
  // call each other on and on.
  changeStage(0);
  LayerMgr::GetInstance()->showLayerByState(LayerState::kLoadingPop);
}

void LevelLayer::loadStage() {
  DataMgr* model = DataMgr::GetInstance();
  // The stage is worked out from the highest level. Past the last stage there is no map to load,
  // so the popup shows and the present map stays as it is.
  if (MapStages::stageOfLevel(model->getPlayMaxLevel()) > MapStages::kStageCount) {
    TipMsgPop::showOrUnavailable(LayerState::kGameClearedPop);
    return;
  }
  // The stage left is the one the balloon flew from: the map still shows it.
  const BackgroundLayer* background = LayerMgr::GetInstance()->getBackground();
  // Without a background, or with one that has not shown a stage yet (0), the current stage is
  // used instead.
  const int shown = background && background->getDisplayedStage() > 0 ? background->getDisplayedStage() : model->getCurStage();
  loadNewStage(shown);
}

// The flag is about the button, not the menu: false opens the menu popup and hides the button,
// true only brings the button back.
void LevelLayer::showMenu(bool show) {
  if (!show) LayerMgr::GetInstance()->showLayerByState(LayerState::kMenuPop);
  if (Node* b = getChildByName("Button_Show")) b->setVisible(show);
}

void LevelLayer::updateMenu() { showMenu(true); }

void LevelLayer::showCoinLife(const std::string& flag) {
  // Only "1" shows the bar; any other text, the empty one included, hides it.
  if (coinLife_) coinLife_->setVisible(flag == "1");
}

void LevelLayer::updateActivity() {
  const Offers& o = offers();
  bool offer = false;
  // Calling an unset std::function throws, so each is tested before it is called.
  if (o.activityOn && o.activityIDs && o.activityOn()) {
    // Ids other than 1 and 2 do not count: {3, 2} shows the button, {3} leaves it hidden.
    for (int id : o.activityIDs()) offer = offer || id == 1 || id == 2;
  }
  if (Node* r1 = getChildByName("Reward1")) r1->setVisible(offer);
  // The level must be above the limit: with 21 the gift stays hidden, from 22 on it can show.
  const bool daily = o.dailyRewardDue && o.dailyRewardDue() &&
                     DataMgr::GetInstance()->getPlayMaxLevel() > kDailyRewardLevel;
  if (Node* r3 = getChildByName("Reward3")) r3->setVisible(daily);
}

// Each run plays the hop once and queues exactly one next run. A call from elsewhere would
// therefore start a second chain beside the first.
void LevelLayer::playLibaoAnimation() {
  for (SkeletonAnimation* gift : {rewardGift1_, rewardGift3_})
    if (gift) gift->setAnimation(0, "JUMP", false);
  // Again after three to five seconds, every time.
  const float wait = 3.f + static_cast<float>(DataMgr::GetInstance()->getRandom().below(3));
  runAction(Sequence::create(DelayTime::create(wait), CallFunc::create([this] { playLibaoAnimation(); })));
}

void LevelLayer::onClickEvent(Node* sender) {
  AudioMgr::GetInstance()->playClickButtonEffect();
  const std::string name = sender ? sender->getName() : std::string();
  if (name == "Left") {
    changeStage(-1);
  } else if (name == "Right") {
    changeStage(1);
  } else if (name == "Button_Show") {
    showMenu(false);
  } else if (name == "Reward1") {
    // Asked again at the press, since the list may have changed after the button was shown. With
    // neither id left, no popup opens.
    std::vector<int> ids = offers().activityIDs ? offers().activityIDs() : std::vector<int>();
    const bool one = std::find(ids.begin(), ids.end(), 1) != ids.end();
    const bool two = std::find(ids.begin(), ids.end(), 2) != ids.end();
    // Tested first, because either single test would also be true when both ids are pending: {2,
    // 1} has to open the combined popup.
    if (one && two) {
      TipMsgPop::showOrUnavailable(LayerState::kOneTO12Pop);
    } else if (one) {
      TipMsgPop::showOrUnavailable(LayerState::kOneTO1Pop);
    } else if (two) {
      TipMsgPop::showOrUnavailable(LayerState::kOneTO2Pop);
    }
  } else if (name == "Reward3") {
    TipMsgPop::showOrUnavailable(LayerState::kDailyBonus2Pop);
  }
}

void LevelLayer::goBack() {
  AudioMgr::GetInstance()->playClickButtonEffect();
  LayerMgr* layers = LayerMgr::GetInstance();
  const int back = layers->removeBackLayerState();
  // With no state left to go back to, the main screen is shown. The lines after this use no
  // member, as the change of screen may remove this layer.
  layers->showLayerByState(back != LayerState::kNone ? back : LayerState::kMain);
  NotificationCenter::getInstance()->postNotification(Notification::kClosePop);
}
