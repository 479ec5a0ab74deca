// CustomSeries: the data lists, Z order and range queries shared by every series and plane.
#include <limits>

#include "quarn/chart/series.h"

namespace Quarn::Chart {

// The pen and brush are built against the same chart as the series itself.
CustomSeries::CustomSeries(ChartCtrl& chart) : ChartBase(chart), pen_(chart), brush_(chart) {}

CustomSeries::~CustomSeries() = default;

void CustomSeries::SetVisible(bool visible) {
  if (visible_ != visible) visible_ = visible;
}

// Both lists are resized together, so the X and Y lists stay the same length and each index still
// pairs an X with its Y.
void CustomSeries::SetSize(unsigned int n) {
  x_.SetSize(n);
  y_.SetSize(n);
}

// Each range getter here reads its value list again and writes the result into its cache_ slot.
// Subclasses that answer from cache_ while updating then get the last value computed here.
double CustomSeries::GetMinXValue() {
  return cache_[MinX] = x_.GetMinValue();
}
double CustomSeries::GetMaxXValue() {
  return cache_[MaxX] = x_.GetMaxValue();
}
double CustomSeries::GetMinPositiveXValue() {
  return cache_[MinPositiveX] = x_.GetPositiveMinValue();
}
double CustomSeries::GetMinYValue() {
  return cache_[MinY] = y_.GetMinValue();
}
double CustomSeries::GetMaxYValue() {
  return cache_[MaxY] = y_.GetMaxValue();
}
double CustomSeries::GetMinPositiveYValue() {
  return cache_[MinPositiveY] = y_.GetPositiveMinValue();
}
// A plain series has one depth, its Z order, so its minimum and maximum Z are the same number.
double CustomSeries::GetMinZValue() {
  return cache_[MinZ] = zOrder_;
}
double CustomSeries::GetMaxZValue() {
  return cache_[MaxZ] = zOrder_;
}
// This is the smallest positive normalised double, and it does not depend on zOrder_.
double CustomSeries::GetMinPositiveZValue() {
  return cache_[MinPositiveZ] = std::numeric_limits<double>::min();
}

// Y is padded with 0.0 so the two lists grow in step.
unsigned int CustomSeries::AddX(double x) {
  y_.Add(0.0);
  return x_.Add(x);
}

// The X value is the count taken before the add, so the series numbers its values. With three
// values stored, the new value gets X = 3.0.
unsigned int CustomSeries::AddY(double y) {
  const double index = static_cast<double>(x_.GetSize());
  y_.Add(y);
  return x_.Add(index);
}

unsigned int CustomSeries::AddXY(double x, double y) {
  y_.Add(y);
  return x_.Add(x);
}

unsigned int CustomSeries::AddYLast(double y) {
  const double index = static_cast<double>(x_.GetSize());
  y_.AddLast(y);
  return x_.AddLast(index);
}

// An index at or past GetSize() changes nothing and returns 0. Any other index returns itself.
unsigned int CustomSeries::SetXY(unsigned int index, double x, double y) {
  if (index >= GetSize()) return 0;
  x_[index] = x;
  y_[index] = y;
  return index;
}

// Both lists drop the same index, which keeps the X and Y values paired.
void CustomSeries::Remove(int index) {
  x_.Remove(static_cast<unsigned int>(index));
  y_.Remove(static_cast<unsigned int>(index));
}

void CustomSeries::Clear() {
  x_.Clear();
  y_.Clear();
}

void CustomSeries::SetName(const std::wstring& name) {
  if (name_ != name) name_ = name;
}

}  // namespace Quarn::Chart
