// Work the raster surface puts off: a fill of the whole surface painted only where later drawing
// does not cover it, and whole-surface copies that share their pixels until one side is painted
// on. Either way the pictures must be those of painting everything at once.
#include <gtest/gtest.h>

#include <bitset>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "chart_test_support.h"
#include "quarn/chart/axis.h"
#include "canvas/tile_map.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_brush.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/chart_font.h"
#include "quarn/chart/chart_pen.h"
#include "quarn/chart/line_cursor.h"
#include "quarn/chart/line_series.h"

#include <QWidget>

using namespace Quarn::Chart;
using grapher_test::DetachedChart;
using grapher_test::PixelAt;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// One drawing step, applied to a canvas.
using Step = std::function<void(Canvas&)>;

// Random drawing steps of the kinds a chart's frame is made of: surface-wide and partial fills
// with and without frames, walls, lines, dense column lines, text, check boxes, symbols and clip
// boxes.
std::vector<Step> RandomSteps(std::mt19937& rng, int count) {
  std::uniform_int_distribution<int> x(-8, kWidth + 8);
  std::uniform_int_distribution<int> y(-8, kHeight + 8);
  // A few colours, so that fills often meet tiles already of their colour.
  const COLORREF palette[] = {0xFFFFFF, 0x000000, 0x3080C0, 0xC08030};
  std::vector<Step> steps;
  for (int i = 0; i < count; ++i) {
    const COLORREF c = palette[rng() % 4];
    const CRect r = CRect(x(rng), y(rng), x(rng), y(rng));
    const CPoint a(x(rng), y(rng));
    const CPoint b(x(rng), y(rng));
    switch (rng() % 12) {
      case 0:
        steps.push_back([c](Canvas& k) { k.Clear(c); });
        break;
      case 1:  // the panel: all of the surface, with or without a frame
        steps.push_back([c, framed = rng() % 2 == 0](Canvas& k) {
          ChartBrush brush(DetachedChart(), c);
          ChartPen pen(DetachedChart(), c ^ 0xFFFFFF);
          if (framed) {
            k.Rectangle(CRect(0, 0, kWidth, kHeight), pen, brush);
          } else {
            k.Rectangle(CRect(0, 0, kWidth, kHeight), brush);
          }
        });
        break;
      case 2:
        steps.push_back([c, r](Canvas& k) {
          ChartBrush brush(DetachedChart(), c);
          ChartPen pen(DetachedChart(), c ^ 0x808080);
          k.Rectangle(r, pen, brush);
        });
        break;
      case 3:  // a wall: an upright rectangle as a polygon, or one collapsed to a line
        steps.push_back([c, r, flat = rng() % 3 == 0](Canvas& k) {
          const int right = flat ? r.left : r.right;
          const CPoint corners[] = {
              {r.left, r.top}, {right, r.top}, {right, r.bottom}, {r.left, r.bottom}};
          ChartBrush brush(DetachedChart(), c);
          ChartPen pen(DetachedChart(), c ^ 0x404040);
          k.Polygon(corners, 4, pen, brush);
        });
        break;
      case 4:
        steps.push_back([c, a, b](Canvas& k) { k.Line(a, b, ChartPen(DetachedChart(), c)); });
        break;
      case 5:
        steps.push_back([c, a, b, r](Canvas& k) {
          const CPoint points[] = {a, {r.left, r.top}, b, {r.right, r.bottom}};
          k.Polyline(points, 4, ChartPen(DetachedChart(), c));
        });
        break;
      case 6:
        steps.push_back([c, seed = static_cast<unsigned>(rng())](Canvas& k) {
          std::mt19937 local(seed);
          std::vector<CPoint> points;
          for (int column = 3; column < kWidth - 3; ++column) {
            points.emplace_back(column, static_cast<int>(local() % kHeight));
            points.emplace_back(column, static_cast<int>(local() % kHeight));
          }
          k.ColumnPolyline(points.data(), static_cast<int>(points.size()),
                           ChartPen(DetachedChart(), c));
        });
        break;
      case 7:
        steps.push_back([c, a, turned = rng() % 4 == 0](Canvas& k) {
          ChartFont font(DetachedChart());
          font.SetColor(c);
          if (turned) font.SetAngle(90);
          k.Text(a, L"Hg 12", font);
        });
        break;
      case 8:
        steps.push_back([c, r](Canvas& k) {
          ChartFont font(DetachedChart());
          font.SetColor(c);
          k.Text(r, Canvas::AlignRight, std::vector<std::wstring>{L"one", L"two lines"}, font);
        });
        break;
      case 9:
        steps.push_back([a, on = rng() % 2 == 0](Canvas& k) { k.CheckBox(a.x, a.y, 11, 11, on); });
        break;
      case 10:
        steps.push_back([c, a, kind = static_cast<int>(rng() % 14)](Canvas& k) {
          k.Symbol(a.x, a.y, kind, ChartPen(DetachedChart(), c), ChartBrush(DetachedChart(), c));
        });
        break;
      default:
        steps.push_back([c, r](Canvas& k) {
          k.OpenClipBox(r.left, r.top, r.right, r.bottom);
          k.Fill(0, 0, kWidth, kHeight, c);
          k.Line(0, 0, kWidth, kHeight, ChartPen(DetachedChart(), c ^ 0xFFFFFF));
          k.CloseClipBox();
        });
        break;
    }
  }
  return steps;
}

// Frame after frame on the same layer, as a chart paints: renewed, drawn, shown on a window that
// shares its pixels (and is sometimes drawn on), against a new layer that paints every step at
// once.
TEST(LatePaint, FramesMatchPaintingEveryStepAtOnce) {
  std::mt19937 rng(2024);
  Canvas window;
  window.Init(CRect(0, 0, kWidth, kHeight));
  Canvas late;
  std::vector<Step> steps;
  for (int frame = 0; frame < 300; ++frame) {
    // Often the frame before again, as a live chart's frames are alike.
    if (steps.empty() || rng() % 3 != 0) steps = RandomSteps(rng, 12);
    late.CreateBackBuffer(window);
    // The reference reads its pixels after every step, which paints whatever waits.
    Canvas eager;
    eager.CreateBackBuffer(window);
    for (const Step& step : steps) {
      step(late);
      step(eager);
      ASSERT_NE(eager.GetImage(), nullptr);
    }
    ASSERT_EQ(*late.GetImage(), *eager.GetImage()) << "frame " << frame;
    late.Render(window);
    if (frame % 4 == 1) window.Fill(3, 3, 9, 9, 0x00FF00);  // a cursor over the shown frame
  }
}

// A layer rendered onto another shares its pixels; painting on either afterwards leaves the
// other as it was, and layers renewed frame after frame take turns with two buffers.
TEST(LatePaint, SharedPixelsAreCopiedWhenEitherSideIsPainted) {
  Canvas window;
  window.Init(CRect(0, 0, kWidth, kHeight));
  Canvas layer;
  layer.CreateBackBuffer(window);
  layer.Clear(0x00FF00);
  layer.Render(window);
  EXPECT_EQ(window.GetImage()->constBits(), layer.GetImage()->constBits());

  window.Fill(0, 0, 4, 4, 0x0000FF);  // drawing on the copy
  EXPECT_EQ(PixelAt(window, 1, 1), 0x0000FFu);
  EXPECT_EQ(PixelAt(layer, 1, 1), 0x00FF00u);
  EXPECT_EQ(PixelAt(window, 10, 10), 0x00FF00u);

  layer.Render(window);
  layer.Fill(0, 0, 4, 4, 0xFF0000);  // drawing on the source
  EXPECT_EQ(PixelAt(layer, 1, 1), 0xFF0000u);
  EXPECT_EQ(PixelAt(window, 1, 1), 0x00FF00u);

  std::vector<const uchar*> buffers;
  for (int frame = 0; frame < 6; ++frame) {
    layer.CreateBackBuffer(window);
    layer.Clear(static_cast<COLORREF>(frame));
    layer.Fill(2, 2, 3, 3, 0xFFFFFF);
    layer.Render(window);
    EXPECT_EQ(PixelAt(window, 0, 0), static_cast<COLORREF>(frame));
    buffers.push_back(layer.GetImage()->constBits());
  }
  for (std::size_t i = 2; i < buffers.size(); ++i) EXPECT_EQ(buffers[i], buffers[i - 2]) << i;
}

struct LatePaintChart : testing::Test {
  LatePaintChart() : rect(0, 0, 240, 160) {
    window.resize(rect.Width(), rect.Height());
    chart = new ChartCtrl;
    chart->Create(rect, &window, 1);
    auto line = boost::make_shared<FastLineSeries>(*chart);
    std::vector<double> y(2000);
    for (std::size_t i = 0; i < y.size(); ++i)
      y[i] = std::sin(0.05 * static_cast<double>(i)) + (i % 97 == 0 ? 2 : 0);
    line->SetSize(static_cast<unsigned>(y.size()));
    line->AssignYValues(y);
    chart->AddSeries(line);
    chart->GetLeftAxis().SetMinMax(-3, 3);
    target.Init(rect);
  }
  QImage Frame(int level) {
    chart->OnDraw(target, rect, level);
    return *target.GetImage();
  }

  QWidget window;
  ChartCtrl* chart;
  CRect rect;
  Canvas target;
};

// A repaint from the axes down after a full frame draws the background it had put off, and shows
// what the full frame showed; a cursor drawn over a frame does not stay in the layers below it.
TEST_F(LatePaintChart, PartialRepaintsShowWhatTheFullFrameShowed) {
  const QImage full = Frame(ChartCtrl::DrawAll);
  EXPECT_EQ(Frame(ChartCtrl::DrawAxes), full);
  EXPECT_NE(Frame(ChartCtrl::DrawAxesNoSeries), full);  // no series
  EXPECT_EQ(Frame(ChartCtrl::DrawAxes), full);
  EXPECT_EQ(Frame(ChartCtrl::DrawTop), full);

  auto cursor = boost::make_shared<LineCursor>(*chart);
  cursor->SetLineTypes(std::bitset<4>().set(LineCursor::XLine));
  cursor->SetXPos(500.0);
  chart->AddCursor(cursor);
  const QImage withCursor = Frame(ChartCtrl::DrawTop);
  EXPECT_NE(withCursor, full);
  chart->RemoveCursor(cursor);
  EXPECT_EQ(Frame(ChartCtrl::DrawTop), full);
  EXPECT_EQ(Frame(ChartCtrl::DrawAll), full);
}

}  // namespace

namespace {

// The tile map writes a fill only where it changes pixels: tiles of the fill's colour throughout
// are skipped, tiles drawn on since are written, and a pending colour reaches only tiles that
// do not have it.
TEST(TileMapTest, WritesOnlyWhatChanges) {
  constexpr int k = TileMap::kSize;
  TileMap tiles;
  tiles.Reset(4 * k, 3 * k, qRgb(255, 255, 255));
  std::vector<QRect> writes;
  const auto record = [&](const QRect& r, QRgb) { writes.push_back(r); };

  tiles.Fill(QRect(0, 0, 4 * k, 3 * k), qRgb(255, 255, 255), record);
  EXPECT_TRUE(writes.empty());

  tiles.Touch(QRect(k + 2, k + 2, 3, 3), record);  // one tile drawn on
  EXPECT_TRUE(writes.empty());
  tiles.Fill(QRect(0, 0, 4 * k, 3 * k), qRgb(255, 255, 255), record);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0], QRect(k, k, k, k));

  writes.clear();
  tiles.Touch(QRect(0, 0, 1, 1), record);
  tiles.SetPending(qRgb(255, 255, 255));
  EXPECT_TRUE(tiles.HasPending());
  tiles.Settle(QRect(0, 0, 4 * k, 3 * k), record);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0], QRect(0, 0, k, k));
  EXPECT_FALSE(tiles.HasPending());

  // A partial fill of another colour settles its tile first, then writes its own part.
  writes.clear();
  tiles.SetPending(qRgb(0, 0, 0));
  tiles.Fill(QRect(2, 2, 4, 4), qRgb(255, 0, 0), record);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0], QRect(0, 0, k, k));
  EXPECT_EQ(writes[1], QRect(2, 2, 4, 4));
}

}  // namespace
