#pragma once
// Axis and its kinds (left, depth and colour axis): the range, the pixel span, the series that
// scale it, and the hooks the chart control calls in its passes.
// What is here is what the chart control and the series and cursor bases need; scaling, ticks,
// labels, drawing, hit testing and editing come with the axes part, which fills these classes in.
#include <string>
#include <vector>

#include "quarn/chart/chart_base.h"
#include "quarn/chart/geometry.h"

namespace Quarn::Chart {

class Axes;
class Canvas;
class Series;

class GRAPHER_EXPORT Axis : public ChartBase {
 public:
  Axis(ChartCtrl& chart, Axes* axes, bool horizontal, bool secondary);
  ~Axis() override;

  virtual void CalcResolution();
  virtual void CalcTickIncrement();
  virtual std::wstring GetUnit() const { return unit_; }
  virtual void SetUnit(const std::wstring& unit) { unit_ = unit; }
  virtual bool IsVisibleOnChart() const { return visible_; }
  virtual void OnClipMargin(Canvas& canvas, const CRect& available, CRect& plot);
  virtual void OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back);
  virtual void OnDraw(Canvas& canvas);
  virtual void OnClick(CPoint point);
  virtual void OnDoubleClick(CPoint point);
  virtual bool OnSetCursor(CPoint point);
  virtual void ResetContext();
  // Adds the series to the axis' series once.
  virtual void RegisterSeries(Series* series);
  void UnregisterSeries(Series* series);
  void UnregisterAllSeries() { series_.clear(); }
  const std::vector<Series*>& GetSeries() const { return series_; }

  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool IsHorizontal() const { return horizontal_; }
  bool IsSecondary() const { return secondary_; }
  bool IsDepthAxis() const { return depth_; }
  bool IsInverted() const { return inverted_; }
  void SetInverted(bool inverted) { inverted_ = inverted; }
  bool IsLogarithmic() const { return false; }

  bool IsAutomatic() const { return autoMin_ && autoMax_; }
  bool IsAutomaticMinimum() const { return autoMin_; }
  bool IsAutomaticMaximum() const { return autoMax_; }
  void SetAutomatic(bool automatic) { autoMin_ = autoMax_ = automatic; }
  double GetMinimum() const { return minimum_; }
  double GetMaximum() const { return maximum_; }
  // Fixes both ends: neither stays automatic.
  void SetMinMax(double minimum, double maximum);
  // Linked and master axes follow this one (nothing is linked yet).
  void Sync();
  void SetSynced(bool synced) { synced_ = synced; }
  bool IsSynced() const { return synced_; }
  void SetColor(COLORREF color) { color_ = color; }
  COLORREF GetColor() const { return color_; }

  Axes* GetAxes() const { return axes_; }
  const CRect& GetRect() const { return rect_; }
  void SetRect(const CRect& rect) { rect_ = rect; }
  // Pixels of the start (left end of a horizontal axis, bottom end of a vertical one) and the end.
  void SetPixelSpan(int start, int end) { startPixel_ = start; endPixel_ = end; }
  // Pixel positions of the minimum and the maximum (swapped on an inverted axis).
  int GetPosMinimum() const { return inverted_ ? endPixel_ : startPixel_; }
  int GetPosMaximum() const { return inverted_ ? startPixel_ : endPixel_; }
  // The value's pixel, computed in double and saturated (NaN and infinities count as 0).
  int ValueToScreen(double value) const;
  double ScreenToValue(int pixel) const;

 protected:
  void SetDepthAxis(bool depth) { depth_ = depth; }

 private:
  bool visible_ = true;
  bool horizontal_;
  bool secondary_;
  bool depth_ = false;
  bool autoMax_ = true;
  bool autoMin_ = true;
  bool inverted_ = false;
  bool synced_ = false;
  double maximum_ = 0.0;
  double minimum_ = 0.0;
  COLORREF color_ = 0;
  Axes* axes_;
  std::wstring unit_;
  CRect rect_;
  int startPixel_ = 0;
  int endPixel_ = 0;
  std::vector<Series*> series_;
};

class GRAPHER_EXPORT LeftAxis : public Axis {
 public:
  LeftAxis(ChartCtrl& chart, Axes* axes);
  ~LeftAxis() override;
};

class GRAPHER_EXPORT DepthAxis : public Axis {
 public:
  DepthAxis(ChartCtrl& chart, Axes* axes, bool secondary);
  ~DepthAxis() override;
  // The pixel offset at which a plane of depth z is drawn (none outside a 3D view).
  CPoint ValueToOffset(double z) const;
};

class GRAPHER_EXPORT ColorAxis : public Axis {
 public:
  ColorAxis(ChartCtrl& chart, Axes* axes);
  ~ColorAxis() override;
};

}  // namespace Quarn::Chart
