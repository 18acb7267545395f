#pragma once
// Stand-in for a particle effect: it emits for its duration (a negative duration runs until stopped)
// and then stops, removing itself when asked to. No particles are simulated.

#include <memory>
#include <string>

#include "engine/Node.h"

class ParticleSystem : public Node {
 public:
  static constexpr float kDurationInfinity = -1.f;

  // The duration is read from the effect file when it names one ("duration"), else infinite.
  static std::shared_ptr<ParticleSystem> create(const std::string& file);
  const char* getTypeName() const override { return "ParticleSystem"; }

  const std::string& getFile() const { return file_; }
  float getDuration() const { return duration_; }
  void setDuration(float d) { duration_ = d; }
  bool isActive() const { return active_; }
  float getElapsed() const { return elapsed_; }
  void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }
  void stopSystem();
  void resetSystem();

  void onEnter() override;
  void update(float dt) override;

  // Duration named in an effect file's text (plist or JSON); false when none.
  static bool readDuration(const std::string& text, float& out);

 private:
  std::string file_;
  float duration_ = kDurationInfinity;
  float elapsed_ = 0;
  bool active_ = true;
  bool autoRemove_ = false;
};
