#pragma once
// Particle effects. An emitter reads its settings from an effect file (the usual particle-designer
// property list, or a JSON object with the same keys), emits for its duration (a negative duration
// runs until stopped) and moves its particles every tick, in gravity or radius mode. The renderer
// draws each live particle as its picture tinted by the particle's colour. The particles' randomness
// is the emitter's own, so effects never disturb the game's random sequence.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

struct ParticleConfig {
  enum class Mode { Gravity, Radius };
  enum class PositionType { Free, Relative, Grouped };

  int maxParticles = 50;
  float duration = -1;
  float emissionRate = 0;  // per second; 0: maxParticles / life
  Mode mode = Mode::Gravity;
  PositionType positionType = PositionType::Free;
  float life = 1, lifeVar = 0;
  float angle = 90, angleVar = 0;  // degrees, counter-clockwise from +x
  Vec2 sourceVar;                  // emission area half-size
  float startSize = 16, startSizeVar = 0;
  float endSize = -1, endSizeVar = 0;  // -1: the start size
  float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
  Color4B startColor{255, 255, 255, 255}, startColorVar{0, 0, 0, 0};
  Color4B endColor{255, 255, 255, 0}, endColorVar{0, 0, 0, 0};
  // Gravity mode.
  Vec2 gravity;
  float speed = 100, speedVar = 0;
  float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
  // Radius mode.
  float startRadius = 0, startRadiusVar = 0, endRadius = -1, endRadiusVar = 0;  // -1: the start radius
  float rotatePerSecond = 0, rotatePerSecondVar = 0;
  std::string texture;  // picture name; empty for the renderer's soft dot
  bool additive = false;

  // From the text of an effect file; false (settings left as they were) when the text is neither.
  bool parse(const std::string& text);
};

struct Particle {
  Vec2 pos;       // from the emission point: node space (Relative, Grouped) or world space (Free)
  Vec2 start;     // emitter position at birth: node space or world space, as pos
  Vec2 dir;       // gravity mode: velocity
  float radialAccel = 0, tangentialAccel = 0;
  float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius mode
  float size = 0, deltaSize = 0;
  float rotation = 0, deltaRotation = 0;
  float color[4] = {1, 1, 1, 1};
  float deltaColor[4] = {0, 0, 0, 0};
  float timeToLive = 0;
};

class ParticleSystem : public Node {
 public:
  static constexpr float kDurationInfinity = -1.f;

  // From an effect file; a missing or damaged file is logged once and gives a small default burst, so
  // that the effect still shows where it is placed.
  static std::shared_ptr<ParticleSystem> create(const std::string& file);
  static std::shared_ptr<ParticleSystem> createWithConfig(const ParticleConfig& config);
  const char* getTypeName() const override { return "ParticleSystem"; }

  const std::string& getFile() const { return file_; }
  bool isPlaceholder() const { return placeholder_; }
  const ParticleConfig& getConfig() const { return config_; }
  float getDuration() const { return config_.duration; }
  void setDuration(float d) { config_.duration = d; }
  void setTotalParticles(int n);
  void setEmissionRate(float perSecond) { config_.emissionRate = perSecond; }
  void setTexture(const std::string& picture) { config_.texture = picture; }
  void setPositionType(ParticleConfig::PositionType t) { config_.positionType = t; }
  // Emitting (the duration has not run out and it was not stopped).
  bool isActive() const { return active_; }
  float getElapsed() const { return elapsed_; }
  void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }
  // Stops emitting; live particles finish their lives. With auto-remove the system leaves its parent
  // once the last one is gone.
  void stopSystem();
  void resetSystem();

  const std::vector<Particle>& getParticles() const { return particles_; }
  std::size_t getParticleCount() const { return particles_.size(); }

  void onEnter() override;
  void update(float dt) override;

  // Duration named in an effect file's text (plist or JSON); false when none.
  static bool readDuration(const std::string& text, float& out);

 private:
  void emit(int count);
  float random11();  // -1..1

  std::string file_;
  ParticleConfig config_;
  std::vector<Particle> particles_;
  float elapsed_ = 0;
  float emitCounter_ = 0;
  bool active_ = true;
  bool autoRemove_ = false;
  bool removing_ = false;
  bool placeholder_ = false;
  std::uint32_t seed_ = 0;
};
