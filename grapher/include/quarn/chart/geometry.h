#pragma once
// Points, sizes, rectangles and clip regions in device pixels, and the two colour forms of the
// chart library (ARGB inside pens, brushes and fonts; COLORREF at plain-colour interfaces).
#include <grapher_export.h>

#include <quarn/geometry.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace Quarn::Chart {

// 0x00BBGGRR: red in the low byte.
using COLORREF = std::uint32_t;
// 0xAARRGGBB: alpha 255 is opaque.
using ARGB = std::uint32_t;

constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) {
  return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(COLORREF c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c) {
  return static_cast<int>((c >> 16) & 0xFF);
}

// Opaque ARGB of a COLORREF (its high byte is ignored).
constexpr ARGB ColorRefToARGB(COLORREF c) {
  return 0xFF000000u | (static_cast<ARGB>(GetRValue(c)) << 16) |
         (static_cast<ARGB>(GetGValue(c)) << 8) | static_cast<ARGB>(GetBValue(c));
}
// COLORREF of an ARGB; the alpha is dropped.
constexpr COLORREF ARGBToColorRef(ARGB a) {
  return static_cast<COLORREF>(((a >> 16) & 0xFF) | (a & 0xFF00) | ((a & 0xFF) << 16));
}
constexpr int GetAlpha(ARGB a) {
  return static_cast<int>(a >> 24);
}
constexpr ARGB WithAlpha(ARGB a, int alpha) {
  return (a & 0x00FFFFFFu) | (static_cast<ARGB>(alpha & 0xFF) << 24);
}
// Transparency in percent (clamped to 0..100) to alpha: 0 -> 255, 50 -> 127, 100 -> 0.
constexpr int TransparencyToAlpha(int percent) {
  const int c = std::clamp(percent, 0, 100);
  return (25500 - 255 * c) / 100;
}
// Alpha to transparency in percent: 127 -> 51 (setting and reading back may differ by one).
constexpr int AlphaToTransparency(int alpha) {
  return 100 - (alpha * 100) / 255;
}

struct CSize : SIZE {
  constexpr CSize() : SIZE{0, 0} {}
  constexpr CSize(int cx_, int cy_) : SIZE{cx_, cy_} {}
  friend constexpr bool operator==(const CSize& a, const CSize& b) {
    return a.cx == b.cx && a.cy == b.cy;
  }
};

struct CPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  constexpr CPoint() = default;
  constexpr CPoint(int x_, int y_) : x(x_), y(y_) {}
  constexpr void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  constexpr CPoint operator+(const CPoint& o) const { return {x + o.x, y + o.y}; }
  constexpr CPoint operator-(const CPoint& o) const { return {x - o.x, y - o.y}; }
  constexpr CPoint operator+(const CSize& s) const { return {x + s.cx, y + s.cy}; }
  friend constexpr bool operator==(const CPoint& a, const CPoint& b) {
    return a.x == b.x && a.y == b.y;
  }
};

// Right and bottom are exclusive: width = right - left.
struct CRect : RECT {
  constexpr CRect() : RECT{0, 0, 0, 0} {}
  constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  constexpr CRect(const RECT& r) : RECT(r) {}
  constexpr CRect(CPoint topLeft, CSize size)
      : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
  constexpr CRect(CPoint topLeft, CPoint bottomRight)
      : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr CSize Size() const { return {Width(), Height()}; }
  constexpr CPoint TopLeft() const { return {left, top}; }
  constexpr CPoint BottomRight() const { return {right, bottom}; }
  constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
  // No area: zero or negative width or height.
  constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
  constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  constexpr bool PtInRect(CPoint p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }

  constexpr void SetRect(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  constexpr void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  constexpr void OffsetRect(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  constexpr void InflateRect(int dx, int dy) {
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
  }
  constexpr void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  constexpr void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  // The common part; an empty result is set to all zeros and reported as false.
  constexpr bool IntersectRect(const CRect& a, const CRect& b) {
    SetRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom));
    if (IsRectEmpty()) {
      SetRectEmpty();
      return false;
    }
    return true;
  }
  // The smallest rectangle holding both; empty inputs are left out.
  constexpr bool UnionRect(const CRect& a, const CRect& b) {
    if (a.IsRectEmpty()) {
      *this = b;
    } else if (b.IsRectEmpty()) {
      *this = a;
    } else {
      SetRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom));
    }
    if (IsRectEmpty()) {
      SetRectEmpty();
      return false;
    }
    return true;
  }
  friend constexpr bool operator==(const CRect& a, const CRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
};

// A clip region: a rectangle, an ellipse in its bounding box, or a polygon. A default region is
// empty; clipping to an empty region hides everything drawn afterwards.
class CRgn {
 public:
  enum class Kind { Empty, Rectangle, Ellipse, Polygon };
  // Polygon fill rules, as the values the platform gives them.
  enum FillMode { Alternate = 1, Winding = 2 };

  bool CreateRectRgn(int l, int t, int r, int b) { return Set(Kind::Rectangle, CRect(l, t, r, b)); }
  bool CreateRectRgnIndirect(const CRect& r) { return Set(Kind::Rectangle, r); }
  bool CreateEllipticRgn(int l, int t, int r, int b) {
    return Set(Kind::Ellipse, CRect(l, t, r, b));
  }
  bool CreateEllipticRgnIndirect(const CRect& r) { return Set(Kind::Ellipse, r); }
  bool CreatePolygonRgn(const CPoint* points, int count, int mode) {
    points_.assign(points, points + (points && count > 0 ? count : 0));
    kind_ = points_.empty() ? Kind::Empty : Kind::Polygon;
    mode_ = mode == Winding ? Winding : Alternate;
    CRect box(0, 0, 0, 0);
    if (!points_.empty()) {
      box.SetRect(points_[0].x, points_[0].y, points_[0].x, points_[0].y);
      for (const CPoint& p : points_) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
      }
    }
    box_ = box;
    return kind_ != Kind::Empty;
  }
  void SetEmpty() {
    kind_ = Kind::Empty;
    box_ = CRect();
    points_.clear();
  }

  Kind GetKind() const { return kind_; }
  // Rectangle and ellipse: the rectangle given; polygon: the points' bounding box.
  const CRect& GetBox() const { return box_; }
  const std::vector<CPoint>& GetPoints() const { return points_; }
  FillMode GetFillMode() const { return mode_; }

 private:
  bool Set(Kind kind, const CRect& r) {
    kind_ = kind;
    box_ = r;
    box_.NormalizeRect();
    points_.clear();
    return true;
  }
  Kind kind_ = Kind::Empty;
  CRect box_;
  std::vector<CPoint> points_;
  FillMode mode_ = Alternate;
};

}  // namespace Quarn::Chart
