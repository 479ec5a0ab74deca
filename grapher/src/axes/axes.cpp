// Axes and CustomAxes: the standard axis set of a chart or diagram with its mode, XY scale ratio
// and polar frame, and the user's further axes.
#include "quarn/chart/axes.h"

#include <algorithm>
#include <cmath>

#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/chart_font.h"

namespace Quarn::Chart {

// Creates the six standard axes and hides all but the bottom and left ones. all_ fixes the order
// top, bottom, left, right, depth, top depth, which every pass over all_ follows, so HitTest also
// returns the first match in that order.
Axes::Axes(ChartCtrl& chart)
    : ChartBase(chart),
      left_(new LeftAxis(chart, this)),
      right_(new Axis(chart, this, false, true)),
      top_(new Axis(chart, this, true, true)),
      bottom_(new Axis(chart, this, true, false)),
      depth_(new DepthAxis(chart, this, true)),
      topDepth_(new DepthAxis(chart, this, false)) {
  top_->SetVisible(false);
  right_->SetVisible(false);
  depth_->SetVisible(false);
  topDepth_->SetVisible(false);
  all_ = {top_.get(), bottom_.get(), left_.get(), right_.get(), depth_.get(), topDepth_.get()};
}

// Only the pointer list is emptied here; the axes themselves are held by the members that created
// them.
Axes::~Axes() {
  all_.clear();
}

// Walks the six members directly instead of all_, so a series is still unregistered after Clear
// has emptied all_. The casts give the initializer list a single element type, Axis*.
void Axes::Remove(ScaledSeries& series) {
  for (Axis* axis :
       {static_cast<Axis*>(top_.get()), bottom_.get(), static_cast<Axis*>(left_.get()),
        right_.get(), static_cast<Axis*>(depth_.get()), static_cast<Axis*>(topDepth_.get())}) {
    axis->UnregisterSeries(&series);
  }
}

void Axes::UnregisterAllSeries() {
  // All six, also after Clear: no axis may keep a pointer to a series that is going away.
  for (Axis* axis :
       {static_cast<Axis*>(top_.get()), bottom_.get(), static_cast<Axis*>(left_.get()),
        right_.get(), static_cast<Axis*>(depth_.get()), static_cast<Axis*>(topDepth_.get())}) {
    axis->UnregisterAllSeries();
  }
}

// Empties only the pass list. The axes stay alive with their series, but ResetContext,
// CalcResolution, measuring, drawing, hit tests and colour or format changes skip them from now
// on.
void Axes::Clear() {
  all_.clear();
}

// Clears the XY ratio. Each listed axis then drops its fixed step, its series and its recorded
// labels.
void Axes::ResetContext() {
  ratio_ = 0.0;
  for (Axis* axis : all_) axis->ResetContext();
}

// Does nothing for the current mode. Otherwise it resets the context first, so no series or fixed
// step carries over into the new mode.
void Axes::SetDefaultMode(Mode mode) {
  if (mode == mode_) return;
  ResetContext();
  mode_ = mode;
  ratio_ = 0.0;
  const bool polar = mode == Polar;
  if (polar) {
    // Polar mode dissolves the whole link groups of left and bottom, so other members are detached
    // as well. Rectangular mode only takes these two out of their groups.
    left_->LinkClear();
    bottom_->LinkClear();
  } else {
    left_->Unlink();
    bottom_->Unlink();
  }
  left_->SetZeroAtCenter(polar);
  bottom_->SetZeroAtCenter(polar);
  top_->SetShowLabels(!polar);
  left_->SetShowLabels(true);
  right_->SetShowLabels(!polar);
  bottom_->SetShowLabels(!polar);
  top_->SetVisible(false);
  right_->SetVisible(false);
  depth_->SetVisible(false);
  topDepth_->SetVisible(false);
  bottom_->SetVisible(!polar);
  // Outside polar mode the left axis keeps whatever visibility it had.
  if (polar) left_->SetVisible(true);
  top_->GetTitle().SetVisible(!polar);
  right_->GetTitle().SetVisible(!polar);
  bottom_->GetTitle().SetVisible(!polar);
  left_->GetTitle().SetVisible(true);
  // Linking last, after both groups were cleared, builds a fresh group {left, bottom} with the
  // left axis first. That makes the radius axis the link master.
  if (polar) left_->Link(*bottom_);
}

// A ratio of 0 also clears the fixed step of every listed axis, so a step copied over by
// ApplyRatio does not remain once the ratio is off.
void Axes::SetXYScaleRatio(double ratio) {
  if (ratio == ratio_) return;
  ratio_ = ratio;
  if (ratio == 0.0) {
    for (Axis* axis : all_) axis->SetIncrement(0.0);
  }
}

void Axes::ResetSync() {
  for (Axis* axis : all_) axis->SetSynced(false);
}

// Skipped while hidden. With a ratio, bottom and left go back to automatic steps before the pass,
// so the shared step from the last pass does not shape this one. Outside polar mode, a hidden but
// linked axis is still computed so it can follow its group. ApplyRatio runs only after every axis
// has its range.
void Axes::CalcResolution() {
  if (!visible_) return;
  if (ratio_ > 0.0) {
    bottom_->SetIncrement(0.0);
    left_->SetIncrement(0.0);
  }
  for (Axis* axis : all_) {
    if (axis->IsVisible() || (mode_ != Polar && axis->IsLinked())) {
      axis->CalcResolution();
      axis->Sync();
    }
  }
  ApplyRatio();
}

// r is bottom resolution over left resolution, compared with the target at three decimals. For
// example, ratio 1 and r 1.0004 both floor to 1000, so nothing changes. For bottom 0.02 and left
// 0.01 with ratio 1, r is 2: the left axis is widened to resolution 0.02 about its centre, and
// bottom takes the left axis' tick step.
void Axes::ApplyRatio() {
  if (!(ratio_ > 0.0) || left_->GetResolution() == 0.0) return;
  const double r = bottom_->GetResolution() / left_->GetResolution();
  if (std::floor(r * 1000.0) == std::floor(ratio_ * 1000.0)) return;
  // The coarser axis sets the scale: the other one is widened about its centre to match it and
  // both share one tick step.
  auto recentre = [](Axis& axis, double resolution) {
    // A zero-at-centre axis is centred on 0 so its range stays symmetric.
    const double c = axis.IsZeroAtCenter() ? 0.0 : (axis.GetMinimum() + axis.GetMaximum()) / 2.0;
    // The size is halved in integers: 301 pixels gives 150 times the resolution on each side. The
    // true flag keeps the automatic flags unchanged.
    const double half = (axis.GetSize() / 2) * resolution;
    axis.SetMinimum(c - half, true);
    axis.SetMaximum(c + half, true);
    // Recomputes the resolution from the new range over the axis' pixel span, with no offsets,
    // before the tick step is taken from it.
    axis.ApplyOffsetResolution(axis.GetPosMinimum(), axis.GetPosMaximum(), 0, 0);
    axis.CalcTickIncrement();
  };
  if (ratio_ < r) {
    recentre(*left_, bottom_->GetResolution());
    bottom_->SetIncrement(left_->GetTickIncrement());
    bottom_->CalcTickIncrement();
  }
  if (ratio_ > r) {
    recentre(*bottom_, left_->GetResolution());
    left_->SetIncrement(bottom_->GetTickIncrement());
    left_->CalcTickIncrement();
  }
}

// Every listed axis may shrink the plot rectangle in turn, in list order.
void Axes::OnClipMargin(Canvas& canvas, const CRect& available, CRect& plot) {
  if (!visible_) return;
  for (Axis* axis : all_) axis->OnClipMargin(canvas, available, plot);
}

// The label square is centred on the plot with half the smaller side as radius. For a 200×100 plot
// at the origin, the centre is (100, 50) and r is 50. With labelRoom 20, the circle radius becomes
// 50−20−3 = 27.
PolarFrame PolarFrame::Fit(const CRect& plot, int labelRoom, double zeroAngle) {
  PolarFrame frame;
  frame.zeroAngle = zeroAngle;
  const int cx = (plot.left + plot.right) / 2;
  const int cy = (plot.top + plot.bottom) / 2;
  int r = std::max(0, std::min(plot.Height(), plot.Width()) / 2);
  frame.labels = CRect(cx - r, cy - r, cx + r, cy + r);
  // On a small plot the labels and the tick room can eat the whole radius: the circle then
  // shrinks to its centre instead of turning inside out.
  r = std::max(0, r - labelRoom - 3);
  frame.circle = CRect(cx - r, cy - r, cx + r, cy + r);
  frame.center = CPoint((frame.circle.left + frame.circle.right) / 2,
                        (frame.circle.top + frame.circle.bottom) / 2);
  return frame;
}

// The room is one "270°" label width in the chart font for each ring of degree labels. With no
// rings the room is 0 and no font is built.
void Axes::FitPolarFrame(Canvas& canvas, const CRect& plot, unsigned rings) {
  int room = 0;
  if (rings > 0) {
    const ChartFont font(GetChart());
    room = static_cast<int>(rings) * canvas.GetTextExtent(L"270\u00B0", font).cx;
  }
  polarFrame_ = PolarFrame::Fit(plot, room, rotation_.GetZeroAngle());
}

void Axes::OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back) {
  // The polar frame is fitted from the front rectangle before the axes are measured, so the axes
  // see the new frame. Polar drawing reads this frame.
  if (mode_ == Polar) FitPolarFrame(canvas, front, degreeLabelRings_);
  for (Axis* axis : all_) axis->OnMeasureItem(canvas, front, back);
}

void Axes::OnDraw(Canvas& canvas) {
  if (!visible_) return;
  for (Axis* axis : all_) axis->OnDraw(canvas);
}

// The horizontal extent comes from the bottom axis and the vertical extent from the left axis. In
// 3D views it grows up and right by the top depth axis' rectangle, to take in the box depth.
CRect Axes::GetAxisRect() const {
  CRect r(bottom_->GetRect().left, left_->GetRect().top, bottom_->GetRect().right,
          left_->GetRect().bottom);
  if (GetChart().GetAspect().IsView3D()) {
    r.top -= topDepth_->GetRect().Height();
    r.right += topDepth_->GetRect().Width();
  }
  return r;
}

// The first hit in list order wins. The result is null when nothing is hit, and always null after
// Clear.
Axis* Axes::HitTest(CPoint point, bool withRect) const {
  for (Axis* axis : all_) {
    if (axis->HitTest(point, withRect)) return axis;
  }
  return nullptr;
}

bool Axes::HitTest(CPoint point, Axis*& axis, bool withRect) const {
  axis = HitTest(point, withRect);
  return axis != nullptr;
}

void Axes::SetColor(COLORREF color) {
  for (Axis* axis : all_) axis->SetColor(color);
}

void Axes::SetFormatPattern(Formatter::Pattern pattern) {
  for (Axis* axis : all_) axis->GetFormat().SetPattern(pattern);
}

CustomAxes::CustomAxes(ChartCtrl& chart) : ChartBase(chart) {}
CustomAxes::~CustomAxes() = default;

// Null and already listed axes are ignored. The order of adding is the order of every later pass.
void CustomAxes::Add(const boost::shared_ptr<Axis>& axis) {
  if (axis && std::find(list_.begin(), list_.end(), axis) == list_.end()) list_.push_back(axis);
}

// Removes the first match and does nothing when the axis is not listed.
void CustomAxes::Remove(const boost::shared_ptr<Axis>& axis) {
  const auto it = std::find(list_.begin(), list_.end(), axis);
  if (it != list_.end()) list_.erase(it);
}

// Returns the iterator after the removed axis, so a caller can keep iterating.
CustomAxes::iterator CustomAxes::Remove(const_iterator position) {
  return list_.erase(position);
}

void CustomAxes::Clear() {
  list_.clear();
}

namespace {
// Each axis is held for the call, so a pass survives an axis that removes itself.
template <typename F>
void ForEachAxis(const CustomAxes::List& list, F f) {
  const CustomAxes::List copy = list;
  for (const auto& axis : copy) f(*axis);
}
}  // namespace

void CustomAxes::CalcResolution() {
  ForEachAxis(list_, [](Axis& a) { a.CalcResolution(); });
}

void CustomAxes::ResetSync() {
  ForEachAxis(list_, [](Axis& a) { a.SetSynced(false); });
}

void CustomAxes::OnClipMargin(Canvas& canvas, const CRect& available, CRect& plot) {
  ForEachAxis(list_, [&](Axis& a) { a.OnClipMargin(canvas, available, plot); });
}

void CustomAxes::OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back) {
  ForEachAxis(list_, [&](Axis& a) { a.OnMeasureItem(canvas, front, back); });
}

void CustomAxes::OnDraw(Canvas& canvas) {
  ForEachAxis(list_, [&](Axis& a) { a.OnDraw(canvas); });
}

// Iterates the list itself without a copy and always tests with the rectangle.
Axis* CustomAxes::HitTest(CPoint point) const {
  for (const auto& axis : list_) {
    if (axis->HitTest(point, true)) return axis.get();
  }
  return nullptr;
}

bool CustomAxes::HitTest(CPoint point, Axis*& axis) const {
  axis = HitTest(point);
  return axis != nullptr;
}

void CustomAxes::SetColor(COLORREF color) {
  ForEachAxis(list_, [&](Axis& a) { a.SetColor(color); });
}

}  // namespace Quarn::Chart
