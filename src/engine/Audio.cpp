/*
 * Keeps the process's one audio engine in an owning slot and implements the silent default, which
 * logs requests and tracks music and volume state instead of making sound. The slot is never
 * empty: it starts with a silent engine and gets a new one when null is installed. The silent
 * methods write through record, and getPlayedEffects later filters that log.
 */
#include "engine/Audio.h"

#include <algorithm>

namespace {

// The slot is on the heap and never freed, so it outlives static destruction at process exit.
std::unique_ptr<AudioEngine>& current() {
  static auto* engine = new std::unique_ptr<AudioEngine>(std::make_unique<SilentAudioEngine>());
  return *engine;
}

}  // namespace

AudioEngine* AudioEngine::getInstance() { return current().get(); }

// The old engine is destroyed by the assignment, so a pointer from getInstance must not be kept
// across this call.
void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) {
  current() = engine ? std::move(engine) : std::make_unique<SilentAudioEngine>();
}

std::string AudioEngine::packedSoundFile(const std::string& name, const char* extension) {
  std::string base = name;
  // Folders go first, so a dot in a folder name is not taken for an extension: "v1.2/tap.wav"
  // gives "sounds/tap.ogg". A leading dot stays part of the base, and a name ending in a slash
  // yields an empty string.
  const auto slash = base.find_last_of('/');
  if (slash != std::string::npos) base = base.substr(slash + 1);
  const auto dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base = base.substr(0, dot);
  if (base.empty()) return {};
  return "sounds/" + base + extension;
}

// At 10000 entries the oldest 5000 are erased before the new one goes in, leaving 5001, so the
// costly shift happens once per 5000 requests.
void SilentAudioEngine::record(const char* op, const std::string& file, float value) {
  // A long-running tool keeps only the most recent requests.
  if (requests_.size() >= kMaxRequests) requests_.erase(requests_.begin(), requests_.begin() + kMaxRequests / 2);
  requests_.push_back({op, file, value});
}

void SilentAudioEngine::preloadBackgroundMusic(const std::string& file) { record("preloadMusic", file); }

void SilentAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  record("playMusic", file, loop ? 1.f : 0.f);
  music_ = file;
  musicPlaying_ = true;
  musicPaused_ = false;
}

// music_ keeps its name after a stop; only the flags tell whether it plays.
void SilentAudioEngine::stopBackgroundMusic(bool releaseData) {
  record("stopMusic", music_, releaseData ? 1.f : 0.f);
  musicPlaying_ = false;
  musicPaused_ = false;
}

void SilentAudioEngine::pauseBackgroundMusic() {
  record("pauseMusic", music_);
  // A pause without music is logged but must not leave the paused flag set.
  if (musicPlaying_) musicPaused_ = true;
}

void SilentAudioEngine::resumeBackgroundMusic() {
  record("resumeMusic", music_);
  musicPaused_ = false;
}

void SilentAudioEngine::setBackgroundMusicVolume(float v) {
  musicVolume_ = std::clamp(v, 0.f, 1.f);
  record("musicVolume", {}, musicVolume_);
}

void SilentAudioEngine::preloadEffect(const std::string& file) { record("preloadEffect", file); }
void SilentAudioEngine::unloadEffect(const std::string& file) { record("unloadEffect", file); }

unsigned SilentAudioEngine::playEffect(const std::string& file, bool loop) {
  // Ids start at 1 because 0 means the effect could not start.
  const unsigned id = nextId_++;
  record("playEffect", file, loop ? 1.f : 0.f);
  return id;
}

void SilentAudioEngine::pauseEffect(unsigned id) { record("pauseEffect", {}, static_cast<float>(id)); }
void SilentAudioEngine::resumeEffect(unsigned id) { record("resumeEffect", {}, static_cast<float>(id)); }
void SilentAudioEngine::stopEffect(unsigned id) { record("stopEffect", {}, static_cast<float>(id)); }
void SilentAudioEngine::pauseAllEffects() { record("pauseAllEffects"); }
void SilentAudioEngine::resumeAllEffects() { record("resumeAllEffects"); }
void SilentAudioEngine::stopAllEffects() { record("stopAllEffects"); }

void SilentAudioEngine::setEffectsVolume(float v) {
  effectsVolume_ = std::clamp(v, 0.f, 1.f);
  record("effectsVolume", {}, effectsVolume_);
}

std::vector<std::string> SilentAudioEngine::getPlayedEffects() const {
  std::vector<std::string> out;
  for (const auto& r : requests_) {
    if (r.op == "playEffect") out.push_back(r.file);
  }
  return out;
}
