// Acquisition against the simulated sensor: the trigger sequence, waveform and spectrum blocks and
// their layout in the caller's buffer, count limits, spectrum scales, the overall blocks, failures,
// and readers on another thread while a transfer runs.
#include <kmxlink/kmxlink.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "simulated_bus.h"

namespace {

using kmxsim::DataKind;
using kmxsim::Fault;
using kmxsim::FaultKind;
using kmxtest::LoggedRequest;

constexpr float kUntouched = -12345.0f;

struct TriaxialRead {
  const char* name;
  DataKind kind;
  int (*read)(int, float*, int);
  const uint16_t* start;
  int maxCount;
};
const TriaxialRead kWaveform{"waveform", DataKind::Waveform, kmxGetTimewave, kmxsim::kWaveformStart,
                             kmxsim::kWaveformCount};
const TriaxialRead kSpectrum{"spectrum", DataKind::Spectrum, kmxGetFFT, kmxsim::kSpectrumStart,
                             kmxsim::kSpectrumCount};

using kmxtest::PatternBuffer;
using kmxtest::Progress;

class Acquisition : public kmxtest::OneSimulatedSensor {
 protected:
  explicit Acquisition(kmxsim::Options options = kmxtest::OneSensor())
      : OneSimulatedSensor(std::move(options)) {}

  std::vector<float> Read(const TriaxialRead& r, int h, int count, int* rc) {
    std::vector<float> buffer(3 * static_cast<std::size_t>(std::max(count, 1)), kUntouched);
    *rc = r.read(h, buffer.data(), count);
    return buffer;
  }
};

// Blocks of 125 registers, X then Y then Z in every pass, and a last pass for the rest (which
// reads nothing when there is none); the values land axis after axis in the caller's buffer.
TEST_F(Acquisition, BlockPlanAndBufferLayout) {
  const int h = Receiving();
  struct Case {
    const TriaxialRead* read;
    int count;
    std::vector<int> passSizes;
  };
  const Case cases[] = {
      {&kWaveform, 250, {125, 125}},
      {&kWaveform, 251, {125, 125, 1}},
      {&kSpectrum, 250, {125, 125}},
      {&kSpectrum, 251, {125, 125, 1}},
      {&kWaveform, 1, {1}},
      {&kWaveform, kmxsim::kWaveformCount, {}},
      {&kSpectrum, kmxsim::kSpectrumCount, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.read->name) + " " + std::to_string(c.count));
    sim_.clearLog();
    int rc = -1;
    const auto buffer = Read(*c.read, h, c.count, &rc);
    ASSERT_EQ(rc, KMX_OK);
    EXPECT_EQ(buffer, PatternBuffer(c.read->kind, c.count, 0.001f));
    EXPECT_EQ(Progress(h), std::make_pair(c.count / 125 + 1, c.count / 125 + 1));
    // The requests, pass by pass.
    std::vector<std::pair<uint16_t, uint16_t>> expected;
    for (int pass = 0; pass * 125 < c.count; ++pass) {
      const int n = std::min(125, c.count - 125 * pass);
      for (int axis = 0; axis < 3; ++axis) {
        expected.emplace_back(static_cast<uint16_t>(c.read->start[axis] + 125 * pass), n);
      }
    }
    std::vector<std::pair<uint16_t, uint16_t>> asked;
    for (const LoggedRequest& r : Requests()) {
      EXPECT_EQ(r.function(), 4);
      asked.emplace_back(r.start(), r.count());
    }
    EXPECT_EQ(asked, expected);
    for (std::size_t i = 0; i < c.passSizes.size(); ++i) {
      EXPECT_EQ(asked.at(3 * i).second, c.passSizes[i]);
    }
    // The waveform keeps the port open, the spectrum closes it.
    EXPECT_EQ(PortOpen(), c.read->kind == DataKind::Waveform);
  }
}

TEST_F(Acquisition, CountsOutOfRangeAreRefusedWithoutTraffic) {
  const int h = Receiving();
  Record(h).progressCurrent = 5;
  Record(h).progressTotal = 7;
  struct Case {
    const TriaxialRead* read;
    int count;
  };
  const Case cases[] = {{&kWaveform, 0},
                        {&kWaveform, kmxsim::kWaveformCount + 1},
                        {&kWaveform, -1},
                        {&kSpectrum, 0},
                        {&kSpectrum, kmxsim::kSpectrumCount + 1},
                        {&kSpectrum, std::numeric_limits<int>::min()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.read->name) + " " + std::to_string(c.count));
    int rc = -1;
    const auto buffer = Read(*c.read, h, c.count, &rc);
    EXPECT_EQ(rc, KMX_ERR_COUNT_RANGE);
    EXPECT_EQ(buffer[0], kUntouched);
    EXPECT_EQ(Progress(h), std::make_pair(5, 7));
  }
  EXPECT_TRUE(Requests().empty());
}

TEST_F(Acquisition, SpectrumScaleFollowsTheFftType) {
  const int h = Receiving();
  struct Case {
    uint16_t fftType;
    float scale;
  };
  // A type the table does not know gets the scale of type 0.
  const Case cases[] = {{0, 0.001f}, {1, 0.01f}, {2, 0.1f}, {7, 0.001f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fftType);
    sim_.setHoldingRegister(0, kmxsim::kFftTypeRegister, c.fftType);
    int16_t type = -1;
    ASSERT_EQ(kmxReadFFTTypeInfo(h, &type), KMX_OK);
    int rc = -1;
    const auto buffer = Read(kSpectrum, h, 130, &rc);
    ASSERT_EQ(rc, KMX_OK);
    EXPECT_EQ(buffer, PatternBuffer(DataKind::Spectrum, 130, c.scale));
    // Z carries negative values: signed registers.
    EXPECT_LT(buffer.back(), 0.0f);
  }
}

TEST_F(Acquisition, FailedBlocks) {
  const int h = Receiving();
  struct Case {
    const TriaxialRead* read;
    FaultKind fault;
    int expected;
  };
  // The spectrum reports every failure as a timeout; a short block is a failed attempt.
  const Case cases[] = {
      {&kWaveform, FaultKind::BadCrc, KMX_ERR_CRC},
      {&kWaveform, FaultKind::ShortReply, KMX_ERR_CRC},
      {&kWaveform, FaultKind::ExceptionReply, KMX_ERR_TIMEOUT},
      {&kSpectrum, FaultKind::BadCrc, KMX_ERR_TIMEOUT},
      {&kSpectrum, FaultKind::ShortReply, KMX_ERR_TIMEOUT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.read->name) + " " + kmxsim::faultName(c.fault));
    // The second pass's Y block fails twice; the first attempt alone would be retried.
    Fault f{c.fault, 4, c.read->start[1] + 125};
    f.count = 2;
    sim_.addFault(f);
    int rc = -1;
    auto buffer = Read(*c.read, h, 400, &rc);
    EXPECT_EQ(rc, c.expected);
    EXPECT_EQ(buffer[0], kUntouched);
    EXPECT_EQ(Progress(h), std::make_pair(2, 4));
    EXPECT_FALSE(PortOpen());
    f.count = 1;
    sim_.addFault(f);
    buffer = Read(*c.read, h, 400, &rc);
    EXPECT_EQ(rc, KMX_OK);
    EXPECT_EQ(buffer, PatternBuffer(c.read->kind, 400, 0.001f));
  }
}

TEST_F(Acquisition, NothingWithoutReception) {
  const int h = Connected();
  std::vector<float> buffer(3 * 125, kUntouched);
  SYSTEMTIME stamp{};
  EXPECT_EQ(kmxCalcTimewaveFFT(h, 1), KMX_ERR_NOT_RECEIVING);
  EXPECT_EQ(kmxGetTimewave(h, buffer.data(), 125), KMX_ERR_NOT_RECEIVING);
  EXPECT_EQ(kmxGetFFT(h, buffer.data(), 125), KMX_ERR_NOT_RECEIVING);
  EXPECT_EQ(kmxGetOverall_ST(h, buffer.data(), &stamp, 1), KMX_ERR_NOT_RECEIVING);
  EXPECT_EQ(buffer[0], kUntouched);
  EXPECT_EQ(stamp.wYear, 0);
  EXPECT_TRUE(Requests().empty());
}

// The first call starts an acquisition, calls while it runs see it busy, and the first call
// after it has finished reports it ready (with refresh also rereading the sampling parameters).
TEST_F(Acquisition, TriggerSequence) {
  const int h = Receiving();
  sim_.setAcquisitionTime(std::chrono::milliseconds(400));
  ASSERT_EQ(sim_.sensor(0).status, kmxsim::kStatusIdle);
  EXPECT_EQ(kmxCalcTimewaveFFT(h, 1), KMX_ERR_BUSY);
  EXPECT_TRUE(Record(h).triggered);
  auto requests = Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].bytes, (std::vector<uint8_t>{1, 3, 0x02, 0x00, 0, 4, 0x45, 0xB1}));
  EXPECT_EQ(requests[1].function(), 6);
  EXPECT_EQ(requests[1].start(), 0x0200);
  EXPECT_EQ(requests[1].count(), 0xFFFF);

  // While it runs: busy, and no further trigger.
  ASSERT_EQ(sim_.sensor(0).status, kmxsim::kStatusRunning);
  sim_.clearLog();
  EXPECT_EQ(kmxCalcTimewaveFFT(h, 1), KMX_ERR_BUSY);
  EXPECT_EQ(Requests().size(), 1u);
  EXPECT_TRUE(Record(h).triggered);

  // New parameters come with the finished acquisition.
  sim_.setHoldingRegister(0, 0x0201, 8224);
  int rc = KMX_ERR_BUSY;
  for (int polls = 0; polls < 500 && rc == KMX_ERR_BUSY; ++polls) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    rc = kmxCalcTimewaveFFT(h, 1);
  }
  ASSERT_EQ(rc, KMX_OK);
  EXPECT_FALSE(Record(h).triggered);
  EXPECT_EQ(Record(h).deltaFrequency, 8224 * 1e-4f);
  EXPECT_EQ(sim_.sensor(0).status, kmxsim::kStatusDone);
  EXPECT_TRUE(PortOpen());

  // Without refresh one register is read; status 0xEEEE with nothing pending starts the next.
  sim_.clearLog();
  EXPECT_EQ(kmxCalcTimewaveFFT(h, 0), KMX_ERR_BUSY);
  requests = Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].count(), 1);
  EXPECT_TRUE(Record(h).triggered);
}

TEST_F(Acquisition, TriggerWithoutTheExpectedEchoIsNotMarked) {
  const int h = Receiving();
  // The sensor refuses the write: tried twice, then the port is closed.
  Fault refused{FaultKind::ExceptionReply, 6};
  refused.count = 2;
  sim_.addFault(refused);
  EXPECT_EQ(kmxCalcTimewaveFFT(h, 0), KMX_ERR_TIMEOUT);
  EXPECT_FALSE(Record(h).triggered);
  EXPECT_FALSE(PortOpen());
  EXPECT_EQ(Requests().size(), 3u);
}

TEST_F(Acquisition, AnUnknownStatusIsReadAgainABoundedNumberOfTimes) {
  const int h = Receiving();
  sim_.setHoldingRegister(0, kmxsim::kStatusRegister, 0x1234);
  EXPECT_EQ(kmxCalcTimewaveFFT(h, 0), KMX_ERR_BUSY);
  const auto requests = Requests();
  EXPECT_EQ(requests.size(), 21u);  // the first read and 20 more
  for (const LoggedRequest& r : requests) EXPECT_EQ(r.function(), 3);
  EXPECT_FALSE(Record(h).triggered);
  // Once the sensor is ready, the call goes on as usual.
  sim_.setHoldingRegister(0, kmxsim::kStatusRegister, kmxsim::kStatusDone);
  EXPECT_EQ(kmxCalcTimewaveFFT(h, 0), KMX_ERR_BUSY);
  EXPECT_TRUE(Record(h).triggered);
}

class Overall : public Acquisition {
 protected:
  Overall() : Acquisition(Signal()) {}
  static kmxsim::Options Signal() {
    kmxsim::Options o = kmxtest::OneSensor();
    o.dataMode = kmxsim::DataMode::Signal;
    return o;
  }
  static bool Written(int element, bool metric) {
    if (element % 4 == 3) return false;
    if (element > 80 && element < 88) return false;
    if (element >= 96 && element < 100) return false;
    if (!metric && ((element >= 8 && element < 15) || (element >= 24 && element < 31)))
      return false;
    return true;
  }
};

TEST_F(Overall, BothUnitBlocksUntouchedElementsKept) {
  const int h = Receiving();
  sim_.setTemperature(0, -5.2);
  for (const bool metric : {true, false}) {
    SCOPED_TRACE(metric ? "metric" : "imperial");
    std::vector<float> values(KMX_OVERALL_VALUE_COUNT, kUntouched);
    SYSTEMTIME stamp{};
    sim_.clearLog();
    ASSERT_EQ(kmxGetOverall_ST(h, values.data(), &stamp, metric ? 1 : 0), KMX_OK);
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].start(), metric ? 0x0000 : 0x0100);
    EXPECT_EQ(requests[0].count(), 107);
    EXPECT_NE(stamp.wYear, 0);
    const auto regs = *sim_.inputRegisters(0, metric ? 0x0000 : 0x0100, 107);
    for (int e = 0; e < KMX_OVERALL_VALUE_COUNT; ++e) {
      if (!Written(e, metric)) {
        EXPECT_EQ(values[e], kUntouched) << e;
        continue;
      }
      EXPECT_NE(values[e], kUntouched) << e;
    }
    // Spot checks of each kind of register: unsigned and signed, and each unit's scale.
    const auto u = [&](int e) { return static_cast<float>(regs[e]); };
    const auto s = [&](int e) { return static_cast<float>(static_cast<int16_t>(regs[e])); };
    EXPECT_EQ(values[0], u(0) * 0.01f);
    EXPECT_EQ(values[34], u(34) * (metric ? 0.1f : 0.01f));  // velocity
    EXPECT_EQ(values[50], u(50) * (metric ? 1.0f : 0.1f));   // displacement
    EXPECT_EQ(values[77], s(77) * 0.01f);                    // DC acceleration of Y
    EXPECT_LT(values[77], 0.0f);
    EXPECT_EQ(values[106], u(106) * (metric ? 0.1f : 0.01f));
    if (metric) {
      EXPECT_EQ(values[8], u(8) * 0.1f);
      EXPECT_EQ(values[80], -52 * 0.1f);  // -5.2 degrees C
    } else {
      EXPECT_EQ(values[80], 226 * 0.1f);  // 22.64 degrees F
    }
  }
  // Both blocks describe the same vibration: mm/s against in/s.
  std::vector<float> metric(KMX_OVERALL_VALUE_COUNT), imperial(KMX_OVERALL_VALUE_COUNT);
  SYSTEMTIME stamp{};
  ASSERT_EQ(kmxGetOverall_ST(h, metric.data(), &stamp, 1), KMX_OK);
  ASSERT_EQ(kmxGetOverall_ST(h, imperial.data(), &stamp, 0), KMX_OK);
  EXPECT_NEAR(metric[40], imperial[40] * 25.4f, 0.3f);
  sim_.setTemperature(0, -40.0);
  ASSERT_EQ(kmxGetOverall_ST(h, imperial.data(), &stamp, 0), KMX_OK);
  EXPECT_EQ(imperial[80], -400 * 0.1f);
}

TEST_F(Overall, FailuresStillStampAndCloseThePort) {
  const int h = Receiving();
  struct Case {
    FaultKind fault;
    int expected;
  };
  // A timeout (here: an exception reply) reads as busy; a short block as a CRC failure.
  const Case cases[] = {{FaultKind::ExceptionReply, KMX_ERR_BUSY},
                        {FaultKind::BadCrc, KMX_ERR_CRC},
                        {FaultKind::ShortReply, KMX_ERR_CRC}};
  for (const Case& c : cases) {
    SCOPED_TRACE(kmxsim::faultName(c.fault));
    Fault f{c.fault, 4};
    f.count = 2;
    sim_.addFault(f);
    std::vector<float> values(KMX_OVERALL_VALUE_COUNT, kUntouched);
    SYSTEMTIME stamp{};
    EXPECT_EQ(kmxGetOverall_ST(h, values.data(), &stamp, 1), c.expected);
    EXPECT_NE(stamp.wYear, 0);
    EXPECT_EQ(values[0], kUntouched);
    EXPECT_FALSE(PortOpen());
  }
}

// kmxGetProgress and kmxIsRecv on another thread while a transfer runs. Also run under the
// thread sanitizer.
class ConcurrentReaders : public Acquisition {
 protected:
  ConcurrentReaders() : Acquisition(Paced()) {}
  // At 921600 baud on the line, a full waveform takes about a second.
  static kmxsim::Options Paced() {
    kmxsim::Options o = kmxtest::OneSensor();
    o.sensors[0].baudCode = 16;
    o.pacing = true;
    return o;
  }
};

TEST_F(ConcurrentReaders, SeeProgressGrowWhileBlocksAreRead) {
  const int h = Receiving();
  std::atomic<bool> done{false};
  std::vector<std::pair<int, int>> seen;
  bool receiving = true;
  std::thread reader([&] {
    while (!done) {
      int current = 0, total = 0;
      bool r = false;
      kmxGetProgress(h, &current, &total);
      kmxIsRecv(h, &r);
      receiving = receiving && r;
      if (seen.empty() || seen.back() != std::make_pair(current, total)) {
        seen.emplace_back(current, total);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  std::vector<float> buffer(3 * 2000);
  const int rc = kmxGetTimewave(h, buffer.data(), 2000);
  done = true;
  reader.join();
  ASSERT_EQ(rc, KMX_OK);
  EXPECT_TRUE(receiving);
  // Counters only grow during the read, and current never passes total.
  ASSERT_GE(seen.size(), 3u);
  for (std::size_t i = 1; i < seen.size(); ++i) {
    if (seen[i].second != 17) continue;
    EXPECT_LE(seen[i].first, 17);
    if (seen[i - 1].second == 17) {
      EXPECT_GE(seen[i].first, seen[i - 1].first);
    }
  }
  EXPECT_EQ(Progress(h), std::make_pair(17, 17));
}

// Reception switched off on another thread during a transfer: the transfer stops after the pass
// in which it notices, leaves the caller's buffer as it was and the port open.
TEST_F(ConcurrentReaders, ReceptionClearedMidTransfer) {
  const int h = Receiving();
  std::thread other([&] {
    int current = 0, total = 0;
    for (int i = 0; i < 20000 && current < 2; ++i) {
      kmxGetProgress(h, &current, &total);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // kmxStopRecv would also close the port, which only a caller without a call in progress may
    // do; kmxCancelRecv clears the flag the transfer looks at and nothing else.
    EXPECT_EQ(kmxCancelRecv(h), KMX_OK);
  });
  std::vector<float> buffer(3 * static_cast<std::size_t>(kmxsim::kWaveformCount), kUntouched);
  const int rc = kmxGetTimewave(h, buffer.data(), kmxsim::kWaveformCount);
  other.join();
  EXPECT_EQ(rc, KMX_ERR_NOT_RECEIVING);
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](float v) { return v == kUntouched; }));
  const auto [current, total] = Progress(h);
  EXPECT_LT(current, total);
  EXPECT_TRUE(PortOpen());
  bool receiving = true;
  kmxIsRecv(h, &receiving);
  EXPECT_FALSE(receiving);
}

// Cancelled from another thread, a transfer of either kind ends after the block in flight, not at
// the end of its pass (three blocks) or of the whole transfer, and the port stays open for
// kmxStopRecv.
class CancelledTransfer : public Acquisition {
 protected:
  // At 38400 baud a block takes about 66 ms: room enough for the other thread to act within it.
  CancelledTransfer() : Acquisition(Paced()) {}
  static kmxsim::Options Paced() {
    kmxsim::Options o = kmxtest::OneSensor();
    o.sensors[0].baudCode = 11;
    o.pacing = true;
    return o;
  }
};

TEST_F(CancelledTransfer, EndsAfterTheBlockInFlight) {
  for (const TriaxialRead* r : {&kWaveform, &kSpectrum}) {
    SCOPED_TRACE(r->name);
    const int h = Receiving();
    // The first block of the second pass is in flight when the flag goes down; a transfer that
    // looked only at the end of a pass would read two more.
    constexpr std::size_t kCancelAt = 4;
    std::thread other([&] {
      ASSERT_TRUE(sim_.waitForRequests(kCancelAt, std::chrono::seconds(20)));
      EXPECT_EQ(kmxCancelRecv(h), KMX_OK);
    });
    std::vector<float> buffer(3 * static_cast<std::size_t>(r->maxCount), kUntouched);
    const int rc = r->read(h, buffer.data(), r->maxCount);
    other.join();
    EXPECT_EQ(rc, KMX_ERR_NOT_RECEIVING);
    EXPECT_LE(Requests().size(), kCancelAt + 1);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](float v) { return v == kUntouched; }));
    EXPECT_TRUE(PortOpen());
    EXPECT_EQ(kmxStopRecv(h), KMX_OK);
    EXPECT_EQ(kmxRemoveSensor(h), KMX_OK);
  }
}

}  // namespace
