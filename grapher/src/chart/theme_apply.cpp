// How a theme reaches the chart: the default colour of a new series and of a series' points,
// and the scheme pushed into the chart's parts and its diagrams.
#include "quarn/chart/theme.h"

#include <array>

#include "layout/system_colors.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/series.h"
#include "quarn/chart/series_list.h"

namespace Quarn::Chart {
namespace {

// The least used colour of a table (index -> colour) among the series of `list`; the lowest
// index among equals.
template <class Table>
COLORREF LeastUsedColor(Table table, const CustomSeriesList& list) {
  std::array<unsigned, Theme::kSeriesColorCount> uses{};
  for (const auto& series : list) {
    const COLORREF c = series->GetColor();
    for (unsigned i = 0; i < Theme::kSeriesColorCount; ++i) {
      if (table(i) == c) {
        ++uses[i];
        break;
      }
    }
  }
  unsigned best = 0;
  for (unsigned i = 1; i < Theme::kSeriesColorCount; ++i) {
    if (uses[i] < uses[best]) best = i;
  }
  return table(best);
}

void ColorWalls(Walls& walls, COLORREF back, COLORREF text) {
  for (Wall* wall : {static_cast<Wall*>(&walls.GetBack()), &walls.GetBottom(), &walls.GetLeft()}) {
    wall->GetBrush().SetColor(back);
    wall->GetPen().SetColor(text);
  }
}

}  // namespace

COLORREF Theme::GetDefaultSeriesColor(const CustomSeriesList& list) const {
  return LeastUsedColor([this](unsigned i) { return Theme::GetDefaultSeriesColor(i); }, list);
}

COLORREF Theme::GetDefaultSeriesPointColor(const Series& series) const {
  if (series.GetSize() == 0) return series.GetColor();
  return Theme::GetDefaultSeriesColor(series.GetSize());
}

void Theme::ApplyScheme(const Scheme& scheme) {
  SetBackColor(scheme.back);
  SetTextColor(scheme.text);
  SetCursorColor(scheme.cursor);
  SetWallColor(scheme.wall);
  ChartCtrl& chart = GetChart();
  chart.GetLegend().GetPen().SetPen(ChartPen::Solid, 1.0f, scheme.text);
  chart.GetLegend().SetColor(scheme.back, 0);
  chart.GetPanel().SetColor(scheme.panel, 0);
  chart.GetAxes().SetColor(scheme.text);
  if (scheme.customAxes) chart.GetCustomAxes().SetColor(scheme.text);
  ColorWalls(chart.GetWalls(), scheme.back, scheme.text);
  chart.GetCursorList().SetColor(scheme.cursor, GetCursorTransparency());
  chart.GetSeriesList().ResetColor();
  for (const auto& diagram : chart.GetDiagramManager()) {
    diagram->GetAxes().SetColor(scheme.text);
    ColorWalls(diagram->GetWalls(), scheme.back, scheme.text);
    diagram->GetCursorList().SetColor(scheme.cursor, GetCursorTransparency());
    diagram->GetSeriesList().ResetColor();
  }
  chart.Invalidate(true);
}

void DefaultTheme::Apply() {
  ApplyScheme({RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 104, 32), RGB(255, 255, 128),
               detail::ButtonFaceColor(), false});
}

void WhiteTheme::Apply() {
  ApplyScheme({RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 104, 32), RGB(255, 255, 128),
               RGB(255, 255, 255), false});
}

COLORREF BlackTheme::GetDefaultSeriesColor(const CustomSeriesList& list) const {
  return LeastUsedColor([this](unsigned i) { return BlackTheme::GetDefaultSeriesColor(i); }, list);
}

void BlackTheme::Apply() {
  // Only this scheme recolours the custom axes; switching back to another leaves them green.
  ApplyScheme(
      {RGB(0, 0, 0), RGB(0, 255, 0), RGB(192, 192, 192), RGB(0, 0, 64), RGB(0, 0, 0), true});
}

}  // namespace Quarn::Chart
