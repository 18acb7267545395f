/*
 * Starts the game once, passes background and foreground changes on to the host, the frame loop
 * and the music, and can undo a start-up inside a running process. Start-up works from the bottom
 * up: search path and texture key, view and design size, resources, the model and its settings,
 * then audio, since each step uses what the earlier ones set. Control then goes to a level named
 * in the launch options or else to the home screen. The work is done on shared singletons; the
 * object itself holds only the options and the launched flag.
 */
#include "managers/AppDelegate.h"

#include <algorithm>
#include <array>
#include <ctime>

#include "engine/Analytics.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Skeleton.h"
#include "engine/Texture.h"
#include "managers/AnimationPool.h"
#include "objects/CTile.h"
#include "managers/AudioMgr.h"
#include "managers/DataMgr.h"
#include "managers/HostMessages.h"
#include "managers/LayerMgr.h"
#include "managers/ModelEvents.h"
#include "managers/ProxyManager.h"
#include "managers/ResMgr.h"
#include "managers/SessionState.h"
#include "utils/Keys.h"
#include "utils/PlayerDefault.h"
#include "utils/Random.h"
#include "utils/SettingKeys.h"
#include "utils/Utils.h"
#include "utils/XmlDefault.h"
#include "utils/levelparser.h"

namespace {

// Four 32-bit words from 32 hexadecimal digits.
bool parseTextureKey(const std::string& text, std::array<std::uint32_t, 4>& key) {
  // Exactly 32 characters keeps the index w * 8 + i below within 0 to 31.
  if (text.size() != 32) return false;
  for (std::size_t w = 0; w < 4; ++w) {
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 8; ++i) {
      const char c = text[w * 8 + i];
      int v;
      if (c >= '0' && c <= '9')
        v = c - '0';
      else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
      else
        return false;
      // The first digit of a group ends up in the word's top four bits: "0000001f" gives 1, then 1
      // * 16 + 15 = 31.
      word = (word << 4) | static_cast<std::uint32_t>(v);
    }
    key[w] = word;
  }
  return true;
}

void sendToHost(int id) { ProxyManager::GetInstance()->sendMessageFromNative(id, HostStatus::kNone); }

}  // namespace

// The rule lives with the engine, whose desktop backend applies it again when the window is resized.
bool AppDelegate::isWideAspectFrame(const Size& frame) {
  return Director::fixedPolicyForFrame(frame) == ResolutionPolicy::FixedHeight;
}

ResolutionPolicy AppDelegate::policyForFrame(const Size& frame) { return Director::fixedPolicyForFrame(frame); }

void AppDelegate::handTextureKey() {
  const auto text = Keys::get(KeyKind::Texture);
  std::array<std::uint32_t, 4> key{};
  // A missing or malformed key does not stop start-up; the texture cache is simply given no key.
  if (!text) return;  // logged by the key settings
  if (!parseTextureKey(*text, key)) {
    SV_LOGE("key setting %s is not 32 hexadecimal digits", Keys::settingName(KeyKind::Texture));
    return;
  }
  TextureCache::getInstance()->setDecryptionKey(key);
}

void AppDelegate::startSettings() {
  DataMgr* model = DataMgr::GetInstance();
  model->initPlayerData();
  model->connectSettingsStores();
  // The model's messages (booster counts, booster use) reach the screens and the analytics client.
  model->setModelEvents(&ModelEvents::engineNotifier(), &ModelEvents::engineAnalytics());
}

bool AppDelegate::applicationDidFinishLaunching() {
  // A second call does no work and still reports success. The flag belongs to this object and
  // resetShell, being static, does not clear it, so starting again after a reset takes a new
  // AppDelegate.
  if (launched_) return true;
  launched_ = true;
  Director* director = Director::getInstance();
  // The packaged folder is the engine's resource root from the first step on (the key settings lie there).
  if (!options_.resourceRoot.empty()) FileUtils::getInstance()->setSearchPaths({options_.resourceRoot});

  Analytics::getInstance()->start();
  Analytics::getInstance()->logScreen("loading");
  handTextureKey();
  // A view the backend has already made is kept.
  if (!director->hasView()) director->createView(kViewTitle);

  const Size frame = director->getFrameSize();
  const bool wide = isWideAspectFrame(frame);
  director->setDesignResolutionSize(kDesignWidth, kDesignHeight, policyForFrame(frame));
  director->setDisplayStats(false);
  director->setAnimationInterval(1.0 / 60.0);
  AudioEngine::getInstance()->setBackgroundMusicVolume(kMusicVolume);

  levelparser::GetInstance();
  ResMgr* res = ResMgr::GetInstance();
  if (!options_.resourceRoot.empty()) res->setResourceRoot(options_.resourceRoot);
  res->init();

  DataMgr::GetInstance()->init();
  // Seed 0 is a fixed seed like any other; only a negative one takes the clock.
  DataMgr::GetInstance()->seedRandom(options_.seed >= 0 ? options_.seed : static_cast<std::int64_t>(std::time(nullptr)));
  SessionState::GetInstance()->reset();
  // Set after the reset, so that the reset cannot undo it.
  SessionState::GetInstance()->setWideAspect(wide);
  startSettings();
  DataMgr::GetInstance()->setStarTable(levelparser::GetInstance()->initStarData());

  // Reads the saved switches before a screen can ask for music; until then they all stand at on.
  AudioMgr::GetInstance()->init();
  // False means either that no level was asked for or that it could not be loaded; both end on the
  // home screen.
  if (!startLevel()) LayerMgr::GetInstance()->init();
  sendToHost(ToHost::kAppState);

  // An inventory upload cut off by the last run left its mark: its negative increments are dropped (the
  // server may have them) and the mark cleared, in one write.
  DataMgr::GetInstance()->repairInterruptedUpload();
  SessionState::GetInstance()->setReloadAllMsgTime(static_cast<long>(std::time(nullptr)));
  DataMgr::GetInstance()->lowerReviewCountdown();
  // Full lives need no reminder: the host drops the one it holds.
  DataMgr::setLivesFullHandler([] { ProxyManager::GetInstance()->sendLocalNotification(ToHost::kCancelReminder); });
  return true;
}

bool AppDelegate::startLevel() {
  if (options_.level <= 0) return false;
  DataMgr* model = DataMgr::GetInstance();
  {
    // The inner block ends the batch before the level is loaded.
    Utils::Batch batch;
    // The model takes a change, not a total: 5 asked for with 2 held adds 3, and 0 asked for with
    // 2 held adds -2.
    for (const auto& [id, count] : options_.boosterCounts) model->addIncrementForID(id, count - model->getPropCountForID(id));
    // Only ever raises the stored level; a save that is further on stays as it is.
    if (options_.reached > Utils::getIntegerForKey(SettingKeys::kPlayMaxLevel, SettingKeys::kDefaultPlayMaxLevel))
      Utils::setIntegerForKey(SettingKeys::kPlayMaxLevel, options_.reached);
  }
  // Drops earlier picks, so that just the boosters listed in the options are selected.
  model->clearPropList();
  for (const int id : options_.preLevelBoosters) model->selectProp(id);
  model->setGameLevel(options_.level);
  if (!model->loadDataFromFile()) {
    SV_LOGE("start-up: level %d could not be loaded; going home", options_.level);
    return false;
  }
  // Needs the loaded level's cells and must come before the model starts the level. The entry {2,
  // 4, 7} gives the cell at row 2, column 4 the identity 7; an entry without a cell is logged and
  // skipped, and the rest are still placed.
  for (const std::array<int, 3>& piece : options_.levelPieces) {
    CTile* tile = model->tileAtRowColumn(piece[0], piece[1]);
    if (tile == nullptr) {
      SV_LOGW("start-up: level %d has no cell at row %d, column %d for a piece", options_.level, piece[0], piece[1]);
      continue;
    }
    tile->setGuideID(piece[2]);
  }
  // A negative level seed draws from the generator seeded at launch, so a fixed launch seed
  // repeats this draw too, provided the same draws came before it.
  model->startLevel(options_.levelSeed >= 0 ? options_.levelSeed : model->getRandom().next());
  LayerMgr::GetInstance()->start(LayerState::kLoad, DataMap{{DataMapKey::kLayerID, LayerState::kGame}});
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  sendToHost(ToHost::kBackground);
  Director::getInstance()->stopAnimation();
  AudioMgr* audio = AudioMgr::GetInstance();
  if (audio->getOpenMusic()) audio->pauseMusic();
  ProxyManager::GetInstance()->sendLocalNotification(ToHost::kLivesReminder);
  sendToHost(ToHost::kAppState);
}

void AppDelegate::applicationWillEnterForeground() {
  // The two messages bracket the work: the second goes out once frames and music have been told to
  // run again.
  sendToHost(ToHost::kForeground);
  Director::getInstance()->startAnimation();
  AudioMgr* audio = AudioMgr::GetInstance();
  if (audio->getOpenMusic()) audio->resumeMusic();
  sendToHost(ToHost::kForegroundDone);
}

// The scene side goes first, then the managers, the stores and last the engine's caches and paths.
// DataMgr is not reset as a whole: just its event receivers, countdowns, lives handler and clock
// are put back here.
void AppDelegate::resetShell() {
  Director::getInstance()->reset();
  NotificationCenter::getInstance()->clear();
  LayerMgr::GetInstance()->reset();
  LayerMgr::resetRegistry();
  AudioMgr::GetInstance()->reset();
  ResMgr::GetInstance()->reset();
  AnimationPool::GetInstance()->reset();
  SessionState::GetInstance()->reset();
  ProxyManager::GetInstance()->reset();
  DataMgr::GetInstance()->setModelEvents(nullptr, nullptr);
  DataMgr::GetInstance()->setCountDown(-1);
  DataMgr::GetInstance()->setNumCountDown(0);
  DataMgr::setLivesFullHandler(nullptr);
  DataMgr::setClock(nullptr);
  XmlDefault::destroyInstance();
  PlayerDefault::destroyInstance();
  Analytics::getInstance()->reset();
  // AudioMgr::reset clears only its own fields, so the sound engine is let go separately.
  AudioEngine::setInstance(nullptr);
  KeyValueStore::getInstance()->reset();
  TextureCache::getInstance()->removeAllTextures();
  Texture2D::setDefaultAlphaPixelFormat(PixelFormat::Auto);
  SpriteFrameCache::getInstance()->removeSpriteFrames();
  SkeletonManifest::getInstance()->clear();
  SkeletonAnimation::clearCache();
  FileUtils::getInstance()->setCachePath({});
  // A later launch with an empty resourceRoot sets no search path itself, so the backend has to
  // set its paths again after this.
  FileUtils::getInstance()->setSearchPaths({});
}
