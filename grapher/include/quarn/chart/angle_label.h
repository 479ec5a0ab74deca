#pragma once
// AngleLabel: a probe angle shown as a coloured tag on the edge of an orbit or centreline plot.
#include <string>

#include "quarn/chart/chart_brush.h"
#include "quarn/chart/chart_font.h"
#include "quarn/chart/geometry.h"
#include "quarn/chart/rotation_coord.h"

namespace Quarn::Chart {

class Canvas;
class Line2dSeries;

class GRAPHER_EXPORT AngleLabel {
 public:
  // The label places itself in coordinate, which must outlive it.
  AngleLabel(const RotationCoord& coordinate, Line2dSeries& series);
  AngleLabel(const AngleLabel&) = default;
  virtual ~AngleLabel();

  const std::wstring& GetLabel() const { return label_; }
  void SetLabel(const std::wstring& label) { label_ = label; }
  // Degrees in [0, 360).
  double GetAngle() const { return angle_; }
  void SetAngle(double degrees) { angle_ = WrapAngle(degrees); }
  COLORREF GetColor() const { return color_; }
  void SetColor(COLORREF color) { color_ = color; }
  ChartBrush& GetBrush() { return brush_; }
  ChartFont& GetFont() { return font_; }
  const ChartFont& GetFont() const { return font_; }
  const RotationCoord& GetCoord() const { return *coordinate_; }
  Line2dSeries& GetSeries() const { return *series_; }

  // The tag on the edge of the series' plot area that the angle points at.
  void Draw(Canvas& canvas);
  // The tag's rectangle for a label extent (w, h), as Draw places it; empty without axes.
  CRect TagRect(CSize extent) const;

 private:
  std::wstring label_;
  double angle_ = 0.0;
  COLORREF color_ = 0xFF0000;
  ChartBrush brush_;
  ChartFont font_;
  Line2dSeries* series_;
  const RotationCoord* coordinate_;
};

}  // namespace Quarn::Chart
