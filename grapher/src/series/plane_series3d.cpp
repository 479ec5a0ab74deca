// PlaneSeries3d and its planes: the plane list, ranges over the planes, depth order and the upper
// outline of a plane on the screen.
#include <algorithm>
#include <cmath>

#include "quarn/chart/axes.h"
#include "quarn/chart/axis.h"
#include "quarn/chart/depth_axis.h"
#include "quarn/chart/left_axis.h"
#include "quarn/chart/series3d.h"
#include "quarn/chart/value_search.h"

namespace Quarn::Chart {

namespace {
// The smallest positive Y reported by a series without planes: the double epsilon.
constexpr double kNoPlanePositiveY = 2.220446049250313e-16;
// The positive Z minimum when the first plane's depth is not positive.
constexpr double kDefaultPositiveZ = 0.1;
}  // namespace

// ---- Plane -----------------------------------------------------------------------------------

PlaneSeries3d::Plane::Plane(PlaneSeries3d& parent)
    : CustomSeries(parent.GetChart()), parent_(&parent) {
  // The default depth is the current plane count. CreatePlane does not add the plane, so two
  // planes created before either is added both get the same depth.
  SetZOrder(static_cast<double>(parent.GetPlaneCount()));
}

PlaneSeries3d::Plane::Plane(PlaneSeries3d& parent, double z, const std::wstring& label)
    : CustomSeries(parent.GetChart()), parent_(&parent), label_(label) {
  SetZOrder(z);
}

PlaneSeries3d::Plane::~Plane() = default;

// The result is -1 for an empty plane and 0 without a horizontal axis. Otherwise it is the index
// found for the axis minimum, moved one value earlier on a nearest match, then clamped into the
// plane.
int PlaneSeries3d::Plane::GetFirstValueIndex() const {
  const int size = static_cast<int>(GetSize());
  if (size == 0 || GetXValues().GetSize() == 0) return -1;
  const auto& axis = parent_->GetHorizontalAxis();
  if (!axis) return 0;
  int index = -1;
  const int found = FindX(axis->GetMinimum(), index, -1, -1);
  if (found == FindInvalid) return -1;
  if (found == FindNearest && index > 0) --index;
  return std::clamp(index, 0, size - 1);
}

// This mirrors GetFirstValueIndex for the axis maximum. A nearest match moves one value later, and
// the result is clamped to the last index.
int PlaneSeries3d::Plane::GetLastValueIndex() const {
  const int size = static_cast<int>(GetSize());
  if (size == 0 || GetXValues().GetSize() == 0) return -1;
  const auto& axis = parent_->GetHorizontalAxis();
  if (!axis) return size - 1;
  int index = -1;
  const int found = ReverseFindX(axis->GetMaximum(), index, -1, -1);
  if (found == FindInvalid) return -1;
  if (found == FindNearest && index < size - 1) ++index;
  return std::clamp(index, 0, size - 1);
}

// ---- PlaneSeries3d -----------------------------------------------------------------------------

PlaneSeries3d::PlaneSeries3d(ChartCtrl& chart) : Series3d(chart) {}

PlaneSeries3d::~PlaneSeries3d() = default;

// Planes spread along the depth axis, so it is shown, and the right axis is hidden.
void PlaneSeries3d::SetUpAxes(Axes& axes) const {
  Series3d::SetUpAxes(axes);
  axes.GetDepthAxis().SetVisible(true);
  axes.GetRightAxis().SetVisible(false);
}

PlaneSeries3d::PlanePtr PlaneSeries3d::CreatePlane() {
  return PlanePtr(new Plane(*this));
}

void PlaneSeries3d::AddPlane(const PlanePtr& plane) {
  // A null plane is ignored. The same plane can be added more than once.
  if (plane) planes_.push_back(plane);
}

void PlaneSeries3d::RemovePlane(unsigned index) {
  if (index < planes_.size()) planes_.erase(planes_.begin() + index);
}

// The index is not checked, so it must be below the plane count. A plane's maximum Z is its Z
// order.
double PlaneSeries3d::GetPlaneDepth(unsigned index) const {
  return planes_[index]->GetMaxZValue();
}

std::wstring PlaneSeries3d::GetPlaneLabel(unsigned index) const {
  return planes_[index]->GetLabel();
}

bool PlaneSeries3d::WidenWindowedRange(const LeftAxis& axis, bool view3D, double a, double b,
                                       double& lo, double& hi) const {
  // In 2D the base class decides. In 3D, each plane widens lo and hi with its Y values whose X
  // lies between a and b. The result is true only when there is at least one plane.
  if (!view3D) return Series3d::WidenWindowedRange(axis, view3D, a, b, lo, hi);
  if (!IsVisible()) return false;
  for (const PlanePtr& plane : planes_)
    axis.FindYRangeByXRange(plane->GetXValues(), plane->GetYValues(), a, b, lo, hi);
  return !planes_.empty();
}

// The query is a member of CustomSeries, called on each plane, and results are folded by minimum
// or maximum. Plane maxima of 4, 9 and 7 store 9 in the slot. With no planes, none is returned and
// the cache is left as it was.
double PlaneSeries3d::PlaneRange(double (CustomSeries::*query)(), bool smallest, CacheSlot slot,
                                 double none) {
  if (IsUpdating()) return cache_[slot];
  if (planes_.empty()) return none;
  double result = ((*planes_.front()).*query)();
  for (std::size_t i = 1; i < planes_.size(); ++i) {
    const double v = ((*planes_[i]).*query)();
    result = smallest ? std::min(result, v) : std::max(result, v);
  }
  return cache_[slot] = result;
}

double PlaneSeries3d::GetMinXValue() {
  return PlaneRange(&CustomSeries::GetMinXValue, true, MinX, 0.0);
}
double PlaneSeries3d::GetMaxXValue() {
  return PlaneRange(&CustomSeries::GetMaxXValue, false, MaxX, 0.0);
}
double PlaneSeries3d::GetMinPositiveXValue() {
  return PlaneRange(&CustomSeries::GetMinPositiveXValue, true, MinPositiveX, 0.0);
}
double PlaneSeries3d::GetMinYValue() {
  return PlaneRange(&CustomSeries::GetMinYValue, true, MinY, 0.0);
}
double PlaneSeries3d::GetMaxYValue() {
  return PlaneRange(&CustomSeries::GetMaxYValue, false, MaxY, 0.0);
}
double PlaneSeries3d::GetMinPositiveYValue() {
  // A series without planes still reports a positive Y minimum.
  return PlaneRange(&CustomSeries::GetMinPositiveYValue, true, MinPositiveY, kNoPlanePositiveY);
}
double PlaneSeries3d::GetMinZValue() {
  return PlaneRange(&CustomSeries::GetMinZValue, true, MinZ, 0.0);
}
double PlaneSeries3d::GetMaxZValue() {
  return PlaneRange(&CustomSeries::GetMaxZValue, false, MaxZ, 0.0);
}

double PlaneSeries3d::GetMinPositiveZValue() {
  if (IsUpdating()) return cache_[MinPositiveZ];
  if (planes_.empty()) return 0.0;
  // Only positive depths count: a plane at depth 0 or below would give a logarithmic depth axis
  // a minimum it cannot show.
  double result =
      planes_.front()->GetZOrder() > 0.0 ? planes_.front()->GetZOrder() : kDefaultPositiveZ;
  for (std::size_t i = 1; i < planes_.size(); ++i) {
    const double z = planes_[i]->GetZOrder();
    if (z > 0.0) result = std::min(result, z);
  }
  return cache_[MinPositiveZ] = result;
}

bool PlaneSeries3d::HasDrawableAxes() const {
  const auto& h = GetHorizontalAxis();
  const auto& v = GetVerticalAxis();
  return h && v && h->GetResolution() != 0.0 && v->GetResolution() != 0.0;
}

// Without a depth axis every depth counts. Both bounds are inclusive.
bool PlaneSeries3d::IsDepthInRange(double z) const {
  const auto& axial = GetAxialAxis();
  if (!axial) return true;
  return z >= axial->GetMinimum() && z <= axial->GetMaximum();
}

std::vector<PlaneSeries3d::PlanePtr> PlaneSeries3d::SortedPlanes() const {
  // This sorts a copy of the shared pointers, so planes_ keeps its order. The deepest plane comes
  // first, or the shallowest when the depth axis is inverted.
  std::vector<PlanePtr> sorted = planes_;
  const bool inverted = GetAxialAxis() && GetAxialAxis()->IsInverted();
  // Stable, so planes at one depth keep their list order from one frame to the next.
  std::stable_sort(sorted.begin(), sorted.end(), [inverted](const PlanePtr& a, const PlanePtr& b) {
    return inverted ? a->GetZOrder() < b->GetZOrder() : a->GetZOrder() > b->GetZOrder();
  });
  return sorted;
}

void PlaneSeries3d::SetBases() {
  const auto& h = GetHorizontalAxis();
  const auto& v = GetVerticalAxis();
  // Each base is the value at the axis's starting edge, which is the maximum when the axis is
  // inverted.
  horizontalBase_ = h ? (h->IsInverted() ? h->GetMaximum() : h->GetMinimum()) : 0.0;
  verticalBase_ = v ? (v->IsInverted() ? v->GetMaximum() : v->GetMinimum()) : 0.0;
}

void PlaneSeries3d::OnDraw(Canvas& canvas) {
  if (!IsVisible() || IsUpdating()) return;
  const bool inverted = GetAxialAxis() && GetAxialAxis()->IsInverted();
  // OnDraw goes by list order, not by SortedPlanes. The list is walked backwards when the depth
  // axis is inverted.
  if (inverted) {
    for (auto it = planes_.rbegin(); it != planes_.rend(); ++it) DrawPlane(canvas, *it);
  } else {
    for (const PlanePtr& plane : planes_) DrawPlane(canvas, plane);
  }
}

void PlaneSeries3d::DrawPlane(Canvas&, const PlanePtr&) {}

std::vector<CPoint> PlaneSeries3d::GetZOutlinePoints(int planeNumber) const {
  std::vector<CPoint> outline;
  // Plane numbers are counted from startPlane_. A number outside the list, or a missing horizontal
  // axis, gives an empty outline.
  const long long index = static_cast<long long>(planeNumber) - startPlane_;
  const auto& h = GetHorizontalAxis();
  if (index < 0 || index >= static_cast<long long>(planes_.size()) || !h) return outline;
  const Plane& plane = *planes_[static_cast<std::size_t>(index)];
  const double lo = h->GetMinimum();
  const double hi = h->GetMaximum();
  const ValueList& x = plane.GetXValues();
  const ValueList& y = plane.GetYValues();
  for (unsigned int i = 0; i < plane.GetSize(); ++i) {
    const double xi = x[i];
    // The negated test also skips X values that are NaN.
    if (!(xi >= lo && xi <= hi)) continue;
    const CPoint p = ValueToScreen(xi, y[i], plane.GetZOrder());
    // Only the last point is compared, so values merge only when consecutive ones fall in the same
    // pixel column. In that column the smallest screen y is kept: (10, 50) then (10, 40) keeps 40,
    // and (11, 60) then starts a new column.
    if (outline.empty() || p.x != outline.back().x) {
      outline.push_back(p);
    } else if (p.y < outline.back().y) {
      outline.back() = p;
    }
  }
  return outline;
}

}  // namespace Quarn::Chart
