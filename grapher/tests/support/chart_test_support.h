// Support shared by the chart tests: a chart reference for attribute objects, pixel probes of a
// raster canvas, a fixed text measurer and the golden-image check.
#pragma once

#include <quarn/chart/canvas.h>
#include <quarn/chart/canvas_record.h>
#include <quarn/chart/chart_font.h>
#include <quarn/chart/geometry.h>
#include <quarn/chart/value_list.h>

#include <gtest/gtest.h>

#include <QImage>

#include <limits>
#include <string>
#include <vector>

namespace grapher_test {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The plot box the series tests lay their chart out to, in pixels.
inline constexpr int kLeft = 50;
inline constexpr int kRight = 450;
inline constexpr int kTop = 50;
inline constexpr int kBottom = 350;

// A value list holding the values as they are.
Quarn::Chart::ValueList Stored(std::vector<double> values);

// The chart a pen, brush, font or gradient belongs to. Those objects only keep the reference and
// never call into the chart, so a test needs no chart window for them.
Quarn::Chart::ChartCtrl& DetachedChart();

// COLORREF of the pixel at (x, y) of a raster canvas.
Quarn::Chart::COLORREF PixelAt(const Quarn::Chart::Canvas& canvas, int x, int y);
// Number of pixels of a raster canvas in a colour.
int CountPixels(const Quarn::Chart::Canvas& canvas, Quarn::Chart::COLORREF color);

// Text measured as 7 pixels per character of the longest line by 13 pixels per line, whatever the
// font: recorded layouts that must not depend on installed fonts.
Quarn::Chart::CSize FixedTextMeasure(const std::wstring& text, const Quarn::Chart::ChartFont& font);

struct GoldenTolerance {
  int perChannel = 0;         // largest difference of a red, green or blue value that still matches
  double areaFraction = 0.0;  // share of the pixels that may differ by more
};

// Compares image with tests/golden/<name>.png. GRAPHER_UPDATE_GOLDEN=1 in the environment writes
// the image as the new golden instead. On a mismatch the image and a difference picture (red
// where pixels differ) are written to the build's test_output folder.
testing::AssertionResult MatchesGolden(const QImage& image, const std::string& name,
                                       GoldenTolerance tolerance = {});

// The points of a recorded polyline or polygon call (its arguments taken in pairs).
std::vector<Quarn::Chart::CPoint> PointsOf(const Quarn::Chart::DrawCall& call);

// The recorded calls of one operation, in their order.
std::vector<Quarn::Chart::DrawCall> CallsOf(const std::vector<Quarn::Chart::DrawCall>& calls,
                                            const std::string& op);

}  // namespace grapher_test
