/*
 * Plays keyed skeletal animations: parsed skeleton data goes in, posed bones and slots come out.
 * The manifest part answers questions about skins, animation lengths and events from one list
 * file. The player shares cached skeleton data and holds a current entry and a queue per track;
 * update advances the tracks, then rebuilds the pose from the setup pose and the current entries,
 * and computes world transforms. Listeners run in the middle of this and may change the tracks, so
 * the code looks at the track again after calling them. init has to succeed before the other
 * methods read the data.
 */
#include "engine/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/FileUtils.h"
#include "engine/JsonUtil.h"
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/Texture.h"


// ---- manifest ----

SkeletonManifest* SkeletonManifest::getInstance() {
  // Created on first use and never deleted, so it stays usable until the process ends.
  static SkeletonManifest* instance = new SkeletonManifest();
  return instance;
}

void SkeletonManifest::clear() {
  entries_.clear();
  byName_.clear();
  loaded_ = false;
}

bool SkeletonManifest::load(const std::string& file) {
  // Set before reading, so that find does not try a missing manifest again on every call; clear
  // allows a new attempt.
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
  // Built aside and moved in at the end: a text that fails to parse or has no list leaves the
  // earlier entries in place.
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
    // Every entry offers "default", put first when the file does not list it.
    if (std::find(info.skins.begin(), info.skins.end(), "default") == info.skins.end()) info.skins.insert(info.skins.begin(), "default");
    auto anims = s.FindMember("animations");
    if (anims != s.MemberEnd() && anims->value.IsObject()) {
      for (auto a = anims->value.MemberBegin(); a != anims->value.MemberEnd(); ++a) {
        // A length that is dropped here makes getAnimationDuration answer -1, the same as for an
        // unknown animation.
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
    // A full name overwrites what is there, while emplace lets the first holder of a short name
    // keep it. With "a/x.json" and "b/x.json" listed in that order, "x.json" finds the first.
    byName_[j] = i;
    const auto slash = j.rfind('/');
    if (slash != std::string::npos) byName_.emplace(j.substr(slash + 1), i);
  }
  return true;
}

// Tries the name as given, then without its folder, so a file listed under another folder is still
// found. The pointer leads into entries_ and is no longer valid after the next successful load or
// a clear.
const SkeletonInfo* SkeletonManifest::find(const std::string& jsonFile) {
  if (!loaded_) load();
  auto it = byName_.find(jsonFile);
  if (it == byName_.end()) {
    const auto slash = jsonFile.rfind('/');
    if (slash != std::string::npos) it = byName_.find(jsonFile.substr(slash + 1));
  }
  return it == byName_.end() ? nullptr : &entries_[it->second];
}

// Gives -1 for an unknown skeleton or animation. 0 is a valid length, so callers have to test for
// a negative value.
float SkeletonManifest::getAnimationDuration(const std::string& jsonFile, const std::string& animation) {
  const SkeletonInfo* info = find(jsonFile);
  if (!info) return -1;
  auto it = info->animations.find(animation);
  return it == info->animations.end() ? -1.f : it->second;
}

// ---- files ----

namespace {

// Both maps are keyed by the name as it was asked for, so one file reached by two spellings is
// parsed and kept twice.
struct DataCache {
  std::map<std::string, std::shared_ptr<const SkeletonData>> files;  // null: failed, already told
  std::map<std::string, std::vector<std::string>> atlasSheets;       // empty: none, or failed and told
};

DataCache& cache() {
  static DataCache* c = new DataCache();
  return *c;
}

// A skeleton named without a folder may also live in the animations folder.
FileRead readAsset(const std::string& name, std::string& text) {
  FileUtils* fu = FileUtils::getInstance();
  FileRead read = fu->readFile(name, text, FileUtils::kMaxTextAssetSize);
  // Only a bare name gets the second try. If that fails as well, the first result is returned, so
  // the reason logged belongs to the name the caller gave.
  if (!read && name.find('/') == std::string::npos) {
    std::string other;
    if (const FileRead again = fu->readFile("animations/" + name, other, FileUtils::kMaxTextAssetSize)) {
      text = std::move(other);
      return again;
    }
  }
  return read;
}

// The atlas names the sheets holding the skeleton's pictures; they are loaded now, not at the first draw. An
// atlas is read once (a missing or damaged one told once): every animation of a pool made from it asks again.
void loadAtlas(const std::string& atlas, const std::string& json) {
  if (atlas.empty()) return;
  auto& known = cache().atlasSheets;
  auto it = known.find(atlas);
  if (it == known.end()) {
    std::vector<std::string> sheets;
    std::string text;
    rapidjson::Document doc;
    if (const FileRead read = readAsset(atlas, text); !read) {
      SV_LOGW("SkeletonAnimation: atlas '%s' of '%s': %s; its pictures are looked up by name", atlas.c_str(),
              json.c_str(), read.reason.c_str());
    } else if (JsonUtil::parseObject(text, doc, "skeleton atlas " + atlas)) {
      auto list = doc.FindMember("sheets");
      if (list != doc.MemberEnd() && list->value.IsArray())
        for (const auto& sheet : list->value.GetArray())
          if (sheet.IsString()) sheets.emplace_back(sheet.GetString());
    }
    it = known.emplace(atlas, std::move(sheets)).first;
  }
  // Sheets a level let go of since are loaded again.
  SpriteFrameCache* frames = SpriteFrameCache::getInstance();
  // This runs on every call, even for a known atlas, because the cache remembers the sheet names
  // and not whether the sheets are still loaded.
  for (const std::string& sheet : it->second)
    if (!frames->isSpriteFramesWithFileLoaded(sheet)) frames->addSpriteFramesWithFile(sheet);
}

// Animation time summed over frames in floats: allow a small fraction of a frame.
constexpr float kLoopEps = 1e-4f;

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// The key at or before time (the first key when time is earlier) and the way to the next one.
std::size_t keyAt(const std::vector<float>& times, float time, float& share, const std::vector<SkeletonCurve>& curves) {
  share = 0;
  // Needs at least one key, since front() is read unchecked. Times before the first key hold its
  // value.
  if (time <= times.front()) return 0;
  // Finds the first key later than time, so a time exactly on a key selects that key. With keys at
  // 0, 0.5 and 1 and time 0.75, k is 1 and the curve receives 0.5.
  const auto after = std::upper_bound(times.begin(), times.end(), time);
  // At or past the last key there is nothing to move towards, so share stays 0 and the last value
  // holds.
  if (after == times.end()) return times.size() - 1;
  const std::size_t k = static_cast<std::size_t>(after - times.begin()) - 1;
  const float span = times[k + 1] - times[k];
  share = span > 0 ? curves[k].apply((time - times[k]) / span) : 1.f;
  return k;
}

}  // namespace

std::shared_ptr<const SkeletonData> SkeletonAnimation::loadData(const std::string& jsonFile) {
  DataCache& c = cache();
  auto it = c.files.find(jsonFile);
  if (it != c.files.end()) return it->second;
  std::string text, error;
  std::shared_ptr<SkeletonData> data;
  if (const FileRead read = readAsset(jsonFile, text); !read) {
    SV_LOGE("SkeletonAnimation: '%s': %s", jsonFile.c_str(), read.reason.c_str());
  } else if (!(data = SkeletonData::parse(text, error))) {
    SV_LOGE("SkeletonAnimation: '%s' is damaged: %s", jsonFile.c_str(), error.c_str());
  }
  // A failure is stored as null too, so a damaged file is read and logged once, until clearCache.
  c.files[jsonFile] = data;
  return data;
}

// Players already made keep their data through their own shared pointer; the next create reads the
// files anew.
void SkeletonAnimation::clearCache() {
  cache().files.clear();
  cache().atlasSheets.clear();
}

// ---- player ----

SkeletonAnimation::SkeletonAnimation() = default;

std::shared_ptr<SkeletonAnimation> SkeletonAnimation::create(const std::string& jsonFile, const std::string& atlasFile,
                                                             float scale) {
  // Has to be asked before loadData, which adds the entry even on failure. It limits the picture
  // warnings below to the first load.
  const bool firstLoad = cache().files.count(jsonFile) == 0;
  auto data = loadData(jsonFile);
  if (!data) return nullptr;
  loadAtlas(atlasFile, jsonFile);
  if (firstLoad) {
    // Checked after loadAtlas, because before it the pictures of the atlas sheets might not be
    // loaded yet.
    for (const std::string& picture : data->pictures()) {
      if (!Pictures::exists(picture))
        SV_LOGW("SkeletonAnimation: '%s' shows picture '%s', which no sheet has; it is drawn as a placeholder",
                jsonFile.c_str(), picture.c_str());
    }
  }
  auto s = std::make_shared<SkeletonAnimation>();
  if (!s->init(std::move(data), jsonFile, atlasFile, scale)) return nullptr;
  return s;
}

bool SkeletonAnimation::init(std::shared_ptr<const SkeletonData> data, const std::string& json, const std::string& atlas,
                             float scale) {
  data_ = std::move(data);
  json_ = json;
  atlas_ = atlas;
  skeletonScale_ = scale;
  for (const auto& k : data_->skins()) skinNames_.push_back(k.name);
  skinData_ = data_->findSkin("default");
  // Bone and slot poses share their indexes with the data, and parents, timelines and draw orders
  // refer to them by these indexes.
  bones_.resize(data_->bones().size());
  slots_.resize(data_->slots().size());
  setupRegions_.resize(slots_.size());
  for (const auto& slot : data_->slots()) setupNames_.push_back(data_->attachmentIndex(slot.attachment));
  drawOrder_.resize(slots_.size());
  tracks_.resize(kMaxTracks);
  // setSkin fills setupRegions_, which setToSetupPose then copies into the slots, so the order
  // matters.
  setSkin("default");
  setToSetupPose();
  return true;
}

bool SkeletonAnimation::hasAnimation(const std::string& name) const { return data_->findAnimation(name) != nullptr; }

float SkeletonAnimation::getAnimationDuration(const std::string& name) const {
  const SkeletonAnimationData* a = data_->findAnimation(name);
  return a ? a->duration : -1.f;
}

// An unknown name leaves the present skin as it was and returns false.
bool SkeletonAnimation::setSkin(const std::string& name) {
  const SkeletonSkin* skin = data_->findSkin(name);
  if (!skin) {
    SV_LOGW("SkeletonAnimation: '%s' has no skin '%s'", json_.c_str(), name.c_str());
    return false;
  }
  skin_ = name;
  skinData_ = skin;
  const auto& slots = data_->slots();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // Looked up once per skin change, so that returning to the setup pose is a plain copy.
    setupRegions_[i] = data_->findRegion(skin, static_cast<int>(i), slots[i].attachment);
    // What shows now follows the skin.
    const int nameIndex = slots_[i].attachmentName;
    slots_[i].region = nameIndex < 0 ? -1
                                     : data_->findRegion(skin, static_cast<int>(i),
                                                         data_->attachmentNames()[static_cast<std::size_t>(nameIndex)]);
  }
  if (setupPose_) setSlotsToSetupPose();
  return true;
}

// Writes local values only; the world transforms stay as they were until computeWorld runs, which
// lets applyPose add the animations first.
void SkeletonAnimation::resetBonePoses() {
  const auto& bones = data_->bones();
  for (std::size_t i = 0; i < bones.size(); ++i) {
    const SkeletonBoneData& b = bones[i];
    SkeletonBonePose& p = bones_[i];
    p.x = b.x;
    p.y = b.y;
    p.rotation = b.rotation;
    p.scaleX = b.scaleX;
    p.scaleY = b.scaleY;
    p.shearX = b.shearX;
    p.shearY = b.shearY;
  }
}

void SkeletonAnimation::setBonesToSetupPose() {
  resetBonePoses();
  computeWorld();
}

void SkeletonAnimation::setSlotsToSetupPose() {
  const auto& slots = data_->slots();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    slots_[i].color = slots[i].color;
    slots_[i].attachmentName = setupNames_[i];
    slots_[i].region = setupRegions_[i];
    // The setup draw order is the slot order itself.
    drawOrder_[i] = static_cast<int>(i);
  }
}

void SkeletonAnimation::setToSetupPose() {
  setBonesToSetupPose();
  setSlotsToSetupPose();
  setupPose_ = true;
}

void SkeletonAnimation::resetForReuse() {
  // Comes first and tells no listener, so the last user hears no end or completion from the reset.
  clearTracks();
  // A delayed call or a fade its last user started must not reach its next one.
  stopAllActions();
  unscheduleAllCallbacks();
  // wake returns early while this is true, so leaving it set would keep it from scheduling the
  // update for the next user.
  ticking_ = false;
  onStart_ = nullptr;
  onComplete_ = nullptr;
  onEnd_ = nullptr;
  onEvent_ = nullptr;
  timeScale_ = 1;
  setRotation(0);
  setScale(1);
  setOpacity(255);
  setColor(Color3B{255, 255, 255});
  setVisible(true);
  // The Node versions are called directly to avoid a computeWorld for each; setToSetupPose does it
  // once at the end, with both flips off.
  Node::setFlippedX(false);
  Node::setFlippedY(false);
  if (skin_ != "default") setSkin("default");
  setToSetupPose();
}

// The flip is part of the root transform, so every bone's world transform has to be computed again
// even when no animation runs.
void SkeletonAnimation::setFlippedX(bool f) {
  Node::setFlippedX(f);
  computeWorld();
}

void SkeletonAnimation::setFlippedY(bool f) {
  Node::setFlippedY(f);
  computeWorld();
}

const SkeletonBonePose* SkeletonAnimation::findBone(const std::string& name) const {
  const int i = data_->findBone(name);
  return i < 0 ? nullptr : &bones_[static_cast<std::size_t>(i)];
}

const SkeletonSlotPose* SkeletonAnimation::findSlot(const std::string& name) const {
  const int i = data_->findSlot(name);
  return i < 0 ? nullptr : &slots_[static_cast<std::size_t>(i)];
}

// Answers with the name of the region the skin resolved to, or an empty string when the slot is
// unknown or shows none.
std::string SkeletonAnimation::getAttachmentName(const std::string& slot) const {
  const SkeletonSlotPose* s = findSlot(slot);
  if (!s || s->region < 0) return {};
  return data_->regions()[static_cast<std::size_t>(s->region)].name;
}

// ---- tracks ----

SkeletonAnimation::Track* SkeletonAnimation::track(int index) {
  if (index < 0 || index >= kMaxTracks) {
    SV_LOGW("SkeletonAnimation: '%s': track %d is not one of 0 to %d", json_.c_str(), index, kMaxTracks - 1);
    return nullptr;
  }
  // tracks_ gets its size once, in init, so this pointer stays valid while listeners run, though
  // they may replace what the track holds.
  return &tracks_[static_cast<std::size_t>(index)];
}

std::shared_ptr<TrackEntry> SkeletonAnimation::makeEntry(int track, const std::string& name, bool loop) {
  const SkeletonAnimationData* a = data_->findAnimation(name);
  if (!a) {
    SV_LOGW("SkeletonAnimation: '%s' has no animation '%s'", json_.c_str(), name.c_str());
    return nullptr;
  }
  auto e = std::make_shared<TrackEntry>();
  e->trackIndex = track;
  e->animation = name;
  e->loop = loop;
  e->duration = a->duration;
  // A plain pointer into data_, which the player keeps alive; the entry itself does not own the
  // animation.
  e->data = a;
  return e;
}

void SkeletonAnimation::emit(const EntryListener& l, const std::shared_ptr<TrackEntry>& e) {
  if (!l) return;
  EntryListener copy = l;  // the listener may replace itself
  copy(e.get());
}

void SkeletonAnimation::startEntry(Track& t, std::shared_ptr<TrackEntry> e) {
  t.current = std::move(e);
  // A second reference, since an onStart_ listener may replace t.current while the entry is being
  // told.
  std::shared_ptr<TrackEntry> started = t.current;
  // Runs before the listener, so that it already finds the bones where the new animation puts
  // them.
  applyPose();  // the first frame shows at once
  emit(onStart_, started);
}

// The name is checked before anything changes, so a wrong one leaves the track playing. Otherwise
// the queue is dropped and the old entry is replaced without onEnd_ or onComplete_.
TrackEntry* SkeletonAnimation::setAnimation(int index, const std::string& name, bool loop) {
  Track* t = track(index);
  if (!t) return nullptr;
  auto e = makeEntry(index, name, loop);
  if (!e) return nullptr;
  t->queue.clear();
  t->wait = 0;
  startEntry(*t, e);
  wake();
  // The track owns the entry; callers should not keep this pointer after the entry has left its
  // track.
  return e.get();
}

TrackEntry* SkeletonAnimation::addAnimation(int index, const std::string& name, bool loop, float delay) {
  Track* t = track(index);
  if (!t) return nullptr;
  auto e = makeEntry(index, name, loop);
  if (!e) return nullptr;
  e->delay = std::max(0.f, delay);
  // On an idle track the delay runs from now, and 0 starts the entry at once. Behind other entries
  // it starts to count when the one before it ends.
  if (!t->current && t->queue.empty()) {
    t->wait = e->delay;
    if (t->wait <= 0) {
      startEntry(*t, e);
      wake();
      return e.get();
    }
  }
  t->queue.push_back(e);
  wake();
  return e.get();
}

TrackEntry* SkeletonAnimation::getCurrent(int index) const {
  if (index < 0 || index >= kMaxTracks) return nullptr;
  return tracks_[static_cast<std::size_t>(index)].current.get();
}

void SkeletonAnimation::clearTracks() {
  // Drops entries, queues and waits silently. The pose is not touched, so the last frame remains
  // visible.
  for (Track& t : tracks_) t = Track{};
}

void SkeletonAnimation::clearTrack(int index) {
  if (Track* t = track(index)) *t = Track{};
}

bool SkeletonAnimation::isPlaying() const {
  for (const Track& t : tracks_)
    if (t.current || !t.queue.empty()) return true;
  return false;
}

void SkeletonAnimation::wake() {
  // ticking_ prevents scheduling twice, and a player with nothing to play takes no frames.
  if (ticking_ || !isPlaying()) return;
  scheduleUpdate();
  ticking_ = true;
}

void SkeletonAnimation::onEnter() {
  Node::onEnter();
  // Taken off with a clean-up and put back, the update is scheduled again.
  ticking_ = false;
  wake();
}

void SkeletonAnimation::update(float dt) {
  NodePtr self = weak_from_this().lock();  // listeners may remove this node
  bool playing = false;
  for (int i = 0; i < kMaxTracks; ++i) {
    Track& t = tracks_[static_cast<std::size_t>(i)];
    if (!t.current && t.queue.empty()) continue;
    playing = true;
    advance(i, dt * timeScale_);
  }
  // Posed once after all tracks have moved, because the entries build on one shared pose and later
  // tracks override earlier ones.
  if (playing) applyPose();
  // Nothing left to play (a listener may have started something): no more frames until something is set.
  if (!isPlaying()) {
    unscheduleUpdate();
    ticking_ = false;
  }
}

// Tells the entry's events up to the time given; false when a listener replaced or cleared the entry.
bool SkeletonAnimation::tellEvents(int index, const std::shared_ptr<TrackEntry>& e, float upTo) {
  const auto& events = e->data->events;
  // nextEvent lasts between frames, so an event is told once per pass. The events have to be
  // sorted by time, as the loop stops at the first later one.
  while (e->nextEvent < events.size() && events[e->nextEvent].time <= upTo + kLoopEps) {
    // Moves on even without a listener, so one that is set later is not given events already
    // passed.
    const SkeletonEventKey& ev = events[e->nextEvent++];
    if (!onEvent_) continue;
    EventListener copy = onEvent_;
    copy(e.get(), ev.name);
    if (tracks_[static_cast<std::size_t>(index)].current != e) return false;
  }
  return true;
}

void SkeletonAnimation::advance(int index, float dt) {
  Track& t = tracks_[static_cast<std::size_t>(index)];
  if (!t.current) {
    t.wait -= dt;
    // Falls through when the wait is over. The caller makes sure that an idle track has something
    // queued, which front() needs.
    if (t.wait > kLoopEps) return;
    auto next = t.queue.front();
    t.queue.erase(t.queue.begin());
    // The part of dt left over after the wait is not passed on to the new entry.
    startEntry(t, next);
    return;
  }
  // Keeps the entry alive through the listener calls below, even if one of them clears the track.
  std::shared_ptr<TrackEntry> e = t.current;
  setupPose_ = false;
  e->time += dt;
  // Capped at the duration, so events near the end are told before onComplete_, and none from the
  // next pass are told yet.
  if (!tellEvents(index, e, std::min(e->time, e->duration))) return;
  if (e->time + kLoopEps < e->duration) return;
  ++e->completedLoops;
  // A looping entry of length 0 takes the path for finished entries instead, as fmod by 0 gives no
  // usable time.
  if (e->loop && e->duration > 0) {
    e->time = std::fmod(e->time, e->duration);
    // With duration 1, a time of 0.99995 already counts as complete but fmod leaves it unchanged;
    // without this step the next frame would complete the same pass again.
    if (e->time + kLoopEps >= e->duration) e->time = 0;
    e->nextEvent = 0;
    emit(onComplete_, e);
    if (tracks_[static_cast<std::size_t>(index)].current != e) return;
    // Tells the events between 0 and the wrapped time now: at duration 1, a time of 1.05 wraps to
    // 0.05, and an event at 0.02 is due in this frame.
    tellEvents(index, e, e->time);
    return;
  }
  // The last frame stays shown after the entry leaves its track.
  e->time = e->duration;
  // Done while the entry is still at hand, because applyPose looks at current entries only;
  // computeWorld follows so that onComplete_ listeners see the final positions.
  applyEntry(*e);
  computeWorld();
  emit(onComplete_, e);
  Track& after = tracks_[static_cast<std::size_t>(index)];
  // The listener may have set or cleared the track, and then the new state must not be touched.
  if (after.current != e) return;
  after.current.reset();
  // The delay of the next entry starts to count here, at the end of the one before it.
  if (!after.queue.empty()) after.wait = after.queue.front()->delay;
  emit(onEnd_, e);
  Track& later = tracks_[static_cast<std::size_t>(index)];
  // Looked at again because onEnd_ may have started something. A next entry without delay starts
  // in this same frame, so no idle frame comes between the two.
  if (!later.current && !later.queue.empty() && later.wait <= 0) {
    auto next = later.queue.front();
    later.queue.erase(later.queue.begin());
    startEntry(later, next);
  }
}

// ---- posing ----

void SkeletonAnimation::showAttachment(std::size_t slot, int nameIndex) {
  SkeletonSlotPose& p = slots_[slot];
  // An unchanged name needs no region lookup. This holds because setSkin resolves the shown names
  // again itself when the skin changes.
  if (p.attachmentName == nameIndex) return;
  p.attachmentName = nameIndex;
  p.region = nameIndex < 0 ? -1
                           : data_->findRegion(skinData_, static_cast<int>(slot),
                                               data_->attachmentNames()[static_cast<std::size_t>(nameIndex)]);
}

void SkeletonAnimation::applyPose() {
  bool any = false;
  for (const Track& t : tracks_) any = any || t.current;
  // With no current entry the pose is left alone, so a finished animation keeps its last frame,
  // also while a queued one waits out its delay.
  if (!any) return;
  // Each frame starts from the setup pose: what an animation does not key stays as the file sets it up.
  resetBonePoses();
  const auto& slots = data_->slots();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    slots_[i].color = slots[i].color;
    showAttachment(i, setupNames_[i]);
    drawOrder_[i] = static_cast<int>(i);
  }
  // Applied in index order, so a higher track wins where two of them key the same thing.
  for (const Track& t : tracks_)
    if (t.current) applyEntry(*t.current);
  computeWorld();
}

void SkeletonAnimation::applyEntry(const TrackEntry& e) {
  const float time = e.time;
  for (const SkeletonTimeline& tl : e.data->timelines) {
    float share = 0;
    const std::size_t k = keyAt(tl.times, time, share, tl.curves);
    // At the last key both ends are the same key, so the blend returns its value and does not read
    // past the list.
    const std::size_t next = std::min(k + 1, tl.times.size() - 1);
    const auto value = [&](int i) {
      // The values lie in one flat list, stride numbers per key: with stride 2, number 1 of key 2
      // is at index 5.
      const float a = tl.values[k * static_cast<std::size_t>(tl.stride) + static_cast<std::size_t>(i)];
      const float b = tl.values[next * static_cast<std::size_t>(tl.stride) + static_cast<std::size_t>(i)];
      return lerp(a, b, share);
    };
    const std::size_t target = static_cast<std::size_t>(tl.target);
    // Bone keys are taken from the setup pose, not from what an earlier track made of it: a later track
    // that keys the same thing overrides it.
    const auto setup = [&] { return &data_->bones()[target]; };
    switch (tl.kind) {
      case SkeletonTimeline::Kind::Rotate:
        bones_[target].rotation = setup()->rotation + value(0);
        break;
      case SkeletonTimeline::Kind::Translate:
        bones_[target].x = setup()->x + value(0);
        bones_[target].y = setup()->y + value(1);
        break;
      case SkeletonTimeline::Kind::Scale:
        // Scale keys are factors on the setup scale, unlike the other bone keys, which are added:
        // setup 2 with key 1.5 gives 3.
        bones_[target].scaleX = setup()->scaleX * value(0);
        bones_[target].scaleY = setup()->scaleY * value(1);
        break;
      case SkeletonTimeline::Kind::Shear:
        bones_[target].shearX = setup()->shearX + value(0);
        bones_[target].shearY = setup()->shearY + value(1);
        break;
      case SkeletonTimeline::Kind::Color:
        // Slot colours replace the setup colour and are not mixed with it.
        slots_[target].color = {value(0), value(1), value(2), value(3)};
        break;
      case SkeletonTimeline::Kind::Alpha:
        // Red, green and blue keep what the setup pose or an earlier timeline gave them.
        slots_[target].color.a = value(0);
        break;
      case SkeletonTimeline::Kind::Attachment:
        // Attachments switch at their keys; before the first key the setup one shows.
        if (time >= tl.times.front()) showAttachment(target, tl.attachmentRegions[k]);
        break;
    }
  }
  const auto& order = e.data->drawOrder;
  // Searched from the end for the last key at or before time, without blending. If there is none,
  // the order already in place stays.
  for (std::size_t i = order.size(); i-- > 0;) {
    if (order[i].time <= time) {
      // Each stored order may hold at most as many entries as there are slots, since copy does not
      // check the room.
      std::copy(order[i].order.begin(), order[i].order.end(), drawOrder_.begin());
      break;
    }
  }
}

void SkeletonAnimation::computeWorld() {
  const auto& bones = data_->bones();
  AffineTransform root;
  // Scale and flips enter through the root, so they reach all bones; a negative factor mirrors the
  // axis.
  root.a = skeletonScale_ * (isFlippedX() ? -1.f : 1.f);
  root.d = skeletonScale_ * (isFlippedY() ? -1.f : 1.f);
  for (std::size_t i = 0; i < bones.size(); ++i) {
    SkeletonBonePose& p = bones_[i];
    const AffineTransform local =
        skeletonLocalTransform(p.x, p.y, p.rotation, p.scaleX, p.scaleY, p.shearX, p.shearY);
    const int parent = bones[i].parent;
    // Parents have to come before their children in the bone list, or a child would be built on
    // its parent's transform from the previous pose.
    p.world = parent < 0 ? root.concat(local) : bones_[static_cast<std::size_t>(parent)].world.concat(local);
  }
  // Changes with every recomputation, so a different count shows that the world transforms were
  // computed again.
  ++poseCount_;
}
