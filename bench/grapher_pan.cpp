// Full redraws per second of a 1000 x 500 chart with three lines of 6145 points (the waveforms of
// the three axes as the program shows them) while it is panned, beside QCustomPlot drawing the
// same data panned the same way: the widget a user would pick for fast plots. Each step moves
// both axes by a few pixels as one mouse move of a pan does, then redraws everything.
// Our lines are aliased, so the peer draws with antialiasing off too (equal work): counters
// redraws_per_s (ours), peer_redraws_per_s (QCustomPlot), x_peer = peer time over ours in the same
// run. Beside it QCustomPlot at its antialiased default (peer_aa_redraws_per_s, x_peer_aa), which
// is more work than ours and shown only for reference. Compare the cpu time: on a shared machine
// the wall time includes waits.

#include <quarn/chart/axis_pan_tool.h>
#include <quarn/chart/canvas.h>
#include <quarn/chart/chart_ctrl.h>
#include <quarn/chart/line_series.h>

#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace Quarn::Chart;

constexpr int kWidth = 1000;
constexpr int kHeight = 500;
constexpr unsigned kPoints = 6145;
constexpr double kDeltaT = 1.0 / 20480.0;  // seconds per sample

std::vector<double> Waveform(int axis) {
  std::vector<double> y(kPoints);
  for (unsigned i = 0; i < kPoints; ++i) {
    const double t = i * kDeltaT;
    y[i] = std::sin(2 * M_PI * (50 + 30 * axis) * t) + 0.3 * std::sin(2 * M_PI * 1234 * t + axis) +
           0.05 * ((i * 7919 + axis * 104729) % 997) / 997.0;
  }
  return y;
}

struct OurChart {
  OurChart() {
    window.resize(kWidth, kHeight);
    chart = new ChartCtrl;
    chart->Create(CRect(0, 0, kWidth, kHeight), &window, 1);
    for (int axis = 0; axis < 3; ++axis) {
      boost::shared_ptr<FastLineSeries> s(new FastLineSeries(*chart));
      s->SetSize(kPoints);
      s->AssignYValues(Waveform(axis));
      s->SetDeltaX(kDeltaT);
      chart->AddSeries(s);
    }
    chart->AddTool(boost::shared_ptr<Tool>(new AxisPanTool(*chart)));
    target.Init(chart->GetClientRect());
    Redraw();
    chart->GetBottomAxis().SetMinMax(0.0, kPoints * kDeltaT);
    chart->GetLeftAxis().SetMinMax(-1.5, 1.5);
    Redraw();
  }
  // What one move of a pan does to the axes, then a full redraw.
  void Step(int dx, int dy) {
    for (Axis* a : {static_cast<Axis*>(&chart->GetBottomAxis()), &chart->GetTopAxis()}) {
      a->SetSynced(false);
      a->ShiftFromTo(100, 100 + dx);
      a->Sync();
    }
    for (Axis* a : {static_cast<Axis*>(&chart->GetLeftAxis()), &chart->GetRightAxis()}) {
      a->SetSynced(false);
      a->ShiftFromTo(100, 100 + dy);
      a->Sync();
    }
    Redraw();
  }
  void Redraw() { chart->OnDraw(target, chart->GetClientRect(), ChartCtrl::DrawAll); }

  QWidget window;
  ChartCtrl* chart;
  Canvas target;
};

struct PeerChart {
  explicit PeerChart(bool antialiased) {
    plot.resize(kWidth, kHeight);
    if (!antialiased) plot.setNotAntialiasedElements(QCP::aeAll);
    QVector<double> x(kPoints);
    for (unsigned i = 0; i < kPoints; ++i) x[i] = i * kDeltaT;
    for (int axis = 0; axis < 3; ++axis) {
      const auto y = Waveform(axis);
      QCPGraph* g = plot.addGraph();
      g->setData(x, QVector<double>(y.begin(), y.end()), true);
    }
    plot.xAxis->setRange(0.0, kPoints * kDeltaT);
    plot.yAxis->setRange(-1.5, 1.5);
    plot.replot(QCustomPlot::rpImmediateRefresh);
  }
  void Step(int dx, int dy) {
    plot.xAxis->moveRange(-plot.xAxis->range().size() * dx / plot.xAxis->axisRect()->width());
    plot.yAxis->moveRange(plot.yAxis->range().size() * dy / plot.yAxis->axisRect()->height());
    plot.replot(QCustomPlot::rpImmediateRefresh);
  }
  QCustomPlot plot;
};

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void PanRedraw(benchmark::State& state) {
  OurChart ours;
  PeerChart peer(false);
  PeerChart peerAa(true);
  double ourTime = 0.0;
  double peerTime = 0.0;
  double peerAaTime = 0.0;
  int step = 0;
  for (auto _ : state) {
    // Back and forth, so the view stays over the data.
    const int dx = (step / 20) % 2 == 0 ? 3 : -3;
    const int dy = (step / 20) % 2 == 0 ? 1 : -1;
    ++step;
    auto t0 = std::chrono::steady_clock::now();
    ours.Step(dx, dy);
    const double ourStep = Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    peer.Step(dx, dy);
    peerTime += Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    peerAa.Step(dx, dy);
    peerAaTime += Seconds(t0);
    ourTime += ourStep;
    state.SetIterationTime(ourStep);
  }
  state.counters["redraws_per_s"] = ourTime > 0 ? step / ourTime : 0.0;
  state.counters["peer_redraws_per_s"] = peerTime > 0 ? step / peerTime : 0.0;
  state.counters["x_peer"] = ourTime > 0 ? peerTime / ourTime : 0.0;
  state.counters["peer_aa_redraws_per_s"] = peerAaTime > 0 ? step / peerAaTime : 0.0;
  state.counters["x_peer_aa"] = ourTime > 0 ? peerAaTime / ourTime : 0.0;
}
BENCHMARK(PanRedraw)->UseManualTime()->Unit(benchmark::kMillisecond);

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
