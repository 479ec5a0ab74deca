// The sensor link reading from the simulated sensor (tools/kmxsim):
//  - a full waveform (13474 samples per axis, 324 requests) and a full spectrum (6210 lines per
//    axis, 150 requests) with the simulator paced at the line rate of 115200 and 921600 baud,
//    reported as x_wire: elapsed time over the pure wire time of the same request and reply
//    bytes (10 bits per byte: start, 8 data, stop);
//  - the time per exchange on an unpaced pseudo-terminal, where the line costs nothing and what
//    is left is the two programs' own work, beside a libmodbus client reading the same registers
//    from the same simulator in the same run.
#include <kmxlink/kmxlink.h>
#include <kmxsim/simulator.h>
#include <modbus.h>

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kComPort = 9;
constexpr int kBlock = 125;
constexpr uint16_t kFastBaudCode = 16;  // 921600

// A simulated sensor published as COM9, registered with the library and receiving.
class Bench {
 public:
  Bench(int baudCode, bool paced) {
    kmxsim::Options options;
    options.sensors[0].baudCode = static_cast<uint16_t>(baudCode);
    options.pacing = paced;
    sim_ = std::make_unique<kmxsim::Simulator>(options);
    char pattern[] = "/tmp/kmxlink-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
    dir_ = pattern;
    sim_->linkAs(dir_, kComPort);
    ::setenv("KMX_COM_DIR", dir_.c_str(), 1);
    const KmxSensorParams params{kComPort, 1, baudCode, 0, 8, 1};
    if (kmxAddSensor(&handle_, &params) != KMX_OK || kmxStartRecv(handle_) != KMX_OK) {
      throw std::runtime_error("kmxAddSensor");
    }
  }
  ~Bench() {
    kmxStopRecv(handle_);
    kmxRemoveSensor(handle_);
    sim_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  int Handle() const { return handle_; }
  const std::string& DevicePath() const { return sim_->devicePath(); }
  std::size_t Requests() const {
    std::size_t n = 0;
    for (const auto& e : sim_->log()) n += e.direction == kmxsim::LogEntry::Direction::Request;
    return n;
  }
  void ClearLog() { sim_->clearLog(); }

 private:
  std::unique_ptr<kmxsim::Simulator> sim_;
  std::string dir_;
  int handle_ = -1;
};

// Bytes on the wire of reading count registers per axis in blocks: 8 request bytes, 5 reply bytes
// around 2 bytes per register.
double WireSeconds(int count, int baud) {
  double bytes = 0;
  for (int at = 0; at < count; at += kBlock)
    bytes += 3.0 * (8 + 5 + 2 * std::min(kBlock, count - at));
  return bytes * 10.0 / baud;
}

int BaudOf(int code) {
  return static_cast<int>(kmxsim::baudOfCode(code));
}

void Paced(benchmark::State& state, int (*read)(int, float*, int), int count) {
  const int baudCode = static_cast<int>(state.range(0));
  Bench bench(baudCode, true);
  std::vector<float> buffer(3 * static_cast<std::size_t>(count));
  double elapsed = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (read(bench.Handle(), buffer.data(), count) != KMX_OK) state.SkipWithError("read failed");
    elapsed += std::chrono::duration<double>(Clock::now() - start).count();
  }
  const double wire = WireSeconds(count, BaudOf(baudCode));
  state.counters["baud"] = BaudOf(baudCode);
  state.counters["wire_s"] = wire;
  state.counters["x_wire"] = elapsed / (static_cast<double>(state.iterations()) * wire);
}

void FullWaveformPaced(benchmark::State& state) {
  Paced(state, kmxGetTimewave, KMX_TIMEWAVE_MAX_COUNT);
}
void FullSpectrumPaced(benchmark::State& state) {
  Paced(state, kmxGetFFT, KMX_FFT_MAX_COUNT);
}
BENCHMARK(FullWaveformPaced)->Arg(13)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(FullWaveformPaced)->Arg(16)->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(FullSpectrumPaced)->Arg(13)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(FullSpectrumPaced)->Arg(16)->Iterations(8)->Unit(benchmark::kMillisecond);

// Unpaced: the full waveform's 324 block exchanges, as the library makes them ...
void ExchangeKmxlink(benchmark::State& state) {
  Bench bench(kFastBaudCode, false);
  std::vector<float> buffer(3 * static_cast<std::size_t>(KMX_TIMEWAVE_MAX_COUNT));
  bench.ClearLog();
  for (auto _ : state) {
    if (kmxGetTimewave(bench.Handle(), buffer.data(), KMX_TIMEWAVE_MAX_COUNT) != KMX_OK) {
      state.SkipWithError("read failed");
    }
  }
  kmxDisconnect();
  // The simulator's count of requests, which is also the plan's: 108 passes of three blocks.
  const auto exchanges = static_cast<double>(bench.Requests());
  state.counters["exchanges"] = exchanges;
  state.counters["per_exchange"] =
      benchmark::Counter(exchanges, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ExchangeKmxlink)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// ... and as libmodbus makes them, on the same kind of line.
void ExchangeLibmodbus(benchmark::State& state) {
  Bench bench(kFastBaudCode, false);
  modbus_t* ctx = modbus_new_rtu(bench.DevicePath().c_str(), BaudOf(kFastBaudCode), 'N', 8, 1);
  if (ctx == nullptr || modbus_set_slave(ctx, 1) != 0 || modbus_connect(ctx) != 0) {
    state.SkipWithError("libmodbus could not open the line");
    if (ctx != nullptr) modbus_free(ctx);
    return;
  }
  static constexpr uint16_t kStarts[3] = {0x1E01, 0x7101, 0xC401};
  std::vector<uint16_t> registers(3 * static_cast<std::size_t>(KMX_TIMEWAVE_MAX_COUNT));
  std::size_t exchanges = 0;
  for (auto _ : state) {
    for (int at = 0; at < KMX_TIMEWAVE_MAX_COUNT; at += kBlock) {
      const int n = std::min(kBlock, KMX_TIMEWAVE_MAX_COUNT - at);
      for (int axis = 0; axis < 3; ++axis) {
        uint16_t* into = registers.data() + axis * KMX_TIMEWAVE_MAX_COUNT + at;
        if (modbus_read_input_registers(ctx, kStarts[axis] + at, n, into) != n) {
          state.SkipWithError("libmodbus read failed");
        }
        ++exchanges;
      }
    }
  }
  modbus_close(ctx);
  modbus_free(ctx);
  state.counters["exchanges"] = benchmark::Counter(static_cast<double>(exchanges));
  state.counters["per_exchange"] = benchmark::Counter(
      static_cast<double>(exchanges), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ExchangeLibmodbus)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
