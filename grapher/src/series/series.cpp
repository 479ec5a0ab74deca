// Series: axis binding, colours, labels and value colours, extra X values, screen points and
// cursor texts of every series kind.
#include "quarn/chart/series.h"

#include <algorithm>
#include <cmath>

#include "quarn/chart/axes.h"
#include "quarn/chart/axis.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/depth_axis.h"
#include "quarn/chart/left_axis.h"
#include "quarn/chart/pixel.h"
#include "quarn/chart/theme.h"

namespace Quarn::Chart {

Series::Series(ChartCtrl& chart) : CustomSeries(chart), marks_(chart, *this) {}

void Series::SetUpAxes(Axes& axes) const {
  axes.SetDefaultMode(Axes::Rectangular);
}

Series::~Series() {
  // Leave the axes' series lists: they hold plain pointers to this series.
  if (horizontal_) horizontal_->UnregisterSeries(this);
  if (vertical_) vertical_->UnregisterSeries(this);
  if (axial_) axial_->UnregisterSeries(this);
}

// Value colours follow the size only while each point has its own colour; new slots get 0.
void Series::SetSize(unsigned int n) {
  CustomSeries::SetSize(n);
  if (colorEachPoint_) valueARGBs_.resize(n, 0u);
}

// The cached bound comes from whichever list acts as X at the moment, which is the extra X list
// when useExtraX_ is set.
double Series::GetMinXValue() {
  return cache_[MinX] = GetCurXValues()->GetMinValue();
}
double Series::GetMaxXValue() {
  return cache_[MaxX] = GetCurXValues()->GetMaxValue();
}

unsigned int Series::AddX(double x) {
  return CustomSeries::AddX(x);
}
unsigned int Series::AddY(double y) {
  return CustomSeries::AddY(y);
}
unsigned int Series::AddXY(double x, double y) {
  return CustomSeries::AddXY(x, y);
}

// Runs after the plain add and passes its count through unchanged. Every add appends one label and
// one colour, even when points share the series colour. The all-ones colour means that no colour
// was given: in per-point mode it is replaced by the theme's point colour, otherwise it is stored
// as it is.
unsigned int Series::AddLabelAndColor(unsigned int count, const std::wstring& label,
                                      COLORREF color) {
  labels_.Add(label);
  ARGB argb = 0xFFFFFFFFu;
  if (colorEachPoint_ && color == 0xFFFFFFFFu) {
    const auto& theme = GetChart().GetTheme();
    // Without a theme the point colour falls back to 0 before it is converted.
    argb = ColorRefToARGB(theme ? theme->GetDefaultSeriesPointColor(*this) : 0u);
  } else if (color != 0xFFFFFFFFu) {
    argb = ColorRefToARGB(color);
  }
  valueARGBs_.push_back(argb);
  return count;
}

// The value goes in first, so the label and colour are appended after the value they belong to.
unsigned int Series::AddX(double x, const std::wstring& label, COLORREF color) {
  return AddLabelAndColor(AddX(x), label, color);
}

unsigned int Series::AddY(double y, const std::wstring& label, COLORREF color) {
  return AddLabelAndColor(AddY(y), label, color);
}

unsigned int Series::AddXY(double x, double y, const std::wstring& label, COLORREF color) {
  return AddLabelAndColor(AddXY(x, y), label, color);
}

void Series::Remove(int index) {
  // A negative index names no value (and would wrap to a huge one).
  if (index >= 0) Remove(static_cast<unsigned int>(index));
}

// Labels and colours can be shorter than the values, so each list is trimmed only when it reaches
// the index.
void Series::Remove(unsigned int index) {
  CustomSeries::Remove(static_cast<int>(index));
  if (index < labels_.GetSize()) labels_.Remove(index);
  if (index < valueARGBs_.size()) valueARGBs_.erase(valueARGBs_.begin() + index);
}

void Series::Clear() {
  CustomSeries::Clear();
  labels_.Clear();
  valueARGBs_.clear();
}

bool Series::IsLabelVisible() const {
  return IsVisible() && GetSize() > 0 && labels_.GetSize() > 0;
}

// The depth axis shifts the point by the offset for z, which the index form passes as the series'
// Z order. A missing axis adds 0, and each sum is saturated to the pixel range so that a far-off
// value cannot wrap.
CPoint Series::ValueToScreen(double x, double y, double z) const {
  const CPoint offset = axial_ ? axial_->ValueToOffset(z) : CPoint();
  const int px = horizontal_ ? horizontal_->ValueToScreen(x) : 0;
  const int py = vertical_ ? vertical_->ValueToScreen(y) : 0;
  return CPoint(SaturateToPixel(static_cast<double>(px) + offset.x),
                SaturateToPixel(static_cast<double>(py) + offset.y));
}

CPoint Series::ValueToScreen(unsigned int index) const {
  return ValueToScreen(GetXValues()[index], GetYValues()[index], GetZOrder());
}

std::wstring Series::ValueToCursorText(double, double y, double) const {
  return format_.ToValueString(y, false, false);
}

std::wstring Series::ValueToCursorText(unsigned int index) const {
  return ValueToCursorText(GetXValues()[index], GetYValues()[index], GetZOrder());
}

// Without both axes the region is empty, so nothing is drawn. The pixel ends are put in order
// because an axis can map its minimum to the larger pixel. Example: x positions 400 and 100 become
// 100..400, and the box spans 100..401 after the right edge is widened by one.
void Series::CreateClipBox(CRgn& region) const {
  if (!horizontal_ || !vertical_) {
    region.SetEmpty();
    return;
  }
  int x1 = horizontal_->GetPosMinimum();
  int x2 = horizontal_->GetPosMaximum();
  int y1 = vertical_->GetPosMinimum();
  int y2 = vertical_->GetPosMaximum();
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  CRect box(x1, y1, SaturateToPixel(static_cast<double>(x2) + 1.0), y2);
  if (!GetChart().GetAspect().IsView3D()) {
    region.CreateRectRgnIndirect(box);
    return;
  }
  // In 3D the box moves by the depth offset of the series' Z order and becomes a polygon region
  // made from its four corners.
  const CPoint offset = axial_ ? axial_->ValueToOffset(GetZOrder()) : CPoint();
  box.OffsetRect(offset.x, offset.y);
  const CPoint corners[] = {
      {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
  region.CreatePolygonRgn(corners, 4, CRgn::Winding);
}

// Both the series flag and the chart flag are set. While the series flag is on, range getters such
// as the polar series' return their cached values.
void Series::BeginUpdate() {
  SetUpdatingFlag(true);
  GetChart().SetUpdating(true);
}

void Series::EndUpdate() {
  SetUpdatingFlag(false);
  GetChart().SetUpdating(false);
}

// Only the colour part changes; the alpha already in argb_ is kept.
void Series::SetColor(COLORREF color) {
  argb_ = WithAlpha(ColorRefToARGB(color), GetAlpha(argb_));
}

// Integer arithmetic: an alpha of 255 gives 0 percent, 0 gives 100, and 128 gives 100 - 12800/255
// = 100 - 50 = 50.
int Series::GetTransparency() const {
  return 100 - (GetAlpha(argb_) * 100) / 255;
}

// Example: 50 percent gives an alpha of 255 - 12750/100 = 255 - 127 = 128.
void Series::SetTransparency(int percent) {
  argb_ = WithAlpha(argb_, 255 - percent * 255 / 100);
}

// Turning it on sizes the colours to the X count, with new ones set to 0; turning it off keeps the
// colours already there.
void Series::SetColorEachPoint(bool on) {
  colorEachPoint_ = on;
  if (on) valueARGBs_.resize(GetXValues().GetSize(), 0u);
}

// An index past the colours gives the all-ones value, the same value stored when no colour was
// given on an add.
ARGB Series::GetValueARGB(unsigned int index) const {
  return index < valueARGBs_.size() ? valueARGBs_[index] : 0xFFFFFFFFu;
}

COLORREF Series::GetValueColor(unsigned int index) const {
  return index < valueARGBs_.size() ? ARGBToColorRef(valueARGBs_[index]) : 0xFFFFFFFFu;
}

// A write past the colour list is dropped, so per-point colours must be set after the values exist
// in per-point mode.
void Series::SetValueARGB(unsigned int index, ARGB argb) {
  if (index < valueARGBs_.size()) valueARGBs_[index] = argb;
}

void Series::SetValueColor(unsigned int index, COLORREF color) {
  if (index < valueARGBs_.size()) valueARGBs_[index] = ColorRefToARGB(color);
}

// With useExtraX_ set, the two lists swap roles: the extra list serves as X and the plain X list
// as the extra one.
const ValueList* Series::GetCurXValues() const {
  return useExtraX_ ? &extraX_ : &GetXValues();
}

const ValueList* Series::GetCurExtraXs() const {
  return useExtraX_ ? &GetXValues() : &extraX_;
}

// A vertical or depth axis is refused and the binding stays unchanged; registration always follows
// horizontal_, so the axis's list and the binding agree.
void Series::SetHorizontalAxis(boost::shared_ptr<Axis> axis) {
  if (axis == horizontal_) return;
  if (axis && (!axis->IsHorizontal() || axis->IsDepthAxis())) return;
  if (horizontal_) horizontal_->UnregisterSeries(this);
  horizontal_ = axis;
  if (horizontal_) horizontal_->RegisterSeries(this);
}

void Series::SetVerticalAxis(boost::shared_ptr<Axis> axis) {
  if (axis == vertical_) return;
  if (axis && (axis->IsHorizontal() || axis->IsDepthAxis())) return;
  // A series moved off the chart's left axis keeps scaling it (the left axis windows its range).
  const bool keepLeft = vertical_ && axis && vertical_ == GetChart().GetLeftPtr();
  if (vertical_ && !keepLeft) vertical_->UnregisterSeries(this);
  vertical_ = axis;
  if (vertical_) vertical_->RegisterSeries(this);
}

void Series::SetAxialAxis(boost::shared_ptr<DepthAxis> axis) {
  if (axis == axial_) return;
  if (axial_) axial_->UnregisterSeries(this);
  axial_ = axis;
  if (axial_) axial_->RegisterSeries(this);
}

// Any dimension other than X and Y asks the Z getters.
double Series::GetMinValue(Dimension dimension) {
  return dimension == XValues   ? GetMinXValue()
         : dimension == YValues ? GetMinYValue()
                                : GetMinZValue();
}

double Series::GetMaxValue(Dimension dimension) {
  return dimension == XValues   ? GetMaxXValue()
         : dimension == YValues ? GetMaxYValue()
                                : GetMaxZValue();
}

double Series::GetMinPositiveValue(Dimension dimension) {
  return dimension == XValues   ? GetMinPositiveXValue()
         : dimension == YValues ? GetMinPositiveYValue()
                                : GetMinPositiveZValue();
}

// Returns null when either the values or the labels stop before the index; x is written only when
// a label is returned.
const std::wstring* Series::GetCategoryLabel(unsigned int index, double& x) const {
  if (GetSize() <= index || labels_.GetSize() <= index) return nullptr;
  x = GetX(index);
  return &labels_[index];
}

// False leaves lo and hi untouched, so a 3D view or a hidden or empty series adds nothing to the
// range.
bool Series::WidenWindowedRange(const LeftAxis& axis, bool view3D, double a, double b, double& lo,
                                double& hi) const {
  if (view3D || !IsVisible() || GetSize() == 0) return false;
  axis.FindYRangeByXRange(*GetCurXValues(), GetYValues(), a, b, lo, hi);
  return true;
}

// The window of an evenly spaced X list that covers the horizontal axis' range, one value beyond
// each end. A falling list (negative step) is mirrored: its first visible value is the one at the
// axis maximum; a step of 0 or a non-finite one shows every value.
namespace {
struct IndexWindow {
  int first;
  int last;
};

IndexWindow SequenceWindow(const ValueList& x, double axisMin, double axisMax) {
  const int size = static_cast<int>(x.GetSize());
  const double s = x.GetStartValue();
  const double d = x.GetDeltaValue();
  // With a zero or non-finite step, no axis value can be mapped to an index.
  if (d == 0.0 || !std::isfinite(d)) return {0, size - 1};
  const auto clampIndex = [&](double i) {
    // A NaN index, for example from an infinite axis bound, goes to the first value.
    if (std::isnan(i)) return 0;
    return static_cast<int>(std::clamp(i, 0.0, static_cast<double>(size - 1)));
  };
  const auto window = [&](double lo, double hi, double start, double step, double end) {
    IndexWindow w{};
    w.first = lo <= start ? 0 : lo >= end ? size - 1 : clampIndex(std::floor((lo - start) / step));
    w.last = hi <= start ? 0
             : hi >= end ? size - 1
                         : clampIndex(std::floor((hi - start) / step + 1.0));
    return w;
  };
  if (d > 0.0) return window(axisMin, axisMax, s, d, x.GetLastValue());
  // Falling: walk the axis from its maximum down, in steps of -d.
  return window(-axisMax, -axisMin, -s, -d, -x.GetLastValue());
}
}  // namespace

int Series::GetFirstValueIndex() const {
  const ValueList& x = *GetCurXValues();
  const unsigned int size = x.GetSize();
  // Gives -1 for an empty series or an empty X list; a list that is not a sequence, or a missing
  // horizontal axis, starts from 0.
  if (GetSize() == 0 || size == 0) return -1;
  if (!x.IsSequence() || !horizontal_) return 0;
  // Example: start 0, step 2, last 20, axis 5..9 gives first = floor(5/2) = 2 (value 4) and last =
  // floor(9/2 + 1) = 5 (value 10), one step beyond each end.
  return SequenceWindow(x, horizontal_->GetMinimum(), horizontal_->GetMaximum()).first;
}

int Series::GetLastValueIndex() const {
  const ValueList& x = *GetCurXValues();
  const unsigned int size = x.GetSize();
  if (GetSize() == 0 || size == 0) return -1;
  if (!x.IsSequence() || !horizontal_) return static_cast<int>(size) - 1;
  return SequenceWindow(x, horizontal_->GetMinimum(), horizontal_->GetMaximum()).last;
}

}  // namespace Quarn::Chart
