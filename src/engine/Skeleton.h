#pragma once
// Skeletal animations: a player of named animations from a skeleton file and its atlas (N.json and
// N.atlas, assets/animations/README.md). Bones and slots are posed every frame the animation plays, headless
// too; the desktop renderer draws the slots' pictures. The manifest lists every file's animations with
// their lengths and events (written by the pack from the files themselves), for code that needs a length
// without making an animation.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/SkeletonData.h"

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
  const SkeletonAnimationData* data = nullptr;
  std::size_t nextEvent = 0;  // first event of the current loop not yet told
};

// The pose of one bone: its local values and its matrix in the skeleton node's space (flip and the
// skeleton's scale included).
struct SkeletonBonePose {
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  AffineTransform world;
};

struct SkeletonSlotPose {
  SkeletonColor color;
  int attachmentName = -1;  // index into the data's attachment names; -1: nothing shown
  int region = -1;          // the region shown under the current skin; -1: nothing
};

class SkeletonAnimation : public Node {
 public:
  using EntryListener = std::function<void(TrackEntry* entry)>;
  using EventListener = std::function<void(TrackEntry* entry, const std::string& event)>;

  // Null (one log line per file) when the skeleton file is missing or damaged. The atlas's sheets are
  // loaded; a picture no sheet has is logged once and drawn as a placeholder.
  static std::shared_ptr<SkeletonAnimation> create(const std::string& jsonFile, const std::string& atlasFile,
                                                    float scale = 1.f);
  // The file's data, read once and shared; null (logged once) when it cannot be read.
  static std::shared_ptr<const SkeletonData> loadData(const std::string& jsonFile);
  // Forgets the files read (and which failed), so they are read again.
  static void clearCache();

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
  const std::vector<std::string>& getSkins() const { return skinNames_; }
  const std::string& getJsonFile() const { return json_; }
  const std::string& getAtlasFile() const { return atlas_; }
  float getSkeletonScale() const { return skeletonScale_; }

  void setTimeScale(float s) { timeScale_ = s >= 0 ? s : 0; }
  float getTimeScale() const { return timeScale_; }
  // False when the skeleton has no such skin.
  bool setSkin(const std::string& name);
  const std::string& getSkin() const { return skin_; }
  // Bones, slot colours, attachments and draw order as the file sets them up (tracks keep playing).
  void setToSetupPose();
  void setBonesToSetupPose();
  void setSlotsToSetupPose();
  // True from a setup-pose call until an animation advances.
  bool isInSetupPose() const { return setupPose_; }
  // Ready to be handed out again: no tracks, listeners, actions or timers, time scale 1, the default skin,
  // the setup pose, and the node's own rotation, scale, flips, colour and opacity plain. Pools call it when
  // an animation comes back.
  void resetForReuse();

  void setFlippedX(bool f) override;
  void setFlippedY(bool f) override;

  // Start: an entry begins playing. Complete: an entry reaches its end (every loop). End: an entry
  // played once reaches its end and leaves the track. Event: a keyed event of the animation is passed.
  void setStartListener(EntryListener l) { onStart_ = std::move(l); }
  void setCompleteListener(EntryListener l) { onComplete_ = std::move(l); }
  void setEndListener(EntryListener l) { onEnd_ = std::move(l); }
  void setEventListener(EventListener l) { onEvent_ = std::move(l); }

  // ---- the pose (read by renderers and tests) ----
  const SkeletonData& getData() const { return *data_; }
  const std::vector<SkeletonBonePose>& getBones() const { return bones_; }
  const std::vector<SkeletonSlotPose>& getSlots() const { return slots_; }
  const std::vector<int>& getDrawOrder() const { return drawOrder_; }
  const SkeletonBonePose* findBone(const std::string& name) const;
  const SkeletonSlotPose* findSlot(const std::string& name) const;
  // The attachment a slot shows now, or empty.
  std::string getAttachmentName(const std::string& slot) const;
  // Counted for every pose computed (tests check that idle skeletons are not posed again).
  std::uint64_t getPoseCount() const { return poseCount_; }

  void onEnter() override;
  void update(float dt) override;
  // True while a track plays or waits to start an entry: only then is the skeleton stepped each frame, so an
  // idle one costs nothing and lets the headless clock jump.
  bool isPlaying() const;

 private:
  struct Track {
    std::shared_ptr<TrackEntry> current;
    std::vector<std::shared_ptr<TrackEntry>> queue;
    float wait = 0;  // delay left before the first queued entry starts
  };
  static constexpr int kMaxTracks = 4;
  bool init(std::shared_ptr<const SkeletonData> data, const std::string& json, const std::string& atlas, float scale);
  std::shared_ptr<TrackEntry> makeEntry(int track, const std::string& name, bool loop);
  Track* track(int index);
  void startEntry(Track& t, std::shared_ptr<TrackEntry> e);
  void advance(int index, float dt);
  bool tellEvents(int index, const std::shared_ptr<TrackEntry>& e, float upTo);
  void emit(const EntryListener& l, const std::shared_ptr<TrackEntry>& e);
  void applyPose();
  void applyEntry(const TrackEntry& e);
  void showAttachment(std::size_t slot, int nameIndex);
  // Every bone back to its setup values; the world matrices are not worked out again.
  void resetBonePoses();
  void computeWorld();
  void wake();

  std::shared_ptr<const SkeletonData> data_;
  std::string json_, atlas_;
  std::vector<std::string> skinNames_;
  const SkeletonSkin* skinData_ = nullptr;
  float skeletonScale_ = 1;
  float timeScale_ = 1;
  std::string skin_ = "default";
  bool setupPose_ = true;
  bool ticking_ = false;  // the per-frame update is scheduled
  std::vector<Track> tracks_;
  std::vector<SkeletonBonePose> bones_;
  std::vector<SkeletonSlotPose> slots_;
  std::vector<int> setupRegions_;  // per slot, under the current skin
  std::vector<int> setupNames_;    // per slot, the setup attachment's name index
  std::vector<int> drawOrder_;
  std::uint64_t poseCount_ = 0;
  EntryListener onStart_, onComplete_, onEnd_;
  EventListener onEvent_;
};
