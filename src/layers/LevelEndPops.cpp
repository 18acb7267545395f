/*
 * Builds the popups shown when a level is interrupted or ends, and moves the player on from them.
 * The GameUpPop banner and a quit from PausePop both lead to the kGameOverPop state; GameOverPop
 * leads on to the map or to a retry, and GameClearedPop sends the host to the store page. The
 * popups share no state directly: they work through the process-wide model, audio and layer
 * managers. Handlers that may bring about their own popup's removal first take a shared pointer to
 * it, so the object outlives the call.
 */
#include "layers/LevelEndPops.h"

#include <cstdio>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "layers/JellyButton.h"
#include "layers/PopParts.h"
#include "layers/UiNodes.h"
#include "managers/AudioMgr.h"
#include "managers/DataMgr.h"
#include "managers/HostMessages.h"
#include "managers/LayerMgr.h"
#include "managers/Notifications.h"
#include "managers/ProxyManager.h"
#include "managers/SessionState.h"
#include "managers/SoundNames.h"

namespace {

// Picks the pre-level form of the kGameCompletePop popup; both ways out of retryThroughMap pass it
// on.
constexpr int kPreLevelForm = 1;

// The level map, the same level loaded again, and its pre-level popup (after the unlock a win left to play).
void retryThroughMap() {
  LayerMgr* layers = LayerMgr::GetInstance();
  DataMgr* model = DataMgr::GetInstance();
  SessionState* session = SessionState::GetInstance();
  layers->showLayerByState(LayerState::kLevel);
  model->loadDataFromFile();
  // With an unlock pending, the popup is not opened here: its state and form travel in the
  // notification instead. The flag is cleared before posting, so the same unlock is not announced
  // again by the next retry.
  if (session->isNextLevelAnimation()) {
    session->setNextLevelAnimation(false);
    char payload[64];
    // Level 12 gives "12|", the number of the popup state, then "|1". Three ints of at most 11
    // characters, two bars and the final zero take 36 bytes, well within the 64.
    std::snprintf(payload, sizeof payload, "%d|%d|%d", model->getGameLevel(), LayerState::kGameCompletePop, kPreLevelForm);
    NotificationCenter::getInstance()->postNotification(Notification::kNextLevel, payload);
    return;
  }
  layers->showLayerByState(LayerState::kGameCompletePop, DataMap{{DataMapKey::kLayerID, kPreLevelForm}});
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// GameOverPop

void GameOverPop::prepare() {
  AudioMgr* audio = AudioMgr::GetInstance();
  if (audio->isMusicPlaying()) audio->stopMusic();
  // A lost level keeps its life spent.
  DataMgr::GetInstance()->setNumCountDown(0);
}

void GameOverPop::build(Node* panel) {
  // Titles below are placed down from the panel's top edge, the figure, body text and buttons up
  // from its bottom. A change of panel height therefore alters the gap between the two groups.
  PopParts::lowerResultPanel(panel);
  const Size size = panel->getContentSize();
  const float mid = size.width / 2;
  PopParts::addLevelNumber(panel, DataMgr::GetInstance()->getGameLevel(), {mid, size.height - 70});
  PopParts::addText(panel, "@4610", PopParts::kTitleFont, {mid, size.height - 160});
  auto people = UiNodes::sprite("tck_people_1.png", {180, 204});
  people->setPosition(mid, 370);
  people->setColor({200, 200, 215});
  panel->addChild(people, 2);
  PopParts::addBody(panel, "@4611", {mid, 230}, 460);
  PopParts::addButton(panel, "map", "@4613", {mid - 130, 110}, 0.75f, [this](Node* s) { clickLeftEvent(s); });
  PopParts::addButton(panel, "retry", "tck_word_retry_1.png", {mid + 130, 110}, 0.75f,
                      [this](Node* s) { clickRightEvent(s); });
}

// Cuts off a lose sound still playing, so it does not run on over the next screen.
void GameOverPop::onExit() {
  BasePop::onExit();
  AudioMgr::GetInstance()->stopEffect();
}

// The lose sound is started here and not in prepare, which only silences the music.
void GameOverPop::startCallback(Node* sender) {
  BasePop::startCallback(sender);
  AudioMgr::GetInstance()->playEffect(Sound::kLose);
}

void GameOverPop::clickLeftEvent(Node* /*sender*/) {
  const NodePtr self = getSharedPtr();  // the map replaces the level screen this popup is on
  AudioMgr::GetInstance()->playClickButtonEffect();
  LayerMgr::GetInstance()->showLayerByState(LayerState::kLevel);
}

void GameOverPop::clickRightEvent(Node* /*sender*/) {
  // Showing the map inside retryThroughMap can take this popup down while its handler is still
  // running.
  const NodePtr self = getSharedPtr();
  AudioMgr::GetInstance()->playClickButtonEffect();
  retryThroughMap();
}

void GameOverPop::clickCloseCallback2(Node* /*sender*/) {
  const NodePtr self = getSharedPtr();
  AudioMgr::GetInstance()->playClickButtonEffect();
  // Posted before the map is shown, so the close is announced ahead of the screen change.
  NotificationCenter::getInstance()->postNotification(Notification::kClosePop);
  LayerMgr::GetInstance()->showLayerByState(LayerState::kLevel);
}

// ---------------------------------------------------------------------------------------------------------------
// GameUpPop

bool GameUpPop::init() {
  if (!BasePop::init()) return false;
  // The sheets are loaded here because playAnimation, run on entering, takes its ribbon picture by
  // name.
  PopParts::loadSheets();
  setShowMainPop(false);
  return true;
}

void GameUpPop::onEnter() {
  BasePop::onEnter();
  // onEnter runs again if the popup is put back into a tree; the check prevents a second banner
  // and with it a second handover.
  if (!banner_) playAnimation();
}

void GameUpPop::playAnimation() {
  banner_ = Node::create();
  banner_->setName("banner");
  banner_->setPosition(VisibleRect::center());
  auto ribbon = UiNodes::scale9("tck_an_2.png", {520, 150});
  ribbon->setContentSize({520, 150});
  banner_->addChild(ribbon, 0);
  auto words = PopParts::addText(banner_.get(), "@4660", PopParts::kTitleFont, {0, 6}, 480);
  (void)words;
  addChild(banner_, 1);
  // Set before the action starts, so the banner is not seen at full size before it grows.
  banner_->setScale(0);
  // The bare this is good because the action runs on banner_, which this popup owns. Removing the
  // popup can release the banner, the action and this very function, hence the shared pointer
  // taken first.
  const auto handOver = [this] {
    const NodePtr self = getSharedPtr();
    removeFromParent();
    LayerMgr::GetInstance()->showLayerByState(LayerState::kGameOverPop);
  };
  // BackOut carries the scale slightly past 1 before it settles. The handover comes kGrowTime +
  // kStayTime after the start.
  banner_->runAction(Sequence::create(EaseAction::create(ScaleTo::create(kGrowTime, 1.0f), EaseType::BackOut),
                                      DelayTime::create(kStayTime), CallFunc::create(handOver)));
}

// ---------------------------------------------------------------------------------------------------------------
// PausePop

void PausePop::build(Node* panel) {
  const Size size = panel->getContentSize();
  const float mid = size.width / 2;
  PopParts::addText(panel, "@4620", PopParts::kTitleFont, {mid, size.height - 80});
  PopParts::addLevelNumber(panel, DataMgr::GetInstance()->getGameLevel(), {mid, size.height - 160});

  // The "on" picture is only a start: updateMusicItem and updateEffectItem below put in the one
  // that fits the setting. music_ and effect_ are plain pointers to buttons the panel owns.
  auto music = JellyButton::create(kMusicOn, 0, false);
  music->setName("music");
  music->setPosition({mid - 90, size.height - 300});
  music->addClickEventListener([this](Node* s) { musicCallback(s); });
  panel->addChild(music, 3);
  music_ = music.get();
  auto effect = JellyButton::create(kEffectOn, 0, false);
  effect->setName("effect");
  effect->setPosition({mid + 90, size.height - 300});
  effect->addClickEventListener([this](Node* s) { effectCallback(s); });
  panel->addChild(effect, 3);
  effect_ = effect.get();
  updateMusicItem();
  updateEffectItem();

  PopParts::addButton(panel, "resume", "tck_word_resume_1.png", {mid, 300}, 0.85f,
                      [this](Node* s) { clickResumeEvent(s); });
  PopParts::addButton(panel, "quit", "tck_word_quit_1.png", {mid, 170}, 0.85f, [this](Node* s) { clickQuitEvent(s); });
  PopParts::addBody(panel, "@4622", {mid, 80}, 480);
}

void PausePop::musicCallback(Node* /*sender*/) {
  AudioMgr* audio = AudioMgr::GetInstance();
  audio->playClickButtonEffect();
  audio->setOpenMusic(!audio->getOpenMusic());
  updateMusicItem();
}

void PausePop::effectCallback(Node* /*sender*/) {
  AudioMgr* audio = AudioMgr::GetInstance();
  // The setting is switched before the click is asked for, the reverse of musicCallback, so the
  // click is played under the new setting.
  audio->setOpenEffect(!audio->getOpenEffect());
  audio->playClickButtonEffect();
  updateEffectItem();
}

void PausePop::updateMusicItem() {
  // The picture is read back from the audio manager each time; the popup keeps no copy of the
  // setting that could drift from it.
  if (music_) music_->loadTextureNormal(AudioMgr::GetInstance()->getOpenMusic() ? kMusicOn : kMusicOff, ui::TextureResType::Plist);
}

void PausePop::updateEffectItem() {
  if (effect_)
    effect_->loadTextureNormal(AudioMgr::GetInstance()->getOpenEffect() ? kEffectOn : kEffectOff, ui::TextureResType::Plist);
}

void PausePop::clickResumeEvent(Node* sender) {
  if (isClosing()) return;
  AudioMgr::GetInstance()->playClickButtonEffect();
  clickCloseCallback(sender);
}

void PausePop::clickQuitEvent(Node* sender) {
  // Ignores a tap once the popup is closing: without this, quit tapped just after resume would
  // still set quitting_ and lose the level.
  if (isClosing()) return;
  AudioMgr::GetInstance()->playClickButtonEffect();
  // Set before the close begins, because closeFinishedCallback reads it to tell a quit from a
  // resume.
  quitting_ = true;
  clickCloseCallback(sender);
}

void PausePop::quitCallback() {
  // A quit level is lost: its life stays spent, and the level screen takes no more moves.
  DataMgr::GetInstance()->setGameFinished(true);
  // Goes straight to the lost-level popup, without the GameUpPop banner.
  LayerMgr::GetInstance()->showLayerByState(LayerState::kGameOverPop);
}

void PausePop::closeFinishedCallback(Node* /*sender*/) {
  // quitting_ is read after the removal, which may drop the tree's last hold on the popup. The
  // pause popup is gone before the game-over popup is asked for.
  const NodePtr self = getSharedPtr();
  removeFromParent();
  if (quitting_) quitCallback();
}

// ---------------------------------------------------------------------------------------------------------------
// GameClearedPop

void GameClearedPop::build(Node* panel) {
  const Size size = panel->getContentSize();
  const float mid = size.width / 2;
  static const char* const kTitles[] = {"tck_word_congratulations_moer.png", "tck_word_congratulations.png",
                                        "tck_word_congratulations_update.png"};
  // state_ picks one of three titles; a value outside 0 to 2, such as 3 or -1, falls back to the
  // first instead of reading past the table.
  auto title = UiNodes::sprite(kTitles[state_ >= 0 && state_ <= 2 ? state_ : 0], {441, 73});
  title->setName("title");
  title->setPosition(mid, size.height - 90);
  panel->addChild(title, 3);
  showEffect();
  PopParts::addBody(panel, "@4650", {mid, size.height - 330}, 470);
  PopParts::addButton(panel, "Button_Update", "@4651", {mid, 110}, 0.85f, [this](Node* s) { touchEvent(s); });
}

void GameClearedPop::showEffect() {
  Node* panel = getPanel();
  if (!panel) return;
  const Size size = panel->getContentSize();
  auto rays = UiNodes::sprite("reward_rays.png", {300, 300});
  rays->setPosition(size.width / 2, size.height - 220);
  rays->setScale(0.8f);
  // 360 degrees in 8 s is 45 degrees a second, and a whole turn ends where it began, so the loop
  // shows no seam.
  rays->runAction(RepeatForever::create(RotateBy::create(8.0f, 360)));
  panel->addChild(rays, 1);
  auto people = UiNodes::sprite("tck_people_1.png", {180, 204});
  people->setPosition(size.width / 2, size.height - 220);
  people->setScale(0.8f);
  // Draw order 2 puts the figure over the rays at 1 and under the title, which build adds at 3.
  panel->addChild(people, 2);
}

void GameClearedPop::touchEvent(Node* sender) {
  // Only the button build named "Button_Update" is answered; a null sender or another name does
  // nothing. The popup stays open after the message is sent.
  if (sender && sender->getName() == "Button_Update") {
    AudioMgr::GetInstance()->playClickButtonEffect();
    ProxyManager::GetInstance()->sendMessageFromNative(ToHost::kStorePage, HostStatus::kNone);
  }
}
