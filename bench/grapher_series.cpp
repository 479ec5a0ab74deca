// The live waveform's hot path: three lines of 13,474 and of 1,000,000 points drawn offscreen at
// 1000 x 400 and 1920 x 1080, full view and a 10 % zoom, by our chart (three fast lines, whole
// frame with axes), QCustomPlot 2.1 (adaptive sampling on) and Qt Charts 6 (QLineSeries), in one
// loop. Counters: the median frame of each in milliseconds, and ours over each peer (x_qcp,
// x_qtcharts). All three draw aliased lines. Every frame nudges the X range by a negligible amount
// so that no peer can repaint a mapping it kept from the previous frame.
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

namespace {

using namespace Quarn::Chart;

constexpr double kDt = 7.5e-5;  // the sensor's sample interval, seconds
const COLORREF kAxisColors[3] = {RGB(52, 133, 199), RGB(62, 175, 118), RGB(214, 146, 37)};

struct Waveforms {
  std::vector<double> y[3];
  unsigned int n = 0;
  double Span() const { return (n - 1) * kDt; }
};

const Waveforms& Data(unsigned int n) {
  static std::map<unsigned int, Waveforms> cache;
  Waveforms& w = cache[n];
  if (w.n == n) return w;
  w.n = n;
  std::mt19937 rng(n);
  std::normal_distribution<double> noise(0.0, 0.05);
  for (int a = 0; a < 3; ++a) {
    w.y[a].resize(n);
    for (unsigned int i = 0; i < n; ++i) {
      const double t = i * kDt;
      w.y[a][i] = (1.0 - 0.3 * a) * std::sin(2 * M_PI * (25 + 10 * a) * t) + 0.3 * std::sin(2 * M_PI * 900 * t) + noise(rng);
    }
    for (unsigned int i = 1000 + 300 * a; i < n; i += 4099) w.y[a][i] = 2.5;  // one-sample impacts
  }
  return w;
}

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
    }
    chart->GetLeftAxis().SetMinMax(-3, 3);
    canvas.Init(rect);
  }
  void Frame(View v) {
    chart->GetBottomAxis().SetMinMax(v.lo, v.hi);
    chart->OnDraw(canvas, rect, ChartCtrl::DrawAll);
  }
};

struct QcpChart {
  QCustomPlot plot;
  QImage image;
  int width;
  int height;
  QcpChart(int w, int h, const Waveforms& data) : image(w, h, QImage::Format_RGB32), width(w), height(h) {
    plot.resize(w, h);
    plot.setNotAntialiasedElements(QCP::aeAll);
    QVector<double> keys(static_cast<int>(data.n));
    for (unsigned int i = 0; i < data.n; ++i) keys[static_cast<int>(i)] = i * kDt;
    for (int a = 0; a < 3; ++a) {
      QCPGraph* g = plot.addGraph();
      const COLORREF c = kAxisColors[a];
      g->setPen(QPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF)));
      g->setAdaptiveSampling(true);
      g->setData(keys, QVector<double>(data.y[a].begin(), data.y[a].end()), true);
    }
    plot.yAxis->setRange(-3, 3);
  }
  void Frame(View v) {
    plot.xAxis->setRange(v.lo, v.hi);
    image.fill(Qt::white);
    QCPPainter painter(&image);
    plot.toPainter(&painter, width, height);
  }
};

struct QtChartsChart {
  QChartView view;
  QChart* chart;
  QValueAxis* x;
  QImage image;
  QtChartsChart(int w, int h, const Waveforms& data) : chart(new QChart), x(new QValueAxis), image(w, h, QImage::Format_RGB32) {
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* y = new QValueAxis;
    y->setRange(-3, 3);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (int a = 0; a < 3; ++a) {
      auto* s = new QLineSeries;
      QList<QPointF> points;
      points.reserve(static_cast<qsizetype>(data.n));
      for (unsigned int i = 0; i < data.n; ++i) points.append(QPointF(i * kDt, data.y[a][i]));
      s->replace(points);
      const COLORREF c = kAxisColors[a];
      s->setPen(QPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF)));
      chart->addSeries(s);
      s->attachAxis(x);
      s->attachAxis(y);
    }
    view.setChart(chart);
    view.setRenderHint(QPainter::Antialiasing, false);
    view.resize(w, h);
  }
  void Frame(View v) {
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
  const Waveforms& data = Data(n);
  OurChart ours(width, height, data);
  QcpChart qcp(width, height, data);
  QtChartsChart qtc(width, height, data);
  std::vector<double> tOurs;
  std::vector<double> tQcp;
  std::vector<double> tQtc;
  using Clock = std::chrono::steady_clock;
  const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  int frame = 0;
  for (auto _ : state) {
    const View v = ViewOf(data, zoom, ++frame);
    const auto t0 = Clock::now();
    ours.Frame(v);
    const auto t1 = Clock::now();
    qcp.Frame(v);
    const auto t2 = Clock::now();
    qtc.Frame(v);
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

// Qt Charts takes seconds per frame at a million points: fewer frames there.
BENCHMARK(BM_ThreeLines)->Apply(Cases<13474>)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeLines)->Apply(Cases<1000000>)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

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
