// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

// Provides the plain value types for positions, sizes, rectangles and 2D transforms, with the
// arithmetic that joins them. They own nothing and are passed around by copy. A point goes through
// a transform directly, while a rectangle goes through as its four corners and comes back as the
// box around them. Transforms are chained with after(), whose argument acts first, and undone with
// inverted().
struct Vec2 {
  float x = 0;
  float y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  // Compares the floats exactly, with no tolerance, so two positions reached by different
  // arithmetic may differ in the last bit and count as unequal.
  constexpr bool operator==(const Vec2&) const = default;

  float length() const { return std::sqrt(x * x + y * y); }
  float distance(Vec2 o) const { return (*this - o).length(); }
  constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
};

struct Size {
  float width = 0;
  float height = 0;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(const Size&) const = default;
};

// An axis-aligned rectangle; origin is the bottom-left corner (y grows upwards).
struct Rect {
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
  constexpr bool operator==(const Rect&) const = default;

  constexpr float minX() const { return origin.x; }
  // The edge tests below rely on a size that is not negative: with a width of -5, maxX() lies left
  // of minX() and containsPoint() is false for every point.
  constexpr float maxX() const { return origin.x + size.width; }
  constexpr float midX() const { return origin.x + size.width * 0.5f; }
  constexpr float minY() const { return origin.y; }
  constexpr float maxY() const { return origin.y + size.height; }
  constexpr float midY() const { return origin.y + size.height * 0.5f; }

  // Edges are inside: a point on the border is contained.
  constexpr bool containsPoint(Vec2 p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  // Rectangles that only touch along an edge intersect.
  constexpr bool intersectsRect(const Rect& r) const {
    // Looks for a gap on either axis and negates the result. Spans 0..10 and 10..20 leave no gap,
    // since 10 < 10 is false.
    return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
  }
};

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr AffineTransform identity() { return {}; }
  static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

  constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // The axis-aligned bounding box of the transformed rectangle.
  Rect apply(const Rect& r) const;
  // This transform applied after `first`: result(p) = this(first(p)).
  AffineTransform after(const AffineTransform& first) const;
  AffineTransform inverted() const;
  bool operator==(const AffineTransform&) const = default;
};

inline Rect AffineTransform::apply(const Rect& r) const {
  // All four corners are needed, as a rotation can make any of them the extreme one. A quarter
  // turn (a = 0, b = 1, c = -1, d = 0) takes the unit square at the origin to a box with its
  // origin at (-1, 0).
  Vec2 p[4] = {apply(Vec2(r.minX(), r.minY())), apply(Vec2(r.maxX(), r.minY())),
               apply(Vec2(r.minX(), r.maxY())), apply(Vec2(r.maxX(), r.maxY()))};
  // Starting from a real corner and not from 0 keeps the box from stretching to include the
  // origin.
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const Vec2& q : p) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

inline AffineTransform AffineTransform::after(const AffineTransform& f) const {
  // The translation of f passes through this transform's linear part before tx and ty are added:
  // scaling by 2 after a shift of 3 along x gives tx = 6.
  return {a * f.a + c * f.b, b * f.a + d * f.b,        a * f.c + c * f.d,
          b * f.c + d * f.d, a * f.tx + c * f.ty + tx, b * f.tx + d * f.ty + ty};
}

inline AffineTransform AffineTransform::inverted() const {
  float det = a * d - b * c;
  // A zero determinant, such as from a scale of 0 on one axis, means points have been flattened
  // together and no inverse exists; the caller gets the identity and no error.
  if (det == 0) return identity();
  float inv = 1.0f / det;
  // The last two terms undo the translation in the inverted axes. For a scale of 2 with tx = 6,
  // det is 4 and the result has a = 0.5 and tx = -3, so 1 goes to 8 and back to 1.
  return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

}  // namespace engine
