// OrbitSeries: a shaft orbit, one closed curve per revolution with a start mark, two probe-angle
// tags and a caption of date, time and speed.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include <quarn/number_format.h>
#include <quarn/time_format.h>

#include "quarn/chart/canvas.h"
#include "quarn/chart/line2d_series.h"

namespace Quarn::Chart {

namespace {

// One decimal, always with a point whatever the user's locale.
std::wstring OneDecimal(double value) {
  // std::to_chars ignores the locale, so the decimal separator is always a point. For example,
  // 12.34 gives "12.3". The output is not null-terminated, so the string is built from the range
  // up to result.ptr.
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
  return std::wstring(buffer, result.ptr);
}

}  // namespace

OrbitSeries::OrbitSeries(const RotationCoord& coordinate, ChartCtrl& chart)
    : Line2dSeries(chart), label1_(coordinate, *this), label2_(coordinate, *this), font_(chart) {
  // The coordinate is stored on the series because IsRotationDirDifferent compares the chart's
  // rotation direction with it. TextPolar makes cursor texts polar by default.
  GetCoord() = coordinate;
  SetTextType(TextPolar);
  font_.SetColor(0);
  font_.SetWeight(700);
}

OrbitSeries::~OrbitSeries() = default;

void OrbitSeries::SetCycleInfo(unsigned int index, double time, double rpm) {
  cycleIndex_ = index;
  cycleTime_ = time;
  cycleSpeed_ = rpm;
}

// The X range uses the largest absolute Y value, so the axis is symmetric around 0. Y values from
// -3 to 2 give MaxX 3 and MinX -3. While updating, the cached value is returned unchanged.
double OrbitSeries::GetMaxXValue() {
  if (!IsUpdating()) {
    const ValueList& ys = GetYValues();
    cache_[MaxX] = std::max(std::fabs(ys.GetMaxValue()), std::fabs(ys.GetMinValue()));
  }
  return cache_[MaxX];
}

// This goes through GetMaxXValue, so it follows the same cache rule while updating.
double OrbitSeries::GetMinXValue() {
  return cache_[MinX] = -GetMaxXValue();
}

// The Y range is made symmetric in the same way, from the second Y list.
double OrbitSeries::GetMaxYValue() {
  if (!IsUpdating()) {
    const ValueList& y2 = GetY2Values();
    cache_[MaxY] = std::max(std::fabs(y2.GetMaxValue()), std::fabs(y2.GetMinValue()));
  }
  return cache_[MaxY];
}

double OrbitSeries::GetMinYValue() {
  return cache_[MinY] = -GetMaxYValue();
}

std::wstring OrbitSeries::ValueToCursorText(double x, double y, double) const {
  const Formatter& format = GetFormat();
  if (GetTextType() != TextPolar) {
    return format.ToValueString(x, false, false) + L"," + format.ToValueString(y, true, false);
  }
  // dirScale_ is set only in OnDraw, so cursor texts use the direction from the last draw.
  const double sx = dirScale_ * x;
  // The angle is converted from radians to degrees and shifted into [0, 360). For example, (0, 1)
  // gives 90, and (0, -1) gives -90 + 360 = 270.
  const double angle = std::fmod(std::atan2(y, sx) * 57.29577951308232 + 360.0, 360.0);
  return format.ToValueString(std::hypot(sx, y), false, false) + L"\u2220" + OneDecimal(angle) +
         L"\u00B0";
}

void OrbitSeries::FillCyclePoints(std::vector<CPoint>& points, unsigned int count,
                                  int start) const {
  // The sum is computed in 64 bits so start + count cannot wrap. A range that does not fit leaves
  // points untouched.
  if (start < 0 || static_cast<std::uint64_t>(start) + count > GetSize()) return;
  // The vector only grows, so a caller's larger buffer keeps its extra points.
  if (points.size() < count) points.resize(count);
  const ValueList& ys = GetYValues();
  const ValueList& y2 = GetY2Values();
  const double z = GetZOrder();
  for (unsigned int k = 0; k < count; ++k) {
    const unsigned int i = static_cast<unsigned int>(start) + k;
    // The first Y list, mirrored by dirScale_, is the horizontal value, and the second Y list is
    // the vertical one.
    points[k] = ValueToScreen(ys[i] * dirScale_, y2[i], z);
  }
}

void OrbitSeries::OnDraw(Canvas& canvas) {
  if (SkipDraw() || cycleSize_ == 0) return;
  CRgn clip;
  CreateClipBox(clip);
  canvas.OpenClipBox(clip);
  label1_.Draw(canvas);
  label2_.Draw(canvas);
  GetPen().SetARGB(GetARGB());
  GetBrush().SetARGB(GetARGB());
  // dirScale_ must be set before the points are filled, because FillCyclePoints reads it.
  dirScale_ = IsRotationDirDifferent() ? -1.0 : 1.0;
  std::vector<CPoint> points(cycleSize_);
  const std::uint64_t size = GetSize();
  // Later revolutions need still more values: the first one short of a full cycle ends the loop.
  for (unsigned int i = 0;
       i < revCount_ && static_cast<std::uint64_t>(i + 1ull) * cycleSize_ <= size; ++i) {
    // Revolution i uses values from i * cycleSize_ up to (i + 1) * cycleSize_ - 1. With cycleSize_
    // 100, 250 values and revCount_ 5, revolutions 0 and 1 are drawn, and the loop stops at 2
    // because 300 > 250.
    FillCyclePoints(points, cycleSize_, static_cast<int>(i * cycleSize_));
    canvas.Polyline(points.data(), static_cast<int>(cycleSize_), GetPen());
    DrawStartPointer(canvas, points[0]);
  }
  canvas.CloseClipBox();
  // The caption is drawn after the clip box is closed.
  DrawCycleInfo(canvas, CPoint(0, 0));
}

void OrbitSeries::DrawCycleInfo(Canvas& canvas, CPoint p) {
  const std::wstring date = VariantTimeToString(cycleTime_, L"%Y/%m/%d", -1);
  const std::wstring time = VariantTimeToString(cycleTime_, L"%H:%M:%S.%f", -1);
  // The height of the date text sets the spacing for all three caption lines.
  const int step = canvas.GetTextExtent(date, font_).cy;
  canvas.Text(p, date, font_);
  p.y += step;
  canvas.Text(p, time, font_);
  p.y += step;
  canvas.Text(p, ToRpmString(cycleSpeed_, L"%0.1lf RPM"), font_);
}

void OrbitSeries::DrawStartPointer(Canvas& canvas, CPoint p) {
  // The mark is a 6-by-6 square centred on the first point, filled with the brush colour set in
  // OnDraw.
  canvas.Rectangle(p.x - 3, p.y - 3, p.x + 3, p.y + 3, GetBrush());
}

}  // namespace Quarn::Chart
