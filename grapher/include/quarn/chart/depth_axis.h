#pragma once
// DepthAxis: the Z axis of 3D charts, drawn on a slanted edge of the plot box.
#include <string>

#include "quarn/chart/axis.h"
#include "quarn/chart/geometry.h"

namespace Quarn::Chart {

class Canvas;

class GRAPHER_EXPORT DepthAxis : public Axis {
 public:
  DepthAxis(ChartCtrl& chart, Axes* axes, bool secondary);
  ~DepthAxis() override;

  void CalcResolution() override;
  void CalcTickIncrement() override;
  void OnClipMargin(Canvas& canvas, const CRect& available, CRect& plot) override;
  void OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back) override;
  void OnDraw(Canvas& canvas) override;
  virtual void DrawAxis(Canvas& canvas);
  virtual void DrawTick(Canvas& canvas, CPoint p);
  virtual void DrawGrid(Canvas& canvas, CPoint p);
  virtual void DrawLabel(Canvas& canvas, CPoint p, const std::wstring& text);
  using Axis::DrawAxis;
  using Axis::DrawGrid;
  using Axis::DrawLabel;
  using Axis::DrawTick;

  // The pixel offset of z from the edge's start, and its components.
  CPoint ValueToOffset(double z) const;
  int ValueToOffsetX(double z) const { return ValueToOffset(z).x; }
  int ValueToOffsetY(double z) const { return ValueToOffset(z).y; }
  // The point on the edge.
  CPoint ValueToAxis(double z) const;
  // The value at the point's height on the edge.
  double ScreenToValue(CPoint point) const;
  using Axis::ScreenToValue;
  CPoint GetPosTitle(Canvas& canvas) const;
  using Axis::GetPosTitle;

  double GetYResolution() const { return yResolution_; }
  int GetYStartPixel() const { return yStart_; }
  int GetYEndPixel() const { return yEnd_; }

 private:
  double yResolution_ = 0.0;
  int yStart_ = 0;
  int yEnd_ = 0;
};

}  // namespace Quarn::Chart
