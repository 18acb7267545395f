/*
 * Applies the player's saved switches to music and effect requests before they reach the sound
 * engine. Music is tracked by the name last asked for, the name the engine holds and whether it
 * was paused here; comparing them decides whether switching music on resumes a track or starts
 * one. Effects keep no such state.
 */
#include "managers/AudioMgr.h"

#include "engine/Audio.h"
#include "engine/KeyValueStore.h"
#include "managers/HostMessages.h"
#include "managers/ProxyManager.h"
#include "managers/SoundNames.h"

void AudioMgr::init() {
  // Later calls keep the switches as they are in memory; only reset lets the store be read again.
  if (started_) return;
  started_ = true;
  currentMusic_.clear();
  KeyValueStore* kv = KeyValueStore::getInstance();
  music_ = kv->getBoolForKey(kMusicKey, true);
  effect_ = kv->getBoolForKey(kEffectKey, true);
  notification_ = kv->getBoolForKey(kNotificationKey, true);
}

void AudioMgr::reset() {
  started_ = false;
  currentMusic_.clear();
  loadedMusic_.clear();
  musicPaused_ = false;
  music_ = effect_ = notification_ = true;
}

void AudioMgr::storeSwitch(const char* key, bool on) {
  KeyValueStore* kv = KeyValueStore::getInstance();
  kv->setBoolForKey(key, on);
  kv->flush();
}

void AudioMgr::setOpenMusic(bool on) {
  if (on != music_) {
    music_ = on;
    storeSwitch(kMusicKey, on);
  }
  AudioEngine* audio = AudioEngine::getInstance();
  if (!music_) {
    // Music that is already paused keeps its mark, so it can still be resumed later.
    if (audio->isBackgroundMusicPlaying()) {
      audio->pauseBackgroundMusic();
      musicPaused_ = true;
    }
    return;
  }
  if (currentMusic_.empty()) return;
  // Resumes only if the held track is still the wanted one. If "a" was paused by switching off and
  // "b" was asked for meanwhile, the names differ and "b" is started below.
  if (musicPaused_ && loadedMusic_ == currentMusic_) {
    audio->resumeBackgroundMusic();
    musicPaused_ = false;
  } else if (!audio->isBackgroundMusicPlaying()) {
    // Nothing of the remembered music is loaded (it was asked for while music was off): start it.
    audio->stopBackgroundMusic();
    // Starts looped whatever playMusic was told, as its loop argument is not remembered.
    audio->playBackgroundMusic(currentMusic_, true);
    loadedMusic_ = currentMusic_;
    musicPaused_ = false;
  } else {
    audio->resumeBackgroundMusic();
  }
}

void AudioMgr::setOpenEffect(bool on) {
  if (on != effect_) {
    effect_ = on;
    storeSwitch(kEffectKey, on);
  }
  if (!effect_) AudioEngine::getInstance()->stopAllEffects();
}

void AudioMgr::setOpenNotification(bool on) {
  if (on != notification_) {
    notification_ = on;
    storeSwitch(kNotificationKey, on);
  }
  if (!notification_) ProxyManager::GetInstance()->sendMessageFromNative(ToHost::kCancelReminder, HostStatus::kNone);
}

void AudioMgr::playMusic(const std::string& name, bool loop) {
  currentMusic_ = name;
  if (!music_) return;
  stopMusic(name);
  AudioEngine::getInstance()->playBackgroundMusic(name, loop);
  loadedMusic_ = name;
  musicPaused_ = false;
}

// The current name is kept, so switching music off and on after a stop starts that track from the
// beginning.
void AudioMgr::stopMusic(const std::string& /*name*/) {
  if (!music_) return;
  AudioEngine::getInstance()->stopBackgroundMusic(false);
  loadedMusic_.clear();
  musicPaused_ = false;
}

void AudioMgr::pauseMusic() {
  if (!music_) return;
  AudioEngine* audio = AudioEngine::getInstance();
  // Without a playing track the mark must stay unset, since it stands for music the engine holds
  // paused.
  if (!audio->isBackgroundMusicPlaying()) return;
  audio->pauseBackgroundMusic();
  musicPaused_ = true;
}

void AudioMgr::resumeMusic() {
  if (!music_) return;
  AudioEngine::getInstance()->resumeBackgroundMusic();
  musicPaused_ = false;
}

bool AudioMgr::isMusicPlaying() const { return AudioEngine::getInstance()->isBackgroundMusicPlaying(); }

void AudioMgr::playEffect(const std::string& name) {
  if (effect_) AudioEngine::getInstance()->playEffect(name, false);
}

void AudioMgr::stopEffect() {
  // With the switch off there is nothing to stop: setOpenEffect has stopped what played and
  // playEffect starts nothing new.
  if (effect_) AudioEngine::getInstance()->stopAllEffects();
}

void AudioMgr::pauseEffect() {
  if (effect_) AudioEngine::getInstance()->pauseAllEffects();
}

void AudioMgr::resumeEffect() {
  if (effect_) AudioEngine::getInstance()->resumeAllEffects();
}

void AudioMgr::playClickButtonEffect() { playEffect(Sound::kButtonClick); }
