// Theme and DefaultTheme: a chart's colour scheme, its default series colours, and how the scheme
// reaches the chart's parts.
#include "quarn/chart/theme.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>

#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/series.h"

namespace Quarn::Chart {
namespace {

// The default series palette; every lookup wraps its index modulo kSeriesColorCount.
constexpr std::array<COLORREF, Theme::kSeriesColorCount> kSeriesColors = {
    0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0DCC0,
    0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};

// The desktop's button-face colour, the panel of the default scheme.
COLORREF ButtonFaceColor() {
  // The Qt palette's button colour is turned into a COLORREF through RGB.
  const QColor c = QGuiApplication::palette().color(QPalette::Button);
  return RGB(c.red(), c.green(), c.blue());
}

}  // namespace

Theme::Theme(ChartCtrl& chart) : ChartBase(chart) {}
Theme::~Theme() = default;

// Index kSeriesColorCount gives the first colour again, and so on cyclically.
COLORREF Theme::GetDefaultSeriesColor(unsigned index) const {
  return kSeriesColors[index % kSeriesColorCount];
}

// Counts how many series already use each palette colour, a colour outside the palette counting
// for none, and returns the least used one with ties going to the lower index: with colours 0 and
// 1 used once each the result is colour 2, and an empty list gives colour 0.
COLORREF Theme::GetDefaultSeriesColor(const CustomSeriesList& list) const {
  std::array<unsigned, kSeriesColorCount> uses{};
  for (const auto& series : list) {
    const COLORREF c = series->GetColor();
    for (unsigned i = 0; i < kSeriesColorCount; ++i) {
      if (GetDefaultSeriesColor(i) == c) {
        ++uses[i];
        break;
      }
    }
  }
  unsigned best = 0;
  for (unsigned i = 1; i < kSeriesColorCount; ++i) {
    if (uses[i] < uses[best]) best = i;
  }
  return GetDefaultSeriesColor(best);
}

// An empty series keeps its own colour; otherwise the palette entry at its point count, wrapped,
// is returned, so the result follows the number of points.
COLORREF Theme::GetDefaultSeriesPointColor(const Series& series) const {
  if (series.GetSize() == 0) return series.GetColor();
  return kSeriesColors[series.GetSize() % kSeriesColorCount];
}

// The theme's own colours are set first, then pushed to the legend, panel, axes, the three walls,
// the cursors and series of the chart and of each diagram; the single Invalidate at the end
// repaints once.
void Theme::ApplyScheme(COLORREF back, COLORREF text, COLORREF cursor, COLORREF wall, COLORREF panel) {
  SetBackColor(back);
  SetTextColor(text);
  SetCursorColor(cursor);
  SetWallColor(wall);
  ChartCtrl& chart = GetChart();
  chart.GetLegend().GetPen().SetPen(ChartPen::Solid, 1.0f, text);
  chart.GetLegend().SetColor(back, 0);
  chart.GetPanel().SetColor(panel, 0);
  chart.GetAxes().SetColor(text);
  for (Wall* wall : {&chart.GetBackWall(), &chart.GetBottomWall(), &chart.GetLeftWall()}) {
    // Walls are filled with the back colour here; the left wall takes the wall colour again each
    // time it paints.
    wall->GetBrush().SetColor(back);
    wall->GetPen().SetColor(text);
  }
  chart.GetCursorList().SetColor(cursor, GetCursorTransparency());
  chart.GetSeriesList().ResetColor();
  for (const auto& diagram : chart.GetDiagramManager()) {
    diagram->GetAxes().SetColor(text);
    diagram->GetCursorList().SetColor(cursor, GetCursorTransparency());
    diagram->GetSeriesList().ResetColor();
  }
  chart.Invalidate(true);
}

DefaultTheme::~DefaultTheme() = default;

void DefaultTheme::Apply() {
  // White background, black text, and the panel from the desktop's button face.
  ApplyScheme(RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 104, 32), RGB(255, 255, 128), ButtonFaceColor());
}

}  // namespace Quarn::Chart
