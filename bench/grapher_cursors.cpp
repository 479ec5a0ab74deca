// Cursor moves on the program's spectrum chart: a key step of the peak cursor with its top-layer
// repaint, beside a full redraw of the same 1280 x 400 chart with three lines of 6145 spectrum
// lines (counters in milliseconds: median and slowest key step, median redraw, x_redraw = redraw
// over key step). And the worst case of peak stepping: a flat series of 13,474 values without a
// peak, stepped by our run-sharing scan beside the plain per-index peak test (x_plain).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <boost/make_shared.hpp>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/chart_message.h"
#include "quarn/chart/line_cursor.h"
#include "quarn/chart/line_series.h"
#include "quarn/chart/peak_scan.h"
#include "quarn/chart/value_search.h"

namespace {
using namespace Quarn::Chart;
using Clock = std::chrono::steady_clock;

constexpr double kDf = 0.8138;  // the sensor's line spacing, Hz
constexpr unsigned kLines = 6145;
const COLORREF kAxisColors[3] = {RGB(52, 133, 199), RGB(62, 175, 118), RGB(214, 146, 37)};

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

struct SpectrumChart {
  QWidget window;
  ChartCtrl* chart;
  Canvas canvas;
  CRect rect{0, 0, 1280, 400};
  boost::shared_ptr<LineCursor> c, pc;
  SpectrumChart() {
    window.resize(rect.Width(), rect.Height());
    chart = new ChartCtrl;
    chart->Create(rect, &window, 7);
    for (int a = 0; a < 3; ++a) {
      std::vector<double> y(kLines);
      for (unsigned i = 0; i < kLines; ++i) y[i] = 0.002 + 0.001 * ((i * 7919u + a) % 13);
      for (unsigned p = 40 + 13 * a; p < kLines; p += 97)
        y[p] = 0.5 + 0.1 * a;  // a peak every 97 lines
      auto s = boost::make_shared<FastLineSeries>(*chart);
      s->SetColor(kAxisColors[a]);
      s->SetDeltaX(kDf);
      s->SetSize(kLines);
      s->AssignYValues(y);
      chart->AddSeries(s);
    }
    chart->GetBottomAxis().SetMinMax(0.0, (kLines - 1) * kDf);
    chart->GetLeftAxis().SetMinMax(0.0, 1.0);
    for (auto* slot : {&c, &pc}) {
      *slot = boost::make_shared<LineCursor>(*chart);
      (*slot)->SetAction(Cursor::ActionMoveToClick);
      (*slot)->GetMarker().SetVisible(true);
      chart->AddCursor(*slot);
    }
    c->SetName(L"C");
    pc->SetName(L"PC");
    pc->GetTracker().SetStyle(CursorTracker::Peaks);
    canvas.Init(rect);
    chart->OnDraw(canvas, rect, ChartCtrl::DrawAll);
  }
};

void BM_CursorKeyStepVsRedraw(benchmark::State& state) {
  SpectrumChart s;
  std::vector<double> steps, redraws;
  int n = 0;
  for (auto _ : state) {
    // Right through the peaks, back to the start now and then.
    const unsigned key = (n++ % 64) < 60 ? kVkRight : kVkHome;
    const auto t0 = Clock::now();
    s.pc->OnKeyDown(key, 1, 0);
    s.chart->OnDraw(s.canvas, s.rect, ChartCtrl::DrawTop);
    const auto t1 = Clock::now();
    s.chart->OnDraw(s.canvas, s.rect, ChartCtrl::DrawAll);
    const auto t2 = Clock::now();
    steps.push_back(Ms(t1 - t0));
    redraws.push_back(Ms(t2 - t1));
  }
  const double step = Median(steps);
  const double redraw = Median(redraws);
  state.counters["key_ms"] = step;
  state.counters["key_max_ms"] =
      steps.empty() ? 0.0 : *std::max_element(steps.begin(), steps.end());
  state.counters["redraw_ms"] = redraw;
  state.counters["x_redraw"] = step > 0 ? redraw / step : 0.0;
}
BENCHMARK(BM_CursorKeyStepVsRedraw)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_FlatSeriesPeakStep(benchmark::State& state) {
  constexpr unsigned kValues = 13474;
  SpectrumChart s;
  s.chart->ClearCursor();
  s.chart->ClearSeries();
  auto flat = boost::make_shared<FastLineSeries>(*s.chart);
  flat->SetDeltaX(7.5e-5);
  flat->SetSize(kValues);
  flat->AssignYValues(std::vector<double>(kValues, 0.5));
  s.chart->AddSeries(flat);
  s.chart->GetBottomAxis().SetMinMax(0.0, (kValues - 1) * 7.5e-5);
  auto cursor = boost::make_shared<LineCursor>(*s.chart);
  cursor->GetTracker().SetStyle(CursorTracker::Peaks);
  s.chart->AddCursor(cursor);
  std::vector<double> ours, plain;
  bool found = false;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    cursor->SetXPos(0.0);
    cursor->OnKeyDown(kVkRight, 1, 0);  // walks the whole series: no peak anywhere
    const auto t1 = Clock::now();
    // The plain walk: the peak test of every index in turn.
    for (unsigned i = 0; i < kValues; ++i) found |= IsPeakValue(*flat, i, 0.01, 0, 0.001, false);
    const auto t2 = Clock::now();
    ours.push_back(Ms(t1 - t0));
    plain.push_back(Ms(t2 - t1));
  }
  benchmark::DoNotOptimize(found);
  state.counters["step_ms"] = Median(ours);
  state.counters["plain_ms"] = Median(plain);
  state.counters["x_plain"] = Median(ours) > 0 ? Median(plain) / Median(ours) : 0.0;
}
BENCHMARK(BM_FlatSeriesPeakStep)->Iterations(5)->Unit(benchmark::kMillisecond);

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
