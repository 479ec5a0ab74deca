// Soak: thousands of exchanges (waveform and spectrum blocks, overall reads) with a sensor that
// answers wrongly now and then, at random: no answer, a late answer, an answer in pieces, a
// corrupted one, one with trailing bytes, a short one, an exception. Every call that reports
// success must carry exactly the right data, and every call must return.
//
// Cost: the fast faults cost next to nothing; an unanswered or late request costs its 1.5 s
// timeout and a 0.2 s wait for the line to fall silent. The late answers come 100 ms after the
// link's timeout, inside that wait. With the seed and rates below the test runs for about 15 s
// (other seeds: 20 to 30 s).
#include <kmxlink/kmxlink.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "../simulated_bus.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using kmxsim::DataKind;
using kmxsim::FaultKind;

constexpr float kUntouched = -12345.0f;
constexpr std::size_t kMinimumExchanges = 2000;
// No call comes anywhere near this; one that does is taken to hang.
constexpr auto kCallBound = 120s;

// Aborts the test program when one call does not return in time.
class Watchdog {
 public:
  Watchdog() : thread_([this] { Run(); }) {}
  ~Watchdog() {
    stop_ = true;
    thread_.join();
  }
  void Enter(const char* what) {
    what_ = what;
    since_ = Clock::now().time_since_epoch().count();
  }
  void Leave() { since_ = 0; }

 private:
  void Run() {
    while (!stop_) {
      const auto since = since_.load();
      if (since != 0 && Clock::now() - Clock::time_point(Clock::duration(since)) > kCallBound) {
        std::fprintf(stderr, "%s did not return within %lld s\n", what_.load(),
                     static_cast<long long>(kCallBound.count()));
        std::abort();
      }
      std::this_thread::sleep_for(100ms);
    }
  }
  std::atomic<bool> stop_{false};
  std::atomic<Clock::rep> since_{0};
  std::atomic<const char*> what_{""};
  std::thread thread_;
};

class Soak : public kmxtest::OneSimulatedSensor {
 protected:
  Soak() : OneSimulatedSensor(Options()) {}
  static kmxsim::Options Options() {
    kmxsim::Options o = kmxtest::OneSensor();
    o.sensors[0].baudCode = 16;  // 921600 baud: the shortest timeout, 1500 ms
    o.sensors[0].fftType = 2;
    return o;
  }
  static kmxsim::RandomFaults Faults() {
    kmxsim::RandomFaults f;
    f.seed = 20240601;
    f.probability = 0.04;
    // The slow kinds once, the quick ones three times over.
    f.kinds = {FaultKind::NoReply, FaultKind::LateReply};
    for (int i = 0; i < 3; ++i) {
      for (FaultKind k : {FaultKind::SplitReply, FaultKind::BadCrc, FaultKind::TrailingBytes,
                          FaultKind::ShortReply, FaultKind::ExceptionReply}) {
        f.kinds.push_back(k);
      }
    }
    f.lateDelayMs = 1600;
    return f;
  }
};

TEST_F(Soak, EverySuccessCarriesTheRightDataAndNoCallHangs) {
  const int h = Receiving();
  std::vector<float> metric(KMX_OVERALL_VALUE_COUNT, kUntouched);
  std::vector<float> imperial(KMX_OVERALL_VALUE_COUNT, kUntouched);
  SYSTEMTIME stamp{};
  ASSERT_EQ(kmxGetOverall_ST(h, metric.data(), &stamp, 1), KMX_OK);
  ASSERT_EQ(kmxGetOverall_ST(h, imperial.data(), &stamp, 0), KMX_OK);
  sim_.clearLog();
  sim_.setRandomFaults(Faults());

  struct Read {
    const char* name;
    int (*read)(int, float*, int);
    int count;
    std::vector<float> expected;
    std::vector<int> failures;  // result codes a failed call may give
  };
  const std::vector<int> waveformFailures{KMX_ERR_TIMEOUT, KMX_ERR_CRC};
  std::vector<Read> reads = {
      {"full waveform", kmxGetTimewave, KMX_TIMEWAVE_MAX_COUNT, {}, waveformFailures},
      {"full spectrum", kmxGetFFT, KMX_FFT_MAX_COUNT, {}, {KMX_ERR_TIMEOUT}},
      {"waveform of 251", kmxGetTimewave, 251, {}, waveformFailures},
      {"spectrum of 500", kmxGetFFT, 500, {}, {KMX_ERR_TIMEOUT}},
  };
  for (Read& r : reads) {
    const bool wave = r.read == kmxGetTimewave;
    r.expected = kmxtest::PatternBuffer(wave ? DataKind::Waveform : DataKind::Spectrum, r.count,
                                        wave ? 0.001f : 0.1f);
  }

  Watchdog watchdog;
  std::map<std::string, int> ok, failed;
  std::size_t exchanges = 0;
  std::vector<float> buffer;
  while (exchanges < kMinimumExchanges) {
    for (const Read& r : reads) {
      buffer.assign(r.expected.size(), kUntouched);
      watchdog.Enter(r.name);
      const int rc = r.read(h, buffer.data(), r.count);
      watchdog.Leave();
      if (rc == KMX_OK) {
        ++ok[r.name];
        ASSERT_EQ(buffer, r.expected) << r.name;
      } else {
        ++failed[r.name];
        EXPECT_NE(std::find(r.failures.begin(), r.failures.end(), rc), r.failures.end())
            << r.name << ": " << rc;
        ASSERT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](float v) {
          return v == kUntouched;
        })) << r.name;
      }
    }
    for (const bool isMetric : {true, false}) {
      std::vector<float> values(KMX_OVERALL_VALUE_COUNT, kUntouched);
      watchdog.Enter("overall values");
      const int rc = kmxGetOverall_ST(h, values.data(), &stamp, isMetric ? 1 : 0);
      watchdog.Leave();
      if (rc == KMX_OK) {
        ++ok["overall"];
        ASSERT_EQ(values, isMetric ? metric : imperial);
      } else {
        ++failed["overall"];
        EXPECT_TRUE(rc == KMX_ERR_BUSY || rc == KMX_ERR_CRC) << rc;
        ASSERT_EQ(values[0], kUntouched);
      }
    }
    exchanges = Requests().size();
  }

  // The faults of every kind were there, and most calls still succeeded.
  std::map<std::string, int> faults;
  for (const auto& request : Requests()) {
    for (FaultKind kind : Faults().kinds) {
      const std::string name = kmxsim::faultName(kind);
      if (request.note.rfind("fault: " + name, 0) == 0) {
        ++faults[name];
        break;
      }
    }
  }
  for (const auto& [name, n] : faults) std::printf("%-20s %d\n", name.c_str(), n);
  // Two attempts per block: a long read fails when one of its hundreds of blocks is hit twice.
  int succeeded = 0, calls = 0;
  for (const auto& [name, n] : ok) {
    std::printf("%-20s %d ok, %d failed\n", name.c_str(), n, failed[name]);
    succeeded += n;
    calls += n + failed[name];
  }
  EXPECT_EQ(ok.size(), reads.size() + 1);  // each kind of read succeeded at least once
  EXPECT_GT(2 * succeeded, calls);
  std::printf("%zu exchanges\n", exchanges);
  EXPECT_GE(faults.size(), 7u);
}

}  // namespace
