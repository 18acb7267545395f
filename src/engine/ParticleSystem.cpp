#include "engine/ParticleSystem.h"

#include <cmath>
#include <cstdlib>

#include "engine/Action.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

bool ParticleSystem::readDuration(const std::string& text, float& out) {
  // plist: <key>duration</key> <real>X</real>; JSON: "duration": X
  std::size_t at = text.find("<key>duration</key>");
  if (at != std::string::npos) {
    at = text.find('>', text.find('<', at + 19));
  } else {
    at = text.find("\"duration\"");
    if (at != std::string::npos) at = text.find(':', at);
  }
  if (at == std::string::npos) return false;
  const char* begin = text.c_str() + at + 1;
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  if (end == begin || !std::isfinite(v)) return false;
  out = static_cast<float>(v);
  return true;
}

std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& file) {
  std::string text;
  if (const FileRead read = FileUtils::getInstance()->readFile(file, text, FileUtils::kMaxTextAssetSize); !read) {
    SV_LOGW("ParticleSystem: effect file '%s': %s", file.c_str(), read.reason.c_str());
    return nullptr;
  }
  auto p = std::make_shared<ParticleSystem>();
  p->file_ = file;
  float d = kDurationInfinity;
  if (readDuration(text, d)) p->duration_ = d;
  return p;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void ParticleSystem::stopSystem() {
  active_ = false;
  if (autoRemove_) {
    // Removal waits for the next tick: this may be running inside the node's own update.
    runAction(RemoveSelf::create());
  }
}

void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0;
}

void ParticleSystem::update(float dt) {
  if (!active_) return;
  elapsed_ += dt;
  if (duration_ >= 0 && elapsed_ + static_cast<float>(Action::kTimeEpsilon) >= duration_) stopSystem();
}
