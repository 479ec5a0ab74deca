// CustomSeriesList and SeriesList: a chart's series, their colours on arrival and their axes.
#include "quarn/chart/series_list.h"

#include <algorithm>

#include "quarn/chart/axes.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/series.h"
#include "quarn/chart/surface_series.h"
#include "quarn/chart/theme.h"

namespace Quarn::Chart {

CustomSeriesList::~CustomSeriesList() {
  // Releasing directly: a derived list is already gone, and its axes may be too.
  list_.clear();
}

// The comparison is by pointer identity, not by the contents of the series.
bool CustomSeriesList::Contains(const Series* series) const {
  return std::any_of(list_.begin(), list_.end(),
                     [series](const auto& s) { return s.get() == series; });
}

void CustomSeriesList::ApplyColorMap(const ColorMap& map) {
  for (const auto& series : list_) {
    if (auto* surface = dynamic_cast<SurfaceSeries*>(series.get())) surface->SetColorMap(map);
  }
}

// Null and duplicate adds are ignored. InternalAdd runs before the series joins list_, so a
// SeriesList binds the axes and sets the colour first.
void CustomSeriesList::Add(const boost::shared_ptr<Series>& series) {
  if (!series || Contains(series.get())) return;
  InternalAdd(series);
  list_.push_back(series);
}

void CustomSeriesList::Remove(const boost::shared_ptr<Series>& series) {
  const auto it = std::find(list_.cbegin(), list_.cend(), series);
  if (it != list_.cend()) Remove(it);
}

CustomSeriesList::iterator CustomSeriesList::Remove(const_iterator position) {
  // The list's reference keeps the series alive until it has left its axes.
  const boost::shared_ptr<Series> series = *position;
  InternalRemove(series);
  return list_.erase(position);
}

CustomSeriesList::iterator CustomSeriesList::Remove(unsigned int index) {
  // The qualified call goes to this class's position form, whatever override exists.
  return CustomSeriesList::Remove(list_.cbegin() + index);
}

void CustomSeriesList::Clear() {
  // InternalRemove runs for each series before the list drops its references.
  for (const auto& series : list_) InternalRemove(series);
  list_.clear();
}

// Only a series still on the all-ones colour gets the theme's default; a colour set before adding
// is kept.
void CustomSeriesList::InternalAdd(const boost::shared_ptr<Series>& series) {
  if (series->GetARGB() != 0xFFFFFFFFu) return;
  const auto& theme = GetChart().GetTheme();
  if (theme) series->SetColor(theme->GetDefaultSeriesColor(*this));
}

void CustomSeriesList::InternalRemove(const boost::shared_ptr<Series>&) {}

void CustomSeriesList::OnDraw(Canvas& canvas) {
  // A copy: a series that changes the list while drawing does not invalidate the walk.
  const List series = list_;
  // Drawing runs from last to first, so the first series is painted on top.
  for (auto it = series.rbegin(); it != series.rend(); ++it) (*it)->OnDraw(canvas);
}

namespace {
// Takes the series off every axis of the set and clears its three axis bindings.
void DetachFromAxes(Axes& axes, Series& series) {
  axes.Remove(series);
  series.SetAxialAxis({});
  series.SetVerticalAxis({});
  series.SetHorizontalAxis({});
}
}  // namespace

SeriesList::~SeriesList() = default;

// Only missing bindings are filled, using the bottom, left and top depth axes of the chart's set.
void SeriesList::InternalAdd(const boost::shared_ptr<Series>& series) {
  CustomSeriesList::InternalAdd(series);
  if (!series->GetHorizontalAxis()) series->SetHorizontalAxis(axes_->GetBottomPtr());
  if (!series->GetVerticalAxis()) series->SetVerticalAxis(axes_->GetLeftPtr());
  if (!series->GetAxialAxis()) series->SetAxialAxis(axes_->GetTopDepthPtr());
}

void SeriesList::InternalRemove(const boost::shared_ptr<Series>& series) {
  series->SetAxialAxis({});
  series->SetVerticalAxis({});
  series->SetHorizontalAxis({});
}

void SeriesList::Remove(const boost::shared_ptr<Series>& series) {
  // A series that is not in the list is still taken off the axes.
  if (series) DetachFromAxes(*axes_, *series);
  CustomSeriesList::Remove(series);
}

SeriesList::iterator SeriesList::Remove(const_iterator position) {
  DetachFromAxes(*axes_, **position);
  return CustomSeriesList::Remove(position);
}

SeriesList::iterator SeriesList::Remove(unsigned int index) {
  return SeriesList::Remove(list_.cbegin() + index);
}

void SeriesList::Clear() {
  // The base Clear unbinds each series through InternalRemove; then the axes drop any
  // registrations that remain.
  CustomSeriesList::Clear();
  axes_->UnregisterAllSeries();
}

void SeriesList::ResetColor() {
  const auto& theme = GetChart().GetTheme();
  if (!theme) return;
  // Colours here follow the position index, while a newly added series gets the default chosen
  // from the list.
  for (unsigned int i = 0; i < list_.size(); ++i)
    list_[i]->SetColor(theme->GetDefaultSeriesColor(i));
}

void SeriesList::SetAllVisible(bool visible) {
  for (const auto& series : list_) series->SetVisible(visible);
}

bool SeriesList::IsAllVisible() const {
  return std::all_of(list_.begin(), list_.end(), [](const auto& s) { return s->IsVisible(); });
}

}  // namespace Quarn::Chart
