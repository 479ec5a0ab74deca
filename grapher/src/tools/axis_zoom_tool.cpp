// AxisZoomTool and OrbitAxisZoomTool: rubber-band, wheel and pinch zoom of a chart's axes.
#include "quarn/chart/axis_zoom_tool.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/color_axis.h"
#include "quarn/chart/depth_axis.h"
#include "quarn/chart/left_axis.h"
#include "quarn/chart/mouse_capture.h"
#include "tools/axis_ops.h"
#include "tools/tool_support.h"

namespace Quarn::Chart {
namespace {

// Smallest and largest values per pixel a wheel step may still zoom in from or out from.
constexpr double kFinestResolution = 1e-12;
constexpr double kCoarsestResolution = 1e12;
// Narrower bands (in axis values) are taken for a click, not a zoom.
constexpr double kSmallestBand = 1e-6;

bool IsMouse(ChartMessage::Type type) {
  using T = ChartMessage::Type;
  switch (type) {
    case T::MouseMove:
    case T::LButtonDown:
    case T::LButtonUp:
    case T::LButtonDblClk:
    case T::RButtonDown:
    case T::RButtonUp:
    case T::RButtonDblClk:
    case T::MButtonDown:
    case T::MButtonUp:
    case T::MouseWheel:
      return true;
    default:
      return false;
  }
}

// Presses, releases and double clicks of the left and right buttons end a rubber band;
// middle-button messages do not.
bool IsButton(ChartMessage::Type type) {
  using T = ChartMessage::Type;
  return type == T::LButtonDown || type == T::LButtonUp || type == T::LButtonDblClk ||
         type == T::RButtonDown || type == T::RButtonUp || type == T::RButtonDblClk;
}

// Without a window, the screen point is returned unchanged.
CPoint ToClient(const ChartCtrl& chart, CPoint screen) {
  if (!chart.IsWindow()) return screen;
  const QPoint p = chart.mapFromGlobal(QPoint(screen.x, screen.y));
  return CPoint(p.x(), p.y());
}

// The value is held between the axis's two pixel ends, whichever is larger. A null axis leaves it
// as it is.
int ClampToSpan(int v, const Axis* axis) {
  if (axis == nullptr) return v;
  const int lo = std::min(axis->GetPosMinimum(), axis->GetPosMaximum());
  const int hi = std::max(axis->GetPosMinimum(), axis->GetPosMaximum());
  return std::clamp(v, lo, hi);
}

// A non-inverted axis gets its ends in the order given.
void SetRange(Axis& axis, double lo, double hi) {
  if (axis.IsInverted()) {
    // An inverted axis keeps its ends in value order and flips its pixels instead.
    axis.SetMinMax(std::min(lo, hi), std::max(lo, hi));
  } else {
    axis.SetMinMax(lo, hi);
  }
}

// Scales the axis range by `rate` around `centre` (the middle for an axis that is zero at its
// centre); a logarithmic axis needs a positive range and centre.
void Rescale(Axis& axis, double rate, double centre) {
  const double m = axis.GetMinimum();
  const double M = axis.GetMaximum();
  double lo = m;
  double hi = M;
  if (detail::IsZeroAtCenter(axis)) {
    // For example, m = -3, M = 5 and rate 0.88 give -4.4 to 4.4.
    hi = std::max(std::fabs(m), M) * rate;
    lo = -hi;
  } else if (detail::IsLogarithmic(axis)) {
    if (!(m > 0.0 && M > 0.0 && centre > 0.0)) return;
    const double c = std::log(centre);
    // Distances are scaled in log space, so the centre keeps its value. For example, centre 10,
    // range 1 to 100 and rate 0.5 give about 3.16 to 31.6.
    lo = std::exp(c - (c - std::log(m)) * rate);
    hi = std::exp(c + (std::log(M) - c) * rate);
  } else {
    // For example, centre 4, range 0 to 10 and rate 0.5 give 2 to 7.
    lo = centre - (centre - m) * rate;
    hi = centre + (M - centre) * rate;
  }
  SetRange(axis, lo, hi);
}

// A positive delta zooms in only while the resolution is above the finest. A zero or negative
// delta zooms out only while it is below the coarsest. Otherwise the rate is 1, which means no
// change.
double WheelRateFor(const Axis& axis, int delta) {
  const double resolution = detail::Resolution(axis);
  const bool mayZoom =
      delta > 0 ? resolution > kFinestResolution : resolution < kCoarsestResolution;
  return mayZoom ? AxisZoomTool::WheelRate(delta) : 1.0;
}

}  // namespace

AxisZoomTool::AxisZoomTool(ChartCtrl& chart) : Tool(chart, ToolZoom), brush_(chart) {
  brush_.SetColor(0x800000, 60);
}

AxisZoomTool::AxisZoomTool(const AxisZoomTool& other) = default;
AxisZoomTool::~AxisZoomTool() = default;

// For example, delta 120 gives 0.88. Delta -240 gives 1.12 squared, about 1.254. Delta 60 gives 0
// notches and 0.94. Delta -60 keeps the sign of the rest and gives 1.06.
double AxisZoomTool::WheelRate(int delta) {
  // One notch scales by 1 - 120 * 0.001; a larger step is that many notches one after the other.
  const int notches = delta / kWheelDelta;
  const int rest = delta % kWheelDelta;
  const double notch = 1.0 - (notches >= 0 ? 1 : -1) * kWheelDelta * 0.001;
  return std::pow(notch, std::abs(notches)) * (1.0 - rest * 0.001);
}

// A diagram hit takes that diagram's axes, and a plot or axis hit takes the chart's. The set's
// bottom, left and depth axes are then stored. If nothing was hit, the members keep their earlier
// values and false is returned.
bool AxisZoomTool::PickAxes(CPoint point) {
  ChartCtrl& chart = GetChart();
  ChartBase* object = nullptr;
  const HitFlags flags = chart.HitTest(point, object, true);
  Axes* axes = nullptr;
  if (HasHit(flags, kHitDiagram)) {
    if (auto* diagram = dynamic_cast<Diagram*>(object)) axes = &diagram->GetAxes();
  } else if (HasHit(flags, kHitPlot) || HasHit(flags, kHitAxis)) {
    axes = &chart.GetAxes();
  }
  if (axes == nullptr) return false;
  axes_ = axes;
  horizontal_ = axes->GetBottomPtr().get();
  vertical_ = axes->GetLeftPtr().get();
  depth_ = axes->GetDepthPtr().get();
  return true;
}

// OnWndMsg passes the first move after the press, so the band is anchored there.
bool AxisZoomTool::StartZoom(CPoint point) {
  if (!PickAxes(point)) return false;
  if (axes_->GetMode() != Axes::Rectangular) return false;
  ChartCtrl& chart = GetChart();
  // A chart that is not on screen gets no mouse input to end a drag with.
  if (!GetChart().isVisible()) return false;

  // tracking_ makes OnDrawAfterCursor draw the band while the loop runs.
  tracking_ = true;
  band_ = CRect(point.x, point.y, point.x, point.y);
  const CaptureEnd end = RunCaptureLoop(chart, [this, &chart](const ChartMessage& m) {
    using T = ChartMessage::Type;
    if (m.type == T::KeyDown) {
      if (m.key != kVkEscape) return CaptureStep::Continue;
      // An empty band tells the code after the loop that the zoom was cancelled.
      band_.SetRectEmpty();
      return CaptureStep::Cancel;
    }
    if (IsButton(m.type)) return CaptureStep::Finish;
    if (m.type == T::MouseMove) {
      // Only the right and bottom edges follow the mouse, held within the axes' pixel spans. The
      // anchor stays as the left and top.
      band_.right = ClampToSpan(m.point.x, horizontal_);
      band_.bottom = ClampToSpan(m.point.y, vertical_);
      chart.Invalidate(true);
    }
    return CaptureStep::Continue;
  });
  if (end == CaptureEnd::Destroyed) return false;
  tracking_ = false;
  chart.Invalidate(true);

  if (band_.IsRectNull()) return false;
  CRect band = band_;
  band.NormalizeRect();
  // The axes may have gone with a diagram removed during the drag.
  Axis* horizontal = detail::IsLiveAxis(chart, horizontal_) ? horizontal_ : nullptr;
  Axis* vertical = detail::IsLiveAxis(chart, vertical_) ? vertical_ : nullptr;
  if ((zoomType_ == ZoomHorizontal || zoomType_ == ZoomBoth) && horizontal != nullptr) {
    // The new range is the intersection of the band with the current range, so a band can only
    // narrow it. On an inverted axis the ends may come out reversed, and SetRange puts them in
    // order.
    const double lo = std::max(horizontal->GetMinimum(), horizontal->ScreenToValue(band.left));
    const double hi = std::min(horizontal->GetMaximum(), horizontal->ScreenToValue(band.right));
    // A band narrower than kSmallestBand keeps the range, but the axis is still synced.
    if (std::fabs(hi - lo) > kSmallestBand) SetRange(*horizontal, lo, hi);
    horizontal->Sync();
  }
  // Only a LeftAxis is zoomed vertically. Screen y grows downward, so the band's bottom gives lo
  // and its top gives hi.
  if ((zoomType_ == ZoomVertical || zoomType_ == ZoomBoth) && vertical != nullptr &&
      dynamic_cast<LeftAxis*>(vertical) != nullptr) {
    const double lo = std::max(vertical->GetMinimum(),
                               detail::LeftAxisValueAt(*vertical, CPoint(band.left, band.bottom)));
    const double hi = std::min(vertical->GetMaximum(),
                               detail::LeftAxisValueAt(*vertical, CPoint(band.left, band.top)));
    if (std::fabs(hi - lo) > kSmallestBand) SetRange(*vertical, lo, hi);
    vertical->Sync();
  }
  // A once-only zoom turns picking off after any band that was not cancelled, including one too
  // narrow to change the range.
  if (mouseZoomOnce_) mousePickEnabled_ = false;
  chart.Invalidate(true);
  chart.SendAxisNotifyMessage(NM_CHART_AXIS_CHANGED, nullptr);
  return true;
}

// The mid-range value is used when zooming at the centre is set or the axes are not rectangular.
// Otherwise the value under the point comes from, in order, a left axis's band, a depth axis, the
// colour bar, or the plain axis.
double AxisZoomTool::CenterValue(const Axis& axis, CPoint point) const {
  const Axes* axes = axis.GetAxes();
  const bool rectangular = axes == nullptr || axes->GetMode() == Axes::Rectangular;
  if (zoomAtCenter_ || !rectangular) return (axis.GetMinimum() + axis.GetMaximum()) / 2.0;
  if (dynamic_cast<const LeftAxis*>(&axis) != nullptr) return detail::LeftAxisValueAt(axis, point);
  if (const auto* depth = dynamic_cast<const DepthAxis*>(&axis))
    return detail::DepthValueAt(*depth, point);
  if (dynamic_cast<const ColorAxis*>(&axis) != nullptr) {
    // The colour bar's length is signed (negative when it runs upwards), like its pixel order.
    const int length = axis.GetLength();
    if (length == 0) return (axis.GetMinimum() + axis.GetMaximum()) / 2.0;
    // For example, with PosMaximum 50, length -200 and point.y 150, the value is the maximum minus
    // half the range.
    return axis.GetMaximum() + axis.GetRange() * (point.y - axis.GetPosMaximum()) / length;
  }
  return axis.IsHorizontal() ? axis.ScreenToValue(point.x) : axis.ScreenToValue(point.y);
}

// A rate of exactly 1 leaves the axis unsynced and untouched.
void AxisZoomTool::ZoomAtCenter(Axis* axis, short delta, CPoint point) {
  if (axis == nullptr) return;
  const double rate = WheelRateFor(*axis, delta);
  if (rate == 1.0) return;
  Rescale(*axis, rate, CenterValue(*axis, point));
  axis->Sync();
}

bool AxisZoomTool::Wheel(unsigned keys, short delta, CPoint screenPoint) {
  return DoWheel(keys, delta, screenPoint, false);
}

bool AxisZoomTool::WheelBoth(unsigned keys, short delta, CPoint screenPoint) {
  return DoWheel(keys, delta, screenPoint, true);
}

// Control comes from the message keys or the keyboard state, and Alt from the keyboard only.
// Unless both axes are forced, zoomBothAxes_ is set whenever the axes keep an X/Y scale ratio.
// When they are forced, the earlier value is put back before any zooming.
bool AxisZoomTool::DoWheel(unsigned keys, short delta, CPoint screenPoint, bool forceBoth) {
  ChartCtrl& chart = GetChart();
  const CPoint point = ToClient(chart, screenPoint);
  if (!PickAxes(point)) return false;
  const auto modifiers = QGuiApplication::keyboardModifiers();
  ctrlDown_ = (keys & kMkControl) != 0 || modifiers.testFlag(Qt::ControlModifier);
  altDown_ = modifiers.testFlag(Qt::AltModifier);
  rightButtonDown_ = (keys & kMkRButton) != 0;
  const bool savedBoth = zoomBothAxes_;
  if (!forceBoth) zoomBothAxes_ = detail::XYScaleRatio(*axes_) != 0.0;
  bool both = forceBoth || zoomBothAxes_;

  // When nothing particular was hit, polar axes or a held right button pick the vertical axis.
  // Otherwise the first non-null of horizontal, vertical and depth is used, with Alt swapping the
  // first two.
  const auto fromKeys = [this]() -> Axis* {
    if (axes_->GetMode() == Axes::Polar || rightButtonDown_) return vertical_;
    Axis* order[3] = {horizontal_, vertical_, depth_};
    if (altDown_) std::swap(order[0], order[1]);
    for (Axis* a : order) {
      if (a != nullptr) return a;
    }
    return nullptr;
  };

  ChartBase* object = nullptr;
  const HitFlags flags = chart.HitTest(point, object, true);
  Axis* axis = nullptr;
  if (HasHit(flags, kHitAxis)) {
    chart.GetAxes().ResetSync();
    axis = static_cast<Axis*>(object);
  } else if (HasHit(flags, kHitDiagram) && axes_ != &chart.GetAxes()) {
    axes_->ResetSync();
    if (!forceBoth) {
      zoomBothAxes_ = detail::XYScaleRatio(*axes_) != 0.0;
      both = zoomBothAxes_;
    }
    ChartBase* inner = nullptr;
    const HitFlags innerFlags = static_cast<Diagram*>(object)->HitTest(point, inner);
    axis = HasHit(innerFlags, kHitAxis) ? static_cast<Axis*>(inner) : fromKeys();
  } else {
    axis = fromKeys();
  }
  if (forceBoth) zoomBothAxes_ = savedBoth;
  if (axis == nullptr) return false;

  const Axes* inUse = axis->GetAxes() != nullptr ? axis->GetAxes() : axes_;
  if (inUse->GetMode() == Axes::Polar) {
    const double rate = WheelRateFor(*axis, delta);
    // A polar axis is rescaled from 0, with only its maximum scaled.
    axis->SetMinMax(0.0, axis->GetMaximum() * rate);
  } else {
    ZoomAtCenter(axis, delta, point);
    // The other axis of the horizontal and vertical pair gets the same zero-at-centre setting. It
    // is zoomed around its own pixel middle, not around the mouse.
    if ((both || ctrlDown_) && (axis == horizontal_ || axis == vertical_)) {
      Axis* other = axis == horizontal_ ? vertical_ : horizontal_;
      if (other != nullptr) {
        detail::SetZeroAtCenter(*other, detail::IsZeroAtCenter(*axis));
        const int middle = (other->GetPosMinimum() + other->GetPosMaximum()) / 2;
        ZoomAtCenter(other, delta,
                     other->IsHorizontal() ? CPoint(middle, point.y) : CPoint(point.x, middle));
      }
    }
  }
  // Both CHANGING and CHANGED go out for each wheel step, on either side of the redraw.
  chart.SendAxisNotifyMessage(NM_CHART_AXIS_CHANGING, axis);
  chart.Invalidate(true);
  chart.SendAxisNotifyMessage(NM_CHART_AXIS_CHANGED, axis);
  return true;
}

// Each flag turns automatic ranging on or off for its axes on the chart and on every diagram. The
// chart's right axis follows the vertical flag only while it is visible.
void AxisZoomTool::ZoomOut(bool horizontal, bool vertical, bool depth) {
  ChartCtrl& chart = GetChart();
  chart.GetBottomAxis().SetAutomatic(horizontal);
  chart.GetLeftAxis().SetAutomatic(vertical);
  chart.GetTopDepthAxis().SetAutomatic(depth);
  if (chart.GetRightAxis().IsVisible()) chart.GetRightAxis().SetAutomatic(vertical);
  for (const auto& diagram : chart.GetDiagramManager()) {
    if (!diagram) continue;
    diagram->GetAxes().GetBottomAxis().SetAutomatic(horizontal);
    diagram->GetAxes().GetLeftAxis().SetAutomatic(vertical);
    diagram->GetAxes().GetTopDepthAxis().SetAutomatic(depth);
  }
  chart.Invalidate(true);
  chart.SendAxisNotifyMessage(NM_CHART_AXIS_CHANGED, nullptr);
}

void AxisZoomTool::OnDrawAfterCursor(Canvas& canvas) {
  if (!tracking_) return;
  CRect rect = band_;
  // A horizontal-only zoom draws the band across the vertical axis's whole span, and a
  // vertical-only zoom across the horizontal axis's span.
  if (zoomType_ == ZoomHorizontal && vertical_ != nullptr) {
    rect.top = vertical_->GetPosMinimum();
    rect.bottom = vertical_->GetPosMaximum();
  } else if (zoomType_ == ZoomVertical && horizontal_ != nullptr) {
    rect.left = horizontal_->GetPosMinimum();
    rect.right = horizontal_->GetPosMaximum();
  }
  rect.NormalizeRect();
  canvas.Rectangle(rect, brush_);
}

bool AxisZoomTool::OnSetCursor(CPoint, HitFlags flags) {
  if (!IsActive() || !mousePickEnabled_) return false;
  if (!HasHit(flags, kHitPlot) && !HasHit(flags, kHitDiagram)) return false;
  const detail::ToolIcon icon = zoomType_ == ZoomHorizontal ? detail::kIconZoomHorizontal
                                : zoomType_ == ZoomVertical ? detail::kIconZoomVertical
                                                            : detail::kIconZoomBoth;
  detail::SetToolCursor(GetChart(), icon);
  return true;
}

bool AxisZoomTool::OnWndMsg(const ChartMessage& message, long*) {
  using T = ChartMessage::Type;
  if (message.type == T::Touch) {
    OnTouch(message);
    return false;
  }
  if (!IsMouse(message.type) || !IsActive()) return false;
  // For example, a wheel delta of 40000 is passed as 32767. If Wheel declines, the message still
  // goes on to the picking logic.
  if (message.type == T::MouseWheel && mouseWheelEnabled_) {
    const int delta = std::clamp(message.wheelDelta, int{std::numeric_limits<short>::min()},
                                 int{std::numeric_limits<short>::max()});
    if (Wheel(message.keys, static_cast<short>(delta), message.screenPoint)) return true;
  }
  if (!mousePickEnabled_) return false;
  switch (message.type) {
    // A left press only arms the tool. The first move afterwards runs the whole rubber band inside
    // StartZoom.
    case T::LButtonDown:
      SetLoaded(true);
      return true;
    case T::MouseMove:
      if (!IsLoaded()) return false;
      SetLoaded(false);
      return StartZoom(message.point);
    case T::LButtonUp:
    case T::RButtonUp:
      SetLoaded(false);
      return false;
    default:
      return false;
  }
}

void AxisZoomTool::OnTouch(const ChartMessage& message) {
  ChartCtrl& chart = GetChart();
  const auto n = message.touches.size();
  if (!chart.IsWindow() || n != touchInputCount_) return;
  // A single touch picks the axis under it, or the bottom axis otherwise. It also clears the last
  // separation so the next pinch starts fresh.
  if (n == 1) {
    const CPoint client = ToClient(chart, CPoint(static_cast<int>(message.touches[0].x / 100),
                                                 static_cast<int>(message.touches[0].y / 100)));
    ChartBase* object = nullptr;
    const HitFlags flags = chart.HitTest(client, object, true);
    touchAxis_ = HasHit(flags, kHitAxis) ? static_cast<Axis*>(object) : &chart.GetBottomAxis();
    deltaX_ = deltaY_ = distanceX_ = distanceY_ = 0;
    resetStart_ = true;
    return;
  }
  if (n != 2) {
    resetStart_ = true;
    return;
  }
  // A pinch needs gestureType_ 1, an axis that is still live, and non-polar chart axes.
  if (gestureType_ != 1 || !detail::IsLiveAxis(chart, touchAxis_)) return;
  if (chart.GetAxes().GetMode() == Axes::Polar) return;
  Axis& axis = *touchAxis_;
  axis.SetSynced(false);
  // The finger separation along the touched axis's direction is what gets compared between
  // messages.
  const long dx = message.touches[1].x / 100 - message.touches[0].x / 100;
  const long dy = message.touches[1].y / 100 - message.touches[0].y / 100;
  const bool horizontal = axis.IsHorizontal();
  const long now = horizontal ? dx : dy;
  const long before = horizontal ? deltaX_ : deltaY_;
  if (now == 0 || now == before) return;
  // Old separation over new: fingers moving apart zoom in.
  const double rate = std::fabs(static_cast<double>(before) / static_cast<double>(now));
  deltaX_ = dx;
  deltaY_ = dy;
  if (rate <= 0.0 || rate == 1.0) return;
  const auto centreOf = [this](const Axis& a) {
    return a.IsHorizontal() ? a.ScreenToValue(ptCenter_.x) : a.ScreenToValue(ptCenter_.y);
  };
  // The axis is scaled around the value under ptCenter_.
  Rescale(axis, rate, centreOf(axis));
  if (zoomBothAxes_) {
    // Both axes by the same factor, so a plot with a fixed aspect keeps it.
    Axis& other = horizontal ? chart.GetLeftAxis() : chart.GetBottomAxis();
    if (&other != &axis) {
      other.SetSynced(false);
      Rescale(other, rate, centreOf(other));
    }
  }
  chart.SendAxisNotifyMessage(NM_CHART_AXIS_CHANGING, &axis);
  chart.Invalidate(true);
  chart.SendAxisNotifyMessage(NM_CHART_AXIS_CHANGED, &axis);
}

OrbitAxisZoomTool::~OrbitAxisZoomTool() = default;

// Both axes are zoomed only when a rotation-arrow tool is in the list and the first series is an
// orbit series; otherwise the plain wheel zoom is used.
bool OrbitAxisZoomTool::Wheel(unsigned keys, short delta, CPoint screenPoint) {
  ChartCtrl& chart = GetChart();
  bool hasArrow = false;
  for (const auto& tool : chart.GetToolList()) {
    if (tool && tool->GetType() == ToolRotationArrow) hasArrow = true;
  }
  const bool orbit = chart.GetSeriesCount() > 0 && chart.GetSeries(0) &&
                     detail::IsOrbitSeries(*chart.GetSeries(0));
  if (hasArrow && orbit) return WheelBoth(keys, delta, screenPoint);
  return AxisZoomTool::Wheel(keys, delta, screenPoint);
}

}  // namespace Quarn::Chart
