#pragma once
// AxisZoomTool: zooms a chart's axes with a rubber band (left drag), the mouse wheel and a
// two-finger pinch; OrbitAxisZoomTool: the same, whose wheel zooms both axes of an orbit plot.
#include "quarn/chart/chart_brush.h"
#include "quarn/chart/tool.h"

namespace Quarn::Chart {

class Axis;
class Axes;

class GRAPHER_EXPORT AxisZoomTool : public Tool {
 public:
  enum ZoomType {
    ZoomHorizontal = 0,  // the band spans the plot's height and zooms the horizontal axis
    ZoomVertical = 1,    // the band spans the plot's width and zooms the vertical axis
    ZoomBoth = 2,
  };

  explicit AxisZoomTool(ChartCtrl& chart);
  AxisZoomTool(const AxisZoomTool& other);
  ~AxisZoomTool() override;

  bool IsZoomBothAxes() const { return zoomBothAxes_; }
  void SetZoomBothAxes(bool on) { zoomBothAxes_ = on; }
  bool IsMousePickEnabled() const { return mousePickEnabled_; }
  void SetMousePickEnabled(bool on) { mousePickEnabled_ = on; }
  bool IsMouseWheelEnabled() const { return mouseWheelEnabled_; }
  void SetMouseWheelEnabled(bool on) { mouseWheelEnabled_ = on; }
  // Switch the rubber band off after one zoom.
  bool IsMouseZoomOnce() const { return mouseZoomOnce_; }
  void SetMouseZoomOnce(bool on) { mouseZoomOnce_ = on; }
  // The wheel keeps the middle of the range fixed instead of the value under the mouse.
  bool IsZoomAtCenter() const { return zoomAtCenter_; }
  void SetZoomAtCenter(bool on) { zoomAtCenter_ = on; }
  ZoomType GetZoomType() const { return zoomType_; }
  void SetZoomType(ZoomType type) { zoomType_ = type; }
  ChartBrush& GetBrush() { return brush_; }
  const ChartBrush& GetBrush() const { return brush_; }

  // Runs a rubber-band zoom from the point (a modal drag); true when the axes were zoomed.
  bool StartZoom(CPoint point);
  // One wheel step of `delta` (kWheelDelta a notch, positive zooms in) on one axis around the
  // value under the client point.
  void ZoomAtCenter(Axis* axis, short delta, CPoint point);
  // Automatic scaling again on the chart's and its diagrams' axes of the given directions.
  void ZoomOut(bool horizontal, bool vertical, bool depth);
  // A wheel step at a screen point; true when an axis was zoomed.
  virtual bool Wheel(unsigned keys, short delta, CPoint screenPoint);

  void OnDrawAfterCursor(Canvas& canvas) override;
  bool OnSetCursor(CPoint point, HitFlags flags) override;
  bool OnWndMsg(const ChartMessage& message, long* result) override;

  // The factor one wheel step of `delta` scales a range by: 0.88 a notch inwards, 1.12 outwards;
  // steps of several notches compound, so the factor stays positive for any delta.
  static double WheelRate(int delta);

 protected:
  // The wheel step with both axes zoomed whatever zoomBothAxes says.
  bool WheelBoth(unsigned keys, short delta, CPoint screenPoint);

 private:
  bool PickAxes(CPoint point);
  bool DoWheel(unsigned keys, short delta, CPoint screenPoint, bool forceBoth);
  double CenterValue(const Axis& axis, CPoint point) const;
  void OnTouch(const ChartMessage& message);

  bool zoomBothAxes_ = false;
  bool mousePickEnabled_ = false;
  bool mouseWheelEnabled_ = true;
  bool mouseZoomOnce_ = false;
  bool zoomAtCenter_ = false;
  ZoomType zoomType_ = ZoomBoth;
  bool tracking_ = false;
  CRect band_;
  Axis* horizontal_ = nullptr;
  Axis* vertical_ = nullptr;
  Axis* depth_ = nullptr;
  Axes* axes_ = nullptr;  // the set the picked axes belong to
  bool ctrlDown_ = false;
  bool altDown_ = false;
  bool rightButtonDown_ = false;
  ChartBrush brush_;
  Axis* touchAxis_ = nullptr;
};

class GRAPHER_EXPORT OrbitAxisZoomTool : public AxisZoomTool {
 public:
  explicit OrbitAxisZoomTool(ChartCtrl& chart) : AxisZoomTool(chart) {}
  ~OrbitAxisZoomTool() override;
  // On an orbit plot with a rotation arrow both axes zoom together, so the orbit keeps its shape.
  bool Wheel(unsigned keys, short delta, CPoint screenPoint) override;
};

}  // namespace Quarn::Chart
