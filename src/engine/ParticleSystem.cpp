/*
 * Turns effect-file text into emitter settings and runs the particles they describe. Both file
 * forms are first flattened into one map from key to text, so a single list of key reads in parse
 * serves the two. create or createWithConfig sets up a system; each update then emits new
 * particles, ages and moves the live ones and drops the dead ones. The particle cap is applied
 * wherever maxParticles is set, and emit relies on that limit.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "engine/Action.h"
#include "engine/FileUtils.h"
#include "engine/JsonUtil.h"
#include "engine/Log.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.f;
// Never more live particles than this, whatever a file asks for.
constexpr int kMaxParticlesCap = 5000;

using Values = std::map<std::string, std::string>;

// Key/value pairs of a property-list dictionary, in the flat form effect files use.
bool readPlist(const std::string& text, Values& out) {
  // Either marker claims the text as a property list. The result is then true even when no pair
  // could be read, and parse does not try JSON.
  if (text.find("<plist") == std::string::npos && text.find("<dict") == std::string::npos) return false;
  std::size_t at = 0;
  while ((at = text.find("<key>", at)) != std::string::npos) {
    const std::size_t keyEnd = text.find("</key>", at);
    if (keyEnd == std::string::npos) break;
    const std::string key = text.substr(at + 5, keyEnd - at - 5);
    std::size_t open = text.find('<', keyEnd + 6);
    if (open == std::string::npos) break;
    const std::size_t close = text.find('>', open);
    if (close == std::string::npos) break;
    const std::string tag = text.substr(open + 1, close - open - 1);
    at = close + 1;
    if (tag == "true/" || tag == "false/") {
      out[key] = tag == "true/" ? "1" : "0";
      continue;
    }
    // Other tags, such as dict, are stepped over rather than skipped whole: at already stands just
    // after the tag, so keys nested inside it land in the same flat map. A repeated key keeps its
    // last value.
    if (tag != "real" && tag != "integer" && tag != "string") continue;
    const std::size_t end = text.find("</" + tag + ">", close);
    if (end == std::string::npos) break;
    out[key] = text.substr(close + 1, end - close - 1);
    at = end;
  }
  return true;
}

// Flattens the top level of a JSON object into the same kind of text values readPlist gives, with
// true as "1" and false as "0". Nested objects, arrays and nulls are passed over.
bool readJson(const std::string& text, Values& out) {
  rapidjson::Document doc;
  std::string error;
  if (!JsonUtil::parseDocument(text, doc, error) || !doc.IsObject()) return false;
  for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) {
    if (m->value.IsNumber()) {
      out[m->name.GetString()] = std::to_string(m->value.GetDouble());
    } else if (m->value.IsString()) {
      out[m->name.GetString()] = m->value.GetString();
    } else if (m->value.IsBool()) {
      out[m->name.GetString()] = m->value.GetBool() ? "1" : "0";
    }
  }
  return true;
}

struct Reader {
  const Values& v;
  // Writes out only on success, so a missing key or text that does not start with a finite number
  // leaves the caller's value in place. Text after the number is ignored.
  void num(const char* key, float& out) const {
    auto it = v.find(key);
    if (it == v.end()) return;
    char* end = nullptr;
    const double d = std::strtod(it->second.c_str(), &end);
    if (end != it->second.c_str() && std::isfinite(d)) out = static_cast<float>(d);
  }
  // Channels are fractions of 1 in the file and bytes in memory. The current byte seeds f, so a
  // missing channel survives the round trip: 128 becomes about 0.502 and rounds back to 128.
  void colour(const char* prefix, Color4B& out) const {
    const char* parts[4] = {"Red", "Green", "Blue", "Alpha"};
    std::uint8_t* dst[4] = {&out.r, &out.g, &out.b, &out.a};
    for (int i = 0; i < 4; ++i) {
      float f = static_cast<float>(*dst[i]) / 255.f;
      num((std::string(prefix) + parts[i]).c_str(), f);
      *dst[i] = static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.f, 1.f) * 255.f));
    }
  }
};

// Gives each new system its own starting seed. The low bit is forced on because a xorshift
// generator that reaches zero stays at zero. The counter starts from a constant, so seeds depend
// only on the order of creation.
std::uint32_t nextSeed() {
  static std::uint32_t counter = 0x9E3779B9u;
  counter = counter * 1664525u + 1013904223u;
  return counter | 1u;
}

}  // namespace

// Each setting's present value is the fallback for its key, so a file need only name what differs.
// Nothing is written before one of the two readers has accepted the text.
bool ParticleConfig::parse(const std::string& text) {
  Values v;
  if (!readPlist(text, v) && !readJson(text, v)) return false;
  Reader r{v};
  float f = static_cast<float>(maxParticles);
  r.num("maxParticles", f);
  maxParticles = std::clamp(static_cast<int>(f), 0, kMaxParticlesCap);
  r.num("duration", duration);
  r.num("emissionRate", emissionRate);
  float type = mode == Mode::Radius ? 1.f : 0.f;
  r.num("emitterType", type);
  mode = type >= 0.5f ? Mode::Radius : Mode::Gravity;
  float pos = static_cast<float>(positionType);
  r.num("positionType", pos);
  // The number is cut halfway between the whole values: below 0.5 is Free, from 0.5 Relative, from
  // 1.5 Grouped.
  positionType = pos >= 1.5f ? PositionType::Grouped : pos >= 0.5f ? PositionType::Relative : PositionType::Free;
  r.num("particleLifespan", life);
  r.num("particleLifespanVariance", lifeVar);
  r.num("angle", angle);
  r.num("angleVariance", angleVar);
  r.num("sourcePositionVariancex", sourceVar.x);
  r.num("sourcePositionVariancey", sourceVar.y);
  r.num("startParticleSize", startSize);
  r.num("startParticleSizeVariance", startSizeVar);
  r.num("finishParticleSize", endSize);
  r.num("finishParticleSizeVariance", endSizeVar);
  r.num("rotationStart", startSpin);
  r.num("rotationStartVariance", startSpinVar);
  r.num("rotationEnd", endSpin);
  r.num("rotationEndVariance", endSpinVar);
  r.colour("startColor", startColor);
  r.colour("startColorVariance", startColorVar);
  r.colour("finishColor", endColor);
  r.colour("finishColorVariance", endColorVar);
  r.num("gravityx", gravity.x);
  r.num("gravityy", gravity.y);
  r.num("speed", speed);
  r.num("speedVariance", speedVar);
  r.num("radialAcceleration", radialAccel);
  r.num("radialAccelVariance", radialAccelVar);
  r.num("tangentialAcceleration", tangentialAccel);
  r.num("tangentialAccelVariance", tangentialAccelVar);
  // A radius-mode particle travels from the file's maxRadius to its minRadius, so the maximum is
  // the start and the minimum the end.
  r.num("maxRadius", startRadius);
  r.num("maxRadiusVariance", startRadiusVar);
  r.num("minRadius", endRadius);
  r.num("minRadiusVariance", endRadiusVar);
  r.num("rotatePerSecond", rotatePerSecond);
  r.num("rotatePerSecondVariance", rotatePerSecondVar);
  if (auto it = v.find("textureFileName"); it != v.end()) texture = it->second;
  // Only a value that rounds to 1 selects additive. The seed reproduces the present setting, so a
  // missing key changes nothing.
  float dst = additive ? 1.f : 771.f;
  r.num("blendFuncDestination", dst);
  additive = std::lround(dst) == 1;
  life = std::max(0.f, life);
  return true;
}

bool ParticleSystem::readDuration(const std::string& text, float& out) {
  // plist: <key>duration</key> <real>X</real>; JSON: "duration": X
  std::size_t at = text.find("<key>duration</key>");
  if (at != std::string::npos) {
    // 19 is the length of the key element just found. The search then goes to the opening of the
    // value's tag and on to its closing bracket, after which the number begins.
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
  ParticleConfig config;
  const FileRead read = FileUtils::getInstance()->readFile(file, text, FileUtils::kMaxTextAssetSize);
  const bool parsed = read && config.parse(text);
  if (!parsed) {
    // Kept for the whole run, so creating the same broken effect many times logs one line.
    static std::set<std::string> logged;
    if (logged.insert(file).second) {
      SV_LOGW("ParticleSystem: effect file '%s': %s; a default burst is shown", file.c_str(),
              read ? "damaged" : read.reason.c_str());
    }
    config = ParticleConfig{};
    config.maxParticles = 24;
    config.duration = 0.3f;
    config.life = 0.6f;
    config.lifeVar = 0.2f;
    config.angleVar = 180;
    config.speed = 120;
    config.speedVar = 40;
    config.startSize = 18;
    config.endSize = 4;
    config.startColor = {255, 0, 200, 255};
    config.endColor = {255, 230, 0, 0};
  }
  auto p = createWithConfig(config);
  p->file_ = file;
  p->placeholder_ = !parsed;
  return p;
}

std::shared_ptr<ParticleSystem> ParticleSystem::createWithConfig(const ParticleConfig& config) {
  auto p = std::make_shared<ParticleSystem>();
  p->config_ = config;
  // Clamped here as well, since a config built in code has not been through parse.
  p->config_.maxParticles = std::clamp(config.maxParticles, 0, kMaxParticlesCap);
  p->particles_.reserve(static_cast<std::size_t>(p->config_.maxParticles));
  p->seed_ = nextSeed();
  p->setAnchorPoint({0.5f, 0.5f});
  return p;
}

void ParticleSystem::setTotalParticles(int n) {
  config_.maxParticles = std::clamp(n, 0, kMaxParticlesCap);
  // New particles are appended and update keeps their order, so shrinking drops the youngest ones.
  if (particles_.size() > static_cast<std::size_t>(config_.maxParticles)) particles_.resize(static_cast<std::size_t>(config_.maxParticles));
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void ParticleSystem::stopSystem() {
  active_ = false;
  emitCounter_ = 0;
}

// Restarts from an empty system. seed_ runs on, so a replay does not repeat the previous random
// sequence.
void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  removing_ = false;
  particles_.clear();
}

float ParticleSystem::random11() {
  // xorshift32: the emitter's own sequence.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return static_cast<float>(seed_ & 0xFFFFFF) / static_cast<float>(0x7FFFFF) - 1.f;
}

void ParticleSystem::emit(int count) {
  const ParticleConfig& c = config_;
  const bool world = c.positionType == ParticleConfig::PositionType::Free;
  // Free particles remember a world position, so moving the node later does not drag them along.
  // The other types keep a position in node space.
  const Vec2 origin = world ? convertToWorldSpace(getAnchorPointInPoints()) : getAnchorPointInPoints();
  for (int i = 0; i < count && particles_.size() < static_cast<std::size_t>(c.maxParticles); ++i) {
    Particle p;
    // The floor keeps the divisions by timeToLive below finite when life is zero or the variance
    // exceeds it.
    p.timeToLive = std::max(0.001f, c.life + c.lifeVar * random11());
    p.start = origin;
    p.pos = {c.sourceVar.x * random11(), c.sourceVar.y * random11()};
    auto channel = [&](std::uint8_t v, std::uint8_t var) {
      return std::clamp((static_cast<float>(v) + static_cast<float>(var) * random11()) / 255.f, 0.f, 1.f);
    };
    const float sc[4] = {channel(c.startColor.r, c.startColorVar.r), channel(c.startColor.g, c.startColorVar.g),
                         channel(c.startColor.b, c.startColorVar.b), channel(c.startColor.a, c.startColorVar.a)};
    const float ec[4] = {channel(c.endColor.r, c.endColorVar.r), channel(c.endColor.g, c.endColorVar.g),
                         channel(c.endColor.b, c.endColorVar.b), channel(c.endColor.a, c.endColorVar.a)};
    for (int k = 0; k < 4; ++k) {
      p.color[k] = sc[k];
      // Changes are stored per second: a channel going from 1 to 0 over 2 seconds gets -0.5.
      p.deltaColor[k] = (ec[k] - sc[k]) / p.timeToLive;
    }
    p.size = std::max(0.f, c.startSize + c.startSizeVar * random11());
    // A negative end size means no change, so its variance is not applied either; endRadius below
    // works the same way.
    const float endSize = c.endSize < 0 ? p.size : std::max(0.f, c.endSize + c.endSizeVar * random11());
    p.deltaSize = (endSize - p.size) / p.timeToLive;
    p.rotation = c.startSpin + c.startSpinVar * random11();
    p.deltaRotation = (c.endSpin + c.endSpinVar * random11() - p.rotation) / p.timeToLive;
    const float a = (c.angle + c.angleVar * random11()) * kDegToRad;
    if (c.mode == ParticleConfig::Mode::Gravity) {
      const float speed = c.speed + c.speedVar * random11();
      p.dir = {std::cos(a) * speed, std::sin(a) * speed};
      p.radialAccel = c.radialAccel + c.radialAccelVar * random11();
      p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * random11();
    } else {
      const float r0 = c.startRadius + c.startRadiusVar * random11();
      const float r1 = c.endRadius < 0 ? r0 : c.endRadius + c.endRadiusVar * random11();
      p.radius = r0;
      p.deltaRadius = (r1 - r0) / p.timeToLive;
      p.angle = a;
      // Despite its name the field holds radians per second, matching p.angle, which is also in
      // radians.
      p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * random11()) * kDegToRad;
    }
    particles_.push_back(p);
  }
}

void ParticleSystem::update(float dt) {
  if (removing_) return;
  const ParticleConfig& c = config_;
  if (active_) {
    // Without an explicit rate the system aims to stay full: 100 particles living 2 seconds give
    // 50 per second. With no life either, nothing is emitted.
    const float rate = c.emissionRate > 0 ? c.emissionRate : (c.life > 0 ? static_cast<float>(c.maxParticles) / c.life : 0.f);
    if (rate > 0) {
      const float interval = 1.f / rate;
      emitCounter_ += dt;
      int n = 0;
      // Time left over stays in emitCounter_ for the next tick, so the average rate does not
      // depend on the frame rate. Particles that emit refuses because the system is full are not
      // owed later.
      while (emitCounter_ > interval) {
        emitCounter_ -= interval;
        ++n;
      }
      // A burst (a system with no life left to spread over) emits all at once on its first tick.
      if (elapsed_ == 0 && c.duration >= 0 && c.duration < interval * static_cast<float>(c.maxParticles)) {
        // With 100 particles, a rate of 50 and a duration of 0.5, the interval is 0.02 and 0.5 is
        // below 0.02 * 100, so a short first tick emits 25. Using at least dt lets a zero duration
        // still give a particle.
        n = std::max(n, static_cast<int>(std::ceil(rate * std::max(c.duration, dt))));
      }
      emit(n);
    }
    elapsed_ += dt;
    // Checked after emitting, so the tick that ends the duration still adds its particles.
    if (c.duration >= 0 && elapsed_ + static_cast<float>(Action::kTimeEpsilon) >= c.duration) stopSystem();
  }
  // Survivors are moved down over the dead ones in a single pass that keeps their order; the
  // resize afterwards cuts off the tail. Particles emitted this tick are aged and moved here too.
  std::size_t live = 0;
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) continue;
    if (c.mode == ParticleConfig::Mode::Gravity) {
      Vec2 radial;
      const float len = p.pos.length();
      // At the exact emission point there is no outward direction, so both vectors stay zero. At
      // (3, 4) the radial is (0.6, 0.8) and the tangential (-0.8, 0.6).
      if (len > 0) radial = p.pos / len;
      const Vec2 tangential{-radial.y, radial.x};
      const Vec2 accel = c.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
      p.dir += accel * dt;
      p.pos += p.dir * dt;
    } else {
      p.angle += p.degreesPerSecond * dt;
      p.radius += p.deltaRadius * dt;
      // The position is rebuilt from angle and radius each tick, replacing the offset set at
      // birth. The minus signs put angle 0 on the left: radius 10 gives (-10, 0).
      p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
    for (int k = 0; k < 4; ++k) p.color[k] = std::clamp(p.color[k] + p.deltaColor[k] * dt, 0.f, 1.f);
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    if (live != i) particles_[live] = p;
    ++live;
  }
  particles_.resize(live);
  if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
    // Removal waits for the next tick: this runs inside the node's own update.
    removing_ = true;
    runAction(RemoveSelf::create());
  }
}
