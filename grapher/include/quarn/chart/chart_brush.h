#pragma once
// ChartBrush: fill colour, style, visibility and an embedded gradient, with the drawing surface's
// brush objects built on demand and kept until an attribute changes.
#include <quarn/chart/chart_base.h>
#include <quarn/chart/geometry.h>
#include <quarn/chart/gradient.h>

#include <memory>

class QBrush;

namespace Quarn::Chart {

class GRAPHER_EXPORT ChartBrush : public ChartBase {
 public:
  // Brush styles of the pattern brush (CreateBrush); other values build no brush (nothing is
  // filled with it).
  enum Style : int {
    Solid = 0,
    Null = 1,
    Hatched = 2,  // horizontal hatch lines
  };

  explicit ChartBrush(ChartCtrl& chart);
  ChartBrush(ChartCtrl& chart, COLORREF color);
  ChartBrush(ChartCtrl& chart, COLORREF color, bool visible);
  ChartBrush(ChartCtrl& chart, bool visible);
  // Copies visible, style, colour and gradient, not the caches.
  ChartBrush(const ChartBrush& other);
  ChartBrush& operator=(const ChartBrush& other);
  ~ChartBrush() override;
  ChartBrush Clone() const { return *this; }

  void SetColor(COLORREF color);
  void SetColor(COLORREF color, int transparency);
  void SetARGB(ARGB argb);
  void SetTransparency(int transparency);
  void SetStyle(Style style);
  void SetVisible(bool visible);
  // Style, opaque colour, then the transparency.
  void SetBrush(Style style, COLORREF color, int transparency);

  COLORREF GetColor() const { return ARGBToColorRef(argb_); }
  ARGB GetARGB() const { return argb_; }
  int GetTransparency() const { return AlphaToTransparency(GetAlpha(argb_)); }
  Style GetStyle() const { return style_; }
  bool IsVisible() const { return visible_; }
  bool IsTransparent() const { return GetAlpha(argb_) != 255; }
  bool IsGradientVisible() const { return gradient_.IsVisible(); }
  const Gradient& GetGradient() const { return gradient_; }
  Gradient& GetGradient() { return gradient_; }

  // Pattern brush of the style in the opaque colour (an invisible brush gives the empty brush).
  const QBrush& CreateBrush() const;
  // Solid brush of the ARGB colour (alpha 0 when invisible).
  const QBrush& CreateBrushp() const;
  // Drops both cached brushes.
  void Reset();

 private:
  void MarkStale() { staleGdi_ = staleGdip_ = true; }

  bool visible_ = true;
  Style style_ = Solid;
  ARGB argb_ = 0xFFFFFFFFu;
  Gradient gradient_;
  mutable bool staleGdi_ = true;
  mutable bool staleGdip_ = true;
  mutable std::unique_ptr<QBrush> brush_;
  mutable std::unique_ptr<QBrush> brushp_;
};

}  // namespace Quarn::Chart
