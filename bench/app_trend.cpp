// The trend view's cost per overall sample with 10,000, 100,000 and 900,000 samples per channel
// in its window (a 60-minute window at 921,600 baud holds about 900,000), and the cost of one
// redraw of the view at 1920 x 1080: the series brought up to the window that moved, and the four
// charts painted (mean, and the median redraw as median_ms). The view redraws up to 30 times a
// second, so a redraw must stay well inside one frame whatever the window holds.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <kmxlink/kmxlink.h>
#include <quarn/chart/chart_ctrl.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cwchar>
#include <memory>
#include <random>
#include <vector>

#include "core/overall_values.h"
#include "core/sensor_link.h"
#include "core/trend_sample.h"
#include "platform/user_prompt.h"
#include "ui/app_context.h"
#include "ui/trend_view.h"

namespace {

using namespace kmx::app;

struct Quiet final : UserPrompt {
  void ShowMessage(QWidget*, const UserMessage&) override {}
  bool AskYesNo(QWidget*, const QString&) override { return false; }
  QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return {};
  }
  QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return {};
  }
};

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A view whose 60-minute window is full with n samples per channel.
struct FullTrend {
  explicit FullTrend(int n) {
    const KmxSensorParams params{1, 1, 16, 0, 8, 1};
    kmxAddSensor(&handle, &params);  // registered only: no traffic
    context = std::make_unique<AppContext>(AppContext{KmxSensorLink(), prompt, {}, {}, {}});
    context->runtime.UnitSystem = 1;
    view = std::make_unique<TrendView>(*context, handle);
    view->resize(kWidth, kHeight);
    view->OnInitialUpdate();
    view->trendSizeEdit()->setText("60");
    view->SetTrendSize(60.0);
    step = 3600.0 / n;  // seconds between samples
    texts.unitSystem = 1;
    for (int k = 0; k < n; ++k) Push();
    view->SyncSeries();
  }
  ~FullTrend() {
    view.reset();
    kmxRemoveSensor(handle);
  }
  void Push() {
    seconds += step;
    // Live data: a slow swing with noise on the temperature every chart shows, so that every
    // redraw meets new values and new extremes, as the sensor's readings do.
    ++pushed;
    const double value = 24.3 + 6.0 * std::sin(pushed * 7e-4) + noise(rng);
    wchar_t text[32];
    std::swprintf(text, 32, L"%.1f ", value);
    texts.temperature = text;
    const auto ms = static_cast<long long>(seconds * 1000.0);
    texts.stamp = {2026,
                   12,
                   1,
                   14,
                   static_cast<uint16_t>(ms / 3600000 % 24),
                   static_cast<uint16_t>(ms / 60000 % 60),
                   static_cast<uint16_t>(ms / 1000 % 60),
                   static_cast<uint16_t>(ms % 1000)};
    texts.stamp.wDay = static_cast<uint16_t>(14 + ms / 86400000);
    view->ShowTrendSample(texts);
  }

  Quiet prompt;
  int handle = -1;
  std::unique_ptr<AppContext> context;
  std::unique_ptr<TrendView> view;
  OverallTexts texts;
  double seconds = 0.0;
  double step = 1.0;
  long long pushed = 0;
  std::mt19937 rng{17};
  std::normal_distribution<double> noise{0.0, 0.8};
};

// One sample: the text read back, the window moved, the sample appended (redraws are held back
// to 30 a second, so most samples only append).
void BM_TrendSample(benchmark::State& state) {
  FullTrend trend(static_cast<int>(state.range(0)));
  for (auto _ : state) trend.Push();
  state.counters["samples_per_channel"] = static_cast<double>(trend.view->buffers().Size());
}
BENCHMARK(BM_TrendSample)->Arg(10000)->Arg(100000)->Arg(900000)->Unit(benchmark::kMicrosecond);

// One redraw after the window moved by a sample: the view's own redraw (SyncSeries) and what it
// invalidates, the four charts, painted at the sizes the view's layout gives them.
void BM_TrendRedraw(benchmark::State& state) {
  FullTrend trend(static_cast<int>(state.range(0)));
  {
    QImage whole(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&whole);
    trend.view->render(&painter);  // the layout settles and the charts take their sizes
  }
  std::vector<QImage> images;
  for (int i = 0; i < TrendView::kCharts; ++i)
    images.emplace_back(trend.view->chart(i)->size(), QImage::Format_ARGB32_Premultiplied);
  // The median redraw beside the mean: a redraw that another process on the machine held up
  // says nothing about the view.
  std::vector<double> times;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    trend.Push();
    trend.view->SyncSeries();
    for (int i = 0; i < TrendView::kCharts; ++i) {
      QPainter painter(&images[static_cast<std::size_t>(i)]);
      trend.view->chart(i)->render(&painter);
    }
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times.empty() ? 0.0 : times[times.size() / 2];
  state.counters["samples_per_channel"] = static_cast<double>(trend.view->buffers().Size());
  state.counters["chart_width"] = trend.view->chart(0)->width();
  state.counters["chart_height"] = trend.view->chart(0)->height();
}
BENCHMARK(BM_TrendRedraw)->Arg(10000)->Arg(100000)->Arg(900000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
