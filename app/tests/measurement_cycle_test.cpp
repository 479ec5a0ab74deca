// The acquisition cycle against a scripted link: every result code at every step, the busy rule,
// CRC repeats, exceptions, unidentified sensors, the sample counts, and the thread's start and
// stop.
#include "core/measurement_cycle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "acquisition_support.h"

namespace {

using namespace kmx::app;
using kmx::apptest::RecordingSink;
using kmx::apptest::ScriptedLink;

// Which part of one acquisition pass a parameterised case drives; the case's result code is fed
// only to that step.
enum class Step { Trigger, Timewave, Spectrum, Overall };

// One table row: the step, the result code the scripted link returns there, and what one pass must
// leave behind.
struct FailureCase {
  Step step;
  int code;
  bool posted;     // the step's data (ready flag, samples, overall texts) were handed over
  bool crcStatus;  // "CRC Error!" shown
  // Expected busyCount() after one pass; only KMX_ERR_BUSY rows expect 1.
  int busyCount;
  const char* error;  // the fatal box, or null
};

// Lets gtest print a failing case as step number and code instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const FailureCase& c) {
  return os << "step " << static_cast<int>(c.step) << " code " << c.code;
}

class AcquisitionFailures : public ::testing::TestWithParam<FailureCase> {};

// One cycle with only the case's step active (the others answer "not receiving", which is ignored).
TEST_P(AcquisitionFailures, OneCycle) {
  const FailureCase& c = GetParam();
  ScriptedLink link;
  AcquisitionFlags flags;
  RecordingSink sink;
  flags.run = true;
  // The overall read happens on every pass, so it gets a code the cycle ignores unless the case
  // targets the Overall step itself.
  link.overallDefault = KMX_ERR_NOT_RECEIVING;
  switch (c.step) {
    case Step::Trigger:
      // The trigger step runs only while its request flag is set.
      flags.triggerRequested = 1;
      link.triggerDefault = c.code;
      break;
    case Step::Timewave:
      // Both the ready flag and the request flag are set so that the fetch step is reached.
      flags.acquisitionReady = 1;
      flags.timewaveRequested = 1;
      link.timewaveDefault = c.code;
      break;
    case Step::Spectrum:
      flags.acquisitionReady = 1;
      flags.spectrumRequested = 1;
      link.fftDefault = c.code;
      break;
    case Step::Overall:
      link.overallDefault = c.code;
      break;
  }
  // The sensor is marked identified (the last field), and the block sizes give the 4 timewave and
  // 5 spectrum points checked below; the sleep callback does nothing, so no pass waits.
  MeasurementCycle cycle(link, flags, sink, {3, 4, 5, true}, [](int) {});
  // Begin, then a single Cycle, runs exactly one pass instead of Run's loop, so each result can be
  // checked after that one pass.
  cycle.Begin();
  const bool goesOn = cycle.Cycle();

  // A pass reports that it goes on exactly when no fatal error occurred, and a fatal error also
  // clears the shared run flag.
  EXPECT_EQ(goesOn, c.error == nullptr);
  EXPECT_EQ(flags.run.load(), c.error == nullptr);
  EXPECT_EQ(cycle.busyCount(), c.busyCount);
  // A single busy answer raises the count but leaves the busy time at zero.
  EXPECT_EQ(cycle.busyTime(), 0);
  EXPECT_EQ(link.overallCalls, c.error != nullptr && c.step != Step::Overall ? 0 : 1)
      << "a fatal error ends the cycle at once";
  if (c.error != nullptr) {
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0].text.toStdString(), c.error);
    EXPECT_EQ(sink.errors[0].icon, MessageIcon::Warning);
    // On a fatal error the cycle switches reception off once; otherwise it never does.
    EXPECT_EQ(link.stopRecvCalls, 1);
  } else {
    EXPECT_TRUE(sink.errors.empty());
    EXPECT_EQ(link.stopRecvCalls, 0);
  }
  const auto status = sink.NonEmptyStatus();
  EXPECT_EQ(status.size(), c.crcStatus ? 1u : 0u);
  if (c.crcStatus) {
    EXPECT_EQ(status[0], L"CRC Error!");
  }
  EXPECT_EQ(sink.refreshes, 1) << "one refresh per cycle, also after a fatal error";
  switch (c.step) {
    case Step::Trigger:
      // A successful trigger marks the acquisition ready and consumes the request; on any other
      // code the request stays set and is retried on the next pass.
      EXPECT_EQ(flags.acquisitionReady.load(), c.posted ? 1 : 0);
      EXPECT_EQ(flags.triggerRequested.load(), c.posted ? 0 : 1);
      break;
    case Step::Timewave:
    case Step::Spectrum: {
      ASSERT_EQ(sink.samples.size(), c.posted ? 1u : 0u);
      const bool wave = c.step == Step::Timewave;
      // As with the trigger, the request flag is cleared only when a block was handed to the sink.
      EXPECT_EQ((wave ? flags.timewaveRequested : flags.spectrumRequested).load(),
                c.posted ? 0 : 1);
      if (c.posted) {
        const SampleBlock& block = sink.samples[0];
        EXPECT_EQ(block.kind, wave ? SampleBlock::Timewave : SampleBlock::Spectrum);
        // The scripted link numbers its data from a base: x counts up from 1000 (wave) or 2000
        // (spectrum), y starts at base+100, and z ends at base+200+n-1, e.g. 1203 for 4 wave
        // samples and 2204 for 5 spectrum lines.
        const double base = wave ? 1000 : 2000;
        const std::vector<double> x{base, base + 1, base + 2, base + 3};
        ASSERT_EQ(block.x.size(), wave ? 4u : 5u);
        EXPECT_EQ(std::vector<double>(block.x.begin(), block.x.begin() + 4), x);
        EXPECT_EQ(block.y[0], base + 100);
        EXPECT_EQ(block.z.back(), base + 200 + (wave ? 3 : 4));
      }
      break;
    }
    case Step::Overall:
      // A CRC error on the overall read still posts one set of texts, the repeated last values
      // (see the CRC test below).
      EXPECT_EQ(sink.overall.size(), c.posted || c.crcStatus ? 1u : 0u);
      break;
  }
}

// Each step gets OK, not receiving, busy, CRC and one fatal code: only OK posts data, only busy
// counts, only CRC shows a status text, and each fatal code yields its own step-specific warning
// text.
INSTANTIATE_TEST_SUITE_P(
    CodesBySteps, AcquisitionFailures,
    ::testing::Values(FailureCase{Step::Trigger, KMX_OK, true, false, 0, nullptr},
                      FailureCase{Step::Trigger, KMX_ERR_NOT_RECEIVING, false, false, 0, nullptr},
                      FailureCase{Step::Trigger, KMX_ERR_BUSY, false, false, 1, nullptr},
                      FailureCase{Step::Trigger, KMX_ERR_CRC, false, true, 0, nullptr},
                      FailureCase{Step::Trigger, KMX_ERR_TIMEOUT, false, false, 0,
                                  "Stop send calc waveform! Error Code = 80004"},
                      FailureCase{Step::Timewave, KMX_OK, true, false, 0, nullptr},
                      FailureCase{Step::Timewave, KMX_ERR_NOT_RECEIVING, false, false, 0, nullptr},
                      FailureCase{Step::Timewave, KMX_ERR_BUSY, false, false, 1, nullptr},
                      FailureCase{Step::Timewave, KMX_ERR_CRC, false, true, 0, nullptr},
                      FailureCase{Step::Timewave, KMX_ERR_COUNT_RANGE, false, false, 0,
                                  "Stop receive waveform! Error Code = 80101"},
                      FailureCase{Step::Spectrum, KMX_OK, true, false, 0, nullptr},
                      FailureCase{Step::Spectrum, KMX_ERR_NOT_RECEIVING, false, false, 0, nullptr},
                      FailureCase{Step::Spectrum, KMX_ERR_BUSY, false, false, 1, nullptr},
                      FailureCase{Step::Spectrum, KMX_ERR_CRC, false, true, 0, nullptr},
                      FailureCase{Step::Spectrum, KMX_ERR_PORT_NOT_OPEN, false, false, 0,
                                  "Stop receive FFT! Error Code = 80003"},
                      FailureCase{Step::Overall, KMX_OK, true, false, 0, nullptr},
                      FailureCase{Step::Overall, KMX_ERR_NOT_RECEIVING, false, false, 0, nullptr},
                      FailureCase{Step::Overall, KMX_ERR_BUSY, false, false, 1, nullptr},
                      FailureCase{Step::Overall, KMX_ERR_CRC, false, true, 0, nullptr},
                      FailureCase{Step::Overall, KMX_ERR_UNKNOWN_HANDLE, false, false, 0,
                                  "Stop recv data! Error Code = 70006"}));

// No request flags are set, so each pass performs only the overall read; every read answers busy,
// and the sixth one ends the run with a timeout instead of another retry.
TEST(AcquisitionCycle, SixBusyOverallReadsEndWithOneTimeout) {
  ScriptedLink link;
  AcquisitionFlags flags;
  RecordingSink sink;
  link.overallDefault = KMX_ERR_BUSY;
  std::vector<int> sleeps;
  flags.run = true;
  MeasurementCycle cycle(link, flags, sink, {0, 4, 5, true}, [&](int ms) { sleeps.push_back(ms); });
  cycle.Run();
  // Exactly six reads prove the loop stops at the sixth busy answer and never tries a seventh.
  EXPECT_EQ(link.overallCalls, 6);
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_EQ(sink.errors[0].text, "Recv data timeout!");
  EXPECT_FALSE(flags.run);
  EXPECT_EQ(link.stopRecvCalls, 1);
  // Interval sleeps of 1 ms, and the 5 ms busy sleeps of the third, fourth and fifth reads.
  EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 5), 3);
  EXPECT_EQ(sink.status.back(), L"") << "the exit clears the status field";
}

// Five busy reads, one OK, then five more busy reads: without a reset the total would reach ten
// and time out, but with the reset the run survives until the fatal default code, and the error
// text proves which of the two ended it.
TEST(AcquisitionCycle, ASuccessfulReadResetsTheBusyRule) {
  ScriptedLink link;
  AcquisitionFlags flags;
  RecordingSink sink;
  link.overallResults = {KMX_ERR_BUSY, KMX_ERR_BUSY, KMX_ERR_BUSY, KMX_ERR_BUSY,
                         KMX_ERR_BUSY, KMX_OK,       KMX_ERR_BUSY, KMX_ERR_BUSY,
                         KMX_ERR_BUSY, KMX_ERR_BUSY, KMX_ERR_BUSY};
  link.overallDefault = KMX_ERR_UNKNOWN_HANDLE;  // ends the run after the script
  flags.run = true;
  MeasurementCycle cycle(link, flags, sink, {0, 4, 5, true}, [](int) {});
  cycle.Run();
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_EQ(sink.errors[0].text, "Stop recv data! Error Code = 70006");
}

// The trigger answers busy twice and succeeds on the third pass; that same pass then fetches the
// waveform and then the spectrum.
TEST(AcquisitionCycle, MeasureWithBothKindsRepeatsTheTriggerWhileBusyThenFetchesWaveFirst) {
  ScriptedLink link;
  AcquisitionFlags flags;
  RecordingSink sink;
  link.triggerResults = {KMX_ERR_BUSY, KMX_ERR_BUSY};
  flags.run = true;
  flags.triggerRequested = 1;
  flags.timewaveRequested = 1;
  flags.spectrumRequested = 1;
  AcquisitionSetup setup{0, 4, 5, true};
  // A non-default spectrum type, so the posted spectrum block can be checked for carrying it.
  setup.fftType = 2;
  MeasurementCycle cycle(link, flags, sink, setup, [](int) {});
  cycle.Begin();
  // Three passes: two busy triggers, then the successful one followed by both fetches.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(cycle.Cycle());
  EXPECT_EQ(link.triggerCalls, 3);
  ASSERT_EQ(sink.samples.size(), 2u);
  EXPECT_EQ(sink.samples[0].kind, SampleBlock::Timewave);
  EXPECT_EQ(sink.samples[1].kind, SampleBlock::Spectrum);
  EXPECT_EQ(sink.samples[1].fftType, 2) << "a spectrum tells the type it was read in";
  EXPECT_EQ(flags.acquisitionReady, 1);
  EXPECT_EQ(flags.triggerRequested, 0);
  EXPECT_EQ(cycle.busyCount(), 0) << "a successful fetch resets the count";
  ASSERT_TRUE(cycle.Cycle());
  EXPECT_EQ(link.triggerCalls, 3) << "served requests are not repeated";
  // The fourth pass fetches nothing more, because both fetch requests were cleared.
  EXPECT_EQ(link.timewaveCalls, 1);
}

// First read OK with 1.5; the second read answers CRC while the link now holds 9.0 and second 10,
// so the posted texts must repeat 1.50 with the new time stamp.
TEST(AcquisitionCycle, ACrcErrorRepeatsTheLastValuesWithTheNewTime) {
  ScriptedLink link;
  AcquisitionFlags flags;
  RecordingSink sink;
  link.overallValues[0] = 1.5f;
  link.overallResults = {KMX_OK, KMX_ERR_CRC};
  flags.run = true;
  flags.unitSystem = 1;
  MeasurementCycle cycle(link, flags, sink, {0, 4, 5, true}, [](int) {});
  cycle.Begin();
  ASSERT_TRUE(cycle.Cycle());
  link.stamp.wSecond = 10;
  link.overallValues[0] = 9.0f;
  ASSERT_TRUE(cycle.Cycle());
  ASSERT_EQ(sink.overall.size(), 2u);
  EXPECT_EQ(sink.overall[1].values[0][0], L"1.50 ");
  EXPECT_EQ(sink.overall[1].time, L"02/03/2026  14:05:10.9");
  EXPECT_EQ(sink.overall[1].unitSystem, 1);
  // The shared last-read time follows the CRC read too, not only successful reads.
  EXPECT_EQ(flags.LastOverallTime().wSecond, 10);
}

// While the grid is busy the cycle sleeps in 1 ms steps; this sleep stub completes a unit switch
// during the first such wait, so the read that follows must use the new unit.
TEST(AcquisitionCycle, EachReadUsesTheUnitSystemOfItsTimeAndWaitsWhileTheGridIsBusy) {
  ScriptedLink link;
  AcquisitionFlags flags;
  RecordingSink sink;
  flags.run = true;
  int gridWaits = 0;
  MeasurementCycle cycle(link, flags, sink, {0, 4, 5, true}, [&](int ms) {
    // Only a 1 ms sleep taken while the grid is marked busy counts as a wait for the grid.
    if (ms == 1 && flags.gridBusy) {
      ++gridWaits;
      flags.unitSystem = 1;  // the switch completes while the thread waits
      flags.gridBusy = 0;
    }
  });
  cycle.Begin();
  ASSERT_TRUE(cycle.Cycle());
  flags.gridBusy = 1;
  ASSERT_TRUE(cycle.Cycle());
  EXPECT_EQ(gridWaits, 1);
  // The unit system passed to each overall read: 0 before the switch and 1 after the wait.
  EXPECT_EQ(link.overallUnits, (std::vector<int>{0, 1}));
  ASSERT_EQ(sink.overall.size(), 2u);
  EXPECT_EQ(sink.overall[0].unitSystem, 0);
  EXPECT_EQ(sink.overall[1].unitSystem, 1);
}

// An exception thrown from inside the link's overall read is caught by the cycle and handled like
// a fatal code: run cleared, one error containing the exception's text, reception stopped, and the
// view refreshed.
TEST(AcquisitionCycle, AnExceptionEndsItLikeAFatalError) {
  ScriptedLink link;
  AcquisitionFlags flags;
  RecordingSink sink;
  link.onOverall = [] { throw std::runtime_error("boom"); };
  flags.run = true;
  MeasurementCycle cycle(link, flags, sink, {0, 4, 5, true}, [](int) {});
  cycle.Run();
  EXPECT_FALSE(flags.run);
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_TRUE(sink.errors[0].text.contains("boom"));
  EXPECT_EQ(link.stopRecvCalls, 1);
  EXPECT_GE(sink.refreshes, 1);
}

// With the sensor not identified no read of any kind is made, even though a timewave fetch is
// requested; Run still ends, clears the run flag and reports nothing.
TEST(AcquisitionCycle, AnUnidentifiedSensorIsNeverRead) {
  ScriptedLink link;
  AcquisitionFlags flags;
  RecordingSink sink;
  flags.run = true;
  flags.acquisitionReady = 1;
  flags.timewaveRequested = 1;
  MeasurementCycle cycle(link, flags, sink, {0, 4, 5, false}, [](int) {});
  cycle.Run();
  EXPECT_EQ(link.timewaveCalls + link.fftCalls + link.overallCalls, 0);
  EXPECT_FALSE(flags.run);
  EXPECT_TRUE(sink.errors.empty());
}

// The link stops receiving during the first overall read; the cycle then ends after that read
// without an error and without stopping reception itself.
TEST(AcquisitionCycle, ReceptionSwitchedOffEndsTheCycleQuietly) {
  ScriptedLink link;
  AcquisitionFlags flags;
  RecordingSink sink;
  link.onOverall = [&] { link.receiving = false; };
  flags.run = true;
  MeasurementCycle cycle(link, flags, sink, {0, 4, 5, true}, [](int) {});
  cycle.Run();
  EXPECT_EQ(link.overallCalls, 1);
  EXPECT_TRUE(sink.errors.empty());
  EXPECT_EQ(link.stopRecvCalls, 0);
}

// Inputs are period, range, time step and line spacing; the expected counts are -1 when the inputs
// must be refused.
struct CountCase {
  double period, range;
  float dt, df;
  int samples, lines;  // -1: refused
};

class SampleCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(SampleCounts, AreComputedOrRefused) {
  const CountCase& c = GetParam();
  // Sentinel values show that a refusal writes nothing to the outputs.
  int samples = -7, lines = -7;
  UserMessage message;
  const bool ok = ComputeSampleCounts(c.period, c.range, c.dt, c.df, &samples, &lines, &message);
  EXPECT_EQ(ok, c.samples >= 0);
  if (ok) {
    EXPECT_EQ(samples, c.samples);
    EXPECT_EQ(lines, c.lines);
  } else {
    EXPECT_EQ(samples, -7) << "nothing written";
    EXPECT_EQ(message.icon, MessageIcon::Warning);
    EXPECT_FALSE(message.text.isEmpty());
  }
}

// Samples are the whole part of period/dt (0.3/7.5e-5 = 4000, 1.0/7.5e-5 = 13333.3 gives 13333)
// and lines one above the whole part of range/df (about 6144.02 gives 6145, 10000 gives 10001);
// 13514 samples or 10001 lines are refused, as are zero, negative, NaN, infinite or tiny steps and
// a period shorter than one step.
INSTANTIATE_TEST_SUITE_P(
    Table, SampleCounts,
    ::testing::Values(CountCase{0.3, 5000, 7.5e-5f, 0.8138f, 4000, 6145},
                      CountCase{1.0, 5000, 7.5e-5f, 0.8138f, 13333, 6145},
                      CountCase{1.0, 1, 7.4e-5f, 0.8138f, -1, 0},  // 13514 samples
                      CountCase{0.3, 5000, 7.5e-5f, 0.5f, -1, 0},  // 10001 lines
                      CountCase{0.3, 5000, 0.0f, 0.8138f, -1, 0},
                      CountCase{0.3, 5000, 7.5e-5f, -1.0f, -1, 0},
                      CountCase{0.3, 5000, std::numeric_limits<float>::quiet_NaN(), 0.8138f, -1, 0},
                      CountCase{0.3, 5000, 7.5e-5f, std::numeric_limits<float>::infinity(), -1, 0},
                      CountCase{0.3, 5000, 1e-30f, 0.8138f, -1, 0},
                      CountCase{0.01, 5000, 1.0f, 0.8138f, -1, 0}));  // not one sample

// Start sets the run flag and starts polling; Stop clears it, cancels reception once and joins;
// after StartRecv switches reception back on, a second Start works, and the destructor stops that
// thread too.
TEST(MeasurementThreadTest, StartsPollsAndStopsCleanly) {
  ScriptedLink link;
  AcquisitionFlags flags;
  RecordingSink sink;
  {
    MeasurementThread thread(link, flags, sink);
    thread.Start({0, 4, 5, true});
    EXPECT_TRUE(flags.run);
    while (link.overallCalls < 3) std::this_thread::yield();
    EXPECT_TRUE(thread.HasThread());
    thread.Stop();
    EXPECT_FALSE(thread.IsAlive());
    EXPECT_FALSE(thread.HasThread());
    EXPECT_FALSE(flags.run);
    EXPECT_EQ(link.cancelRecvCalls, 1) << "Stop cancels reception of a running thread";
    // A second start after a stop, with reception on again as the view's Start does.
    link.StartRecv(0);
    thread.Start({0, 4, 5, true});
    while (link.overallCalls < 5) std::this_thread::yield();
  }  // the destructor stops and joins
  EXPECT_FALSE(flags.run);
  EXPECT_EQ(link.stopRecvCalls, 0) << "reception is the view's to switch off";
}

// Stop in the middle of a long waveform transfer: reception is cancelled first, so the transfer
// (which looks at reception after every block) ends early with "not receiving", and the cycle ends
// without an error, a status text or a half-read block.
TEST(MeasurementThreadTest, StopCancelsATransferInFlightAndReportsNothing) {
  ScriptedLink link;
  AcquisitionFlags flags;
  RecordingSink sink;
  std::atomic<bool> inTransfer{false}, cancelledInside{false};
  // The code the fetch returns once the hook below finishes, matching what a transfer cut short by
  // cancellation reports.
  link.timewaveResults = {KMX_ERR_NOT_RECEIVING};
  link.onTimewave = [&] {
    inTransfer = true;
    // The link's blocks, each followed by its look at reception; bounded so a fault cannot hang.
    for (int block = 0; block < 20000 && !cancelledInside; ++block) {
      std::this_thread::sleep_for(std::chrono::microseconds(500));
      // Becomes true once Stop's cancellation has cleared the link's receiving flag, which ends
      // the simulated transfer early.
      cancelledInside = !link.receiving;
    }
  };
  MeasurementThread thread(link, flags, sink);
  flags.acquisitionReady = 1;
  flags.timewaveRequested = 1;
  thread.Start({0, 4, 5, true});
  while (!inTransfer) std::this_thread::yield();
  // Called while the simulated transfer is still running, so only the cancellation can end it
  // before its 20000 blocks.
  thread.Stop();
  EXPECT_TRUE(cancelledInside) << "the transfer ran to its end instead of being cancelled";
  EXPECT_EQ(link.cancelRecvCalls, 1);
  EXPECT_EQ(link.stopRecvCalls, 0) << "the port is closed only after the thread has ended";
  EXPECT_TRUE(sink.errors.empty());
  EXPECT_TRUE(sink.NonEmptyStatus().empty());
  EXPECT_TRUE(sink.samples.empty());
}

// A fatal overall code ends the thread on its own: IsAlive turns false while the thread object is
// still held, until JoinIfEnded joins and releases it.
TEST(MeasurementThreadTest, AThreadThatEndedByItselfIsNotAlive) {
  ScriptedLink link;
  AcquisitionFlags flags;
  RecordingSink sink;
  link.overallDefault = KMX_ERR_TIMEOUT;
  MeasurementThread thread(link, flags, sink);
  thread.Start({0, 4, 5, true});
  while (thread.IsAlive()) std::this_thread::yield();
  EXPECT_TRUE(thread.HasThread());
  thread.JoinIfEnded();
  EXPECT_FALSE(thread.HasThread());
  EXPECT_EQ(sink.errors.size(), 1u);
}

}  // namespace
