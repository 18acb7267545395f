#include "engine/Skeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/FileUtils.h"
#include "engine/JsonUtil.h"
#include "engine/Log.h"

namespace {
// Float animation time summed over frames: allow a small fraction of a frame.
constexpr float kEps = 1e-4f;
}  // namespace

// ---- manifest ----

SkeletonManifest* SkeletonManifest::getInstance() {
  static SkeletonManifest* instance = new SkeletonManifest();
  return instance;
}

void SkeletonManifest::clear() {
  entries_.clear();
  byName_.clear();
  loaded_ = false;
}

bool SkeletonManifest::load(const std::string& file) {
  loaded_ = true;
  std::string text;
  if (const FileRead read = FileUtils::getInstance()->readFile(file, text, FileUtils::kMaxTextAssetSize); !read) {
    SV_LOGE("SkeletonManifest: '%s': %s", file.c_str(), read.reason.c_str());
    return false;
  }
  return loadFromText(text, file);
}

bool SkeletonManifest::loadFromText(const std::string& text, const std::string& what) {
  loaded_ = true;
  rapidjson::Document doc;
  if (!JsonUtil::parseObject(text, doc, "animation manifest " + what)) return false;
  auto list = doc.FindMember("skeletons");
  if (list == doc.MemberEnd() || !list->value.IsArray()) {
    SV_LOGE("SkeletonManifest: %s has no \"skeletons\" list", what.c_str());
    return false;
  }
  std::vector<SkeletonInfo> entries;
  for (const auto& s : list->value.GetArray()) {
    if (!s.IsObject()) continue;
    SkeletonInfo info;
    info.json = JsonUtil::getString(s, "json");
    info.atlas = JsonUtil::getString(s, "atlas");
    if (info.json.empty()) {
      SV_LOGW("SkeletonManifest: %s: an entry without \"json\" is skipped", what.c_str());
      continue;
    }
    auto skins = s.FindMember("skins");
    if (skins != s.MemberEnd() && skins->value.IsArray()) {
      for (const auto& k : skins->value.GetArray()) {
        if (k.IsString()) info.skins.emplace_back(k.GetString());
      }
    }
    if (std::find(info.skins.begin(), info.skins.end(), "default") == info.skins.end()) info.skins.insert(info.skins.begin(), "default");
    auto anims = s.FindMember("animations");
    if (anims != s.MemberEnd() && anims->value.IsObject()) {
      for (auto a = anims->value.MemberBegin(); a != anims->value.MemberEnd(); ++a) {
        if (!JsonUtil::isUsableNumber(a->value) || a->value.GetDouble() < 0) {
          SV_LOGW("SkeletonManifest: %s: length of '%s' in '%s' is not a non-negative number", what.c_str(),
                  a->name.GetString(), info.json.c_str());
          continue;
        }
        info.animations[a->name.GetString()] = static_cast<float>(a->value.GetDouble());
      }
    }
    auto events = s.FindMember("events");
    if (events != s.MemberEnd() && events->value.IsObject()) {
      for (auto e = events->value.MemberBegin(); e != events->value.MemberEnd(); ++e) {
        if (!e->value.IsArray()) continue;
        for (const auto& ev : e->value.GetArray()) {
          if (!ev.IsObject()) continue;
          info.events[e->name.GetString()].push_back(
              {JsonUtil::getString(ev, "name"), static_cast<float>(JsonUtil::getNumber(ev, "time", 0))});
        }
      }
    }
    entries.push_back(std::move(info));
  }
  entries_ = std::move(entries);
  byName_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::string& j = entries_[i].json;
    byName_[j] = i;
    const auto slash = j.rfind('/');
    if (slash != std::string::npos) byName_.emplace(j.substr(slash + 1), i);
  }
  return true;
}

const SkeletonInfo* SkeletonManifest::find(const std::string& jsonFile) {
  if (!loaded_) load();
  auto it = byName_.find(jsonFile);
  if (it == byName_.end()) {
    const auto slash = jsonFile.rfind('/');
    if (slash != std::string::npos) it = byName_.find(jsonFile.substr(slash + 1));
  }
  return it == byName_.end() ? nullptr : &entries_[it->second];
}

float SkeletonManifest::getAnimationDuration(const std::string& jsonFile, const std::string& animation) {
  const SkeletonInfo* info = find(jsonFile);
  if (!info) return -1;
  auto it = info->animations.find(animation);
  return it == info->animations.end() ? -1.f : it->second;
}

// ---- player ----

SkeletonAnimation::SkeletonAnimation() = default;

std::shared_ptr<SkeletonAnimation> SkeletonAnimation::create(const std::string& jsonFile, const std::string& atlasFile,
                                                             float scale) {
  const SkeletonInfo* info = SkeletonManifest::getInstance()->find(jsonFile);
  if (!info) {
    SV_LOGE("SkeletonAnimation: '%s' is not in the animation manifest", jsonFile.c_str());
    return nullptr;
  }
  if (!atlasFile.empty() && !info->atlas.empty() && info->atlas != atlasFile) {
    const auto base = [](const std::string& s) { return s.substr(s.rfind('/') == std::string::npos ? 0 : s.rfind('/') + 1); };
    if (base(info->atlas) != base(atlasFile)) {
      SV_LOGW("SkeletonAnimation: atlas '%s' differs from the manifest's '%s' for '%s'", atlasFile.c_str(),
              info->atlas.c_str(), jsonFile.c_str());
    }
  }
  auto s = std::make_shared<SkeletonAnimation>();
  s->info_ = *info;
  s->skeletonScale_ = scale;
  return s;
}

bool SkeletonAnimation::hasAnimation(const std::string& name) const { return info_.animations.count(name) != 0; }

float SkeletonAnimation::getAnimationDuration(const std::string& name) const {
  auto it = info_.animations.find(name);
  return it == info_.animations.end() ? -1.f : it->second;
}

bool SkeletonAnimation::setSkin(const std::string& name) {
  if (std::find(info_.skins.begin(), info_.skins.end(), name) == info_.skins.end()) {
    SV_LOGW("SkeletonAnimation: '%s' has no skin '%s'", info_.json.c_str(), name.c_str());
    return false;
  }
  skin_ = name;
  return true;
}

void SkeletonAnimation::setToSetupPose() { setupPose_ = true; }

std::shared_ptr<TrackEntry> SkeletonAnimation::makeEntry(int track, const std::string& name, bool loop) {
  auto it = info_.animations.find(name);
  if (it == info_.animations.end()) {
    SV_LOGW("SkeletonAnimation: '%s' has no animation '%s'", info_.json.c_str(), name.c_str());
    return nullptr;
  }
  auto e = std::make_shared<TrackEntry>();
  e->trackIndex = track;
  e->animation = name;
  e->loop = loop;
  e->duration = it->second;
  return e;
}

void SkeletonAnimation::emit(const EntryListener& l, const std::shared_ptr<TrackEntry>& e) {
  if (!l) return;
  EntryListener copy = l;  // the listener may replace itself
  copy(e.get());
}

void SkeletonAnimation::startEntry(Track& t, std::shared_ptr<TrackEntry> e) {
  t.current = std::move(e);
  emit(onStart_, t.current);
}

TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
  auto e = makeEntry(track, name, loop);
  if (!e) return nullptr;
  Track& t = tracks_[track];
  t.queue.clear();
  t.wait = 0;
  startEntry(t, e);
  return e.get();
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
  auto e = makeEntry(track, name, loop);
  if (!e) return nullptr;
  e->delay = std::max(0.f, delay);
  Track& t = tracks_[track];
  if (!t.current && t.queue.empty()) {
    t.wait = e->delay;
    if (t.wait <= 0) {
      startEntry(t, e);
      return e.get();
    }
  }
  t.queue.push_back(e);
  return e.get();
}

TrackEntry* SkeletonAnimation::getCurrent(int track) const {
  auto it = tracks_.find(track);
  return it == tracks_.end() ? nullptr : it->second.current.get();
}

void SkeletonAnimation::clearTracks() { tracks_.clear(); }
void SkeletonAnimation::clearTrack(int track) { tracks_.erase(track); }

void SkeletonAnimation::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void SkeletonAnimation::update(float dt) {
  NodePtr self = weak_from_this().lock();  // listeners may remove this node
  std::vector<int> indexes;
  for (const auto& [i, t] : tracks_) indexes.push_back(i);
  for (int i : indexes) advance(i, dt * timeScale_);
}

void SkeletonAnimation::advance(int index, float dt) {
  auto it = tracks_.find(index);
  if (it == tracks_.end()) return;
  Track& t = it->second;
  if (!t.current) {
    if (t.queue.empty()) return;
    t.wait -= dt;
    if (t.wait > kEps) return;
    auto next = t.queue.front();
    t.queue.erase(t.queue.begin());
    startEntry(t, next);
    return;
  }
  std::shared_ptr<TrackEntry> e = t.current;
  setupPose_ = false;
  const float before = e->time;
  e->time += dt;
  // Events passed in this step.
  auto evs = info_.events.find(e->animation);
  if (evs != info_.events.end() && onEvent_) {
    for (const auto& ev : evs->second) {
      if (ev.time > before && ev.time <= e->time + kEps) {
        EventListener copy = onEvent_;
        copy(e.get(), ev.name);
        if (tracks_.find(index) == tracks_.end() || tracks_[index].current != e) return;
      }
    }
  }
  if (e->time + kEps < e->duration) return;
  ++e->completedLoops;
  emit(onComplete_, e);
  // A listener may have replaced or cleared the track.
  it = tracks_.find(index);
  if (it == tracks_.end() || it->second.current != e) return;
  if (e->loop && e->duration > 0) {
    e->time = std::fmod(e->time, e->duration);
    if (e->time + kEps >= e->duration) e->time = 0;
    return;
  }
  it->second.current.reset();
  if (!it->second.queue.empty()) it->second.wait = it->second.queue.front()->delay;
  emit(onEnd_, e);
  it = tracks_.find(index);
  if (it != tracks_.end() && !it->second.current && !it->second.queue.empty() && it->second.wait <= 0) {
    auto next = it->second.queue.front();
    it->second.queue.erase(it->second.queue.begin());
    startEntry(it->second, next);
  }
}
