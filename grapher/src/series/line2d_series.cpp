// Line2dSeries: values plotted as (Y, second Y), with the second Y list kept in step with the
// others, its ranges, screen points, cursor texts and polyline.
#include "quarn/chart/line2d_series.h"

#include <vector>

#include "quarn/chart/axis.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/value_search.h"

namespace Quarn::Chart {

Line2dSeries::Line2dSeries(ChartCtrl& chart) : LineSeries(chart) {}

Line2dSeries::~Line2dSeries() = default;

void Line2dSeries::SetSize(unsigned int n) {
  LineSeries::SetSize(n);
  y2_.SetSize(n);
}

double Line2dSeries::GetMinXValue() {
  if (IsUpdating()) return cache_[MinX];
  return cache_[MinX] = GetYValues().GetMinValue();
}

double Line2dSeries::GetMaxXValue() {
  if (IsUpdating()) return cache_[MaxX];
  return cache_[MaxX] = GetYValues().GetMaxValue();
}

double Line2dSeries::GetMinPositiveXValue() {
  if (IsUpdating()) return cache_[MinPositiveX];
  return cache_[MinPositiveX] = GetYValues().GetPositiveMinValue();
}

double Line2dSeries::GetMinYValue() {
  if (IsUpdating()) return cache_[MinY];
  return cache_[MinY] = y2_.GetMinValue();
}

double Line2dSeries::GetMaxYValue() {
  if (IsUpdating()) return cache_[MaxY];
  return cache_[MaxY] = y2_.GetMaxValue();
}

double Line2dSeries::GetMinPositiveYValue() {
  if (IsUpdating()) return cache_[MinPositiveY];
  return cache_[MinPositiveY] = y2_.GetPositiveMinValue();
}

// The plain adds are the one place a value enters, so the labelled adds (which call them) and
// the base class's Add (y) all leave the second Y list as long as the Y list.
unsigned int Line2dSeries::AddX(double x) {
  const unsigned int count = LineSeries::AddX(x);
  y2_.Add(0.0);
  return count;
}

unsigned int Line2dSeries::AddY(double y) {
  const unsigned int count = LineSeries::AddY(y);
  y2_.Add(0.0);
  return count;
}

unsigned int Line2dSeries::AddXY(double x, double y) {
  const unsigned int count = LineSeries::AddXY(x, y);
  y2_.Add(0.0);
  return count;
}

unsigned int Line2dSeries::AddYLast(double y) {
  const unsigned int count = LineSeries::AddYLast(y);
  y2_.AddLast(0.0);
  return count;
}

unsigned int Line2dSeries::Add(double y, const std::wstring& label, COLORREF color) {
  LineSeries::AddY(y, label, color);
  return y2_.GetSize();
}

unsigned int Line2dSeries::AddX(double x, const std::wstring& label, COLORREF color) {
  LineSeries::AddX(x, label, color);
  return y2_.GetSize();
}

unsigned int Line2dSeries::AddY(double y, const std::wstring& label, COLORREF color) {
  LineSeries::AddY(y, label, color);
  return y2_.GetSize();
}

unsigned int Line2dSeries::AddXY(double x, double y, double y2, const std::wstring& label,
                                 COLORREF color) {
  LineSeries::AddXY(x, y, label, color);
  const unsigned int count = y2_.GetSize();
  if (count > 0 && !y2_.IsSequence()) y2_.SetAt(count - 1, y2);
  return count;
}

unsigned int Line2dSeries::AddXY(double x, double y, const std::wstring& label, COLORREF color) {
  LineSeries::AddXY(x, y, label, color);
  return y2_.GetSize();
}

void Line2dSeries::Clear() {
  LineSeries::Clear();
  y2_.Clear();
}

void Line2dSeries::Remove(unsigned int index) {
  LineSeries::Remove(index);
  y2_.Remove(index);
}

void Line2dSeries::SetY2(unsigned int index, double value) {
  if (index < y2_.GetSize() && !y2_.IsSequence()) y2_.SetAt(index, value);
}

CPoint Line2dSeries::ValueToScreen(double x, double y, double) const {
  const auto& h = GetHorizontalAxis();
  const auto& v = GetVerticalAxis();
  return CPoint(h ? h->ValueToScreen(x) : 0, v ? v->ValueToScreen(y) : 0);
}

CPoint Line2dSeries::ValueToScreen(unsigned int index) const {
  return ValueToScreen(GetYValues()[index], y2_[index], GetZOrder());
}

std::wstring Line2dSeries::ValueToCursorText(double x, double y, double) const {
  return GetFormat().ToValueString(x, false, false) + L", " +
         GetFormat().ToValueString(y, false, false);
}

std::wstring Line2dSeries::ValueToCursorText(unsigned int index) const {
  return ValueToCursorText(GetYValues()[index], y2_[index], GetZOrder());
}

std::pair<double, double> Line2dSeries::ScreenToValue(CPoint point) const {
  const auto& h = GetHorizontalAxis();
  const auto& v = GetVerticalAxis();
  return {h ? h->ScreenToValue(point.x) : 0.0, v ? v->ScreenToValue(point.y) : 0.0};
}

bool Line2dSeries::IsRotationDirDifferent() const {
  return GetChart().GetAxes().GetRotationCoord().GetDir() != coord_.GetDir();
}

int Line2dSeries::FindY2(double y2, int& index, int start, int end) const {
  return Find(y2_, y2, index, start, end, true);
}

int Line2dSeries::ReverseFindY2(double y2, int& index, int start, int end) const {
  return Find(y2_, y2, index, start, end, false);
}

void Line2dSeries::OnDraw(Canvas& canvas) {
  if (SkipDraw()) return;
  const unsigned int n = GetSize();
  if (n == 0) return;
  CRgn clip;
  CreateClipBox(clip);
  canvas.OpenClipBox(clip);
  GetPen().SetARGB(GetARGB());
  // Read through const lists: a second Y list assigned shorter than Y reads 0, not past its end.
  const ValueList& ys = GetYValues();
  const ValueList& y2 = y2_;
  const double z = GetZOrder();
  std::vector<CPoint> points(n);
  for (unsigned int i = 0; i < n; ++i) points[i] = ValueToScreen(ys[i], y2[i], z);
  const std::vector<ARGB>& colors = GetValueARGBs();
  // Too few value colours fall back to the pen, as LineSeries does, rather than hiding the line.
  if (IsColorEachPoint() && colors.size() >= n) {
    canvas.Polyline(points.data(), colors.data(), static_cast<int>(n));
  } else {
    canvas.Polyline(points.data(), static_cast<int>(n), GetPen());
  }
  SeriesMarks& marks = GetMarks();
  if (marks.IsVisible()) {
    // Values base, base + step, ...: a negative base starts at its first value inside the series.
    const long long step = marks.GetStepPoints() < 1 ? 1 : marks.GetStepPoints();
    long long i = marks.GetStepBase();
    if (i < 0) i = ((i % step) + step) % step;
    for (; i < static_cast<long long>(n); i += step) {
      marks.DrawItem(canvas, static_cast<int>(i), points[static_cast<std::size_t>(i)]);
    }
  }
  GetPointer().OnDraw(canvas);
  canvas.CloseClipBox();
}

}  // namespace Quarn::Chart
