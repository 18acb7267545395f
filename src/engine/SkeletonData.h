#pragma once
// A skeleton file as the player uses it: bones in parent-first order, slots in setup draw order, skins of
// region attachments, and animations of keyframed timelines. Read once per file and shared by every
// animation made from it (assets/animations/README.md describes the file).

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"

struct SkeletonColor {
  float r = 1, g = 1, b = 1, a = 1;
};

struct SkeletonBoneData {
  std::string name;
  int parent = -1;  // index of an earlier bone; -1 for the root
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
};

struct SkeletonRegion {
  std::string name;     // the attachment's name within its slot
  std::string picture;  // a picture name (a frame of a packed sheet, or a file)
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  SkeletonColor color;
  AffineTransform local;  // from the box's own space (centred) to the bone's
};

enum class SkeletonBlend : std::uint8_t { Normal, Additive };

struct SkeletonSlotData {
  std::string name;
  int bone = 0;
  SkeletonColor color;
  std::string attachment;  // shown in the setup pose; empty: nothing
  SkeletonBlend blend = SkeletonBlend::Normal;
};

struct SkeletonSkin {
  std::string name;
  // (slot, attachment name) -> index into SkeletonData::regions
  std::map<std::pair<int, std::string>, int> attachments;
};

// The shape of a key's way to the next key. Bezier curves are sampled once when read.
struct SkeletonCurve {
  enum class Kind : std::uint8_t { Linear, Stepped, Bezier };
  static constexpr int kSamples = 12;
  Kind kind = Kind::Linear;
  std::array<float, kSamples * 2> samples{};  // (x, y) points along the curve, x rising from 0 to 1

  // The share of the way at time fraction t in [0, 1].
  float apply(float t) const;
  static SkeletonCurve bezier(float cx1, float cy1, float cx2, float cy2);
};

struct SkeletonTimeline {
  enum class Kind : std::uint8_t { Rotate, Translate, Scale, Shear, Color, Alpha, Attachment };
  Kind kind = Kind::Rotate;
  int target = 0;  // bone or slot index
  int stride = 1;  // values per key
  std::vector<float> times;
  std::vector<float> values;           // stride values per key
  std::vector<SkeletonCurve> curves;   // per key: the way to the next one
  std::vector<int> attachmentRegions;  // Attachment: per key, the name index (-1: nothing)
};

struct SkeletonEventKey {
  float time = 0;
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

struct SkeletonDrawOrderKey {
  float time = 0;
  std::vector<int> order;  // slot indexes back to front
};

struct SkeletonAnimationData {
  std::string name;
  float duration = 0;
  std::vector<SkeletonTimeline> timelines;
  std::vector<SkeletonEventKey> events;  // by time
  std::vector<SkeletonDrawOrderKey> drawOrder;
};

class SkeletonData {
 public:
  // Reads a skeleton file's text; null and the reason in error for a damaged file.
  static std::shared_ptr<SkeletonData> parse(const std::string& text, std::string& error);

  const std::vector<SkeletonBoneData>& bones() const { return bones_; }
  const std::vector<SkeletonSlotData>& slots() const { return slots_; }
  const std::vector<SkeletonRegion>& regions() const { return regions_; }
  const std::vector<SkeletonSkin>& skins() const { return skins_; }
  const std::vector<SkeletonAnimationData>& animations() const { return animations_; }
  // Attachment names used by attachment keys and setups, indexed.
  const std::vector<std::string>& attachmentNames() const { return attachmentNames_; }

  int findBone(const std::string& name) const;
  int findSlot(const std::string& name) const;
  const SkeletonSkin* findSkin(const std::string& name) const;
  const SkeletonAnimationData* findAnimation(const std::string& name) const;
  // The region shown for (slot, name) under a skin: the skin's own, else the default skin's; -1 when none.
  int findRegion(const SkeletonSkin* skin, int slot, const std::string& name) const;
  // Index of an attachment name in attachmentNames(); -1 when unknown.
  int attachmentIndex(const std::string& name) const;
  // Every picture the skins name, once each, sorted.
  std::vector<std::string> pictures() const;

 private:
  friend class SkeletonReader;
  std::vector<SkeletonBoneData> bones_;
  std::vector<SkeletonSlotData> slots_;
  std::vector<SkeletonRegion> regions_;
  std::vector<SkeletonSkin> skins_;  // "default" first
  std::vector<SkeletonAnimationData> animations_;
  std::vector<std::string> attachmentNames_;
};

// Bone math shared by the player and its readers: a bone's matrix from its local values (degrees,
// counter-clockwise; shear tilts each axis by its own angle).
AffineTransform skeletonLocalTransform(float x, float y, float rotation, float scaleX, float scaleY, float shearX,
                                       float shearY);
