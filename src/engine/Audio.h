#pragma once
// Sound: background music and effects by file name. The engine holds one implementation; the default
// is silent and records every request so tests and tools can see what the game asked for.

#include <memory>
#include <string>
#include <vector>

class AudioEngine {
 public:
  virtual ~AudioEngine() = default;

  // The packed file of a sound the code names "<folders>/<base>.<ext>" (any folders, any extension):
  // "sounds/<base>" with the extension given. The pack step writes sounds there; players read them.
  static std::string packedSoundFile(const std::string& name, const char* extension = ".ogg");

  static AudioEngine* getInstance();
  // Replaces the implementation (the desktop backend installs a real one); null restores the silent one.
  static void setInstance(std::unique_ptr<AudioEngine> engine);

  virtual void preloadBackgroundMusic(const std::string& file) = 0;
  virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
  virtual void stopBackgroundMusic(bool releaseData = false) = 0;
  virtual void pauseBackgroundMusic() = 0;
  virtual void resumeBackgroundMusic() = 0;
  virtual bool isBackgroundMusicPlaying() const = 0;
  virtual void setBackgroundMusicVolume(float v) = 0;
  virtual float getBackgroundMusicVolume() const = 0;

  virtual void preloadEffect(const std::string& file) = 0;
  virtual void unloadEffect(const std::string& file) = 0;
  // Returns an id for the effect (0 when it could not start).
  virtual unsigned playEffect(const std::string& file, bool loop = false) = 0;
  virtual void pauseEffect(unsigned id) = 0;
  virtual void resumeEffect(unsigned id) = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  virtual void stopAllEffects() = 0;
  virtual void setEffectsVolume(float v) = 0;
  virtual float getEffectsVolume() const = 0;
};

// Plays nothing; keeps a log of requests ("op file" lines) and the state a real engine would have.
class SilentAudioEngine : public AudioEngine {
 public:
  struct Request {
    std::string op;
    std::string file;
    float value = 0;  // loop flag, volume or effect id
  };

  void preloadBackgroundMusic(const std::string& file) override;
  void playBackgroundMusic(const std::string& file, bool loop) override;
  void stopBackgroundMusic(bool releaseData = false) override;
  void pauseBackgroundMusic() override;
  void resumeBackgroundMusic() override;
  bool isBackgroundMusicPlaying() const override { return musicPlaying_ && !musicPaused_; }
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

  const std::vector<Request>& getRequests() const { return requests_; }
  // Files of the playEffect requests, in order.
  std::vector<std::string> getPlayedEffects() const;
  const std::string& getCurrentMusic() const { return music_; }
  bool isMusicPaused() const { return musicPaused_; }
  void clearRequests() { requests_.clear(); }

  static constexpr std::size_t kMaxRequests = 10000;

 private:
  void record(const char* op, const std::string& file = {}, float value = 0);
  std::vector<Request> requests_;
  std::string music_;
  bool musicPlaying_ = false;
  bool musicPaused_ = false;
  float musicVolume_ = 1;
  float effectsVolume_ = 1;
  unsigned nextId_ = 1;
};
