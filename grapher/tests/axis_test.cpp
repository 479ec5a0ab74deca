// Axes: the set and its modes, ranges from series, links, layout with a fixed text measurer,
// ticks and labels recorded from the drawing calls, depth and colour axes, the axis coordinate,
// the windowed left axis with its bands, hit testing and in-place editing.
#include <QApplication>
#include <QKeyEvent>
#include <quarn/chart/axes.h>
#include <quarn/chart/axis_edit.h>
#include <quarn/chart/circle_series.h>
#include <quarn/chart/color_axis.h>
#include <quarn/chart/depth_axis.h>
#include <quarn/chart/left_axis.h>
#include <quarn/chart/line2d_series.h>
#include <quarn/chart/series3d.h>
#include <quarn/chart/surface_series.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "chart_probes.h"
#include "chart_test_support.h"

namespace {

using namespace Quarn::Chart;
using grapher_test::FixedTextMeasure;

// A series with values and nothing to draw.
class DataSeries : public Series {
 public:
  // Builds an empty series; CategoryLabelsReplaceNumbers fills one later through AddXY with a
  // label per point.
  explicit DataSeries(ChartCtrl& chart) : Series(chart) {}
  DataSeries(ChartCtrl& chart, const std::vector<double>& x, const std::vector<double>& y)
      : Series(chart) {
    // Pairs x[i] with y[i] by index and reads only x.size(), so y must hold at least as many
    // values as x.
    for (std::size_t i = 0; i < x.size(); ++i) AddXY(x[i], y[i]);
  }
  // Draws nothing, so these series only feed ranges and the canvas record holds nothing but the
  // axes' own drawing calls.
  void OnDraw(Canvas&) override {}
};

// Plane series whose planes the tests add by hand, each at a depth and with a label, so depth and
// windowed-range tests can control exactly which planes exist.
class Planes : public PlaneSeries3d {
 public:
  explicit Planes(ChartCtrl& chart) : PlaneSeries3d(chart) {}
  void AddPlane(double z, const std::wstring& label) {
    // Appends to the list that GetPlanes returns, so the call order fixes the index: the first
    // AddPlane becomes GetPlane(0), the next GetPlane(1).
    GetPlanes().push_back(boost::shared_ptr<Plane>(new Plane(*this, z, label)));
  }
  void OnDraw(Canvas&) override {}
};

class AxisTest : public testing::Test {
 protected:
  // Members are built in declaration order, so placed exists before chart binds to the chart
  // inside it. The recording canvas covers 600 x 400 and uses FixedTextMeasure, which makes every
  // text size, and so every layout number below, repeatable.
  AxisTest() : placed(600, 400), chart(*placed.chart) {
    canvas.InitRecording(CRect(0, 0, 600, 400), FixedTextMeasure);
  }
  boost::shared_ptr<DataSeries> AddSeries(const std::vector<double>& x,
                                          const std::vector<double>& y) {
    // The series is created against this chart and then added to it; the returned pointer lets a
    // test hide it, move it to another axis or read its vertical axis later.
    auto s = boost::shared_ptr<DataSeries>(new DataSeries(chart, x, y));
    chart.AddSeries(s);
    return s;
  }
  // Lays the set out around a plot of (100, 50, 500, 350) and computes the ranges.
  void Layout(const CRect& front = CRect(100, 50, 500, 350),
              const CRect& back = CRect(100, 50, 500, 350)) {
    // Measuring first gives every axis its pixel span. ResetSync then comes before CalcResolution,
    // the order every test here follows before ranges are read, because resolutions divide a range
    // by the pixels that measuring set.
    chart.GetAxes().OnMeasureItem(canvas, front, back);
    chart.GetAxes().ResetSync();
    chart.GetAxes().CalcResolution();
  }
  void Draw(Axis& axis) {
    // Clearing the record first means the counts read afterwards cover only this axis's drawing.
    canvas.GetRecord()->Clear();
    axis.OnDraw(canvas);
  }
  // Labels exist only after an OnDraw, so this returns an empty list for an axis that has not been
  // drawn.
  std::vector<std::wstring> LabelTexts(const Axis& axis) const {
    std::vector<std::wstring> texts;
    for (unsigned i = 0; i < axis.GetLabelCount(); ++i)
      texts.push_back(axis.GetLabel(i)->GetText());
    return texts;
  }
  // Returned as plain ints so EXPECT_EQ and ElementsAre can compare them with AxisLabel constants.
  std::vector<int> LabelTypes(const Axis& axis) const {
    std::vector<int> types;
    for (unsigned i = 0; i < axis.GetLabelCount(); ++i)
      types.push_back(axis.GetLabel(i)->GetType());
    return types;
  }
  // Every grid line is recorded as one Polyline call, so this count is the number of grid lines in
  // the last drawing.
  std::size_t GridLines() const { return canvas.GetRecord()->Calls("Polyline").size(); }

  // Owns the widget and its chart; it must stay declared before chart, which refers into it.
  probes::PlacedChart placed;
  ChartCtrl& chart;
  Canvas canvas;
};

// --- The set ---

TEST_F(AxisTest, NewChartShowsBottomAndLeftAxesOnly) {
  // Every test in this file starts from this default set: bottom and left visible, and the other
  // four hidden.
  Axes& axes = chart.GetAxes();
  EXPECT_TRUE(axes.GetBottomAxis().IsVisible());
  EXPECT_TRUE(axes.GetLeftAxis().IsVisible());
  for (Axis* a :
       {&axes.GetTopAxis(), &axes.GetRightAxis(), static_cast<Axis*>(&axes.GetDepthAxis()),
        static_cast<Axis*>(&axes.GetTopDepthAxis())}) {
    EXPECT_FALSE(a->IsVisible());
  }
  // The list order matters elsewhere: the top axis comes first, which makes it the master when it
  // is linked to the bottom axis.
  EXPECT_THAT(
      axes.GetAxisList(),
      testing::ElementsAre(&axes.GetTopAxis(), &axes.GetBottomAxis(), &axes.GetLeftAxis(),
                           &axes.GetRightAxis(), &axes.GetDepthAxis(), &axes.GetTopDepthAxis()));
  EXPECT_TRUE(axes.GetDepthAxis().IsSecondary());
  EXPECT_FALSE(axes.GetTopDepthAxis().IsSecondary());
  EXPECT_EQ(axes.GetLeftAxis().GetTitle().GetFont().GetAngle(), 90);
  // Adding 360 and taking the remainder accepts the right title's angle whether it is stored as
  // -90 or 270.
  EXPECT_EQ((axes.GetRightAxis().GetTitle().GetFont().GetAngle() + 360) % 360, 270);
  EXPECT_EQ(axes.GetBottomAxis().GetTitle().GetFont().GetAngle(), 0);
}

// Polar mode is expected to show one radius axis, the left one, linked to a bottom axis that is
// hidden and has no labels or title.
TEST_F(AxisTest, PolarModeLinksLeftAndBottomAndShowsOnlyTheRadius) {
  Axes& axes = chart.GetAxes();
  // The left axis is hidden and given a fixed step first, so the test can see the mode switch show
  // it again and clear the step.
  axes.GetLeftAxis().SetVisible(false);
  axes.GetLeftAxis().SetIncrement(2.0);
  axes.SetDefaultMode(Axes::Polar);
  EXPECT_TRUE(axes.GetLeftAxis().IsLinkWith(axes.GetBottomAxis()));
  EXPECT_TRUE(axes.GetLeftAxis().IsVisible());
  EXPECT_FALSE(axes.GetBottomAxis().IsVisible());
  EXPECT_TRUE(axes.GetLeftAxis().IsShowLabels());
  EXPECT_FALSE(axes.GetBottomAxis().IsShowLabels());
  EXPECT_TRUE(axes.GetLeftAxis().GetTitle().IsVisible());
  EXPECT_FALSE(axes.GetBottomAxis().GetTitle().IsVisible());
  EXPECT_TRUE(axes.GetLeftAxis().IsZeroAtCenter());
  EXPECT_EQ(axes.GetLeftAxis().GetIncrement(), 0.0);  // the mode change reset the context

  // The left axis is hidden again before switching back, to show that leaving polar mode makes the
  // bottom axis visible but leaves the left axis as it was.
  axes.GetLeftAxis().SetVisible(false);
  axes.SetDefaultMode(Axes::Rectangular);
  EXPECT_FALSE(axes.GetLeftAxis().IsLinked());
  EXPECT_FALSE(axes.GetBottomAxis().IsLinked());
  EXPECT_TRUE(axes.GetBottomAxis().IsVisible());
  EXPECT_FALSE(axes.GetLeftAxis().IsVisible());  // left unchanged
  for (Axis* a : {&axes.GetTopAxis(), &axes.GetRightAxis(), &axes.GetBottomAxis(),
                  static_cast<Axis*>(&axes.GetLeftAxis())}) {
    EXPECT_TRUE(a->IsShowLabels());
    EXPECT_TRUE(a->GetTitle().IsVisible());
  }
  // The same mode again: no reset.
  axes.GetLeftAxis().SetIncrement(2.0);
  // Setting the mode already in force is expected to skip the reset, so the fixed step of 2
  // survives.
  axes.SetDefaultMode(Axes::Rectangular);
  EXPECT_EQ(axes.GetLeftAxis().GetIncrement(), 2.0);
}

TEST_F(AxisTest, AutomaticFlagsAndLimits) {
  Axis& axis = chart.GetBottomAxis();
  // A fixed step survives setting the automatic minimum to false twice, but turning it back to
  // true clears the step to 0, the automatic value.
  axis.SetIncrement(0.5);
  axis.SetAutomaticMinimum(false);
  axis.SetAutomaticMinimum(false);
  EXPECT_EQ(axis.GetIncrement(), 0.5);
  axis.SetAutomaticMinimum(true);  // both set again: the fixed step goes
  EXPECT_EQ(axis.GetIncrement(), 0.0);
  // SetMaximum with true keeps the axis automatic; with false it turns off only the automatic
  // maximum.
  axis.SetMaximum(5.0, true);
  EXPECT_TRUE(axis.IsAutomatic());
  axis.SetMaximum(5.0, false);
  EXPECT_FALSE(axis.IsAutomaticMaximum());
  axis.SetAutomatic(true);
  // SetMax and SetPositiveMinimum each fix one end only, leaving the other end automatic.
  axis.SetMax(5.0);
  EXPECT_FALSE(axis.IsAutomaticMaximum());
  EXPECT_TRUE(axis.IsAutomaticMinimum());
  axis.SetPositiveMinimum(0.1);
  EXPECT_FALSE(axis.IsAutomaticMinimum());
  // The date-time style follows the span: 0.5 gives Time and 2.0 gives Date, so the switch lies
  // somewhere between the two.
  axis.SetMinMax(0.0, 0.5);
  EXPECT_EQ(axis.GetDateTimeStyle(), Formatter::Time);
  axis.SetMinMax(0.0, 2.0);
  EXPECT_EQ(axis.GetDateTimeStyle(), Formatter::Date);
}

TEST_F(AxisTest, ListsKeepOneEntryPerMember) {
  auto s = AddSeries({0, 1}, {0, 1});
  // AddSeries has already put the series on the chart; registering it again with the bottom axis
  // still leaves one entry.
  chart.GetBottomAxis().RegisterSeries(s.get());
  EXPECT_EQ(chart.GetBottomAxis().GetSeries().size(), 1u);
  CustomAxes& custom = chart.GetCustomAxes();
  auto extra = boost::shared_ptr<Axis>(new Axis(chart, &chart.GetAxes(), false, true));
  custom.Add(extra);
  custom.Add(extra);
  EXPECT_EQ(custom.GetCount(), 1u);
  // Removal compares pointers: an axis built the same way but not in the list removes nothing.
  custom.Remove(boost::shared_ptr<Axis>(new Axis(chart, &chart.GetAxes(), false, true)));
  EXPECT_EQ(custom.GetCount(), 1u);
  custom.Remove(extra);
  EXPECT_EQ(custom.GetCount(), 0u);
}

TEST_F(AxisTest, ClearedSetKeepsItsAxesButVisitsNone) {
  Axes& axes = chart.GetAxes();
  // After Clear the axes still exist, but set-wide calls such as SetColor reach none of them
  // because they go through the now empty list.
  axes.Clear();
  ASSERT_TRUE(axes.GetBottomPtr());
  const COLORREF before = axes.GetBottomAxis().GetColor();
  axes.SetColor(RGB(1, 2, 3));
  EXPECT_EQ(axes.GetBottomAxis().GetColor(), before);
  EXPECT_TRUE(axes.GetAxisList().empty());
}

// --- Ranges ---

TEST_F(AxisTest, AutomaticRangeKeepsTheOffsetsInPixels) {
  // Worked numbers: Y runs from 0 to 10 and the span from 100 to -1 is 101 pixels. The data fills
  // 99 of them, giving 10/99 per pixel, and the one pixel kept at each end puts the minimum at
  // -10/99 and the maximum at 10 + 10/99.
  AddSeries({0, 1, 2}, {0, 10, 5});
  LeftAxis& left = chart.GetLeftAxis();
  left.SetPixelSpan(100, -1);  // 101 pixels
  left.CalcResolution();
  EXPECT_DOUBLE_EQ(left.GetResolution(), 10.0 / 99.0);
  EXPECT_DOUBLE_EQ(left.GetMinimum(), -10.0 / 99.0);
  EXPECT_DOUBLE_EQ(left.GetMaximum(), 10.0 + 10.0 / 99.0);
  // The vertical axis maps upward: 0 lands one pixel inside the start at 100, and 10 lands one
  // pixel inside the end at -1.
  EXPECT_EQ(left.ValueToScreen(0.0), 99);
  EXPECT_EQ(left.ValueToScreen(10.0), 0);
}

TEST_F(AxisTest, DegenerateAndEmptyRanges) {
  struct Case {
    const char* name;
    std::vector<double> values;
    bool horizontal;
    double min, max;
  };
  // Offsets are set to zero, so these numbers show the raw widening. A constant vertical range
  // grows by 1% of the value on both sides, a horizontal one only upward; an empty range becomes
  // -1..1 or 0..1, and an all-zero range becomes plus or minus 0.0001.
  const Case cases[] = {
      {"all 5, vertical", {5, 5}, false, 4.95, 5.05},
      {"all 5, horizontal", {5, 5}, true, 5.0, 5.05},
      {"empty, vertical", {}, false, -1.0, 1.0},
      {"empty, horizontal", {}, true, 0.0, 1.0},
      {"all 0, vertical", {0, 0}, false, -0.0001, 0.0001},
  };
  for (const auto& c : cases) {
    // Each case gets its own chart so that no series or range carries over; the empty case adds no
    // series at all.
    ChartCtrl local;
    auto s = boost::shared_ptr<DataSeries>(new DataSeries(local, c.values, c.values));
    if (!c.values.empty()) local.AddSeries(s);
    Axis& axis = c.horizontal ? static_cast<Axis&>(local.GetBottomAxis()) : local.GetLeftAxis();
    axis.SetMinimumOffset(0);
    axis.SetMaximumOffset(0);
    axis.SetPixelSpan(0, 100);
    axis.CalcResolution();
    EXPECT_NEAR(axis.GetMinimum(), c.min, 1e-12) << c.name;
    EXPECT_NEAR(axis.GetMaximum(), c.max, 1e-12) << c.name;
  }
}

TEST_F(AxisTest, ZeroAtCentreAndLogarithmicRanges) {
  // With zero at the centre the bottom range is mirrored about zero using the largest magnitude: X
  // values -3..2 give -3..3.
  AddSeries({-3, 1, 2}, {0, 3, 5000});
  Axis& bottom = chart.GetBottomAxis();
  bottom.SetZeroAtCenter(true);
  bottom.SetMaximumOffset(0);
  bottom.SetPixelSpan(0, 100);
  bottom.CalcResolution();
  EXPECT_EQ(bottom.GetMinimum(), -3.0);
  EXPECT_EQ(bottom.GetMaximum(), 3.0);

  LeftAxis& left = chart.GetLeftAxis();
  left.SetLogarithmic(true);
  // On a logarithmic axis from 3 to 5000 the first tick is expected at 1, the power of ten below
  // 3, and the step is a factor of 10.
  left.SetMinMax(3.0, 5000.0);
  left.SetPixelSpan(300, 0);
  left.CalcResolution();
  left.CalcTickIncrement();
  EXPECT_EQ(left.GetPositiveMinimum(), 3.0);
  EXPECT_EQ(left.GetFirstTick(), 1.0);
  EXPECT_EQ(left.GetTickIncrement(), 10.0);
  // A minimum of 0 takes the positive minimum from the series.
  left.SetMinMax(0.0, 5000.0);
  left.CalcResolution();
  EXPECT_EQ(left.GetPositiveMinimum(), 3.0);
}

TEST_F(AxisTest, FixedIncrementIsUsedUnlessItWouldFloodTheAxis) {
  AddSeries({0, 10}, {0, 10});
  Axis& bottom = chart.GetBottomAxis();
  bottom.SetMinMax(0.0, 10.0);
  bottom.SetPixelSpan(0, 400);
  bottom.CalcResolution();
  // 0..10 over 400 pixels with a step of 0.25 gives 40 ticks, which is accepted as given, and the
  // first tick sits on the minimum.
  bottom.SetIncrement(0.25);
  bottom.CalcTickIncrement();
  EXPECT_EQ(bottom.GetTickIncrement(), 0.25);
  EXPECT_EQ(bottom.GetFirstTick(), 0.0);
  // Forty thousand ticks on 400 pixels would keep the UI busy: the automatic step takes over.
  for (double step : {1e-4, 1e-300, -1.0}) {
    bottom.SetIncrement(step);
    bottom.CalcTickIncrement();
    EXPECT_GT(bottom.GetTickIncrement(), 0.1) << step;
  }
}

TEST_F(AxisTest, LinkedAxesFollowTheFirstOfTheirGroup) {
  // The top axis comes first in the set's list; the bottom axis carries the series.
  AddSeries({0, 50}, {0, 1});
  Axis& bottom = chart.GetBottomAxis();
  Axis& top = chart.GetTopAxis();
  top.SetVisible(true);
  // Linking makes top the link master because it comes before bottom in the set's list.
  top.Link(bottom);
  EXPECT_TRUE(top.IsLinkMaster());
  EXPECT_TRUE(bottom.IsLinkWith(top));
  // Front and back rectangles of different widths (400 and 300 pixels) give the two axes different
  // pixel lengths.
  Layout(CRect(100, 50, 500, 350), CRect(120, 40, 420, 340));
  // The master's range, fixed here as after a zoom, is copied to the bottom axis on the next pass:
  // it ends up non-automatic and marked as synced.
  top.SetMinMax(10.0, 20.0);  // after a zoom
  chart.GetAxes().ResetSync();
  chart.GetAxes().CalcResolution();
  EXPECT_EQ(bottom.GetMinimum(), 10.0);
  EXPECT_EQ(bottom.GetMaximum(), 20.0);
  EXPECT_FALSE(bottom.IsAutomatic());
  EXPECT_TRUE(bottom.IsSynced());
  // Only the range is shared; each axis divides it by its own pixel count, so the two resolutions
  // differ.
  EXPECT_DOUBLE_EQ(bottom.GetResolution(), 10.0 / bottom.GetSize());  // over its own pixels
  EXPECT_NE(bottom.GetResolution(), top.GetResolution());
  // Unlinking one of two dissolves the group.
  top.Unlink();
  EXPECT_FALSE(top.IsLinked());
  EXPECT_FALSE(bottom.IsLinked());
}

TEST_F(AxisTest, LinkMergesGroupsAndLinkClearDissolvesThem) {
  Axes& axes = chart.GetAxes();
  Axis& a = axes.GetTopAxis();
  Axis& b = axes.GetBottomAxis();
  Axis& c = axes.GetLeftAxis();
  Axis& d = axes.GetRightAxis();
  // Linking a member of one group to a member of another merges the two groups: after a-b, c-d and
  // a-c all four are linked.
  a.Link(b);
  c.Link(d);
  a.Link(c);
  for (Axis* x : {&b, &c, &d}) EXPECT_TRUE(a.IsLinkWith(*x));
  EXPECT_TRUE(d.IsLinkWith(b));
  // Unlink with an argument removes only that axis, and the other three stay a group; LinkClear on
  // any member dissolves the whole group.
  a.Unlink(c);
  EXPECT_FALSE(c.IsLinked());
  EXPECT_TRUE(d.IsLinkWith(a));
  b.LinkClear();
  for (Axis* x : {&a, &b, &d}) EXPECT_FALSE(x->IsLinked());
}

TEST_F(AxisTest, PolarPassGivesTheHiddenBottomAxisTheRadiusRange) {
  // Inherits the constructors so the test can create a polar series directly.
  struct Polar : PolarSeries {
    using PolarSeries::PolarSeries;
  };
  auto s = boost::shared_ptr<Series>(new Polar(chart));
  s->AddXY(0, 4);
  s->AddXY(1, 8);
  chart.AddSeries(s);
  // Adding a polar series is expected to switch the set into polar mode by itself.
  ASSERT_EQ(chart.GetAxes().GetMode(), Axes::Polar);
  Layout();
  const Axis& left = chart.GetLeftAxis();
  const Axis& bottom = chart.GetBottomAxis();
  // The radius starts at 0, and the hidden bottom axis is given the same range with both automatic
  // flags off.
  EXPECT_EQ(left.GetMinimum(), 0.0);
  EXPECT_EQ(bottom.GetMinimum(), left.GetMinimum());
  EXPECT_EQ(bottom.GetMaximum(), left.GetMaximum());
  EXPECT_FALSE(bottom.IsAutomaticMinimum());
  EXPECT_FALSE(bottom.IsAutomaticMaximum());
}

TEST_F(AxisTest, PanningShiftsTheRangeAndFixesIt) {
  Axis& bottom = chart.GetBottomAxis();
  bottom.SetMinMax(0.0, 100.0);
  bottom.SetPixelSpan(0, 200);
  bottom.CalcResolution();
  // 100 units over 200 pixels is 0.5 per pixel.
  ASSERT_DOUBLE_EQ(bottom.GetResolution(), 0.5);
  bottom.SetAutomatic(true);
  // A 10-pixel drag moves the content with the pointer: the range shifts down by 10 x 0.5 = 5, to
  // -5..95, and stops being automatic so a later recalculation keeps it.
  bottom.ShiftFromTo(100, 110);
  EXPECT_DOUBLE_EQ(bottom.GetMinimum(), -5.0);
  EXPECT_DOUBLE_EQ(bottom.GetMaximum(), 95.0);
  EXPECT_FALSE(bottom.IsAutomatic());
}

TEST_F(AxisTest, ScaleRatioWidensTheFinerAxis) {
  Axes& axes = chart.GetAxes();
  Axis& bottom = axes.GetBottomAxis();
  LeftAxis& left = axes.GetLeftAxis();
  AddSeries({0, 1}, {0, 1});
  Layout();  // bottom 398 pixels, left 302 pixels
  // Bottom is set to 0.02 per pixel and left to 0.01 per pixel.
  bottom.SetMinMax(0.0, bottom.GetSize() * 0.02);
  left.SetMinMax(0.0, left.GetSize() * 0.01);
  const double centre = left.GetSize() * 0.01 / 2.0;
  // A 1:1 ratio widens the finer left axis to the bottom's 0.02 per pixel about its own centre,
  // and both axes then share one tick step.
  axes.SetXYScaleRatio(1.0);
  axes.ResetSync();
  axes.CalcResolution();
  EXPECT_NEAR(left.GetResolution(), 0.02, 1e-4);
  EXPECT_NEAR((left.GetMinimum() + left.GetMaximum()) / 2.0, centre, 1e-9);
  EXPECT_EQ(bottom.GetTickIncrement(), left.GetTickIncrement());
}

// --- Layout ---

TEST_F(AxisTest, RectangularLayout) {
  // Labels measure 7 x 13 pixels per character: the sample "+1234m" is 42 x 13.
  AddSeries({0, 1}, {0, 1});
  Axes& axes = chart.GetAxes();
  axes.GetLeftAxis().GetTitle().SetCaption(L"Amplitude");  // turned: 15 pixels across
  axes.GetRightAxis().SetVisible(true);
  axes.GetTopAxis().SetVisible(true);
  axes.GetBottomAxis().GetTitle().SetCaption(L"Time");  // 30 x 15
  const CRect front(100, 50, 500, 350);
  const CRect back(120, 40, 520, 340);
  axes.OnMeasureItem(canvas, front, back);
  struct Case {
    const char* name;
    const Axis& axis;
    int start, end, position;
    CRect rect;
    int grid;
  };
  // Grid lengths: left and bottom span the front plot (400 and 300); right and top, placed on the
  // back rectangle, reach across to the front's far edge (520 - 100 = 420, 350 - 40 = 310).
  const Case cases[] = {
      {"left", axes.GetLeftAxis(), 349, 51, 100, CRect(38, 50, 99, 349),
       400},  // reaches the plot top
      {"right", axes.GetRightAxis(), 339, 41, 520, CRect(521, 41, 567, 339), 420},
      {"bottom", axes.GetBottomAxis(), 101, 499, 350, CRect(101, 351, 499, 383), 300},
      {"top", axes.GetTopAxis(), 121, 519, 40, CRect(121, 22, 519, 39), 310},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.axis.GetStartPixel(), c.start) << c.name;
    EXPECT_EQ(c.axis.GetEndPixel(), c.end) << c.name;
    EXPECT_EQ(c.axis.GetPosAxis(), c.position) << c.name;
    EXPECT_EQ(c.axis.GetRect(), c.rect) << c.name;
    EXPECT_EQ(c.axis.GetGridLength(), c.grid) << c.name;
  }
  EXPECT_EQ(axes.GetLeftAxis().GetPosLabel(), 96);
  EXPECT_EQ(axes.GetLeftAxis().GetPosTitle(), 54);
  EXPECT_EQ(axes.GetBottomAxis().GetPosTitle(), 350 + 4 + 13);
  // Half the axis length from a start position of 0.5.
  axes.GetRightAxis().SetStartPosition(0.5);
  axes.OnMeasureItem(canvas, front, back);
  EXPECT_EQ(axes.GetRightAxis().GetStartPixel(), 340 - 150 - 1);
}

TEST_F(AxisTest, PlotMargins) {
  Axes& axes = chart.GetAxes();
  const CRect available(0, 0, 600, 400);
  CRect plot = available;
  // OnClipMargin shrinks plot in place, by the room that each visible axis's ticks, labels and
  // title need.
  axes.OnClipMargin(canvas, available, plot);
  // Left: tick 4 + label 42; bottom: tick 4 + label 13, right edge 3 + half a label.
  EXPECT_EQ(plot, CRect(46, 4, 600 - 3 - 21, 400 - 17));

  // Hidden labels and no caption reserve nothing across the axis; the left axis still keeps 4
  // pixels at the top.
  axes.GetLeftAxis().SetShowLabels(false);
  axes.GetBottomAxis().SetVisible(false);
  plot = available;
  axes.OnClipMargin(canvas, available, plot);
  EXPECT_EQ(plot, CRect(0, 4, 600, 400));
}

TEST_F(AxisTest, PolarRadiusStandsUprightOnWideAreas) {
  chart.GetAxes().SetDefaultMode(Axes::Polar);
  LeftAxis& left = chart.GetLeftAxis();
  // A tick of 8 changes both margins, and the case table below shows the orientation each area
  // picks.
  left.SetTickLength(8);  // across the axis: 42 + 8 = 50 pixels, along it 13 + 8 = 21
  struct Case {
    CRect available;
    bool upright;
    CRect plot;
  };
  const Case cases[] = {
      {CRect(0, 0, 400, 300), true, CRect(0, 0, 350, 300)},   // min(350, 300) > min(400, 279)
      {CRect(0, 0, 300, 400), false, CRect(0, 0, 300, 379)},  // min(250, 400) < min(300, 379)
  };
  for (const auto& c : cases) {
    // The polar radius takes the orientation whose plot has the larger shorter side, and its title
    // turns to 90 degrees only when upright.
    CRect plot = c.available;
    left.OnClipMargin(canvas, c.available, plot);
    EXPECT_EQ(left.IsRadiusUpright(), c.upright);
    EXPECT_EQ(plot, c.plot);
    EXPECT_EQ(left.GetTitle().GetFont().GetAngle(), c.upright ? 90 : 0);
  }
}

// --- Ticks and labels ---

TEST_F(AxisTest, FixedLinearAxisTicksAndLabels) {
  AddSeries({0, 10}, {0, 10});
  Layout();
  Axis& bottom = chart.GetBottomAxis();
  // Ticks fall every 2 from 0 to 10, giving six labels; the ends are typed Minimum and Maximum and
  // the rest Inner.
  bottom.SetMinMax(0.0, 10.0);
  bottom.SetIncrement(2.0);
  bottom.CalcResolution();
  Draw(bottom);
  EXPECT_THAT(LabelTexts(bottom), testing::ElementsAre(L"0", L"2", L"4", L"6", L"8", L"10"));
  EXPECT_THAT(LabelTypes(bottom),
              testing::ElementsAre(AxisLabel::Minimum, AxisLabel::Inner, AxisLabel::Inner,
                                   AxisLabel::Inner, AxisLabel::Inner, AxisLabel::Maximum));
  // Only the four inner ticks get grid lines, since the ends fall on the plot edge.
  EXPECT_EQ(GridLines(), 4u);  // none at the ends
  // The labels are centred under their ticks, one pixel below the tick space.
  const CRect r = bottom.GetLabel(1)->GetRect();
  EXPECT_EQ(r.top, bottom.GetPosAxis() + bottom.GetTickLength() + 1);
  // A one-character label is 7 pixels wide, so centring it under its tick with integer halving
  // starts it 3 pixels left of the tick, plus one.
  EXPECT_EQ(r.left, bottom.ValueToScreen(2.0) - 3 + 1);
}

TEST_F(AxisTest, TickNearZeroIsLabelledZero) {
  AddSeries({0, 1}, {0, 1});
  Layout();
  Axis& bottom = chart.GetBottomAxis();
  // Stepping by 0.1 from -0.3 need not land exactly on zero in binary floating point; the test
  // expects the label there to read 0 anyway.
  bottom.SetMinMax(-0.3, 0.3);
  bottom.SetIncrement(0.1);
  bottom.CalcResolution();
  Draw(bottom);
  const auto texts = LabelTexts(bottom);
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"0"), texts.end());
}

TEST_F(AxisTest, ScaledLabelsShowTheirPowerOfAThousand) {
  AddSeries({0, 25000}, {0, 25000});
  Layout();
  Axis& bottom = chart.GetBottomAxis();
  // With a scaled pattern and a base value, a maximum of 25000 is expected to choose a base of
  // 1000. The first label shows the multiplier, and every value is divided by it.
  bottom.GetFormat().SetPattern(Formatter::Scaled);
  bottom.SetHasBaseValue(true);
  bottom.SetMinMax(0.0, 25000.0);
  bottom.SetIncrement(5000.0);
  bottom.CalcResolution();
  Draw(bottom);
  EXPECT_EQ(bottom.GetFormat().GetBaseValue(), 1000.0);
  const auto texts = LabelTexts(bottom);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), L"\u00D7 1E+3");
  EXPECT_THAT(texts, testing::Contains(L"25"));  // 25000 / 1000

  // A metric-prefix axis keeps its values and draws no exponent label.
  Axis& left = chart.GetLeftAxis();
  // Left keeps its default pattern, so the base value stays 1 and no label starts with the
  // multiplication sign.
  left.SetHasBaseValue(true);
  left.SetMinMax(0.0, 25000.0);
  left.CalcResolution();
  Draw(left);
  EXPECT_EQ(left.GetFormat().GetBaseValue(), 1.0);
  for (const auto& text : LabelTexts(left)) EXPECT_NE(text.front(), L'\u00D7');
}

TEST_F(AxisTest, LogarithmicTicksLabelsAndGrid) {
  AddSeries({1, 1000}, {1, 1000});
  struct Case {
    int height;  // of the plot: 3 decades on fewer or more than 300 pixels
    std::size_t ticks;
    std::size_t grid;
  };
  // Every value 1, 2, ..., 10, 20, ..., 1000 gets a tick and an inner grid line once a decade has
  // 100 pixels; below that only the powers of ten, with grid lines at 10 and 100.
  for (const Case& c : {Case{300, 4, 2}, Case{360, 28, 26}}) {
    Layout(CRect(100, 20, 500, 20 + c.height));
    LeftAxis& left = chart.GetLeftAxis();
    left.SetLogarithmic(true);
    left.SetMinMax(1.0, 1000.0);
    left.CalcResolution();
    Draw(left);
    EXPECT_THAT(LabelTexts(left), testing::ElementsAre(L"1", L"10", L"100", L"1k"));
    EXPECT_EQ(LabelTypes(left).front(), AxisLabel::Minimum);
    EXPECT_EQ(LabelTypes(left).back(), AxisLabel::Maximum);
    EXPECT_EQ(canvas.GetRecord()->Calls("Line").size(), 1u + c.ticks) << c.height;
    EXPECT_EQ(GridLines(), c.grid) << c.height;
  }
}

TEST_F(AxisTest, DrawingEndsWhateverTheStepOrBase) {
  AddSeries({0, 10}, {1, 10});
  Layout();
  Axis& bottom = chart.GetBottomAxis();
  bottom.SetMinMax(0.0, 10.0);
  bottom.CalcResolution();
  // A step of 1e-12 over 0..10 would give 10^13 ticks; the test expects no more than 20 labels.
  bottom.SetIncrement(1e-12);
  Draw(bottom);
  EXPECT_LE(bottom.GetLabelCount(), 20u);
  LeftAxis& left = chart.GetLeftAxis();
  left.SetLogarithmic(true);
  // A base barely above 1 would need a huge number of steps per decade; the drawn lines are
  // expected to stay near one per pixel.
  left.SetLogarithmicBase(1.0000001);
  left.SetMinMax(1.0, 1000.0);
  left.CalcResolution();
  Draw(left);
  EXPECT_LE(canvas.GetRecord()->Calls("Line").size(),
            static_cast<std::size_t>(left.GetSize()) + 16u);
}

TEST_F(AxisTest, CategoryLabelsReplaceNumbers) {
  auto s = boost::shared_ptr<DataSeries>(new DataSeries(chart));
  // The point with an empty label is skipped, so only "one" and "three" replace the numbers, and
  // both are typed Plain rather than Minimum or Maximum.
  s->AddXY(1, 5, L"one", 0xFFFFFFFF);
  s->AddXY(2, 6, L"", 0xFFFFFFFF);
  s->AddXY(3, 7, L"three", 0xFFFFFFFF);
  chart.AddSeries(s);
  Layout();
  Draw(chart.GetBottomAxis());
  EXPECT_THAT(LabelTexts(chart.GetBottomAxis()), testing::ElementsAre(L"one", L"three"));
  EXPECT_EQ(LabelTypes(chart.GetBottomAxis()),
            (std::vector<int>{AxisLabel::Plain, AxisLabel::Plain}));
}

TEST_F(AxisTest, HiddenOrSeriesLessAxesDrawNothing) {
  // No series is added, so the bottom axis has nothing to scale and records no call at all.
  Layout();
  Draw(chart.GetBottomAxis());
  EXPECT_TRUE(canvas.GetRecord()->Calls().empty());
}

// --- Depth axis ---

TEST_F(AxisTest, DepthAxisAlongTheBottomRightEdge) {
  // Planes at depths 0 and 10 give the depth axis a range to measure against.
  auto planes = boost::shared_ptr<Planes>(new Planes(chart));
  planes->AddPlane(0.0, L"near");
  planes->AddPlane(10.0, L"far");
  DepthAxis& depth = chart.GetDepthAxis();
  depth.SetVisible(true);
  depth.RegisterSeries(planes.get());
  chart.GetAspect().SetView3D(true);
  const CRect front(100, 50, 500, 350);
  const CRect back(140, 20, 540, 320);
  // The depth axis runs from the front's bottom-right corner (500, 350) to the back's (540, 320),
  // and its line sits at 499, one pixel inside the front edge.
  depth.OnMeasureItem(canvas, front, back);
  EXPECT_EQ(depth.GetStartPixel(), 500);
  EXPECT_EQ(depth.GetEndPixel(), 540);
  EXPECT_EQ(depth.GetYStartPixel(), 350);
  EXPECT_EQ(depth.GetYEndPixel(), 320);
  EXPECT_EQ(depth.GetPosAxis(), 499);

  // Z values 0..10 of the plane series with 1 pixel kept at each end.
  struct Z : DataSeries {
    using DataSeries::DataSeries;
    double GetMinZValue() override { return 0.0; }
    double GetMaxZValue() override { return 10.0; }
  };
  auto z = boost::shared_ptr<Z>(new Z(chart));
  depth.UnregisterAllSeries();
  depth.RegisterSeries(z.get());
  // One pixel is kept at each end: 40 - 2 = 38 pixels across and 30 - 2 = 28 pixels up carry the
  // 10 units of depth.
  depth.CalcResolution();
  EXPECT_DOUBLE_EQ(depth.GetResolution(), 10.0 / 38.0);
  EXPECT_DOUBLE_EQ(depth.GetYResolution(), 10.0 / 28.0);
  EXPECT_EQ(depth.ValueToOffset(depth.GetMinimum()), CPoint(0, 0));
  depth.SetInverted(true);
  // Inverted, the minimum maps to the far end of the edge, 40 across and 30 up (negative y).
  EXPECT_EQ(depth.ValueToOffset(depth.GetMinimum()), CPoint(40, -30));  // the far end of the edge
  depth.SetInverted(false);

  canvas.GetRecord()->Clear();
  depth.OnDraw(canvas);
  EXPECT_FALSE(canvas.GetRecord()->Calls("Line").empty());
  // Hidden labels suppress ticks and grid; a 2D view draws nothing.
  depth.SetShowLabels(false);
  canvas.GetRecord()->Clear();
  depth.OnDraw(canvas);
  // With labels hidden only the axis line itself is drawn, with no tick lines and no grid.
  EXPECT_EQ(canvas.GetRecord()->Calls("Line").size(), 1u);
  EXPECT_TRUE(canvas.GetRecord()->Calls("Polyline").empty());
  chart.GetAspect().SetView3D(false);
  canvas.GetRecord()->Clear();
  depth.OnDraw(canvas);
  EXPECT_TRUE(canvas.GetRecord()->Calls().empty());
}

TEST_F(AxisTest, DepthAxisWithOneValueMarksIt) {
  struct Z : DataSeries {
    using DataSeries::DataSeries;
    double GetMinZValue() override { return 4.0; }
    double GetMaxZValue() override { return 4.0; }
  };
  auto z = boost::shared_ptr<Z>(new Z(chart));
  DepthAxis& depth = chart.GetDepthAxis();
  depth.SetVisible(true);
  depth.RegisterSeries(z.get());
  // Offsets are zeroed so the single depth value 4 gives a degenerate range, which the axis is
  // expected to mark with a single label.
  depth.SetMinimumOffset(0);
  depth.SetMaximumOffset(0);
  chart.GetAspect().SetView3D(true);
  depth.OnMeasureItem(canvas, CRect(100, 50, 500, 350), CRect(140, 20, 540, 320));
  depth.CalcResolution();
  depth.OnDraw(canvas);
  EXPECT_THAT(LabelTexts(depth), testing::ElementsAre(L"4"));
}

// --- Colour axis ---

TEST_F(AxisTest, ColourAxisDefaultsAndLabels) {
  auto bar = boost::shared_ptr<ColorAxis>(new ColorAxis(chart, false, true));
  // The defaults checked: a 20-pixel bar, one decimal digit, and the standard colour map.
  EXPECT_EQ(bar->GetBarWidth(), 20);
  EXPECT_EQ(bar->GetFormat().GetDigits(), 1);
  EXPECT_EQ(bar->GetColorMap().GetColors(), ColorMap().GetColors());
  bar->SetMinMax(0.0, 90.0);
  chart.GetRightAxis().SetVisible(true);
  AddSeries({0, 1}, {0, 1})->SetVerticalAxis(chart.GetRightPtr());
  // The right axis's label size is measured first because the bar is placed beyond it: back right
  // 500, plus label 42, tick 4 and a gap of 8.
  chart.GetRightAxis().GetMaxLabelSize(&canvas);
  const CRect back(100, 50, 500, 350);
  bar->OnMeasureItem(canvas, back, back);
  EXPECT_EQ(bar->GetRect().left, 500 + 42 + 4 + 8);
  bar->OnDraw(canvas);
  // Labels come ends first, then the thirds: 0, 90, then 30 and 60.
  EXPECT_THAT(LabelTexts(*bar), testing::ElementsAre(L"0.0", L"90.0", L"30.0", L"60.0"));
}

TEST_F(AxisTest, LogarithmicColourBarLabelsAtTheirPixels) {
  double v[4];
  // Fills four values: the two ends, then two inner values, which are geometric thirds when both
  // ends are positive (1, 10, 100, 1000).
  ColorAxis::LabelValues(1.0, 1000.0, true, v);
  EXPECT_DOUBLE_EQ(v[0], 1.0);
  EXPECT_DOUBLE_EQ(v[1], 1000.0);
  EXPECT_NEAR(v[2], 10.0, 1e-12);
  EXPECT_NEAR(v[3], 100.0, 1e-12);
  // A negative end rules out a log split, so the thirds are linear: -1 + 1001/3.
  ColorAxis::LabelValues(-1.0, 1000.0, true, v);  // not all positive: linear thirds
  EXPECT_NEAR(v[2], -1.0 + 1001.0 / 3.0, 1e-9);
}

TEST_F(AxisTest, ColourBarMargins) {
  ColorAxis bar(chart, true, false);
  CRect plot(0, 0, 600, 400);
  // The bar reserves its 20 pixels, a 4-pixel gap and a 13-pixel label row from the bottom of the
  // plot.
  bar.OnClipMargin(canvas, plot, plot);
  EXPECT_EQ(plot.bottom, 400 - 20 - 4 - 13);
}

TEST_F(AxisTest, ApplyGivesSurfacesTheColourMap) {
  struct Surface : SurfaceSeries {
    using SurfaceSeries::SurfaceSeries;
    void OnDraw(Canvas&) override {}
  };
  auto surface = boost::shared_ptr<Surface>(new Surface(chart));
  chart.AddSeries(surface);
  ColorAxis bar(chart, false, true);
  bar.GetColorMap().SetType(ColorMap::Type::Hot);
  // The map reaches surface series through the series list, which copies the bar's colours into
  // each one.
  chart.GetSeriesList().ApplyColorMap(bar.GetColorMap());
  EXPECT_EQ(surface->GetColorMap().GetColors(), bar.GetColorMap().GetColors());
}

// --- Axis coordinate ---

TEST_F(AxisTest, AxisCoordinate) {
  AddSeries({0, 10}, {0, 5});
  Layout();
  AxisCoord coord(chart);
  coord.DefaultAxis();
  // In the flat default the depth value is ignored: every z gives the screen point of (3, 2).
  for (double z : {0.0, 5.0, -100.0}) {
    EXPECT_EQ(coord.Position(3.0, 2.0, z), CPoint(chart.GetBottomAxis().ValueToScreen(3.0),
                                                  chart.GetLeftAxis().ValueToScreen(2.0)));
  }
  // The range check also ignores z, so 1e9 passes while x = 30 lies outside the bottom range.
  EXPECT_TRUE(coord.IsValueInRange(3.0, 2.0, 1e9));
  EXPECT_FALSE(coord.IsValueInRange(30.0, 2.0, 0.0));
  EXPECT_EQ(coord.PositionCenterX(), (coord.PositionMinX() + coord.PositionMaxX()) / 2);

  chart.GetAxes().SetDefaultMode(Axes::Polar);
  chart.GetLeftAxis().SetMinMax(0.0, 5.0);
  // In polar mode the check uses the radius: (3, 4) is 5 from the centre, inside a 0..5 radius and
  // outside 0..4.99.
  EXPECT_TRUE(coord.IsValueInRange(3.0, 4.0, 0.0));
  chart.GetLeftAxis().SetMinMax(0.0, 4.99);
  EXPECT_FALSE(coord.IsValueInRange(3.0, 4.0, 0.0));
}

// --- Left axis ---

TEST_F(AxisTest, LeftAxisFollowsTheZoomedBottomAxis) {
  std::vector<double> x;
  for (int i = 0; i <= 100; ++i) x.push_back(i);
  auto s = AddSeries(x, x);
  // Turning off the sequence makes the series use its stored X values.
  s->GetXValues().SetSequence(false);
  Layout();
  // Zooming the bottom axis to 10..20 makes the left axis fit only the Y values in that window,
  // plus the one-pixel margin on each side.
  chart.GetBottomAxis().SetMinMax(10.0, 20.0);
  chart.GetAxes().ResetSync();
  chart.GetAxes().CalcResolution();
  const LeftAxis& left = chart.GetLeftAxis();
  const double margin = left.GetResolution();  // one pixel each way
  EXPECT_NEAR(left.GetMinimum(), 10.0 - margin, 1e-9);
  EXPECT_NEAR(left.GetMaximum(), 20.0 + margin, 1e-9);
}

TEST_F(AxisTest, LeftAxisWindowBounds) {
  std::vector<double> x;
  for (int i = 0; i <= 100; ++i) x.push_back(i);
  AddSeries(x, x);
  LeftAxis& left = chart.GetLeftAxis();
  // XMin 30 narrows the window to 30..100. An XMax of 150 lies outside the data, so the data
  // maximum stays in force.
  left.SetXMin(30.0);
  left.SetXMax(150.0);  // outside 0..100: ignored
  EXPECT_TRUE(left.IsXMinEnabled());
  Layout();
  const double margin = left.GetResolution();
  EXPECT_NEAR(left.GetMinimum(), 30.0 - margin, 1e-9);
  EXPECT_NEAR(left.GetMaximum(), 100.0 + margin, 1e-9);
  // Zero turns the bound off, so a lower bound of exactly 0 cannot be set this way.
  left.SetXMin(0.0);  // 0 means no bound
  EXPECT_FALSE(left.IsXMinEnabled());
}

TEST_F(AxisTest, WindowOverAnEvenlySpacedList) {
  // An evenly spaced list with no stored values: start 0, step 1, ten entries. The Y values are
  // the squares 0..81.
  ValueList x;
  x.SetSequence(true);
  x.SetStartValue(0.0);
  x.SetDeltaValue(1.0);
  x.SetSize(10);
  ValueList y;
  std::vector<double> squares;
  for (int i = 0; i < 10; ++i) squares.push_back(i * i);
  y.AssignValue(squares);
  double lo = DBL_MAX;
  double hi = -DBL_MAX;
  // lo and hi start inverted so that any value found narrows them in. Interpolation gives 4 + 0.5
  // x (9 - 4) = 6.5 at 2.5 and 36 + 0.5 x (49 - 36) = 42.5 at 6.5.
  chart.GetLeftAxis().FindYRangeByXRange(x, y, 2.5, 6.5, lo, hi);
  EXPECT_DOUBLE_EQ(hi, 42.5);  // interpolated at 6.5, above 36 at 6
  EXPECT_DOUBLE_EQ(lo, 6.5);   // interpolated at 2.5, below 9 at 3

  // Stored X values: a window beside the data widens to 0..1.
  ValueList stored;
  stored.AssignValue(std::vector<double>{0, 1, 2});
  lo = DBL_MAX;
  hi = -DBL_MAX;
  // With stored X values a window that misses all of them gives the fallback range 0..1.
  chart.GetLeftAxis().FindYRangeByXRange(stored, y, 50.0, 60.0, lo, hi);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 1.0);
}

TEST_F(AxisTest, SeriesWithoutValuesInTheWindowLeaveTheRangeAlone) {
  // Y values but no X values in use: the series takes part and gives nothing.
  auto s = AddSeries({0, 1, 2}, {3, 4, 5});
  // Per the comment above, the series now reads X values it does not have; the range must still
  // come out finite and in order.
  s->SetUseExtraX(true);
  chart.GetBottomAxis().SetMinMax(0.0, 2.0);
  Layout();
  const LeftAxis& left = chart.GetLeftAxis();
  EXPECT_TRUE(std::isfinite(left.GetMinimum()));
  EXPECT_LT(std::fabs(left.GetMaximum()), 1e6);
  EXPECT_LE(left.GetMinimum(), left.GetMaximum());
}

// Which series a left axis windowed by the bottom axis reads, and through which lists: a series
// over the bottom axis its current X against Y in a flat view, a plane series each plane in a 3D
// view, a curve in the XY plane never.
TEST_F(AxisTest, WindowedRangeReadsTheSeriesOverTheBottomAxis) {
  const LeftAxis& left = chart.GetLeftAxis();
  auto flat = boost::shared_ptr<DataSeries>(new DataSeries(chart, {0, 1, 2, 3}, {5, 9, 6, 8}));
  auto curve = boost::shared_ptr<Line2dSeries>(new Line2dSeries(chart));
  for (double v : {0.0, 1.0, 2.0}) curve->AddXY(v, v * 10.0);
  auto planes = boost::shared_ptr<Planes>(new Planes(chart));
  planes->AddPlane(0.0, L"near");
  planes->AddPlane(1.0, L"far");
  planes->GetPlane(0)->AddXY(1.0, -4.0);
  planes->GetPlane(0)->AddXY(2.0, 3.0);
  planes->GetPlane(1)->AddXY(0.0, 40.0);
  planes->GetPlane(1)->AddXY(3.0, 70.0);
  auto hidden = boost::shared_ptr<Planes>(new Planes(chart));
  hidden->AddPlane(0.0, L"only");
  hidden->GetPlane(0)->AddXY(1.0, 1.0);
  hidden->SetVisible(false);

  const double a = 0.5;
  const double b = 2.5;
  // Builds the expected range by feeding each expected list to FindYRangeByXRange, starting from
  // the same inverted bounds, so an empty list leaves them untouched.
  auto measure = [&](const std::vector<const CustomSeries*>& curves, double& lo, double& hi) {
    for (const CustomSeries* c : curves)
      left.FindYRangeByXRange(c->GetXValues(), c->GetYValues(), a, b, lo, hi);
  };
  struct Case {
    const char* name;
    ScaledSeries* series;
    bool view3D;
    std::vector<const CustomSeries*> expected;  // empty: takes no part
  };
  const Case cases[] = {
      {"flat series, flat view", flat.get(), false, {flat.get()}},
      {"flat series, 3D view", flat.get(), true, {}},
      {"curve in the XY plane", curve.get(), false, {}},
      {"curve in the XY plane, 3D view", curve.get(), true, {}},
      {"plane series, 3D view",
       planes.get(),
       true,
       {planes->GetPlane(0).get(), planes->GetPlane(1).get()}},
      {"hidden plane series, 3D view", hidden.get(), true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double lo = DBL_MAX;
    double hi = -DBL_MAX;
    // The return value says whether the series took part. It must be true exactly when some list
    // is expected, and the widened bounds must match the expected ones exactly.
    EXPECT_EQ(c.series->WidenWindowedRange(left, c.view3D, a, b, lo, hi), !c.expected.empty());
    double wantLo = DBL_MAX;
    double wantHi = -DBL_MAX;
    measure(c.expected, wantLo, wantHi);
    EXPECT_EQ(lo, wantLo);
    EXPECT_EQ(hi, wantHi);
  }
}

TEST_F(AxisTest, SeparateBands) {
  auto a = AddSeries({0, 1}, {0, 1});
  auto b = AddSeries({0, 1}, {0, 2});
  // The hidden series gets no band: four series, three bands.
  auto hidden = AddSeries({0, 1}, {0, 3});
  auto c = AddSeries({0, 1}, {0, 4});
  hidden->SetVisible(false);
  LeftAxis& left = chart.GetLeftAxis();
  left.SetSeparate(true);
  Layout(CRect(100, 50, 500, 350));
  ASSERT_EQ(left.GetSeparateAxes().size(), 3u);
  // The last series in the lowest band, the first at the top.
  EXPECT_EQ(c->GetVerticalAxis(), left.GetSeparateAxes()[0]);
  EXPECT_EQ(a->GetVerticalAxis(), left.GetSeparateAxes()[2]);
  EXPECT_EQ(hidden->GetVerticalAxis(), chart.GetLeftPtr());
  EXPECT_NEAR(left.GetSeparateAxes()[2]->GetStartPosition(), 2.0 / 3.0, 1e-12);
  // The bands do not scale separately; each carries the left axis's own range.
  for (const auto& band : left.GetSeparateAxes()) {
    EXPECT_EQ(band->GetMinimum(), left.GetMinimum());
    EXPECT_EQ(band->GetMaximum(), left.GetMaximum());
  }
  const Axis* top = left.GetSeparateAxes()[2].get();
  // A point in the middle of the top band finds that band; a point above the plot falls back to
  // the left axis itself.
  EXPECT_EQ(left.GetSubAxis(CPoint(50, (top->GetPosMinimum() + top->GetPosMaximum()) / 2)), top);
  EXPECT_EQ(left.GetSubAxis(CPoint(50, 10)), &left);
  left.OnDraw(canvas);  // draws without touching a freed band

  // Turning bands off returns every visible series to the left axis.
  left.SetSeparate(false);
  for (const auto& s : {a, b, c}) EXPECT_EQ(s->GetVerticalAxis(), chart.GetLeftPtr());
  Layout();
  EXPECT_TRUE(left.GetSeparateAxes().empty() || !left.IsSeparate());
}

// --- Hit testing and editing ---

class AxisEditTest : public AxisTest {
 protected:
  // The bottom axis is drawn with labels 0, 2, ..., 10 at fixed positions, so every test below can
  // click on a known label rectangle.
  AxisEditTest() {
    AddSeries({0, 10}, {0, 10});
    Layout();
    Axis& bottom = chart.GetBottomAxis();
    bottom.SetMinMax(0.0, 10.0);
    bottom.SetIncrement(2.0);
    bottom.CalcResolution();
    Draw(bottom);
  }
  static CPoint Centre(const AxisLabel& label) { return label.GetRect().CenterPoint(); }
  // The in-place editor is a child widget of the chart; this returns null when no edit is open or
  // once it has closed.
  AxisLabelInPlaceEdit* LabelEditor() { return chart.findChild<AxisLabelInPlaceEdit*>(); }
  static void Press(QWidget* editor, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(editor, &press);
    // Flushes deferred deletions so that an editor closed by the key is really gone before the
    // next LabelEditor check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(AxisEditTest, HitTests) {
  Axis& bottom = chart.GetBottomAxis();
  // Label 2 is the "4" label, an inner one.
  const CPoint onLabel = Centre(*bottom.GetLabel(2));
  boost::shared_ptr<AxisLabel> label;
  EXPECT_TRUE(bottom.HitTest(onLabel, label));
  EXPECT_EQ(label, bottom.GetLabel(2));
  EXPECT_TRUE(bottom.HitTest(onLabel, false));
  EXPECT_TRUE(bottom.HitTest(CPoint(bottom.GetRect().left + 1, bottom.GetRect().bottom - 1), true));
  EXPECT_FALSE(bottom.HitTest(CPoint(300, 200), true));
  Axis* hit = nullptr;
  EXPECT_TRUE(chart.GetAxes().HitTest(onLabel, hit, true));
  EXPECT_EQ(hit, &bottom);
  // A title that was never drawn is not hit.
  AxisTitle* title = nullptr;
  // An undrawn title has no rectangle on screen, so even the origin misses it.
  EXPECT_FALSE(bottom.HitTest(CPoint(0, 0), title));
}

TEST_F(AxisEditTest, ClicksNeedAnEditableAxisWithLabels) {
  Axis& bottom = chart.GetBottomAxis();
  bottom.GetTitle().SetEditable(true);
  // An editable title alone does not make labels clickable: no editor opens and the cursor stays
  // unchanged.
  bottom.OnClick(Centre(*bottom.GetLabel(0)));
  EXPECT_EQ(LabelEditor(), nullptr);
  EXPECT_FALSE(bottom.OnSetCursor(Centre(*bottom.GetLabel(0))));
  bottom.SetEditable(true);
  bottom.SetShowLabels(false);
  // An editable axis with hidden labels still opens nothing; with labels shown again the cursor
  // changes over a label.
  bottom.OnClick(Centre(*bottom.GetLabel(0)));
  EXPECT_EQ(LabelEditor(), nullptr);
  bottom.SetShowLabels(true);
  EXPECT_TRUE(bottom.OnSetCursor(Centre(*bottom.GetLabel(0))));
}

TEST_F(AxisEditTest, EditedEndLabelSetsTheLimitAndNotifies) {
  Axis& bottom = chart.GetBottomAxis();
  bottom.SetEditable(true);
  bottom.GetFormat().SetPattern(Formatter::Fixed);
  bottom.GetFormat().SetPrecisionType(Quarn::DecimalPlaces);
  probes::NotifyLog log(chart);
  struct Case {
    unsigned label;
    bool doubleClick;
    double min, max;
  };
  // A click on the minimum label and a double click on the maximum label both edit that limit:
  // typing 2.50 gives 2.5..10 and 0..2.5.
  for (const Case& c : {Case{0, false, 2.5, 10.0}, Case{5, true, 0.0, 2.5}}) {
    bottom.SetMinMax(0.0, 10.0);
    log.entries.clear();
    Draw(bottom);
    const CPoint at = Centre(*bottom.GetLabel(c.label));
    if (c.doubleClick) {
      bottom.OnDoubleClick(at);
    } else {
      bottom.OnClick(at);
    }
    AxisLabelInPlaceEdit* editor = LabelEditor();
    ASSERT_NE(editor, nullptr);
    // Opening the editor already fixes the range, before any text is entered.
    EXPECT_FALSE(bottom.IsAutomatic());
    editor->setText(QStringLiteral("2.50"));
    Press(editor, Qt::Key_Return);
    EXPECT_EQ(bottom.GetMinimum(), c.min);
    EXPECT_EQ(bottom.GetMaximum(), c.max);
    // With decimal places as the precision type, the two decimals typed become the axis's digit
    // count.
    EXPECT_EQ(bottom.GetFormat().GetDigits(), 2);
    // Exactly one change notice is expected per edit, naming the axis as its object.
    ASSERT_EQ(log.Codes(), std::vector<int>{NM_CHART_AXIS_CHANGED});
    EXPECT_EQ(log.entries[0].object, &bottom);
    EXPECT_EQ(LabelEditor(), nullptr);
  }
}

TEST_F(AxisEditTest, EditsThatChangeNothingRestoreTheAxisSilently) {
  Axis& bottom = chart.GetBottomAxis();
  bottom.SetEditable(true);
  probes::NotifyLog log(chart);
  struct Case {
    const char* name;
    unsigned label;
    QString text;
    Qt::Key key;
  };
  // A text without a number would have become a limit of 0; Escape would have left the axis
  // fixed; an inner label stands for no limit.
  const Case cases[] = {
      {"no number", 0, QStringLiteral("abc"), Qt::Key_Return},
      {"blank", 5, QStringLiteral("  "), Qt::Key_Return},
      {"escape", 0, QStringLiteral("3"), Qt::Key_Escape},
      {"inner", 2, QStringLiteral("3"), Qt::Key_Return},
  };
  for (const auto& c : cases) {
    // Each case starts from the same automatic 0..10 range, so any leftover from an earlier case
    // would show.
    bottom.SetAutomatic(true);
    bottom.SetMinimum(0.0, true);
    bottom.SetMaximum(10.0, true);
    Draw(bottom);
    bottom.OnClick(Centre(*bottom.GetLabel(c.label)));
    AxisLabelInPlaceEdit* editor = LabelEditor();
    ASSERT_NE(editor, nullptr) << c.name;
    editor->setText(c.text);
    Press(editor, c.key);
    // None of the four edits may leave the axis fixed, move its range or send a notice.
    EXPECT_TRUE(bottom.IsAutomatic()) << c.name;
    EXPECT_EQ(bottom.GetMinimum(), 0.0) << c.name;
    EXPECT_EQ(bottom.GetMaximum(), 10.0) << c.name;
    EXPECT_TRUE(log.entries.empty()) << c.name;
  }
}

TEST_F(AxisEditTest, TitleEditing) {
  Axis& bottom = chart.GetBottomAxis();
  bottom.SetEditable(true);
  bottom.GetTitle().SetCaption(L"Time");
  bottom.GetTitle().SetEditable(true);
  Draw(bottom);
  const CPoint at = bottom.GetTitle().GetRect().CenterPoint();
  probes::NotifyLog log(chart);
  // A double click opens only label editors, so no title editor appears here.
  bottom.OnDoubleClick(at);  // a double click edits labels only
  EXPECT_EQ(chart.findChild<AxisTitleInPlaceEdit*>(), nullptr);
  bottom.OnClick(at);
  auto* editor = chart.findChild<AxisTitleInPlaceEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("Seconds"));
  Press(editor, Qt::Key_Return);
  EXPECT_EQ(bottom.GetTitle().GetCaption(), L"Seconds");
  // A title edit sends no notice; it only asks for a full redraw.
  EXPECT_TRUE(log.entries.empty());
  EXPECT_EQ(chart.GetPendingDrawLevel(), ChartCtrl::DrawAll);
}

}  // namespace
