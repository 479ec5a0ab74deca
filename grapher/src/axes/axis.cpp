// Axis: its state, the range and resolution from the series, tick step and first tick, the
// value <-> pixel mapping, panning by pixels, and link groups.
#include "quarn/chart/axis.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "quarn/chart/axes.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/scaled_series.h"

namespace Quarn::Chart {

using AxisScale::LogB;

Axis::Axis(ChartCtrl& chart, Axes* axes, bool horizontal, bool secondary)
    : ChartBase(chart),
      horizontal_(horizontal),
      secondary_(secondary),
      title_(chart, this, horizontal, secondary),
      axisPen_(chart),
      tickPen_(chart),
      gridPen_(chart),
      labelsFont_(chart),
      axes_(axes) {}

// Leaves its link group on destruction, so no remaining member keeps a pointer to this axis. A
// group of two dissolves entirely.
Axis::~Axis() {
  UnregisterAllSeries();
  Unlink();
  labels_.clear();
}

// An axis with no Axes owner counts as rectangular.
int Axis::GetMode() const {
  return axes_ != nullptr ? axes_->GetMode() : Axes::Rectangular;
}

// Hidden when its master is hidden. In rectangular mode an axis with no registered series is not
// drawn; in polar mode it is drawn anyway.
bool Axis::IsVisibleOnChart() const {
  if (!visible_) return false;
  if (master_ != nullptr && !master_->IsVisible()) return false;
  return GetMode() == Axes::Polar || !series_.empty();
}

void Axis::ResetContext() {
  increment_ = 0.0;
  UnregisterAllSeries();
  labels_.clear();
}

// scaled_ and series_ stay parallel, so entry i of one belongs to entry i of the other. Null and
// duplicate series are ignored.
void Axis::RegisterSeries(ScaledSeries* series) {
  if (series != nullptr && std::find(scaled_.begin(), scaled_.end(), series) == scaled_.end()) {
    scaled_.push_back(series);
    series_.push_back(&series->AsSeries());
  }
}

// series_ is erased first, at an offset computed from the still valid iterator into scaled_. busy_
// makes OnDraw skip the axis during removal.
void Axis::UnregisterSeries(ScaledSeries* series) {
  const auto it = std::find(scaled_.begin(), scaled_.end(), series);
  if (it == scaled_.end()) return;
  busy_ = true;
  series_.erase(series_.begin() + (it - scaled_.begin()));
  scaled_.erase(it);
  busy_ = false;
}

unsigned Axis::GetVisibleSeriesCount() const {
  return static_cast<unsigned>(std::count_if(scaled_.begin(), scaled_.end(),
                                             [](ScaledSeries* s) { return s->IsVisible(); }));
}

// Returning to fully automatic also drops any fixed tick step.
void Axis::SetAutomaticMinimum(bool automatic) {
  if (autoMin_ == automatic) return;
  autoMin_ = automatic;
  if (autoMin_ && autoMax_) increment_ = 0.0;
}

void Axis::SetAutomaticMaximum(bool automatic) {
  if (autoMax_ == automatic) return;
  autoMax_ = automatic;
  if (autoMin_ && autoMax_) increment_ = 0.0;
}

void Axis::SetMaximum(double value, bool keepAutomatic) {
  maximum_ = value;
  if (!keepAutomatic) autoMax_ = false;
}

void Axis::SetMinimum(double value, bool keepAutomatic) {
  minimum_ = value;
  if (!keepAutomatic) autoMin_ = false;
}

void Axis::SetMinMax(double minimum, double maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
  autoMin_ = autoMax_ = false;
}

// Setting the positive minimum also turns the automatic minimum off.
void Axis::SetPositiveMinimum(double value) {
  positiveMinimum_ = value;
  autoMin_ = false;
}

Formatter::DateTimeStyle Axis::GetDateTimeStyle() const {
  // A span of at most 1 shows times and a larger span shows dates. For example, 0.5 gives Time.
  return maximum_ - minimum_ <= 1.0 ? Formatter::Time : Formatter::Date;
}

namespace {

// Smallest and largest minimum and maximum of the visible series with points, in the axis'
// dimension. False when no series qualifies.
bool SeriesExtent(const std::vector<ScaledSeries*>& series, bool horizontal, double& lo,
                  double& hi) {
  const ScaledSeries::Dimension dimension =
      horizontal ? ScaledSeries::XValues : ScaledSeries::YValues;
  bool any = false;
  for (ScaledSeries* s : series) {
    if (!s->IsVisible() || s->GetSize() == 0) continue;
    const double a = s->GetMinValue(dimension);
    const double b = s->GetMaxValue(dimension);
    // The first qualifying series seeds lo and hi, so their incoming values never matter.
    lo = any ? std::min(lo, a) : a;
    hi = any ? std::max(hi, b) : b;
    any = true;
  }
  return any;
}

}  // namespace

// Cases are tried in this order: a master, polar mode, zero at centre, then the ordinary range. A
// master with SameRange copies its range. Otherwise this axis takes the master's resolution over
// its own length: with 400 pixels at 0.5, the span is 200, which gives −100..100 at zero centre.
void Axis::CalcRangeFromSeries(int& offMin, int& offMax) {
  offMin = offMax = 0;
  if (master_ != nullptr) {
    if (masterType_ == SameRange) {
      minimum_ = master_->GetMinimum();
      maximum_ = master_->GetMaximum();
    } else {
      resolution_ = master_->GetResolution();
      const double length = std::abs(endPixel_ - startPixel_);
      if (zeroAtCenter_) {
        maximum_ = length * resolution_ / 2.0;
        minimum_ = -maximum_;
      } else {
        minimum_ = master_->GetMinimum();
        maximum_ = minimum_ + length * resolution_;
      }
    }
    return;
  }
  // In polar mode only the radius axis computes a range. With no visible series, its maximum and
  // minimum stay as they were.
  if (GetMode() == Axes::Polar) {
    if (axes_ == nullptr || this != &axes_->GetLeftAxis()) return;
    if (autoMax_) {
      bool any = false;
      for (ScaledSeries* s : scaled_) {
        if (!s->IsVisible()) continue;
        const double value = s->GetMaxValue(ScaledSeries::YValues);
        maximum_ = any ? std::max(maximum_, value) : value;
        any = true;
      }
      offMax = maxOffset_;
    }
    if (zeroAtCenter_) {
      minimum_ = 0.0;
    } else if (autoMin_) {
      bool any = false;
      for (ScaledSeries* s : scaled_) {
        if (!s->IsVisible()) continue;
        const double value = s->GetMinValue(ScaledSeries::YValues);
        minimum_ = any ? std::min(minimum_, value) : value;
        any = true;
      }
      offMin = maxOffset_;
    }
    return;
  }
  // This case applies only with an automatic maximum. The range is symmetric about the largest
  // magnitude: lo −3 and hi 7 give −7..7. With no series the range is −5..5.
  if (zeroAtCenter_) {
    if (!autoMax_) return;
    offMin = offMax = maxOffset_;
    double lo = 0.0;
    double hi = 0.0;
    if (SeriesExtent(scaled_, horizontal_, lo, hi)) {
      const double m = std::max(std::fabs(lo), std::fabs(hi));
      minimum_ = -m;
      maximum_ = m;
    } else {
      minimum_ = -5.0;
      maximum_ = 5.0;
    }
    return;
  }
  // The span only matters when lo and hi nearly coincide. It is 0.001 with data and 10 without.
  // Only the automatic ends take the result.
  if (!autoMin_ && !autoMax_) return;
  offMin = autoMin_ ? minOffset_ : 0;
  offMax = autoMax_ ? maxOffset_ : 0;
  double lo = 0.0;
  double hi = 0.0;
  double span = 0.001;
  if (!SeriesExtent(scaled_, horizontal_, lo, hi)) {
    lo = hi = 0.0;
    span = 10.0;
  }
  AdjustMinimumMaximum(lo, hi, span);
  if (autoMin_) minimum_ = lo;
  if (autoMax_) maximum_ = hi;
}

// A logarithmic axis with a minimum at or below 0 uses the smallest positive value of the visible
// non-empty series, starting from the maximum. For example, min −1, max 100 and a series whose
// smallest positive value is 0.5 give 0.5.
void Axis::CalcResolution() {
  int offMin = 0;
  int offMax = 0;
  CalcRangeFromSeries(offMin, offMax);
  if (logarithmic_) {
    positiveMinimum_ = minimum_;
    if (minimum_ <= 0.0) {
      positiveMinimum_ = maximum_;
      for (ScaledSeries* s : scaled_) {
        if (!s->IsVisible() || s->GetSize() == 0) continue;
        positiveMinimum_ = std::min(
            positiveMinimum_,
            s->GetMinPositiveValue(horizontal_ ? ScaledSeries::XValues : ScaledSeries::YValues));
      }
    }
  }
  ApplyOffsetResolution(startPixel_, endPixel_, offMin, offMax);
}

// Returns without change unless min and max nearly coincide. With zero at centre it writes a
// symmetric range of that span straight into the members and leaves min and max untouched.
void Axis::AdjustMinimumMaximum(double& min, double& max, double span) {
  if (!AxisScale::NearlyEqual(min, max)) return;
  span = AxisScale::DegenerateSpan(min, span);
  if (zeroAtCenter_) {
    maximum_ = span / 2.0;
    minimum_ = -span / 2.0;
    return;
  }
  AxisScale::WidenRange(min, max, span, horizontal_);
}

// positiveMinimum_ goes into the range but is not written back. Only minimum, maximum and
// resolution change.
void Axis::ApplyOffsetResolution(int a, int b, int offMin, int offMax) {
  AxisScale::Range r{minimum_, maximum_, positiveMinimum_, resolution_};
  r.ApplyOffsets(a, b, offMin, offMax, logarithmic_, logBase_);
  minimum_ = r.minimum;
  maximum_ = r.maximum;
  resolution_ = r.resolution;
}

void Axis::CalcTickIncrement() {
  const bool polar = GetMode() == Axes::Polar;
  const int pixels = std::abs(endPixel_ - startPixel_);
  bool useIncrement = increment_ != 0.0;
  // A fixed step that would draw more ticks than the axis has pixels (a tiny or a negative step)
  // would keep the drawing busy for minutes: the automatic step takes over.
  if (useIncrement && !logarithmic_) {
    // For example, 0..100 with a step of 0.001 gives 100000 ticks. That exceeds any cap on a
    // normal axis, so the automatic step is used.
    const double count = (maximum_ - minimum_) / increment_;
    useIncrement = count >= 0.0 && count <= AxisScale::TickCap(pixels);
  }
  if (useIncrement) {
    tickStep_ = increment_;
  } else if (logarithmic_) {
    tickStep_ = logBase_;
  } else {
    // Tick spacing comes from the largest label: label width plus 4 for axes that run across (also
    // a lying polar radius), label height plus 10 otherwise.
    const CSize sample = GetMaxLabelSize();
    const bool across = horizontal_ || (polar && !radiusUpright_);
    const int space = across ? sample.cx + 4 : sample.cy + 10;
    const int n = AxisScale::TickCount(pixels, space, polar);
    tickStep_ = AxisScale::NiceStep((maximum_ - minimum_) / n);
  }
  if (logarithmic_) {
    firstTick_ = AxisScale::FirstLogTick(minimum_, positiveMinimum_, logBase_);
  } else {
    firstTick_ = AxisScale::FirstLinearTick(minimum_, resolution_, tickStep_, passingZero_);
  }
}

// A snapshot of the current scale. Any later range change needs a new mapping.
AxisScale::Mapping Axis::GetMapping() const {
  AxisScale::Mapping m;
  m.minimum = minimum_;
  m.positiveMinimum = positiveMinimum_;
  m.resolution = resolution_;
  m.base = logBase_;
  m.start = startPixel_;
  m.end = endPixel_;
  m.logarithmic = logarithmic_;
  m.inverted = inverted_;
  m.horizontal = horizontal_;
  m.zeroAtCenter = zeroAtCenter_;
  return m;
}

int Axis::ValueToScreen(double value) const {
  return GetMapping().ToPixel(value);
}

double Axis::ScreenToValue(int pixel) const {
  return GetMapping().ToValue(pixel, GetMode() == Axes::Polar);
}

// Pans by the pixel drag. On a logarithmic vertical non-depth axis the pixel direction is
// reversed. The range is divided by base^(resolution×(to−from)): base 10, resolution 0.01 and a
// 100-pixel drag divide both ends by 10. Panning turns the automatic ends off.
void Axis::ShiftFromTo(int from, int to) {
  if (logarithmic_) {
    if (!horizontal_ && !depth_) {
      from = -from;
      to = -to;
    }
    const double f = std::pow(logBase_, resolution_ * (to - from));
    if (!(f > 0.0)) return;
    const double m = minimum_ <= 0.0 ? positiveMinimum_ : minimum_;
    SetMinimum(m / f);
    SetMaximum(maximum_ / f);
    return;
  }
  const double diff = ScreenToValue(to) - ScreenToValue(from);
  SetMinimum(minimum_ - diff);
  SetMaximum(maximum_ - diff);
}

// If neither axis is linked, a new group starts with this axis first as master. A lone axis joins
// the existing group. Two groups merge into this one, in its order, with the other group's members
// appended and repointed. The other group is held locally while its members drop it. Linking
// within one group does nothing.
void Axis::Link(Axis& other) {
  if (&other == this) return;
  if (!links_ && !other.links_) {
    links_ = std::make_shared<std::vector<Axis*>>(std::vector<Axis*>{this, &other});
    other.links_ = links_;
    return;
  }
  if (links_ && !other.links_) {
    links_->push_back(&other);
    other.links_ = links_;
    return;
  }
  if (!links_) {
    other.links_->push_back(this);
    links_ = other.links_;
    return;
  }
  if (links_ == other.links_) return;
  const auto theirs = other.links_;
  for (Axis* member : *theirs) {
    if (std::find(links_->begin(), links_->end(), member) == links_->end())
      links_->push_back(member);
    member->links_ = links_;
  }
}

// Acts only when other is in this group. A group left with one member dissolves. Removing the
// front member makes the next one master.
void Axis::Unlink(Axis& other) {
  if (!links_ || other.links_ != links_) return;
  const auto group = links_;
  group->erase(std::remove(group->begin(), group->end(), &other), group->end());
  other.links_.reset();
  if (group->size() == 1) group->front()->links_.reset();
}

void Axis::Unlink() {
  if (links_) Unlink(*this);
}

// Dissolves the whole group for every member, not only for this axis.
void Axis::LinkClear() {
  if (!links_) return;
  const auto group = links_;
  for (Axis* member : *group) member->links_.reset();
  group->clear();
}

bool Axis::IsLinkMaster() const {
  return links_ && !links_->empty() && links_->front() == this;
}

bool Axis::IsLinkWith(const Axis& other) const {
  return links_ && std::find(links_->begin(), links_->end(), &other) != links_->end();
}

// An axis already synced by another source does not push its own state. ResetSync clears the flag
// for the next pass. An automatic axis recomputes its range before handing it to the rest of the
// group.
void Axis::Sync() {
  if (synced_ || !links_) return;
  if (IsAutomatic()) CalcResolution();
  const auto group = links_;
  const std::vector<Axis*> members = *group;
  for (Axis* member : members) {
    if (member != this) member->OnSync(*this);
  }
}

// Copies the range and scale settings. The automatic flags carry over only between axes of the
// same orientation; otherwise the copy is fixed. The positive minimum is copied only when the
// source has visible points. Series visibility is mirrored by position when both axes hold the
// same count.
void Axis::OnSync(const Axis& source) {
  if (&source == this) return;
  synced_ = true;
  if (horizontal_ == source.horizontal_ && depth_ == source.depth_) {
    autoMin_ = source.autoMin_;
    autoMax_ = source.autoMax_;
  } else {
    autoMin_ = autoMax_ = false;
  }
  const bool sourceHasPoints =
      std::any_of(source.scaled_.begin(), source.scaled_.end(),
                  [](ScaledSeries* s) { return s->IsVisible() && s->GetSize() > 0; });
  if (sourceHasPoints) positiveMinimum_ = source.positiveMinimum_;
  minimum_ = source.minimum_;
  maximum_ = source.maximum_;
  minOffset_ = source.minOffset_;
  maxOffset_ = source.maxOffset_;
  logarithmic_ = source.logarithmic_;
  logBase_ = source.logBase_;
  inverted_ = source.inverted_;
  decibels_ = source.decibels_;
  zeroAtCenter_ = source.zeroAtCenter_;
  editable_ = source.editable_;
  resolution_ = source.resolution_;
  if (scaled_.size() == source.scaled_.size()) {
    for (std::size_t i = 0; i < scaled_.size(); ++i)
      scaled_[i]->SetVisible(source.scaled_[i]->IsVisible());
  }
}

}  // namespace Quarn::Chart
