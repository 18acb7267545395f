#pragma once
// Sound through SDL2_mixer: one looping background music with volume, pause and resume, and effects
// on mixing channels. The game names sounds "<folders>/<base>.mp3"; they are played from the packed
// "sounds/<base>.ogg", else "sounds/<base>.wav", else the name itself. A missing or damaged sound is
// logged once and stays silent; without an audio device everything stays silent (the state the game
// can ask for is still kept).

#include <SDL_mixer.h>

#include <map>
#include <set>
#include <string>

#include "engine/Audio.h"

class SdlAudioEngine : public AudioEngine {
 public:
  SdlAudioEngine();
  ~SdlAudioEngine() override;
  SdlAudioEngine(const SdlAudioEngine&) = delete;
  SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

  bool isDeviceOpen() const { return open_; }
  // The packed file a sound name is played from; empty when there is none.
  static std::string resolveSound(const std::string& name);

  void preloadBackgroundMusic(const std::string& file) override;
  void playBackgroundMusic(const std::string& file, bool loop) override;
  void stopBackgroundMusic(bool releaseData = false) override;
  void pauseBackgroundMusic() override;
  void resumeBackgroundMusic() override;
  bool isBackgroundMusicPlaying() const override;
  void setBackgroundMusicVolume(float v) override;
  float getBackgroundMusicVolume() const override { return musicVolume_; }

  void preloadEffect(const std::string& file) override;
  void unloadEffect(const std::string& file) override;
  unsigned playEffect(const std::string& file, bool loop = false) override;
  void pauseEffect(unsigned id) override;
  void resumeEffect(unsigned id) override;
  void stopEffect(unsigned id) override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void stopAllEffects() override;
  void setEffectsVolume(float v) override;
  float getEffectsVolume() const override { return effectsVolume_; }

  static constexpr int kChannels = 16;

 private:
  Mix_Chunk* chunk(const std::string& file);
  Mix_Music* music(const std::string& file);
  void missing(const std::string& file, const char* why);
  // Channel of an effect id still playing it, or -1.
  int channelOf(unsigned id) const;

  bool open_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;  // by resolved path (null: cannot be read)
  std::map<std::string, Mix_Music*> musics_;
  std::set<std::string> logged_;
  std::string currentMusic_;
  bool musicPlaying_ = false;
  bool musicPaused_ = false;
  bool musicLoaded_ = false;
  float musicVolume_ = 1;
  float effectsVolume_ = 1;
  unsigned nextId_ = 1;
  unsigned channelIds_[kChannels] = {};
};
