// Axes and CustomAxes: the standard axis set of a chart or diagram, and the user's further axes.
#include "quarn/chart/axes.h"

#include "quarn/chart/series.h"

namespace Quarn::Chart {

Axes::Axes(ChartCtrl& chart)
    : ChartBase(chart),
      bottom_(new Axis(chart, this, true, false)),
      top_(new Axis(chart, this, true, true)),
      left_(new LeftAxis(chart, this)),
      right_(new Axis(chart, this, false, true)),
      depth_(new DepthAxis(chart, this, false)),
      topDepth_(new DepthAxis(chart, this, true)) {}

Axes::~Axes() = default;

std::vector<Axis*> Axes::All() const {
  return {bottom_.get(), top_.get(), left_.get(), right_.get(), depth_.get(), topDepth_.get()};
}

void Axes::Remove(const boost::shared_ptr<Series>& series) {
  if (!series) return;
  for (Axis* axis : All()) axis->UnregisterSeries(series.get());
  series->SetAxialAxis({});
  series->SetVerticalAxis({});
  series->SetHorizontalAxis({});
}

void Axes::UnregisterAllSeries() {
  for (Axis* axis : All()) axis->UnregisterAllSeries();
}

void Axes::Clear() { UnregisterAllSeries(); }

void Axes::ResetContext() {
  for (Axis* axis : All()) axis->ResetContext();
}

void Axes::ResetSync() {
  for (Axis* axis : All()) axis->SetSynced(false);
}

void Axes::CalcResolution() {
  for (Axis* axis : All()) axis->CalcResolution();
}

void Axes::OnClipMargin(Canvas& canvas, const CRect& available, CRect& plot) {
  for (Axis* axis : All()) axis->OnClipMargin(canvas, available, plot);
}

void Axes::OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back) {
  for (Axis* axis : All()) axis->OnMeasureItem(canvas, front, back);
}

void Axes::OnDraw(Canvas& canvas) {
  for (Axis* axis : All()) axis->OnDraw(canvas);
}

Axis* Axes::HitTest(CPoint point, bool) const {
  for (Axis* axis : All()) {
    const CRect& r = axis->GetRect();
    if (axis->IsVisibleOnChart() && !r.IsRectEmpty() && r.PtInRect(point)) return axis;
  }
  return nullptr;
}

void Axes::SetColor(COLORREF color) {
  for (Axis* axis : All()) axis->SetColor(color);
}

CustomAxes::CustomAxes(ChartCtrl& chart) : ChartBase(chart) {}
CustomAxes::~CustomAxes() = default;

void CustomAxes::Add(const boost::shared_ptr<Axis>& axis) {
  if (axis) list_.push_back(axis);
}

void CustomAxes::Clear() { list_.clear(); }

void CustomAxes::CalcResolution() {
  for (const auto& axis : list_) axis->CalcResolution();
}

void CustomAxes::OnClipMargin(Canvas& canvas, const CRect& available, CRect& plot) {
  for (const auto& axis : list_) axis->OnClipMargin(canvas, available, plot);
}

void CustomAxes::OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back) {
  for (const auto& axis : list_) axis->OnMeasureItem(canvas, front, back);
}

void CustomAxes::OnDraw(Canvas& canvas) {
  for (const auto& axis : list_) axis->OnDraw(canvas);
}

Axis* CustomAxes::HitTest(CPoint point) const {
  for (const auto& axis : list_) {
    const CRect& r = axis->GetRect();
    if (axis->IsVisibleOnChart() && !r.IsRectEmpty() && r.PtInRect(point)) return axis.get();
  }
  return nullptr;
}

void CustomAxes::SetColor(COLORREF color) {
  for (const auto& axis : list_) axis->SetColor(color);
}

AxisCoord::~AxisCoord() = default;

}  // namespace Quarn::Chart
