// Theme, DefaultTheme, WhiteTheme and BlackTheme: a chart's colour scheme and its tables of
// default series colours; theme_apply.cpp chooses colours for series and applies the scheme.
#include "quarn/chart/theme.h"

#include <array>

namespace Quarn::Chart {
namespace {

constexpr std::array<COLORREF, Theme::kSeriesColorCount> kSeriesColors = {
    0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0DCC0,
    0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};

// The default table turned by six places: its bright half first, readable on black.
constexpr std::array<COLORREF, Theme::kSeriesColorCount> kBlackSeriesColors = {
    0xC0DCC0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00,
    0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000};

}  // namespace

Theme::Theme(ChartCtrl& chart) : ChartBase(chart) {}
Theme::~Theme() = default;

COLORREF Theme::GetDefaultSeriesColor(unsigned index) const {
  return kSeriesColors[index % kSeriesColorCount];
}

DefaultTheme::~DefaultTheme() = default;

WhiteTheme::~WhiteTheme() = default;

BlackTheme::~BlackTheme() = default;

COLORREF BlackTheme::GetDefaultSeriesColor(unsigned index) const {
  return kBlackSeriesColors[index % kSeriesColorCount];
}

}  // namespace Quarn::Chart
