/*
 * Plain float and byte values with arithmetic on them, holding no shared state and touching
 * nothing outside their own members. Vec2 carries the maths, and Rect builds on it by storing an
 * origin and a size and working out its far edges when asked. AffineTransform moves points through
 * apply(), and concat() and inverse() build new transforms without altering their operands.
 */
#pragma once
// Small value types of the engine layer: points, sizes, rectangles, colours and 2D affine transforms.

#include <cmath>
#include <cstdint>

struct Vec2 {
  float x = 0.f;
  float y = 0.f;

  constexpr Vec2() = default;
  constexpr Vec2(float px, float py) : x(px), y(py) {}

  constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  float length() const { return std::sqrt(x * x + y * y); }
  float distance(const Vec2& o) const { return (*this - o).length(); }
  // The tolerance holds per axis, not for the distance: offsets of 0.0009 on both axes pass the
  // default although the points lie about 0.0013 apart.
  bool fuzzyEquals(const Vec2& o, float eps = 1e-3f) const {
    return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
  }
};

struct Size {
  float width = 0.f;
  float height = 0.f;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};

struct Rect {
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}

  float getMinX() const { return origin.x; }
  float getMaxX() const { return origin.x + size.width; }
  float getMinY() const { return origin.y; }
  float getMaxY() const { return origin.y + size.height; }
  float getMidX() const { return origin.x + size.width * 0.5f; }
  float getMidY() const { return origin.y + size.height * 0.5f; }
  // Edges count as inside on all four sides, so a rectangle of 10 by 10 at the origin contains
  // (10, 10). A negative width or height contains nothing.
  bool containsPoint(const Vec2& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
  }
  // Rectangles that merely touch also intersect: one spanning x 0 to 10 meets one starting at x
  // 10, because 10 < 10 is false.
  bool intersectsRect(const Rect& r) const {
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
  }
};

struct Color3B {
  std::uint8_t r = 255, g = 255, b = 255;
  constexpr Color3B() = default;
  constexpr Color3B(std::uint8_t pr, std::uint8_t pg, std::uint8_t pb) : r(pr), g(pg), b(pb) {}
  constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }

  static constexpr Color3B white() { return {255, 255, 255}; }
  static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr Color4B() = default;
  constexpr Color4B(std::uint8_t pr, std::uint8_t pg, std::uint8_t pb, std::uint8_t pa)
      : r(pr), g(pg), b(pb), a(pa) {}
  constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Row-major 2x3 affine matrix: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
  float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

  static constexpr AffineTransform identity() { return {}; }

  Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

  // The axis-aligned box around the rectangle's four corners once transformed.
  Rect applyToRect(const Rect& r) const {
    const Vec2 corners[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                             apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    // Starting from a real corner rather than zero keeps the origin out of the box when the
    // rectangle lies elsewhere.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& q : corners) {
      minX = q.x < minX ? q.x : minX;
      maxX = q.x > maxX ? q.x : maxX;
      minY = q.y < minY ? q.y : minY;
      maxY = q.y > maxY ? q.y : maxY;
    }
    return {minX, minY, maxX - minX, maxY - minY};
  }

  // this * o: applies o first, then this.
  AffineTransform concat(const AffineTransform& o) const {
    // Order matters. A move by 10 concatenated with a doubling gives a = 2, tx = 10 and takes x =
    // 1 to 12; the doubling concatenated with the move gives tx = 20 and takes it to 22.
    AffineTransform r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
  }

  // Undoes apply(): for a doubling with tx = 10, det is 4, a becomes 0.5 and tx becomes -5, so 12
  // goes back to 1. A determinant of exactly zero has no inverse and yields the identity, so
  // callers get no failure signal; a tiny one is still divided by.
  AffineTransform inverse() const {
    const float det = a * d - b * c;
    if (det == 0.f) return identity();
    const float inv = 1.f / det;
    AffineTransform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
  }
};
