#pragma once
// A sprite shown in part: a radial sweep or a bar, by percentage 0..100.

#include <memory>

#include "engine/Sprite.h"

class ProgressTimer : public Node {
 public:
  enum class Type { Radial, Bar };
  static std::shared_ptr<ProgressTimer> create(const std::shared_ptr<Sprite>& sprite);
  const char* getTypeName() const override { return "ProgressTimer"; }

  Sprite* getSprite() const { return sprite_.get(); }
  Type getType() const { return type_; }
  void setType(Type t) { type_ = t; }
  float getPercentage() const { return percentage_; }
  // Clamped to 0..100.
  void setPercentage(float p);
  // Bar: where the bar grows from (0..1 each axis) and along which axes it changes.
  void setMidpoint(const Vec2& p) { midpoint_ = p; }
  const Vec2& getMidpoint() const { return midpoint_; }
  void setBarChangeRate(const Vec2& r) { barChangeRate_ = r; }
  const Vec2& getBarChangeRate() const { return barChangeRate_; }
  void setReverseDirection(bool r) { reverse_ = r; }
  bool isReverseDirection() const { return reverse_; }

 private:
  std::shared_ptr<Sprite> sprite_;
  Type type_ = Type::Radial;
  float percentage_ = 0;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 barChangeRate_{1, 1};
  bool reverse_ = false;
};
