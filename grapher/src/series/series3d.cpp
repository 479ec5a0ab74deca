// Series3d: the Z list kept beside the X and Y lists through every add, removal and resize.
#include "quarn/chart/series3d.h"

namespace Quarn::Chart {

Series3d::Series3d(ChartCtrl& chart) : Series(chart) {}

Series3d::~Series3d() = default;

void Series3d::SetSize(unsigned int n) {
  Series::SetSize(n);
  z_.SetSize(n);
}

double Series3d::GetMinZValue() {
  return z_.GetMinValue();
}
double Series3d::GetMaxZValue() {
  return z_.GetMaxValue();
}
double Series3d::GetMinPositiveZValue() {
  return z_.GetPositiveMinValue();
}

void Series3d::Clear() {
  Series::Clear();
  z_.Clear();
}

void Series3d::Remove(unsigned int index) {
  // Series removes X, Y, the label and the value colour; the qualified call keeps this the only
  // path, whichever form the caller picked.
  Series::Remove(index);
  if (index < z_.GetSize()) z_.Remove(index);
}

void Series3d::Remove(int index) {
  if (index >= 0) Remove(static_cast<unsigned int>(index));
}

unsigned int Series3d::AddX(double x) {
  z_.Add(0.0);
  return Series::AddX(x);
}

unsigned int Series3d::AddY(double y) {
  z_.Add(0.0);
  return Series::AddY(y);
}

unsigned int Series3d::AddXY(double x, double y) {
  z_.Add(0.0);
  return Series::AddXY(x, y);
}

unsigned int Series3d::AddYLast(double y) {
  z_.AddLast(0.0);
  return Series::AddYLast(y);
}

// The labelled adds of Series call the unlabelled adds above, which put Z 0 in step.
unsigned int Series3d::AddX(double x, const std::wstring& label, COLORREF color) {
  Series::AddX(x, label, color);
  return z_.GetSize();
}

unsigned int Series3d::AddY(double y, const std::wstring& label, COLORREF color) {
  Series::AddY(y, label, color);
  return z_.GetSize();
}

unsigned int Series3d::AddXY(double x, double y, const std::wstring& label, COLORREF color) {
  Series::AddXY(x, y, label, color);
  return z_.GetSize();
}

unsigned int Series3d::AddXYZ(double x, double y, double z, const std::wstring& label,
                              COLORREF color) {
  Series::AddXY(x, y, label, color);
  if (z_.GetSize() > 0 && !z_.IsSequence()) z_.SetAt(z_.GetSize() - 1, z);
  return z_.GetSize();
}

}  // namespace Quarn::Chart
