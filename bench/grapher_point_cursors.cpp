// One drag step of the orbit point cursor on a 100,000-point orbit (the search for the data point
// nearest the mouse, the cursor's notification, and the repaint it asks for), beside QCustomPlot
// answering the same mouse position on the same curve (QCPCurve::selectTest: the distance to the
// nearest segment, what a QCustomPlot program would use to pick a point) and beside a plain loop
// over the points' pixel positions (the least any nearest-point search can cost).
// Counters: frame_share = our step over one 60 Hz frame (below 1 stays within one frame), x_peer
// = QCustomPlot's time over ours, x_loop = the plain loop's time over ours. Compare cpu times: on
// a shared machine the wall time includes waits.

#include <quarn/chart/canvas.h>
#include <quarn/chart/chart_ctrl.h>
#include <quarn/chart/line2d_series.h>
#include <quarn/chart/orbit_point_cursor.h>

#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using namespace Quarn::Chart;

constexpr int kSize = 800;
constexpr unsigned kPoints = 100000;
constexpr unsigned kCycle = 1024;  // values per revolution
constexpr double kFrame = 1.0 / 60.0;

// A drifting, slightly elliptic orbit: two probe signals of a shaft over about 98 revolutions.
void Orbit(std::vector<double>& t, std::vector<double>& x, std::vector<double>& y) {
  t.resize(kPoints);
  x.resize(kPoints);
  y.resize(kPoints);
  for (unsigned i = 0; i < kPoints; ++i) {
    const double a = 2 * M_PI * i / kCycle;
    const double r = 1.0 + 0.2 * std::sin(2 * M_PI * i / kPoints);
    t[i] = i * 1e-4;
    x[i] = r * 1.2 * std::cos(a) + 0.3 * std::cos(3 * a);
    y[i] = r * std::sin(a) + 0.1 * std::sin(5 * a);
  }
}

// The mouse path: a circle around the orbit's middle, one point per step.
CPoint Mouse(int step) {
  const double a = 0.05 * step;
  return CPoint(kSize / 2 + static_cast<int>(250 * std::cos(a)),
                kSize / 2 + static_cast<int>(200 * std::sin(a)));
}

struct OurChart {
  OurChart() {
    window.resize(kSize, kSize);
    chart = new ChartCtrl;
    chart->Create(CRect(0, 0, kSize, kSize), &window, 1);
    std::vector<double> t, x, y;
    Orbit(t, x, y);
    orbit = boost::shared_ptr<OrbitSeries>(
        new OrbitSeries(chart->GetAxes().GetRotationCoord(), *chart));
    orbit->AssignXValues(t);
    orbit->AssignYValues(x);
    orbit->AssignY2Values(y);
    orbit->SetCycleSize(kCycle);
    orbit->SetRevCount(kPoints / kCycle);
    chart->AddSeries(orbit);
    cursor = boost::shared_ptr<OrbitPointCursor>(new OrbitPointCursor(*chart));
    cursor->GetMarker().SetVisible(true);
    chart->AddCursor(cursor);
    target.Init(chart->GetClientRect());
    chart->OnDraw(target, chart->GetClientRect(), ChartCtrl::DrawAll);
  }
  // What one mouse move of the drag does: the cursor moves, then the chart repaints its top layer
  // (the series layer is kept while the data do not change).
  void Step(CPoint mouse) {
    cursor->OnDrag(PointCursor::AreaSymbol, cursor->GetPos(), mouse, mouse);
    chart->OnDraw(target, chart->GetClientRect(), ChartCtrl::DrawTop);
  }
  QWidget window;
  ChartCtrl* chart;
  boost::shared_ptr<OrbitSeries> orbit;
  boost::shared_ptr<OrbitPointCursor> cursor;
  Canvas target;
};

struct PeerChart {
  PeerChart() {
    plot.resize(kSize, kSize);
    std::vector<double> t, x, y;
    Orbit(t, x, y);
    curve = new QCPCurve(plot.xAxis, plot.yAxis);
    curve->setData(QVector<double>(t.begin(), t.end()), QVector<double>(x.begin(), x.end()),
                   QVector<double>(y.begin(), y.end()), true);
    plot.xAxis->setRange(-2, 2);
    plot.yAxis->setRange(-2, 2);
    plot.replot(QCustomPlot::rpImmediateRefresh);
  }
  double Step(CPoint mouse) { return curve->selectTest(QPointF(mouse.x, mouse.y), false); }
  QCustomPlot plot;
  QCPCurve* curve;
};

// The nearest of precomputed pixel positions: no conversion, no virtual call.
struct PlainLoop {
  explicit PlainLoop(const OrbitSeries& orbit) {
    for (unsigned i = 0; i < orbit.GetSize(); ++i) {
      const CPoint p = orbit.ValueToScreen(i);
      px.push_back(p.x);
      py.push_back(p.y);
    }
  }
  unsigned Step(CPoint mouse) const {
    double best = std::numeric_limits<double>::infinity();
    unsigned index = 0;
    for (std::size_t i = 0; i < px.size(); ++i) {
      const double dx = mouse.x - px[i];
      const double dy = mouse.y - py[i];
      if (dx * dx + dy * dy < best) {
        best = dx * dx + dy * dy;
        index = static_cast<unsigned>(i);
      }
    }
    return index;
  }
  std::vector<int> px, py;
};

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void OrbitDragStep(benchmark::State& state) {
  OurChart ours;
  PeerChart peer;
  const PlainLoop loop(*ours.orbit);
  double ourTime = 0.0, peerTime = 0.0, loopTime = 0.0;
  int step = 0;
  for (auto _ : state) {
    const CPoint mouse = Mouse(step++);
    auto t0 = std::chrono::steady_clock::now();
    ours.Step(mouse);
    const double ourStep = Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(peer.Step(mouse));
    peerTime += Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(loop.Step(mouse));
    loopTime += Seconds(t0);
    ourTime += ourStep;
    state.SetIterationTime(ourStep);
  }
  const double mean = step > 0 ? ourTime / step : 0.0;
  state.counters["frame_share"] = mean / kFrame;
  state.counters["x_peer"] = ourTime > 0 ? peerTime / ourTime : 0.0;
  state.counters["x_loop"] = ourTime > 0 ? loopTime / ourTime : 0.0;
}
BENCHMARK(OrbitDragStep)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // No display is needed: both charts draw into off-screen images.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
