#pragma once
// The only way the game plays music and effects. It holds the player's three switches (music, effects,
// reminder notifications) in the engine's key-value store and applies them to every request: a request
// whose switch is off is dropped.

#include <string>

#include "utils/Singleton.h"

class AudioMgr : public Singleton<AudioMgr> {
 public:
  AudioMgr() = default;
  virtual ~AudioMgr() = default;

  // Keys of the engine's key-value store; each switch is on when absent.
  static constexpr const char* kMusicKey = "OPEN_MUSIC";
  static constexpr const char* kEffectKey = "OPEN_EFFECT";
  static constexpr const char* kNotificationKey = "OPEN_NOTIFI";

  // Once per process: no music remembered, the switches read from the store.
  virtual void init();
  virtual bool getOpenMusic() const { return music_; }
  virtual bool getOpenEffect() const { return effect_; }
  virtual bool getOpenNotification() const { return notification_; }

  // Off pauses the music (so that on resumes it in place); on plays the remembered music when none is
  // loaded. Stored and flushed when it changes.
  void setOpenMusic(bool on);
  // Off stops every effect that plays.
  void setOpenEffect(bool on);
  // Off tells the host at once to drop its pending lives reminder; on sends nothing.
  void setOpenNotification(bool on);

  // Remembers name as the current music even while music is off, so that switching music on starts it.
  void playMusic(const std::string& name, bool loop);
  // The name is not used: there is one background music.
  void stopMusic(const std::string& name = {});
  void pauseMusic();
  void resumeMusic();
  // Whether the background music plays now (not paused, not stopped).
  bool isMusicPlaying() const;
  const std::string& getCurrentMusic() const { return currentMusic_; }

  void playEffect(const std::string& name);
  // These act on every effect at once.
  void stopEffect();
  void pauseEffect();
  void resumeEffect();
  void playClickButtonEffect();

  bool isStarted() const { return started_; }
  // Back to the state of a fresh process (tests).
  void reset();

 private:
  void storeSwitch(const char* key, bool on);

  bool started_ = false;
  std::string currentMusic_;
  // What the sound engine holds, and whether we paused it: switching music back on resumes that music in
  // place when it is still the one asked for.
  std::string loadedMusic_;
  bool musicPaused_ = false;
  bool music_ = true;
  bool effect_ = true;
  bool notification_ = true;
};
