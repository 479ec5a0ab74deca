// CircleSeries: the angle geometry on the chart's polar frame, and the frame drawn (disc, dot
// rings, degree ticks, rotation arrow, tacho mark and degree labels).
#include "quarn/chart/circle_series.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "quarn/chart/axes.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/chart_font.h"
#include "quarn/chart/left_axis.h"
#include "quarn/chart/pixel.h"
#include "quarn/chart/theme.h"

namespace Quarn::Chart {

namespace {

// Converts degrees to radians for every trigonometric call below.
constexpr double kDegree = std::numbers::pi / 180.0;
// Spacing of the dot rings when the radius axis has no tick step yet, in pixels.
constexpr int kFallbackRingSpacing = 30;
// More rings than pixels of radius cannot be told apart; the cap also bounds a tiny tick step.
constexpr int kMaxRings = 4096;
// Direction value that counts angles clockwise on the screen.
constexpr RotationDir kScreenClockwise = static_cast<RotationDir>(1);

}  // namespace

CircleSeries::CircleSeries(ChartCtrl& chart)
    : Line2dSeries(chart), axes_(chart.GetAxes()), axesCoord_(chart.GetAxes().GetRotationCoord()) {}

CircleSeries::~CircleSeries() = default;

void CircleSeries::SetCircleAngle(double degrees) {
  circleAngle_ = WrapAngle(degrees);
}

void CircleSeries::SetTachoAngle(double degrees) {
  tachoAngle_ = WrapAngle(degrees);
}

bool CircleSeries::SameDirection() const {
  // This choice picks the data angle's mirroring in Turn, CalcDisplayAngle and CalcEdgePos.
  return axesCoord_.GetDir() == GetCoord().GetDir();
}

double CircleSeries::CalcDisplayAngle(double degrees) const {
  const double a = WrapAngle(degrees);
  // The sum of the zero angle, the circle angle and the data angle, with the data angle reversed
  // as 360 - a unless the directions differ: zero 90, circle 0, a 30 and no difference give 90 +
  // 330 = 420 before wrapping.
  return WrapAngle(GetZeroAngle() + circleAngle_ + (IsRotationDirDifferent() ? a : 360.0 - a));
}

namespace {
// The turn (radians) between the data frame and the screen frame, and the sign of the data angle.
struct DisplayTurn {
  double offset;
  double sign;
};

// (m cos t, m sin t); std::polar leaves a negative or NaN magnitude undefined.
std::complex<double> FromPolar(double m, double t) {
  return {m * std::cos(t), m * std::sin(t)};
}

DisplayTurn Turn(const RotationCoord& axes, bool same, double zero, double circle) {
  // The offset in radians is the zero angle plus the circle angle, mirrored when the directions
  // differ. The sign flips the data angle when the axes count clockwise on the screen.
  return {(zero + (same ? circle : 360.0 - circle)) * kDegree,
          axes.GetDir() == kScreenClockwise ? -1.0 : 1.0};
}
}  // namespace

std::complex<double> CircleSeries::CalcDisplayValue(double re, double im) const {
  const DisplayTurn turn = Turn(axesCoord_, SameDirection(), GetZeroAngle(), circleAngle_);
  // The point is rotated and keeps its magnitude: (1, 0) with sign 1 and a 90 degree offset comes
  // out as about (0, 1).
  const double t = std::atan2(im, re) * turn.sign + turn.offset;
  return FromPolar(std::hypot(re, im), t);
}

std::complex<double> CircleSeries::CalcDataValue(double x, double y) const {
  const DisplayTurn turn = Turn(axesCoord_, SameDirection(), GetZeroAngle(), circleAngle_);
  // This inverts CalcDisplayValue: the offset is removed first, then the sign, which is ±1 and so
  // its own inverse, is applied, so a point sent through both comes back up to rounding.
  const double t = (std::atan2(y, x) - turn.offset) * turn.sign;
  return FromPolar(std::hypot(x, y), t);
}

CPoint CircleSeries::CalcEdgePos(double angle, double baseAngle, int extraRadius,
                                 double* outAngle) const {
  // The angle stays in degrees and is not wrapped: the base angle is mirrored when the directions
  // differ, and the angle is mirrored when the screen counts clockwise.
  const double t = GetZeroAngle() + (SameDirection() ? baseAngle : 360.0 - baseAngle) +
                   (axesCoord_.GetDir() == kScreenClockwise ? 360.0 - angle : angle);
  // Callers use this angle to place text beside the edge point.
  if (outAngle != nullptr) *outAngle = t;
  const double r = t * kDegree;
  const PolarFrame& f = Frame();
  // One pixel in from the radius with extraRadius 0. Screen Y is subtracted because it grows
  // downwards.
  return CPoint(f.center.x + SaturateToPixel(std::cos(r) * (f.XRadius() + extraRadius - 1)),
                f.center.y - SaturateToPixel(std::sin(r) * (f.YRadius() + extraRadius - 1)));
}

CPoint CircleSeries::CalcEdgeLabelPos(double angle, CSize size, unsigned int ring) const {
  double t = 0.0;
  // Each ring pushes the label out by one label height: ring 0 by size.cy, ring 2 by 3 * size.cy.
  const int extra =
      SaturateToPixel(static_cast<double>(size.cy) * (static_cast<double>(ring) + 1.0));
  CPoint p = CalcEdgePos(angle, circleAngle_, extra, &t);
  const double r = t * kDegree;
  // Moves back by half the text width along the rim's tangent, so that text rotated to follow the
  // rim is centred on the edge point.
  p.Offset(SaturateToPixel(std::sin(r) * size.cx * -0.5),
           SaturateToPixel(std::cos(r) * size.cx * -0.5));
  return p;
}

void CircleSeries::OnMeasureItem(Canvas& canvas, const CRect& rect, const CRect&) {
  ChartCtrl& chart = GetChart();
  // Room for label rings is asked for only while angle labels show, one per visible series.
  chart.GetAxes().FitPolarFrame(canvas, rect,
                                angleLabelVisible_ ? chart.GetVisibleSeriesCount() : 0);
}

void CircleSeries::DrawZone(Canvas& canvas) {
  ChartCtrl& chart = GetChart();
  const auto& theme = chart.GetTheme();
  const CRect c = GetCircleRect();
  const int xRadius = GetXRadius();
  const int yRadius = GetYRadius();

  AxisPen border(chart);
  ChartBrush back = GetBrush();
  if (theme) {
    border.SetColor(theme->GetTextColor());
    back.SetColor(theme->GetBackColor());
  }
  canvas.Ellipse(c.left, c.top, c.right + 1, c.bottom + 1, border, back);

  // Grid rings of 24 dots each, one per tick of the radius axis.
  LeftAxis& radius = chart.GetLeftAxis();
  // The tick step is computed before it is read.
  radius.CalcTickIncrement();
  const double maximum = radius.GetMaximum();
  const double step = radius.GetTickIncrement();
  AxisGridPen grid(chart);
  ChartBrush dot(chart);
  dot.SetColor(grid.GetColor());
  std::vector<std::pair<int, int>> rings;
  if (xRadius > 0) {
    // Scales each ring's X radius to a Y radius, so the rings follow an elliptical frame.
    const double q = static_cast<double>(yRadius) / xRadius;
    if (step <= 1e-9) {
      // Rings strictly inside the rim: xRadius 100 gives ceil(3.33) - 1 = 3 rings at 30, 60 and
      // 90, and xRadius 90 gives only 30 and 60.
      const int count =
          static_cast<int>(std::ceil(xRadius / static_cast<double>(kFallbackRingSpacing))) - 1;
      for (int k = 1; k <= count; ++k) {
        const int rx = kFallbackRingSpacing * k;
        rings.emplace_back(rx, SaturateToPixel(rx * q));
      }
    } else if (maximum > 0.0 && std::isfinite(maximum) && std::isfinite(step)) {
      grid.SetStyle(ChartPen::Solid);
      for (int k = 1; k <= kMaxRings; ++k) {
        const double v = step * k;
        // The ring at the maximum would be the rim itself. Written this way, the test also stops
        // on a NaN value.
        if (!(v < maximum)) break;
        // Maximum 10 with step 2.5 and xRadius 100 gives rings at 25, 50 and 75 pixels.
        const int rx = SaturateToPixel(xRadius * v / maximum);
        rings.emplace_back(rx, SaturateToPixel(rx * q));
      }
    }
  }
  const int cx = GetCircleCenter().x;
  const int cy = GetCircleCenter().y;
  for (const auto& [rx, ry] : rings) {
    // Each ring has 24 dots, 15 degrees apart, each a small square around its point.
    for (int a = 0; a < 360; a += 15) {
      const int x = cx + SaturateToPixel(std::cos(a * kDegree) * rx);
      const int y = cy - SaturateToPixel(std::sin(a * kDegree) * ry);
      canvas.Rectangle(x - 1, y - 1, x + 1, y + 1, dot);
    }
  }

  // Degree ticks across the rim, every 15 degrees.
  AxisTickPen tick(chart);
  tick.SetWidth(1.0f);
  const int r = xRadius;
  for (int a = 0; a < 360; a += 15) {
    const double ca = std::cos(a * kDegree);
    const double sa = std::sin(a * kDegree);
    // Each tick runs from 3 pixels inside the rim to 5 outside, measured on the X radius for both
    // axes.
    canvas.Line(cx + SaturateToPixel((r - 3) * ca), cy - SaturateToPixel((r - 3) * sa),
                cx + SaturateToPixel((r + 5) * ca), cy - SaturateToPixel((r + 5) * sa), tick);
  }
  DrawArrow(canvas, axesCoord_.GetDir());
}

void CircleSeries::DrawArrow(Canvas& canvas, RotationDir dir) {
  ChartPen pen = GetPen();
  pen.SetColor(0);
  pen.SetWidth(2.0f);
  const CRect c = GetCircleRect();
  // The arrow is a short diagonal across the circle rect's top-left corner, from a fifth of the
  // width along the top to a fifth of the height down the left side.
  const CPoint p(c.left + c.Width() / 5, c.top);
  const CPoint q(c.left, c.top + c.Height() / 5);
  canvas.Line(p, q, pen);
  // The rotation direction decides which end takes the head, so the arrow turns one way or the
  // other.
  if (dir != 0) {
    DrawHead(canvas, p, q);
  } else {
    DrawHead(canvas, q, p);
  }
}

void CircleSeries::DrawHead(Canvas& canvas, CPoint from, CPoint to) {
  // The head points from 'from' to 'to'. Its other corners lie 12 pixels back along that line and
  // 6 pixels to either side of it.
  const double t = std::atan2(to.y - from.y, to.x - from.x);
  const double c = std::cos(t);
  const double s = std::sin(t);
  const CPoint corners[3] = {
      to,
      CPoint(to.x + SaturateToPixel(-12.0 * c - 6.0 * s),
             to.y + SaturateToPixel(6.0 * c - 12.0 * s)),
      CPoint(to.x + SaturateToPixel(6.0 * s - 12.0 * c),
             to.y - SaturateToPixel(12.0 * s + 6.0 * c)),
  };
  ChartBrush brush = GetBrush();
  brush.SetColor(0);
  canvas.Polygon(corners, 3, brush);
}

void CircleSeries::DrawTacho(Canvas& canvas) {
  if (!tachoVisible_) return;
  const int a = SaturateToPixel(GetXRadius() * 0.1);
  // A radius so small that the mark rounds to zero pixels draws nothing.
  if (a == 0) return;
  const int h = a / 2;
  // The mark runs from a pixels inside the rim to just outside it, at the tacho angle with a base
  // angle of 0 instead of the circle angle.
  const CPoint p = CalcEdgePos(tachoAngle_, 0.0, -a, nullptr);
  const CPoint q = CalcEdgePos(tachoAngle_, 0.0, 1, nullptr);
  // (f, e) is perpendicular to q - p and scaled by h / (2a), so each side sits about h / 2 from
  // the centre line: with a = 10, the bar is about 11 pixels long and 5 wide.
  const int e = (q.x - p.x) * h / (-2 * a);
  const int f = h * (q.y - p.y) / (2 * a);
  const CPoint corners[4] = {
      CPoint(p.x + f, p.y + e),
      CPoint(p.x - f, p.y - e),
      CPoint(q.x - f, q.y - e),
      CPoint(q.x + f, q.y + e),
  };
  ChartBrush brush(GetChart());
  brush.SetColor(RGB(0, 128, 0), 80);
  canvas.Polygon(corners, 4, brush);
}

void CircleSeries::DrawAngleLabel(Canvas& canvas, unsigned int ring, bool several) {
  if (!angleLabelVisible_) return;
  ChartFont font(GetChart());
  font.SetColor(GetColor());
  for (int angle : {0, 90, 180, 270}) {
    const std::wstring text = std::to_wstring(angle) + L"\u00B0";
    const int width = canvas.GetTextExtent(text, font).cx;
    CPoint p;
    if (several) {
      // With several series, each label moves out by its ring and turns to run along the rim, 90
      // degrees less than its display angle.
      p = CalcEdgeLabelPos(angle, CSize(width, angleLabelHeight_), ring);
      font.SetAngle(SaturateToPixel(CalcDisplayAngle(angle)) - 90);
    } else {
      double t = 0.0;
      p = CalcEdgePos(angle, circleAngle_, 3, &t);
      const double s = std::sin(t * kDegree);
      const double c = std::cos(t * kDegree);
      // Near the horizontal diameter the label is centred vertically. Above the centre it is
      // lifted 18 pixels and below it dropped 2, and X is handled the same way with the text
      // width.
      p.y += std::fabs(s) < 0.01 ? -angleLabelHeight_ / 2 : (s > 0.0 ? -18 : 2);
      p.x += std::fabs(c) < 0.01 ? -(width / 2) : (c < 0.0 ? -width - 2 : 3);
    }
    canvas.Text(p, text, font);
  }
}

}  // namespace Quarn::Chart
