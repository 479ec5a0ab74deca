// The measurement view against the simulated sensor at 921600 baud (1 ms polling), paced at the
// line rate, for a while (60 s unless KMX_BENCH_SECONDS says otherwise), with a Measure every few
// seconds. Reported: the longest time the UI thread spent in one event (goal under 16 ms), the
// peak number of the acquisition's messages waiting for the UI, and how long Stop takes at 9600
// baud in the middle of a waveform transfer, beside the time of one block on that line.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <kmxlink/kmxlink.h>
#include <kmxsim/simulator.h>

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/sensor_link.h"
#include "platform/user_prompt.h"
#include "ui/app_context.h"
#include "ui/measurement_view.h"
#include "ui/measurement_view_probe.h"

namespace {

using namespace kmx::app;

// Times the work of every event the UI thread handles: an event's own time leaves out the events
// handled inside it and the time a nested loop (a modal dialog's) spent waiting for events, so
// what is left is how long that one handler kept the window from responding.
class TimedApplication : public QApplication {
 public:
  TimedApplication(int& argc, char** argv) : QApplication(argc, argv) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                     [this] { idleSince_.start(); });
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] {
      if (idleSince_.isValid()) idleNs_ += idleSince_.nsecsElapsed();
      idleSince_.invalidate();
    });
  }
  bool notify(QObject* receiver, QEvent* event) override {
    QElapsedTimer timer;
    timer.start();
    frames_.push_back({idleNs_, 0, 0});
    const bool result = QApplication::notify(receiver, event);
    const qint64 total = timer.nsecsElapsed();
    const Frame frame = frames_.back();
    frames_.pop_back();
    const qint64 idle = idleNs_ - frame.idleAtStart;
    const qint64 own = total - frame.childTotal - (idle - frame.childIdle);
    if (!frames_.empty()) {
      frames_.back().childTotal += total;
      frames_.back().childIdle += idle;
    }
    if (own > longestNs) {
      longestNs = own;
      if (::getenv("KMX_BENCH_VERBOSE") != nullptr) {
        std::fprintf(
            stderr, "longest so far: %.3f ms, event %d to %s in %s\n", own / 1e6,
            static_cast<int>(event->type()), receiver->metaObject()->className(),
            receiver->parent() != nullptr ? receiver->parent()->metaObject()->className() : "-");
      }
    }
    if (view != nullptr) peakQueue = std::max(peakQueue, Probe(*view).queuedMessages());
    return result;
  }
  qint64 longestNs = 0;
  long long peakQueue = 0;
  MeasurementView* view = nullptr;

 private:
  struct Frame {
    qint64 idleAtStart;
    qint64 childTotal;
    qint64 childIdle;
  };
  std::vector<Frame> frames_;
  qint64 idleNs_ = 0;
  QElapsedTimer idleSince_;
};

class SilentPrompt final : public UserPrompt {
 public:
  void ShowMessage(QWidget*, const UserMessage& m) override { last = m.text; }
  QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return {};
  }
  QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return {};
  }
  bool AskYesNo(QWidget*, const QString&) override { return false; }
  QString last;
};

// A simulated sensor at a baud code, paced, registered and connected as COM11.
class Line {
 public:
  explicit Line(int baudCode) {
    kmxsim::Options options;
    options.sensors[0].baudCode = static_cast<uint16_t>(baudCode);
    options.pacing = true;
    options.dataMode = kmxsim::DataMode::Signal;
    sim_ = std::make_unique<kmxsim::Simulator>(options);
    char pattern[] = "/tmp/kmx-view-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
    dir_ = pattern;
    sim_->linkAs(dir_, 11);
    ::setenv("KMX_COM_DIR", dir_.c_str(), 1);
    const KmxSensorParams params{11, 1, baudCode, 0, 8, 1};
    if (kmxAddSensor(&handle_, &params) != KMX_OK || kmxConnect(handle_) != KMX_OK) {
      throw std::runtime_error("the simulated sensor does not answer");
    }
  }
  ~Line() {
    kmxRemoveSensor(handle_);
    sim_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  int handle() const { return handle_; }

 private:
  std::unique_ptr<kmxsim::Simulator> sim_;
  std::string dir_;
  int handle_ = -1;
};

TimedApplication* App() {
  return static_cast<TimedApplication*>(QCoreApplication::instance());
}

void BM_ViewAt921600(benchmark::State& state) {
  const char* env = ::getenv("KMX_BENCH_SECONDS");
  const int seconds = env != nullptr ? std::max(1, std::atoi(env)) : 60;
  for (auto _ : state) {
    Line line(16);
    SilentPrompt prompt;
    AppContext context{KmxSensorLink(), prompt, {}, {}, {}};
    MeasurementView view(context, line.handle());
    view.resize(1400, 1000);
    view.show();
    view.OnInitialUpdate();
    view.OnStart();
    // The first paints load fonts and build caches once; what counts is the steady state.
    {
      QEventLoop warmUp;
      QTimer::singleShot(1000, &warmUp, &QEventLoop::quit);
      warmUp.exec();
    }
    App()->view = &view;
    App()->longestNs = 0;
    App()->peakQueue = 0;
    QTimer measure;
    measure.setInterval(3000);
    QObject::connect(&measure, &QTimer::timeout, &view, [&view] {
      if (Probe(view).measureButton(false)->isEnabled()) Probe(view).measureButton(false)->click();
    });
    measure.start();
    // A real event loop (QTest::qWait polls without ever blocking, which would count as busy).
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    measure.stop();
    view.OnStop();
    if (!QTest::qWaitFor([&] { return !view.IsStopping(); }, 60000))
      state.SkipWithError("Stop did not end");
    QCoreApplication::processEvents();
    state.counters["left_in_queue"] = static_cast<double>(Probe(view).queuedMessages());
    App()->view = nullptr;
    state.counters["longest_event_ms"] = static_cast<double>(App()->longestNs) / 1e6;
    state.counters["peak_queue"] = static_cast<double>(App()->peakQueue);
    state.counters["refreshes"] = Probe(view).refreshesHandled();
  }
}
BENCHMARK(BM_ViewAt921600)->Iterations(1)->Unit(benchmark::kSecond);

void BM_StopLatencyAt9600(benchmark::State& state) {
  for (auto _ : state) {
    Line line(9);
    SilentPrompt prompt;
    AppContext context{KmxSensorLink(), prompt, {}, {}, {}};
    MeasurementView view(context, line.handle());
    view.show();
    view.OnInitialUpdate();
    view.OnStart();
    Probe(view).flags().triggerRequested = 1;
    Probe(view).flags().timewaveRequested = 1;
    // Wait until the waveform transfer is under way.
    const bool transferring = QTest::qWaitFor(
        [&] {
          int current = 0, total = 0;
          kmxGetProgress(line.handle(), &current, &total);
          return total > 0 && current >= 2;
        },
        120000);
    if (!transferring) state.SkipWithError("no waveform transfer started");
    QElapsedTimer stop;
    stop.start();
    view.OnStop();
    const double returnMs = static_cast<double>(stop.nsecsElapsed()) / 1e6;
    if (!QTest::qWaitFor([&] { return !view.IsStopping(); }, 120000))
      state.SkipWithError("Stop did not end");
    state.counters["stop_returns_ms"] = returnMs;
    state.counters["reception_off_ms"] = static_cast<double>(stop.nsecsElapsed()) / 1e6;
    // One block: three requests of 8 bytes and three replies of 255 bytes, 10 bits a byte.
    state.counters["one_block_ms"] = 3.0 * (8 + 255) * 10 * 1000.0 / 9600.0;
  }
}
BENCHMARK(BM_StopLatencyAt9600)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  if (::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  TimedApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
