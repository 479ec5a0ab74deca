// Also a waterfall of 50 spectra of 6145 lines in 3D view beside the same polygons drawn
// straight with QPainter (x_painter), and a 512 x 512 colour-mapped surface frame beside
// QCustomPlot's QCPColorMap on the same data (x_qcp).
//
// The live waveform's hot path: three lines of 13,474 and of 1,000,000 points drawn offscreen at
// 1000 x 400 and 1920 x 1080, full view and a 10 % zoom, by our chart (three fast lines, whole
// frame with axes), QCustomPlot 2.1 (adaptive sampling on) and Qt Charts 6 (QLineSeries), in one
// loop. Counters: the median frame of each in milliseconds, and ours over each peer (x_qcp,
// x_qtcharts). All three draw aliased lines with the same pens. Each frame brings new values, as a
// live view does (two pre-generated sets of waveforms take turns, so every cached extreme must be
// rebuilt), and handing them to the chart is part of each chart's frame; the frame also nudges
// the X range by a negligible amount so that no peer can repaint a mapping it kept.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <qcustomplot.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "quarn/chart/axis.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/line_series.h"
#include "quarn/chart/surface_series.h"
#include "quarn/chart/waterfall_series.h"

namespace {

using namespace Quarn::Chart;

constexpr double kDt = 7.5e-5;  // the sensor's sample interval, seconds
const COLORREF kAxisColors[3] = {RGB(52, 133, 199), RGB(62, 175, 118), RGB(214, 146, 37)};

struct Waveforms {
  std::vector<double> y[3];
  unsigned int n = 0;
  double Span() const { return (n - 1) * kDt; }
};

// Two sets of each length: the second is the first a little later (other phases, other noise), so
// that alternating them changes every value and every block's extremes.
const Waveforms& Data(unsigned int n, int set) {
  static std::map<std::pair<unsigned int, int>, Waveforms> cache;
  Waveforms& w = cache[{n, set}];
  if (w.n == n) return w;
  w.n = n;
  std::mt19937 rng(n + 7919u * static_cast<unsigned>(set));
  std::normal_distribution<double> noise(0.0, 0.05);
  const double phase = 0.37 * set;
  for (int a = 0; a < 3; ++a) {
    w.y[a].resize(n);
    for (unsigned int i = 0; i < n; ++i) {
      const double t = i * kDt;
      w.y[a][i] = (1.0 - 0.3 * a) * std::sin(2 * M_PI * (25 + 10 * a) * t + phase) +
                  0.3 * std::sin(2 * M_PI * 900 * t + 3 * phase) + noise(rng);
    }
    // One-sample impacts, moved between the sets.
    for (unsigned int i = 1000 + 300 * a + 61 * set; i < n; i += 4099) w.y[a][i] = 2.5;
  }
  return w;
}

// The same two sets in the forms the peers take them in, built once outside the timed frames.
struct QcpData {
  QVector<double> keys;
  QVector<double> y[2][3];
};
struct QtChartsData {
  QList<QPointF> points[2][3];
};

struct View {
  double lo;
  double hi;
};

View ViewOf(const Waveforms& w, bool zoom, int frame) {
  const double span = w.Span();
  View v = zoom ? View{0.45 * span, 0.55 * span} : View{0.0, span};
  v.hi += (frame % 2) * 1e-9 * span;
  return v;
}

struct OurChart {
  QWidget window;
  ChartCtrl* chart;
  boost::shared_ptr<FastLineSeries> series[3];
  Canvas canvas;
  CRect rect;
  OurChart(int width, int height, const Waveforms& w) : rect(0, 0, width, height) {
    window.resize(width, height);
    chart = new ChartCtrl;
    chart->Create(rect, &window, 7);
    for (int a = 0; a < 3; ++a) {
      auto s = boost::make_shared<FastLineSeries>(*chart);
      s->SetColor(kAxisColors[a]);
      s->SetDeltaX(kDt);
      s->SetSize(w.n);
      s->AssignYValues(w.y[a]);
      chart->AddSeries(s);
      series[a] = s;
    }
    chart->GetLeftAxis().SetMinMax(-3, 3);
    canvas.Init(rect);
  }
  void Frame(View v, const Waveforms& w) {
    for (int a = 0; a < 3; ++a) series[a]->AssignYValues(w.y[a]);
    chart->GetBottomAxis().SetMinMax(v.lo, v.hi);
    chart->OnDraw(canvas, rect, ChartCtrl::DrawAll);
  }
};

struct QcpChart {
  QCustomPlot plot;
  QImage image;
  const QcpData& data;
  int width;
  int height;
  QcpChart(int w, int h, const QcpData& d)
      : image(w, h, QImage::Format_RGB32), data(d), width(w), height(h) {
    plot.resize(w, h);
    plot.setNotAntialiasedElements(QCP::aeAll);
    for (int a = 0; a < 3; ++a) {
      QCPGraph* g = plot.addGraph();
      const COLORREF c = kAxisColors[a];
      g->setPen(QPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF)));
      g->setAdaptiveSampling(true);
      g->setData(data.keys, data.y[0][a], true);
    }
    plot.yAxis->setRange(-3, 3);
  }
  // No fill of the image first: toPainter paints the plot's background over all of it, as our
  // chart paints its panel.
  void Frame(View v, int set) {
    for (int a = 0; a < 3; ++a) plot.graph(a)->setData(data.keys, data.y[set][a], true);
    plot.xAxis->setRange(v.lo, v.hi);
    QCPPainter painter(&image);
    plot.toPainter(&painter, width, height);
  }
};

struct QtChartsChart {
  QChartView view;
  QChart* chart;
  QValueAxis* x;
  QLineSeries* series[3];
  QImage image;
  const QtChartsData& data;
  QtChartsChart(int w, int h, const QtChartsData& d)
      : chart(new QChart), x(new QValueAxis), image(w, h, QImage::Format_RGB32), data(d) {
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* y = new QValueAxis;
    y->setRange(-3, 3);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (int a = 0; a < 3; ++a) {
      auto* s = new QLineSeries;
      s->replace(data.points[0][a]);
      const COLORREF c = kAxisColors[a];
      s->setPen(QPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF)));
      chart->addSeries(s);
      s->attachAxis(x);
      s->attachAxis(y);
      series[a] = s;
    }
    view.setChart(chart);
    view.setRenderHint(QPainter::Antialiasing, false);
    view.resize(w, h);
  }
  void Frame(View v, int set) {
    for (int a = 0; a < 3; ++a) series[a]->replace(data.points[set][a]);
    x->setRange(v.lo, v.hi);
    image.fill(Qt::white);
    QPainter painter(&image);
    view.render(&painter);
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// One case: the three charts draw the same frame in turn; the iteration time is ours.
void BM_ThreeLines(benchmark::State& state) {
  const auto n = static_cast<unsigned int>(state.range(0));
  const int width = static_cast<int>(state.range(1));
  const int height = static_cast<int>(state.range(2));
  const bool zoom = state.range(3) != 0;
  const Waveforms* sets[2] = {&Data(n, 0), &Data(n, 1)};
  QcpData qcpData;
  QtChartsData qtcData;
  qcpData.keys.resize(static_cast<int>(n));
  for (unsigned int i = 0; i < n; ++i) qcpData.keys[static_cast<int>(i)] = i * kDt;
  for (int set = 0; set < 2; ++set) {
    for (int a = 0; a < 3; ++a) {
      const std::vector<double>& y = sets[set]->y[a];
      qcpData.y[set][a] = QVector<double>(y.begin(), y.end());
      QList<QPointF>& points = qtcData.points[set][a];
      points.reserve(static_cast<qsizetype>(n));
      for (unsigned int i = 0; i < n; ++i) points.append(QPointF(i * kDt, y[i]));
    }
  }
  OurChart ours(width, height, *sets[0]);
  QcpChart qcp(width, height, qcpData);
  QtChartsChart qtc(width, height, qtcData);
  std::vector<double> tOurs;
  std::vector<double> tQcp;
  std::vector<double> tQtc;
  using Clock = std::chrono::steady_clock;
  const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  int frame = 0;
  for (auto _ : state) {
    const View v = ViewOf(*sets[0], zoom, ++frame);
    const int set = frame % 2;
    const auto t0 = Clock::now();
    ours.Frame(v, *sets[set]);
    const auto t1 = Clock::now();
    qcp.Frame(v, set);
    const auto t2 = Clock::now();
    qtc.Frame(v, set);
    const auto t3 = Clock::now();
    tOurs.push_back(seconds(t1 - t0));
    tQcp.push_back(seconds(t2 - t1));
    tQtc.push_back(seconds(t3 - t2));
    state.SetIterationTime(tOurs.back());
  }
  const double mOurs = Median(tOurs);
  const double mQcp = Median(tQcp);
  const double mQtc = Median(tQtc);
  state.counters["ours_ms"] = mOurs * 1e3;
  state.counters["qcp_ms"] = mQcp * 1e3;
  state.counters["qtcharts_ms"] = mQtc * 1e3;
  state.counters["x_qcp"] = mQcp > 0 ? mOurs / mQcp : 0;
  state.counters["x_qtcharts"] = mQtc > 0 ? mOurs / mQtc : 0;
}

template <long N>
void Cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"points", "width", "height", "zoom"});
  for (auto [w, h] : {std::pair{1000L, 400L}, std::pair{1920L, 1080L}}) {
    for (long zoom : {0L, 1L}) b->Args({N, w, h, zoom});
  }
}

// Our frame and QCustomPlot's at 13,474 points differ by well under a millisecond: enough frames
// for a steady median. Qt Charts takes seconds per frame at a million points: fewer frames there.
BENCHMARK(BM_ThreeLines)
    ->Apply(Cases<13474>)
    ->UseManualTime()
    ->Iterations(101)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeLines)
    ->Apply(Cases<1000000>)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// ---- Waterfall and surface ----------------------------------------------------------------------

constexpr unsigned int kSpectrumLines = 6145;
constexpr int kPlanes = 50;

// Spectrum-like planes: a falling floor with a few peaks that drift from plane to plane.
std::vector<double> Spectrum(int plane, unsigned int n) {
  std::mt19937 rng(static_cast<unsigned>(plane) + 1);
  std::exponential_distribution<double> noise(50.0);
  std::vector<double> y(n);
  for (unsigned int i = 0; i < n; ++i) {
    const double f = static_cast<double>(i) / n;
    y[i] = 0.05 * std::exp(-3 * f) + noise(rng);
    for (int k = 1; k <= 3; ++k) {
      const double c = 0.1 * k + 0.002 * plane;
      y[i] += 0.5 / k * std::exp(-std::pow((f - c) * 400, 2));
    }
  }
  return y;
}

void BM_Waterfall(benchmark::State& state) {
  const int width = 1000;
  const int height = 600;
  const CRect rect(0, 0, width, height);
  QWidget window;
  window.resize(width, height);
  auto* chart = new ChartCtrl;
  chart->Create(rect, &window, 7);
  chart->GetAspect().SetView3D(true);
  // The series' depth axis is the top one; shown, the chart computes its range from the planes.
  chart->GetTopDepthAxis().SetVisible(true);
  auto fall = boost::make_shared<WaterfallSeries>(*chart);
  chart->AddSeries(fall);
  std::vector<std::vector<double>> data;
  for (int p = 0; p < kPlanes; ++p) {
    data.push_back(Spectrum(p, kSpectrumLines));
    auto plane = fall->CreatePlane();
    plane->SetDeltaX(0.8138);
    plane->GetXValues().SetSize(kSpectrumLines);
    plane->AssignYValues(data.back());
    fall->AddPlane(plane);
  }
  chart->GetLeftAxis().SetMinMax(0, 0.8);
  Canvas canvas;
  canvas.Init(rect);
  // The peer: the same planes as filled polygons of every line, farthest first, each shifted by
  // its depth, with QPainter on an image of the same size.
  QImage image(width, height, QImage::Format_RGB32);
  const auto peerFrame = [&] {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(52, 133, 199)));
    painter.setBrush(Qt::white);
    const double plotW = width * 0.7;
    const double plotH = height * 0.5;
    QPolygonF poly(static_cast<int>(kSpectrumLines) + 2);
    for (int p = kPlanes - 1; p >= 0; --p) {
      const double dx = 0.25 * width * p / kPlanes;
      const double dy = -0.4 * height * p / kPlanes;
      const double base = height * 0.9 + dy;
      poly[0] = QPointF(60 + dx, base);
      for (unsigned int i = 0; i < kSpectrumLines; ++i) {
        poly[static_cast<int>(i) + 1] =
            QPointF(60 + dx + plotW * i / kSpectrumLines, base - plotH * data[p][i] / 0.8);
      }
      poly[static_cast<int>(kSpectrumLines) + 1] = QPointF(60 + dx + plotW, base);
      painter.drawPolygon(poly);
    }
  };
  using Clock = std::chrono::steady_clock;
  const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  std::vector<double> tOurs;
  std::vector<double> tPeer;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    chart->OnDraw(canvas, rect, ChartCtrl::DrawAll);
    const auto t1 = Clock::now();
    peerFrame();
    const auto t2 = Clock::now();
    tOurs.push_back(seconds(t1 - t0));
    tPeer.push_back(seconds(t2 - t1));
    state.SetIterationTime(tOurs.back());
  }
  const double mOurs = Median(tOurs);
  const double mPeer = Median(tPeer);
  state.counters["ours_ms"] = mOurs * 1e3;
  state.counters["painter_ms"] = mPeer * 1e3;
  state.counters["x_painter"] = mPeer > 0 ? mOurs / mPeer : 0;
}
BENCHMARK(BM_Waterfall)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// A 512 x 512 grid of values (512 planes of 512 values) shown over a plot of about 512 x 512.
void BM_Surface(benchmark::State& state) {
  constexpr int kCells = 512;
  const int width = 640;
  const int height = 600;
  const CRect rect(0, 0, width, height);
  QWidget window;
  window.resize(width, height);
  auto* chart = new ChartCtrl;
  chart->Create(rect, &window, 7);
  auto surface = boost::make_shared<SurfaceSeries>(*chart);
  chart->AddSeries(surface);
  std::vector<double> x(kCells);
  for (int i = 0; i < kCells; ++i) x[i] = i;
  std::vector<std::vector<double>> data(kCells, std::vector<double>(kCells));
  for (int p = 0; p < kCells; ++p) {
    for (int i = 0; i < kCells; ++i)
      data[p][i] = std::sin(i * 0.05) * std::cos(p * 0.03) + 0.001 * i;
    auto plane = surface->CreatePlane();
    plane->AssignXValues(x);
    plane->AssignYValues(data[p]);
    surface->AddPlane(plane);
  }
  Canvas canvas;
  canvas.Init(rect);

  QCustomPlot plot;
  plot.resize(width, height);
  auto* map = new QCPColorMap(plot.xAxis, plot.yAxis);
  map->data()->setSize(kCells, kCells);
  map->data()->setRange(QCPRange(0, kCells - 1), QCPRange(0, kCells - 1));
  for (int p = 0; p < kCells; ++p) {
    for (int i = 0; i < kCells; ++i) map->data()->setCell(i, p, data[p][i]);
  }
  map->setGradient(QCPColorGradient::gpJet);
  map->setInterpolate(true);
  map->rescaleDataRange();
  plot.rescaleAxes();
  QImage image(width, height, QImage::Format_RGB32);

  using Clock = std::chrono::steady_clock;
  const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  std::vector<double> tOurs;
  std::vector<double> tQcp;
  int frame = 0;
  for (auto _ : state) {
    // A new colour scale each frame, so neither side can reuse last frame's image.
    const double top = 1.6 + 1e-6 * (++frame % 2);
    const auto t0 = Clock::now();
    chart->GetTopDepthAxis().SetMinMax(-1, top);
    chart->OnDraw(canvas, rect, ChartCtrl::DrawAll);
    const auto t1 = Clock::now();
    map->setDataRange(QCPRange(-1, top));
    image.fill(Qt::white);
    {
      QCPPainter painter(&image);
      plot.toPainter(&painter, width, height);
    }
    const auto t2 = Clock::now();
    tOurs.push_back(seconds(t1 - t0));
    tQcp.push_back(seconds(t2 - t1));
    state.SetIterationTime(tOurs.back());
  }
  const double mOurs = Median(tOurs);
  const double mQcp = Median(tQcp);
  state.counters["ours_ms"] = mOurs * 1e3;
  state.counters["qcp_ms"] = mQcp * 1e3;
  state.counters["x_qcp"] = mQcp > 0 ? mOurs / mQcp : 0;
}
BENCHMARK(BM_Surface)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
