#pragma once
// ChartPen and the axis pens: colour, width, dash style and visibility of lines, with the
// drawing surface's pen object built on demand and kept until an attribute changes.
#include <quarn/chart/chart_base.h>
#include <quarn/chart/geometry.h>

#include <memory>

class QPen;

namespace Quarn::Chart {

class GRAPHER_EXPORT ChartPen : public ChartBase {
 public:
  // Dash styles; any other value draws solid.
  enum Style : int {
    Solid = 0,
    Dash = 1,       // dash 7, gap 3 (in pen widths)
    ShortDash = 2,  // dash 3, gap 2
  };

  explicit ChartPen(ChartCtrl& chart);
  ChartPen(ChartCtrl& chart, COLORREF color);
  ChartPen(ChartCtrl& chart, COLORREF color, bool visible);
  ChartPen(ChartCtrl& chart, bool visible);
  // Copies the attributes, not the cached pen: the copy builds its own.
  ChartPen(const ChartPen& other);
  ChartPen& operator=(const ChartPen& other);
  ~ChartPen() override;
  ChartPen Clone() const { return *this; }

  // Opaque colour; the cache is rebuilt only when the colour changed.
  void SetColor(COLORREF color);
  // Colour with the alpha of a transparency in percent.
  void SetColor(COLORREF color, int transparency);
  void SetARGB(ARGB argb);
  // Keeps the colour, sets the alpha (percent clamped to 0..100).
  void SetTransparency(int transparency);
  void SetStyle(Style style);
  void SetWidth(float width);
  void SetVisible(bool visible);
  // Style, width and opaque colour at once.
  void SetPen(Style style, float width, COLORREF color);

  COLORREF GetColor() const { return ARGBToColorRef(argb_); }
  ARGB GetARGB() const { return argb_; }
  int GetTransparency() const { return AlphaToTransparency(GetAlpha(argb_)); }
  float GetWidth() const { return width_; }
  Style GetStyle() const { return style_; }
  bool IsVisible() const { return visible_; }

  // The drawing surface's pen, rebuilt when an attribute changed; owned by this object. An
  // invisible pen yields a pen with alpha 0.
  const QPen& CreatePenp() const;
  // Drops the cached pen.
  void Reset();

 private:
  void MarkStale() { stale_ = true; }

  bool visible_ = true;
  Style style_ = Solid;
  float width_ = 1.0f;
  ARGB argb_ = 0xFF000000u;
  mutable bool stale_ = true;
  mutable std::unique_ptr<QPen> pen_;
};

// The axis line: width 2.
class GRAPHER_EXPORT AxisPen : public ChartPen {
 public:
  explicit AxisPen(ChartCtrl& chart);
};

// Axis ticks: opaque black.
class GRAPHER_EXPORT AxisTickPen : public ChartPen {
 public:
  explicit AxisTickPen(ChartCtrl& chart);
};

// Grid lines: short dashes in grey.
class GRAPHER_EXPORT AxisGridPen : public ChartPen {
 public:
  explicit AxisGridPen(ChartCtrl& chart);
};

}  // namespace Quarn::Chart
