// PolarSeries: complex values kept as real parts (Y) and imaginary parts (second Y), their ranges,
// screen points and cursor texts on the circle, and the line with its point boxes.
#include "quarn/chart/circle_series.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

#include "quarn/chart/axes.h"
#include "quarn/chart/axis.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/pixel.h"
#include "quarn/math/complex.h"
#include "quarn/math/elementary.h"
#include "quarn/math/statistics.h"

namespace Quarn::Chart {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// "%.1f" in the C locale, whatever the process locale is.
std::wstring PolarOneDecimal(double value) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
  if (result.ec != std::errc()) return L"0.0";
  return std::wstring(buffer, result.ptr);
}

// (m cos a, m sin a) for a in degrees; a negative magnitude points the other way (std::polar
// would leave it undefined).
std::complex<double> FromMagnitudeAngle(double magnitude, double degrees) {
  return {magnitude * std::cos(degrees * kDegree), magnitude * std::sin(degrees * kDegree)};
}

}  // namespace

PolarSeries::PolarSeries(ChartCtrl& chart) : CircleSeries(chart), pointer_(chart, *this) {
  pointer_.SetAllowOverlap(false);
  SetTextType(0);
}

PolarSeries::~PolarSeries() = default;

void PolarSeries::SetUpAxes(Axes& axes) const {
  axes.SetDefaultMode(Axes::Polar);
}

unsigned int PolarSeries::AddValue(std::complex<double> value, const std::wstring& label,
                                   COLORREF color) {
  // The value's index as X, the real part as Y, with the label and the value colour; the plain
  // add may have given the new value an imaginary part of 0 already, so it is written in place.
  Series::AddY(value.real(), label, color);
  ValueList& im = GetY2Values();
  const unsigned int n = GetYValues().GetSize();
  if (im.GetSize() != n) im.SetSize(n);
  im.SetAt(n - 1, value.imag());
  return GetXValues().GetSize();
}

unsigned int PolarSeries::AddValue(double magnitude, double degrees, const std::wstring& label,
                                   COLORREF color) {
  return AddValue(FromMagnitudeAngle(magnitude, degrees), label, color);
}

void PolarSeries::SetValue(unsigned int index, std::complex<double> value) {
  GetYValues().SetAt(index, value.real());
  GetY2Values().SetAt(index, value.imag());
}

void PolarSeries::SetValue(unsigned int index, double magnitude, double degrees) {
  SetValue(index, FromMagnitudeAngle(magnitude, degrees));
}

std::complex<double> PolarSeries::GetValue(unsigned int index) const {
  return {GetYValues()[index], GetY2Values()[index]};
}

void PolarSeries::AssignValues(const std::complex<double>* values, unsigned int count) {
  if (values == nullptr) return;
  // Writing past either list would write past its storage.
  const unsigned int n = std::min({count, GetYValues().GetSize(), GetY2Values().GetSize()});
  for (unsigned int i = 0; i < n; ++i) SetValue(i, values[i]);
}

void PolarSeries::SetSize(unsigned int n) {
  CustomSeries::SetSize(n);
  GetExtraXs().SetSize(n);
  GetY2Values().SetSize(n);
}

void PolarSeries::Clear() {
  Line2dSeries::Clear();
}

void PolarSeries::Remove(unsigned int index) {
  // Every parallel list loses the value once: X, Y, label and colour through Series, then the
  // imaginary part and the extra X value where the lists reach that far.
  if (index >= GetSize()) return;
  Series::Remove(index);
  if (index < GetY2Values().GetSize()) GetY2Values().Remove(index);
  if (index < GetExtraXs().GetSize()) GetExtraXs().Remove(index);
}

double PolarSeries::GetMinYValue() {
  return cache_[MinY] = 0.0;
}

double PolarSeries::GetMaxYValue() {
  if (IsUpdating()) return cache_[MaxY];
  const unsigned int n = GetSize();
  if (n == 0) return cache_[MaxY] = 0.0;
  std::vector<double> re(n);
  std::vector<double> im(n);
  const ValueList& y = GetYValues();
  const ValueList& y2 = GetY2Values();
  // The const index reads 0 past a list's end, so a shorter imaginary list counts as real values.
  for (unsigned int i = 0; i < n; ++i) {
    re[i] = y[i];
    im[i] = y2[i];
  }
  std::vector<std::complex<double>> values;
  Math::RealToCplx(re, im, values);
  std::vector<double> magnitudes;
  Math::Abs(values, magnitudes);
  return cache_[MaxY] = Math::Max(magnitudes);
}

double PolarSeries::GetMinPositiveYValue() {
  if (IsUpdating()) return cache_[MinPositiveY];
  return cache_[MinPositiveY] =
             std::min(GetYValues().GetPositiveMinValue(), GetY2Values().GetPositiveMinValue());
}

CPoint PolarSeries::ValueToScreen(double re, double im, double) const {
  const std::complex<double> d = CalcDisplayValue(re, im);
  const auto& h = GetHorizontalAxis();
  const auto& v = GetVerticalAxis();
  return CPoint(h ? h->ValueToScreen(d.real()) : 0, v ? v->ValueToScreen(d.imag()) : 0);
}

CPoint PolarSeries::ValueToScreen(unsigned int index) const {
  return ValueToScreen(GetYValues()[index], GetY2Values()[index], GetZOrder());
}

std::wstring PolarSeries::ValueToCursorText(double re, double im, double) const {
  const Formatter& f = GetFormat();
  if (GetTextType() == 0) {
    const double angle = WrapAngle(std::atan2(im, re) * 57.29577951308232);
    return f.ToValueString(std::hypot(re, im), false, false) + L"\u2220" + PolarOneDecimal(angle) +
           L"\u00B0";
  }
  return f.ToValueString(re, false, false) + f.ToValueString(im, true, false) + L"i";
}

std::wstring PolarSeries::ValueToCursorText(unsigned int index) const {
  return ValueToCursorText(GetYValues()[index], GetY2Values()[index], GetZOrder());
}

std::complex<double> PolarSeries::ScreenToValue(CPoint point) const {
  // All four axes around the centre carry the radius scale, but in polar mode the chart lays out
  // only the radius axis and the bottom axis linked to it; the hidden top and right axes keep no
  // range. A point left of or above the centre is therefore read at its mirror image on the
  // bottom or radius axis, which holds the same distance from the centre.
  const Axes& axes = GetChart().GetAxes();
  const Axis& bottom = axes.GetBottomAxis();
  const Axis& radius = axes.GetLeftAxis();
  const CPoint c = GetCircleCenter();
  double x = bottom.GetMinimum();
  if (point.x > c.x) x = bottom.ScreenToValue(point.x);
  if (point.x < c.x) x = -bottom.ScreenToValue(SaturateToPixel(2.0 * c.x - point.x));
  double y = radius.GetMinimum();
  if (point.y > c.y) y = -radius.ScreenToValue(point.y);
  if (point.y < c.y) y = radius.ScreenToValue(SaturateToPixel(2.0 * c.y - point.y));
  return CalcDataValue(x, y);
}

void PolarSeries::CreateClipBox(CRgn& region) const {
  const CRect c = GetCircleRect();
  region.CreateEllipticRgn(c.left, c.top, c.right + 1, c.bottom + 1);
}

void PolarSeries::OnDraw(Canvas& canvas) {
  const unsigned int n = GetSize();
  if (!IsVisible() || IsUpdating() || n == 0) return;
  CRgn clip;
  CreateClipBox(clip);
  canvas.OpenClipBox(clip);
  std::vector<CPoint> points(n);
  for (unsigned int i = 0; i < n; ++i) points[i] = ValueToScreen(i);
  const std::vector<ARGB>& colors = GetValueARGBs();
  if (IsColorEachPoint() && colors.size() >= n) {
    canvas.Polyline(points.data(), colors.data(), static_cast<int>(n));
  } else {
    // Too few value colours fall back to the series pen, as the line series do.
    GetPen().SetARGB(GetARGB());
    canvas.Polyline(points.data(), static_cast<int>(n), GetPen());
  }
  pointer_.SetStep(static_cast<int>(n / 30));
  pointer_.OnDraw(canvas);
  canvas.CloseClipBox();
}

}  // namespace Quarn::Chart
