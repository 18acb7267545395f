#pragma once
// Skeletal animations as timing: a player of named animations from a JSON and atlas file pair. The
// bones are not simulated; what the screens depend on is each animation's length, which comes from our
// manifest (assets/animations/manifest.json, see the README beside it), its time scale, loops and the
// events at its end.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

struct SkeletonEventInfo {
  std::string name;
  float time = 0;  // seconds into the animation
};

struct SkeletonInfo {
  std::string json;
  std::string atlas;
  std::vector<std::string> skins;
  std::map<std::string, float> animations;  // name -> length in seconds
  std::map<std::string, std::vector<SkeletonEventInfo>> events;
};

class SkeletonManifest {
 public:
  static SkeletonManifest* getInstance();
  static constexpr const char* kDefaultFile = "animations/manifest.json";

  // Loads (replacing what was loaded); false and one log line when missing or damaged.
  bool load(const std::string& file = kDefaultFile);
  bool loadFromText(const std::string& text, const std::string& what);
  // Loads the default file on first use. By file name as given, or by its last path component.
  const SkeletonInfo* find(const std::string& jsonFile);
  // Length of an animation of a file pair; negative when unknown.
  float getAnimationDuration(const std::string& jsonFile, const std::string& animation);
  void clear();
  std::size_t size() const { return entries_.size(); }

 private:
  SkeletonManifest() = default;
  std::vector<SkeletonInfo> entries_;
  std::map<std::string, std::size_t> byName_;
  bool loaded_ = false;
};

struct TrackEntry {
  int trackIndex = 0;
  std::string animation;
  bool loop = false;
  float duration = 0;
  float time = 0;       // seconds of animation time played in the current loop
  float delay = 0;      // queued entries: wait after the previous one ends
  int completedLoops = 0;
};

class SkeletonAnimation : public Node {
 public:
  using EntryListener = std::function<void(TrackEntry* entry)>;
  using EventListener = std::function<void(TrackEntry* entry, const std::string& event)>;

  // Null (one log line) when the manifest does not list the file pair.
  static std::shared_ptr<SkeletonAnimation> create(const std::string& jsonFile, const std::string& atlasFile,
                                                    float scale = 1.f);
  SkeletonAnimation();
  const char* getTypeName() const override { return "SkeletonAnimation"; }

  // Starts at once, replacing the track's current and queued entries. Null when unknown.
  TrackEntry* setAnimation(int track, const std::string& name, bool loop);
  // Plays after the current entry of the track ends (plus delay), or now when the track is empty.
  TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
  TrackEntry* getCurrent(int track = 0) const;
  void clearTracks();
  void clearTrack(int track = 0);
  bool hasAnimation(const std::string& name) const;
  // Length in seconds at time scale 1; negative when unknown.
  float getAnimationDuration(const std::string& name) const;
  const std::vector<std::string>& getSkins() const { return info_.skins; }
  const std::string& getJsonFile() const { return info_.json; }
  const std::string& getAtlasFile() const { return info_.atlas; }
  float getSkeletonScale() const { return skeletonScale_; }

  void setTimeScale(float s) { timeScale_ = s >= 0 ? s : 0; }
  float getTimeScale() const { return timeScale_; }
  // False when the skeleton has no such skin.
  bool setSkin(const std::string& name);
  const std::string& getSkin() const { return skin_; }
  void setToSetupPose();
  void setBonesToSetupPose() { setToSetupPose(); }
  void setSlotsToSetupPose() { setToSetupPose(); }
  // True from a setup-pose call until an animation advances.
  bool isInSetupPose() const { return setupPose_; }

  // Start: an entry begins playing. Complete: an entry reaches its end (every loop). End: an entry
  // played once reaches its end and leaves the track. Event: a named event of the manifest is passed.
  void setStartListener(EntryListener l) { onStart_ = std::move(l); }
  void setCompleteListener(EntryListener l) { onComplete_ = std::move(l); }
  void setEndListener(EntryListener l) { onEnd_ = std::move(l); }
  void setEventListener(EventListener l) { onEvent_ = std::move(l); }

  void onEnter() override;
  void update(float dt) override;

 private:
  struct Track {
    std::shared_ptr<TrackEntry> current;
    std::vector<std::shared_ptr<TrackEntry>> queue;
    float wait = 0;  // delay left before the first queued entry starts
  };
  std::shared_ptr<TrackEntry> makeEntry(int track, const std::string& name, bool loop);
  void startEntry(Track& t, std::shared_ptr<TrackEntry> e);
  void advance(int index, float dt);
  void emit(const EntryListener& l, const std::shared_ptr<TrackEntry>& e);

  SkeletonInfo info_;
  float skeletonScale_ = 1;
  float timeScale_ = 1;
  std::string skin_ = "default";
  bool setupPose_ = true;
  std::map<int, Track> tracks_;
  EntryListener onStart_, onComplete_, onEnd_;
  EventListener onEvent_;
};
