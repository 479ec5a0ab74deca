// Theme, DefaultTheme, WhiteTheme and BlackTheme: a chart's colour scheme, its default series
// colours, and how the scheme reaches the chart's parts.
#include "quarn/chart/theme.h"

#include <array>

#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/series.h"
#include "layout/system_colors.h"

namespace Quarn::Chart {
namespace {

constexpr std::array<COLORREF, Theme::kSeriesColorCount> kSeriesColors = {
    0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0DCC0,
    0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};

// The default table turned by six places: its bright half first, readable on black.
constexpr std::array<COLORREF, Theme::kSeriesColorCount> kBlackSeriesColors = {
    0xC0DCC0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00,
    0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000};

// The least used colour of `table` among the series of `list`; the lowest index among equals.
COLORREF LeastUsedColor(const std::array<COLORREF, Theme::kSeriesColorCount>& table, const CustomSeriesList& list) {
  // uses counts series per table index. A series colour missing from the table is counted nowhere,
  // and the break stops at the first matching entry.
  std::array<unsigned, Theme::kSeriesColorCount> uses{};
  for (const auto& series : list) {
    const COLORREF c = series->GetColor();
    for (unsigned i = 0; i < Theme::kSeriesColorCount; ++i) {
      if (table[i] == c) {
        ++uses[i];
        break;
      }
    }
  }
  // The strict < keeps the lowest index on ties, so an empty list gives entry 0. Counts
  // {2,1,1,...} give index 1.
  unsigned best = 0;
  for (unsigned i = 1; i < Theme::kSeriesColorCount; ++i) {
    if (uses[i] < uses[best]) best = i;
  }
  return table[best];
}

// Only the back, bottom and left walls are coloured: their fill takes the background and their
// outline the text colour.
void ColorWalls(Walls& walls, COLORREF back, COLORREF text) {
  for (Wall* wall : {static_cast<Wall*>(&walls.GetBack()), &walls.GetBottom(), &walls.GetLeft()}) {
    wall->GetBrush().SetColor(back);
    wall->GetPen().SetColor(text);
  }
}

}  // namespace

Theme::Theme(ChartCtrl& chart) : ChartBase(chart) {}
Theme::~Theme() = default;

// The index wraps around, so index kSeriesColorCount gives the first entry again.
COLORREF Theme::GetDefaultSeriesColor(unsigned index) const {
  return kSeriesColors[index % kSeriesColorCount];
}

COLORREF Theme::GetDefaultSeriesColor(const CustomSeriesList& list) const {
  return LeastUsedColor(kSeriesColors, list);
}

// A point's colour is chosen by the series' current point count: a series with 3 points gives
// table entry 3. An empty series uses its own colour.
COLORREF Theme::GetDefaultSeriesPointColor(const Series& series) const {
  if (series.GetSize() == 0) return series.GetColor();
  return kSeriesColors[series.GetSize() % kSeriesColorCount];
}

// The theme's own colours are set before any part is coloured. The chart's parts and then every
// diagram's axes, walls, cursors and series are recoloured, with one invalidation at the end.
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

DefaultTheme::~DefaultTheme() = default;

void DefaultTheme::Apply() {
  ApplyScheme({RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 104, 32), RGB(255, 255, 128), detail::ButtonFaceColor(),
               false});
}

WhiteTheme::~WhiteTheme() = default;

void WhiteTheme::Apply() {
  ApplyScheme({RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 104, 32), RGB(255, 255, 128), RGB(255, 255, 255), false});
}

BlackTheme::~BlackTheme() = default;

// This uses the same wrap-around as Theme, over the black table.
COLORREF BlackTheme::GetDefaultSeriesColor(unsigned index) const {
  return kBlackSeriesColors[index % kSeriesColorCount];
}

COLORREF BlackTheme::GetDefaultSeriesColor(const CustomSeriesList& list) const {
  return LeastUsedColor(kBlackSeriesColors, list);
}

void BlackTheme::Apply() {
  // Only this scheme recolours the custom axes; switching back to another leaves them green.
  ApplyScheme({RGB(0, 0, 0), RGB(0, 255, 0), RGB(192, 192, 192), RGB(0, 0, 64), RGB(0, 0, 0), true});
}

}  // namespace Quarn::Chart
