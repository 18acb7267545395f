#pragma once
// What the model tells the rest of the game: named notifications with a short text payload, and analytics
// events. The engine's notification centre and analytics client are plugged in behind these; until then the
// defaults drop everything.

#include <string>

#include "managers/Notifications.h"

class ModelNotifier {
 public:
  virtual ~ModelNotifier() = default;
  virtual void post(const std::string& name, const std::string& payload) = 0;
};

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void logEvent(const std::string& category, const std::string& action, const std::string& label,
                        int value) = 0;
};

namespace ModelEvents {

inline constexpr const char* kUpdateProp = Notification::kUpdateProp;

// Sinks that drop everything.
ModelNotifier& silentNotifier();
AnalyticsSink& silentAnalytics();

// Sinks that forward to the engine's notification centre and analytics client (what the game uses).
ModelNotifier& engineNotifier();
AnalyticsSink& engineAnalytics();

}  // namespace ModelEvents
