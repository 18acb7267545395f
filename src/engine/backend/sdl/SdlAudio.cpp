/*
 * Maps sound names to files, keeps what SDL2_mixer loads from them in maps keyed by resolved path,
 * and plays from those maps. Play, preload and unload calls go through resolveSound, so two names
 * that resolve to the same file share one loaded sound. The constructor sets open_ only once the
 * device is open, and mixer playback calls are made only while it is set. Effects are handed out
 * as ids, which channelOf turns back into a channel while the sound lasts.
 */
#include "engine/backend/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>

#include "engine/FileUtils.h"
#include "engine/Log.h"

SdlAudioEngine::SdlAudioEngine() {
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    SV_LOGW("no audio (%s); the game stays silent", SDL_GetError());
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SV_LOGW("no audio device (%s); the game stays silent", Mix_GetError());
    return;
  }
  open_ = true;
  // The count must match the size of channelIds_, which is indexed by channel number.
  Mix_AllocateChannels(kChannels);
}

// Playback halts before the sounds are freed, and they are freed before the device closes, so the
// mixer never reads released memory.
SdlAudioEngine::~SdlAudioEngine() {
  if (open_) {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
  }
  for (auto& kv : chunks_) {
    if (kv.second) Mix_FreeChunk(kv.second);
  }
  for (auto& kv : musics_) {
    if (kv.second) Mix_FreeMusic(kv.second);
  }
  if (open_) Mix_CloseAudio();
  Mix_Quit();
}

std::string SdlAudioEngine::resolveSound(const std::string& name) {
  if (name.empty()) return {};
  FileUtils* fu = FileUtils::getInstance();
  // The first extension that resolves wins, so an .ogg is preferred to a .wav of the same base
  // name.
  for (const char* ext : {".ogg", ".wav"}) {
    const std::string packed = AudioEngine::packedSoundFile(name, ext);
    const std::string path = packed.empty() ? std::string() : fu->fullPathForFilename(packed);
    if (!path.empty()) return path;
  }
  return fu->fullPathForFilename(name);
}

void SdlAudioEngine::missing(const std::string& file, const char* why) {
  // insert reports whether the name is new, which limits the log to one line per name, shared by
  // music and effects.
  if (logged_.insert(file).second) SV_LOGW("sound '%s' %s; it stays silent", file.c_str(), why);
}

Mix_Chunk* SdlAudioEngine::chunk(const std::string& file) {
  const std::string path = resolveSound(file);
  if (path.empty()) {
    missing(file, "not found");
    return nullptr;
  }
  auto it = chunks_.find(path);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = open_ ? Mix_LoadWAV(path.c_str()) : nullptr;
  if (open_ && !c) missing(file, "cannot be decoded");
  // A null result is stored too, so a damaged file is not decoded again on every play.
  chunks_[path] = c;
  return c;
}

Mix_Music* SdlAudioEngine::music(const std::string& file) {
  const std::string path = resolveSound(file);
  if (path.empty()) {
    missing(file, "not found");
    return nullptr;
  }
  auto it = musics_.find(path);
  if (it != musics_.end()) return it->second;
  Mix_Music* m = open_ ? Mix_LoadMUS(path.c_str()) : nullptr;
  if (open_ && !m) missing(file, "cannot be decoded");
  musics_[path] = m;
  return m;
}

void SdlAudioEngine::preloadBackgroundMusic(const std::string& file) { music(file); }

void SdlAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  // The request is recorded before loading, so isBackgroundMusicPlaying answers true even if
  // nothing can be heard.
  currentMusic_ = file;
  musicPlaying_ = true;
  musicPaused_ = false;
  Mix_Music* m = music(file);
  musicLoaded_ = m != nullptr;
  if (!open_ || !m) return;
  Mix_VolumeMusic(static_cast<int>(musicVolume_ * MIX_MAX_VOLUME));
  // Mix_PlayMusic counts plays, so 1 is once; Mix_PlayChannel in playEffect counts repeats, so
  // there 0 is once.
  if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) SV_LOGW("music '%s': %s", file.c_str(), Mix_GetError());
}

void SdlAudioEngine::stopBackgroundMusic(bool releaseData) {
  musicPlaying_ = false;
  musicPaused_ = false;
  if (open_) Mix_HaltMusic();
  if (releaseData) {
    // This frees every cached music, not just the current one; halting first keeps the mixer off
    // the freed data.
    for (auto& kv : musics_) {
      if (kv.second) Mix_FreeMusic(kv.second);
    }
    musics_.clear();
  }
}

void SdlAudioEngine::pauseBackgroundMusic() {
  if (musicPlaying_) musicPaused_ = true;
  if (open_) Mix_PauseMusic();
}

void SdlAudioEngine::resumeBackgroundMusic() {
  musicPaused_ = false;
  if (open_) Mix_ResumeMusic();
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const {
  // The pause flag is needed because Mix_PlayingMusic also reports paused music as playing.
  if (!musicPlaying_ || musicPaused_) return false;
  // A music played once ends by itself; one that cannot be heard still counts as asked for.
  return !open_ || !musicLoaded_ || Mix_PlayingMusic() != 0;
}

void SdlAudioEngine::setBackgroundMusicVolume(float v) {
  musicVolume_ = std::clamp(v, 0.f, 1.f);
  if (open_) Mix_VolumeMusic(static_cast<int>(musicVolume_ * MIX_MAX_VOLUME));
}

void SdlAudioEngine::preloadEffect(const std::string& file) { chunk(file); }

void SdlAudioEngine::unloadEffect(const std::string& file) {
  const std::string path = resolveSound(file);
  auto it = chunks_.find(path);
  if (it == chunks_.end()) return;
  if (it->second) {
    for (int ch = 0; ch < kChannels; ++ch) {
      // Channels still using the chunk are stopped before its memory goes; other effects play on.
      if (open_ && Mix_GetChunk(ch) == it->second) Mix_HaltChannel(ch);
    }
    Mix_FreeChunk(it->second);
  }
  chunks_.erase(it);
}

unsigned SdlAudioEngine::playEffect(const std::string& file, bool loop) {
  Mix_Chunk* c = chunk(file);
  if (!open_ || !c) return 0;
  // Channel -1 asks for any free channel; when all are busy the call fails and the effect is
  // dropped with id 0.
  const int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (ch < 0 || ch >= kChannels) return 0;
  Mix_Volume(ch, static_cast<int>(effectsVolume_ * MIX_MAX_VOLUME));
  const unsigned id = nextId_++;
  channelIds_[ch] = id;
  return id;
}

int SdlAudioEngine::channelOf(unsigned id) const {
  if (!open_ || id == 0) return -1;
  for (int ch = 0; ch < kChannels; ++ch) {
    // Ids are not cleared when a sound ends, so Mix_Playing rules out finished ones. It also
    // counts paused channels, which lets resumeEffect find them.
    if (channelIds_[ch] == id && Mix_Playing(ch)) return ch;
  }
  return -1;
}

void SdlAudioEngine::pauseEffect(unsigned id) {
  if (const int ch = channelOf(id); ch >= 0) Mix_Pause(ch);
}
void SdlAudioEngine::resumeEffect(unsigned id) {
  if (const int ch = channelOf(id); ch >= 0) Mix_Resume(ch);
}
void SdlAudioEngine::stopEffect(unsigned id) {
  if (const int ch = channelOf(id); ch >= 0) Mix_HaltChannel(ch);
}
void SdlAudioEngine::pauseAllEffects() {
  if (open_) Mix_Pause(-1);
}
void SdlAudioEngine::resumeAllEffects() {
  if (open_) Mix_Resume(-1);
}
void SdlAudioEngine::stopAllEffects() {
  if (open_) Mix_HaltChannel(-1);
}

void SdlAudioEngine::setEffectsVolume(float v) {
  effectsVolume_ = std::clamp(v, 0.f, 1.f);
  // Channel -1 applies the volume to all channels, including sounds already playing; 0.5 becomes
  // 64 of 128.
  if (open_) Mix_Volume(-1, static_cast<int>(effectsVolume_ * MIX_MAX_VOLUME));
}
