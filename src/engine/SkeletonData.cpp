#include "engine/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/JsonUtil.h"

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.f;

}  // namespace

// ---- curves and bone math ----

float SkeletonCurve::apply(float t) const {
  if (kind == Kind::Stepped) return 0;
  if (kind == Kind::Linear) return t;
  float px = 0, py = 0;
  for (int i = 0; i < kSamples; ++i) {
    const float x = samples[static_cast<std::size_t>(i * 2)], y = samples[static_cast<std::size_t>(i * 2 + 1)];
    if (t <= x) return x > px ? py + (y - py) * (t - px) / (x - px) : y;
    px = x;
    py = y;
  }
  return py + (1 - py) * (t - px) / std::max(1e-6f, 1 - px);
}

SkeletonCurve SkeletonCurve::bezier(float cx1, float cy1, float cx2, float cy2) {
  SkeletonCurve c;
  c.kind = Kind::Bezier;
  // Points at even steps of the curve's own parameter; x never falls because the control points' x lie
  // in [0, 1] (the reader clamps them).
  for (int i = 0; i < kSamples; ++i) {
    const float u = static_cast<float>(i + 1) / static_cast<float>(kSamples + 1);
    const float v = 1 - u;
    const float x = 3 * v * v * u * cx1 + 3 * v * u * u * cx2 + u * u * u;
    const float y = 3 * v * v * u * cy1 + 3 * v * u * u * cy2 + u * u * u;
    c.samples[static_cast<std::size_t>(i * 2)] = x;
    c.samples[static_cast<std::size_t>(i * 2 + 1)] = y;
  }
  return c;
}

AffineTransform skeletonLocalTransform(float x, float y, float rotation, float scaleX, float scaleY, float shearX,
                                       float shearY) {
  const float ax = (rotation + shearX) * kDegrees;
  const float ay = (rotation + 90.f + shearY) * kDegrees;
  AffineTransform m;
  m.a = std::cos(ax) * scaleX;
  m.b = std::sin(ax) * scaleX;
  m.c = std::cos(ay) * scaleY;
  m.d = std::sin(ay) * scaleY;
  m.tx = x;
  m.ty = y;
  return m;
}

// ---- lookups ----

int SkeletonData::findBone(const std::string& name) const {
  for (std::size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].name == name) return static_cast<int>(i);
  return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].name == name) return static_cast<int>(i);
  return -1;
}

const SkeletonSkin* SkeletonData::findSkin(const std::string& name) const {
  for (const auto& s : skins_)
    if (s.name == name) return &s;
  return nullptr;
}

const SkeletonAnimationData* SkeletonData::findAnimation(const std::string& name) const {
  for (const auto& a : animations_)
    if (a.name == name) return &a;
  return nullptr;
}

int SkeletonData::findRegion(const SkeletonSkin* skin, int slot, const std::string& name) const {
  if (name.empty()) return -1;
  const auto key = std::make_pair(slot, name);
  if (skin) {
    auto it = skin->attachments.find(key);
    if (it != skin->attachments.end()) return it->second;
  }
  if (!skins_.empty() && skin != &skins_.front()) {
    auto it = skins_.front().attachments.find(key);
    if (it != skins_.front().attachments.end()) return it->second;
  }
  return -1;
}

int SkeletonData::attachmentIndex(const std::string& name) const {
  for (std::size_t i = 0; i < attachmentNames_.size(); ++i)
    if (attachmentNames_[i] == name) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> SkeletonData::pictures() const {
  std::set<std::string> names;
  for (const auto& r : regions_) names.insert(r.picture);
  return {names.begin(), names.end()};
}

// ---- reading ----

// Reading stops at the first problem: every step returns false once error_ holds its text, which names
// where the problem is.
class SkeletonReader {
 public:
  using Json = rapidjson::Value;
  explicit SkeletonReader(SkeletonData& d) : d_(d) {}
  const std::string& error() const { return error_; }

  bool read(const Json& doc) {
    if (!readBones(doc) || !readSlots(doc) || !readSkins(doc)) return false;
    for (std::size_t i = 0; i < d_.slots_.size(); ++i) {
      const SkeletonSlotData& s = d_.slots_[i];
      // A misspelt setup attachment would show nothing, without a word.
      if (!s.attachment.empty() && !anySkinHas(static_cast<int>(i), s.attachment))
        return fail("slot '" + s.name + "': no skin has its attachment '" + s.attachment + "'");
      nameIndex(s.attachment);
    }
    const Json* anims = nullptr;
    if (!objectMember(doc, "animations", anims, "")) return false;
    if (!anims) return true;
    for (auto a = anims->MemberBegin(); a != anims->MemberEnd(); ++a) {
      if (!a->value.IsObject()) return fail(std::string("animation '") + a->name.GetString() + "' is not an object");
      if (!readAnimation(a->name.GetString(), a->value)) return false;
    }
    return true;
  }

 private:
  bool fail(const std::string& text) {
    if (error_.empty()) error_ = text;
    return false;
  }
  static std::string prefix(const std::string& where) { return where.empty() ? std::string() : where + ": "; }

  bool number(const Json& o, const char* key, float fallback, float& out, const std::string& where) {
    out = fallback;
    auto it = o.FindMember(key);
    if (it == o.MemberEnd()) return true;
    if (!JsonUtil::isUsableNumber(it->value)) return fail(prefix(where) + "\"" + key + "\" is not a number");
    out = static_cast<float>(it->value.GetDouble());
    return true;
  }
  bool text(const Json& o, const char* key, std::string& out, const std::string& where) {
    out.clear();
    auto it = o.FindMember(key);
    if (it == o.MemberEnd() || it->value.IsNull()) return true;
    if (!it->value.IsString()) return fail(prefix(where) + "\"" + key + "\" is not a text");
    out = it->value.GetString();
    return true;
  }
  bool objectMember(const Json& o, const char* key, const Json*& out, const std::string& where) {
    out = nullptr;
    auto it = o.FindMember(key);
    if (it == o.MemberEnd()) return true;
    if (!it->value.IsObject()) return fail(prefix(where) + "\"" + key + "\" is not an object");
    out = &it->value;
    return true;
  }
  bool arrayMember(const Json& o, const char* key, const Json*& out, const std::string& where) {
    out = nullptr;
    auto it = o.FindMember(key);
    if (it == o.MemberEnd()) return true;
    if (!it->value.IsArray()) return fail(prefix(where) + "\"" + key + "\" is not a list");
    out = &it->value;
    return true;
  }
  static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  // "rrggbb" or "rrggbbaa".
  bool color(const std::string& s, SkeletonColor& out, const std::string& where) {
    if (s.size() != 6 && s.size() != 8) return fail(where + ": colour '" + s + "' is not rrggbb or rrggbbaa");
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < s.size() / 2; ++i) {
      const int hi = hexDigit(s[i * 2]), lo = hexDigit(s[i * 2 + 1]);
      if (hi < 0 || lo < 0) return fail(where + ": colour '" + s + "' is not hexadecimal");
      c[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }

  int nameIndex(const std::string& name) {
    if (name.empty()) return -1;
    const int i = d_.attachmentIndex(name);
    if (i >= 0) return i;
    d_.attachmentNames_.push_back(name);
    return static_cast<int>(d_.attachmentNames_.size() - 1);
  }

  bool readBones(const Json& doc) {
    const Json* bones = nullptr;
    if (!arrayMember(doc, "bones", bones, "")) return false;
    if (!bones || bones->Empty()) return fail("no \"bones\" list");
    for (const auto& b : bones->GetArray()) {
      if (!b.IsObject()) return fail("a bone is not an object");
      SkeletonBoneData bone;
      if (!text(b, "name", bone.name, "a bone")) return false;
      const std::string where = "bone '" + bone.name + "'";
      if (bone.name.empty()) return fail("a bone has no name");
      if (d_.findBone(bone.name) >= 0) return fail(where + " is named twice");
      std::string parent;
      if (!text(b, "parent", parent, where)) return false;
      if (!parent.empty()) {
        bone.parent = d_.findBone(parent);
        if (bone.parent < 0) return fail(where + ": parent '" + parent + "' is not an earlier bone");
      } else if (!d_.bones_.empty()) {
        return fail(where + " has no parent (only the first bone is the root)");
      }
      if (!number(b, "x", 0, bone.x, where) || !number(b, "y", 0, bone.y, where) ||
          !number(b, "rotation", 0, bone.rotation, where) || !number(b, "scaleX", 1, bone.scaleX, where) ||
          !number(b, "scaleY", 1, bone.scaleY, where) || !number(b, "shearX", 0, bone.shearX, where) ||
          !number(b, "shearY", 0, bone.shearY, where))
        return false;
      d_.bones_.push_back(std::move(bone));
    }
    return true;
  }

  bool readSlots(const Json& doc) {
    const Json* slots = nullptr;
    if (!arrayMember(doc, "slots", slots, "")) return false;
    if (!slots) return true;
    for (const auto& s : slots->GetArray()) {
      if (!s.IsObject()) return fail("a slot is not an object");
      SkeletonSlotData slot;
      if (!text(s, "name", slot.name, "a slot")) return false;
      const std::string where = "slot '" + slot.name + "'";
      if (slot.name.empty()) return fail("a slot has no name");
      if (d_.findSlot(slot.name) >= 0) return fail(where + " is named twice");
      std::string bone, c, blend;
      if (!text(s, "bone", bone, where) || !text(s, "color", c, where) || !text(s, "attachment", slot.attachment, where) ||
          !text(s, "blend", blend, where))
        return false;
      slot.bone = d_.findBone(bone);
      if (slot.bone < 0) return fail(where + ": bone '" + bone + "' is unknown");
      if (!c.empty() && !color(c, slot.color, where)) return false;
      if (blend == "additive") {
        slot.blend = SkeletonBlend::Additive;
      } else if (!blend.empty() && blend != "normal") {
        return fail(where + ": blend '" + blend + "' is not normal or additive");
      }
      d_.slots_.push_back(std::move(slot));
    }
    return true;
  }

  bool readSkins(const Json& doc) {
    d_.skins_.push_back({"default", {}});
    const Json* skins = nullptr;
    if (!objectMember(doc, "skins", skins, "")) return false;
    if (!skins) return true;
    for (auto k = skins->MemberBegin(); k != skins->MemberEnd(); ++k) {
      const std::string skinName = k->name.GetString();
      if (!k->value.IsObject()) return fail("skin '" + skinName + "' is not an object");
      std::size_t index = 0;
      if (skinName != "default") {
        d_.skins_.push_back({skinName, {}});
        index = d_.skins_.size() - 1;
      }
      for (auto s = k->value.MemberBegin(); s != k->value.MemberEnd(); ++s) {
        const std::string slotName = s->name.GetString();
        const int slot = d_.findSlot(slotName);
        if (slot < 0) return fail("skin '" + skinName + "': slot '" + slotName + "' is unknown");
        if (!s->value.IsObject()) return fail("skin '" + skinName + "': slot '" + slotName + "' is not an object");
        for (auto a = s->value.MemberBegin(); a != s->value.MemberEnd(); ++a) {
          const std::string where =
              "skin '" + skinName + "', slot '" + slotName + "', attachment '" + a->name.GetString() + "'";
          if (!a->value.IsObject()) return fail(where + " is not an object");
          int region = -1;
          if (!readRegion(a->name.GetString(), a->value, where, region)) return false;
          d_.skins_[index].attachments[{slot, a->name.GetString()}] = region;
          nameIndex(a->name.GetString());
        }
      }
    }
    return true;
  }

  bool readRegion(const std::string& name, const Json& a, const std::string& where, int& index) {
    SkeletonRegion r;
    r.name = name;
    std::string c;
    if (!text(a, "picture", r.picture, where) || !number(a, "x", 0, r.x, where) || !number(a, "y", 0, r.y, where) ||
        !number(a, "rotation", 0, r.rotation, where) || !number(a, "scaleX", 1, r.scaleX, where) ||
        !number(a, "scaleY", 1, r.scaleY, where) || !number(a, "width", 0, r.width, where) ||
        !number(a, "height", 0, r.height, where) || !text(a, "color", c, where))
      return false;
    if (r.picture.empty()) r.picture = name;
    if (r.width <= 0 || r.height <= 0) return fail(where + ": needs a positive \"width\" and \"height\"");
    if (!c.empty() && !color(c, r.color, where)) return false;
    r.local = skeletonLocalTransform(r.x, r.y, r.rotation, r.scaleX, r.scaleY, 0, 0);
    d_.regions_.push_back(std::move(r));
    index = static_cast<int>(d_.regions_.size() - 1);
    return true;
  }

  bool readCurve(const Json& key, SkeletonCurve& out, const std::string& where) {
    out = SkeletonCurve{};
    auto it = key.FindMember("curve");
    if (it == key.MemberEnd() || (it->value.IsString() && std::string(it->value.GetString()) == "linear")) return true;
    if (it->value.IsString() && std::string(it->value.GetString()) == "stepped") {
      out.kind = SkeletonCurve::Kind::Stepped;
      return true;
    }
    if (it->value.IsArray() && it->value.Size() == 4) {
      float v[4];
      for (rapidjson::SizeType i = 0; i < 4; ++i) {
        if (!JsonUtil::isUsableNumber(it->value[i])) return fail(where + ": a curve has a value that is not a number");
        v[i] = static_cast<float>(it->value[i].GetDouble());
      }
      out = SkeletonCurve::bezier(std::clamp(v[0], 0.f, 1.f), v[1], std::clamp(v[2], 0.f, 1.f), v[3]);
      return true;
    }
    return fail(where + ": \"curve\" is not \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]");
  }

  // The keys of one timeline, checked to rise in time; values(key) reads a key's values.
  template <typename ReadValues>
  bool readKeys(SkeletonTimeline& t, const Json& keys, const std::string& where, ReadValues values) {
    if (!keys.IsArray() || keys.Empty()) return fail(where + " is not a list of keys");
    for (const auto& k : keys.GetArray()) {
      if (!k.IsObject()) return fail(where + ": a key is not an object");
      float time = 0;
      if (!number(k, "time", 0, time, where)) return false;
      if (time < 0) return fail(where + ": a key's time is negative");
      if (!t.times.empty() && time < t.times.back()) return fail(where + ": keys are not in time order");
      t.times.push_back(time);
      SkeletonCurve curve;
      if (!values(k) || !readCurve(k, curve, where)) return false;
      t.curves.push_back(curve);
    }
    return true;
  }

  bool readBoneTimelines(SkeletonAnimationData& anim, const Json& bones) {
    for (auto b = bones.MemberBegin(); b != bones.MemberEnd(); ++b) {
      const std::string boneName = b->name.GetString();
      const int bone = d_.findBone(boneName);
      const std::string base = "animation '" + anim.name + "', bone '" + boneName + "'";
      if (bone < 0) return fail(base + " is unknown");
      if (!b->value.IsObject()) return fail(base + " is not an object");
      for (auto tl = b->value.MemberBegin(); tl != b->value.MemberEnd(); ++tl) {
        const std::string kind = tl->name.GetString();
        const std::string where = base + ", " + kind;
        SkeletonTimeline t;
        t.target = bone;
        bool ok = false;
        if (kind == "rotate") {
          t.kind = SkeletonTimeline::Kind::Rotate;
          ok = readKeys(t, tl->value, where, [&](const Json& k) {
            float v = 0;
            const bool good = number(k, "angle", 0, v, where);
            t.values.push_back(v);
            return good;
          });
        } else if (kind == "translate" || kind == "scale" || kind == "shear") {
          t.kind = kind == "translate" ? SkeletonTimeline::Kind::Translate
                   : kind == "scale"   ? SkeletonTimeline::Kind::Scale
                                       : SkeletonTimeline::Kind::Shear;
          t.stride = 2;
          const float fallback = kind == "scale" ? 1.f : 0.f;
          ok = readKeys(t, tl->value, where, [&](const Json& k) {
            float x = 0, y = 0;
            const bool good = number(k, "x", fallback, x, where) && number(k, "y", fallback, y, where);
            t.values.push_back(x);
            t.values.push_back(y);
            return good;
          });
        } else {
          return fail(where + ": unknown bone timeline (rotate, translate, scale or shear)");
        }
        if (!ok) return false;
        anim.timelines.push_back(std::move(t));
      }
    }
    return true;
  }

  bool anySkinHas(int slot, const std::string& name) const {
    for (const auto& s : d_.skins_)
      if (s.attachments.count({slot, name})) return true;
    return false;
  }

  bool readSlotTimelines(SkeletonAnimationData& anim, const Json& slots) {
    for (auto s = slots.MemberBegin(); s != slots.MemberEnd(); ++s) {
      const std::string slotName = s->name.GetString();
      const int slot = d_.findSlot(slotName);
      const std::string base = "animation '" + anim.name + "', slot '" + slotName + "'";
      if (slot < 0) return fail(base + " is unknown");
      if (!s->value.IsObject()) return fail(base + " is not an object");
      for (auto tl = s->value.MemberBegin(); tl != s->value.MemberEnd(); ++tl) {
        const std::string kind = tl->name.GetString();
        const std::string where = base + ", " + kind;
        SkeletonTimeline t;
        t.target = slot;
        bool ok = false;
        if (kind == "color") {
          t.kind = SkeletonTimeline::Kind::Color;
          t.stride = 4;
          ok = readKeys(t, tl->value, where, [&](const Json& k) {
            std::string c;
            SkeletonColor v;
            if (!text(k, "color", c, where) || !color(c, v, where)) return false;
            t.values.insert(t.values.end(), {v.r, v.g, v.b, v.a});
            return true;
          });
        } else if (kind == "alpha") {
          t.kind = SkeletonTimeline::Kind::Alpha;
          ok = readKeys(t, tl->value, where, [&](const Json& k) {
            float v = 1;
            const bool good = number(k, "alpha", 1, v, where);
            t.values.push_back(std::clamp(v, 0.f, 1.f));
            return good;
          });
        } else if (kind == "attachment") {
          t.kind = SkeletonTimeline::Kind::Attachment;
          ok = readKeys(t, tl->value, where, [&](const Json& k) {
            std::string name;
            if (!text(k, "name", name, where)) return false;
            if (!name.empty() && !anySkinHas(slot, name)) return fail(where + ": no skin has an attachment '" + name + "'");
            t.attachmentRegions.push_back(nameIndex(name));
            t.values.push_back(0);
            return true;
          });
        } else {
          return fail(where + ": unknown slot timeline (color, alpha or attachment)");
        }
        if (!ok) return false;
        anim.timelines.push_back(std::move(t));
      }
    }
    return true;
  }

  bool readDrawOrder(SkeletonAnimationData& anim, const Json& keys) {
    const std::string where = "animation '" + anim.name + "', drawOrder";
    for (const auto& k : keys.GetArray()) {
      if (!k.IsObject()) return fail(where + ": a key is not an object");
      SkeletonDrawOrderKey key;
      if (!number(k, "time", 0, key.time, where)) return false;
      if (key.time < 0 || (!anim.drawOrder.empty() && key.time < anim.drawOrder.back().time))
        return fail(where + ": keys are not in time order");
      const Json* order = nullptr;
      if (!arrayMember(k, "order", order, where)) return false;
      if (!order) {
        // No list: back to the setup order.
        for (std::size_t i = 0; i < d_.slots_.size(); ++i) key.order.push_back(static_cast<int>(i));
      } else {
        std::vector<bool> seen(d_.slots_.size(), false);
        for (const auto& n : order->GetArray()) {
          const int slot = n.IsString() ? d_.findSlot(n.GetString()) : -1;
          if (slot < 0) return fail(where + ": names an unknown slot");
          if (seen[static_cast<std::size_t>(slot)]) return fail(where + ": names a slot twice");
          seen[static_cast<std::size_t>(slot)] = true;
          key.order.push_back(slot);
        }
        if (key.order.size() != d_.slots_.size()) return fail(where + ": an order must name every slot");
      }
      anim.drawOrder.push_back(std::move(key));
    }
    return true;
  }

  bool readEvents(SkeletonAnimationData& anim, const Json& events) {
    const std::string where = "animation '" + anim.name + "', events";
    for (const auto& e : events.GetArray()) {
      if (!e.IsObject()) return fail(where + ": an event is not an object");
      SkeletonEventKey key;
      float i = 0;
      if (!number(e, "time", 0, key.time, where) || !text(e, "name", key.name, where) || !number(e, "int", 0, i, where) ||
          !number(e, "float", 0, key.floatValue, where) || !text(e, "string", key.stringValue, where))
        return false;
      key.intValue = static_cast<int>(i);
      if (key.name.empty() || key.time < 0) return fail(where + ": an event needs a name and a time of 0 or more");
      anim.events.push_back(std::move(key));
    }
    std::stable_sort(anim.events.begin(), anim.events.end(),
                     [](const SkeletonEventKey& x, const SkeletonEventKey& y) { return x.time < y.time; });
    return true;
  }

  bool readAnimation(const std::string& name, const Json& a) {
    if (d_.findAnimation(name)) return fail("animation '" + name + "' is named twice");
    SkeletonAnimationData anim;
    anim.name = name;
    const std::string where = "animation '" + name + "'";
    const Json *bones = nullptr, *slots = nullptr, *order = nullptr, *events = nullptr;
    if (!objectMember(a, "bones", bones, where) || !objectMember(a, "slots", slots, where) ||
        !arrayMember(a, "drawOrder", order, where) || !arrayMember(a, "events", events, where))
      return false;
    if ((bones && !readBoneTimelines(anim, *bones)) || (slots && !readSlotTimelines(anim, *slots)) ||
        (order && !readDrawOrder(anim, *order)) || (events && !readEvents(anim, *events)))
      return false;
    // The length: as written, else the last key or event.
    float last = 0;
    for (const auto& t : anim.timelines) last = std::max(last, t.times.back());
    for (const auto& e : anim.events) last = std::max(last, e.time);
    for (const auto& k : anim.drawOrder) last = std::max(last, k.time);
    if (!number(a, "duration", last, anim.duration, where)) return false;
    if (anim.duration < last) return fail(where + ": \"duration\" is shorter than its last key");
    d_.animations_.push_back(std::move(anim));
    return true;
  }

  SkeletonData& d_;
  std::string error_;
};

std::shared_ptr<SkeletonData> SkeletonData::parse(const std::string& text, std::string& error) {
  rapidjson::Document doc;
  if (!JsonUtil::parseDocument(text, doc, error)) return nullptr;
  if (!doc.IsObject()) {
    error = "not a JSON object";
    return nullptr;
  }
  auto data = std::make_shared<SkeletonData>();
  SkeletonReader reader(*data);
  if (!reader.read(doc)) {
    error = reader.error();
    return nullptr;
  }
  return data;
}
