// The acquisition state machine on the status register and the data sets it produces.
#include <gtest/gtest.h>

#include <thread>

#include "kmxsim/simulator.h"
#include "test_client.h"

namespace kmxsim::test {
namespace {

class AcquisitionTest : public ::testing::Test {
 protected:
  static Options options() {
    Options o;
    o.acquisitionTime = 100ms;
    o.dataMode = DataMode::Signal;
    return o;
  }
  uint16_t status() {
    return registersOf(client.transact(readRequest(1, 3, kStatusRegister, 1))).at(0);
  }
  std::vector<uint16_t> waveformBlock() {
    return registersOf(client.transact(readRequest(1, 4, kWaveformStart[1], 125)));
  }
  std::vector<uint16_t> overall() {
    return registersOf(client.transact(readRequest(1, 4, 0, kOverallCount)));
  }
  // Polls the status until it leaves 0xFFFF (bounded generously).
  uint16_t waitWhileRunning() {
    for (int i = 0; i < 500; ++i) {
      const uint16_t s = status();
      if (s != kStatusRunning) return s;
      std::this_thread::sleep_for(5ms);
    }
    return kStatusRunning;
  }
  Simulator sim{options()};
  Client client{sim.devicePath()};
};

TEST_F(AcquisitionTest, TriggerRunsThenDeliversAFreshDataSet) {
  EXPECT_EQ(status(), kStatusIdle);
  const auto wave0 = waveformBlock();
  const auto overall0 = overall();
  ASSERT_EQ(wave0.size(), 125u);

  EXPECT_EQ(client.transact(writeSingleRequest(1, kStatusRegister, 0xFFFF)),
            writeSingleRequest(1, kStatusRegister, 0xFFFF));
  EXPECT_EQ(status(), kStatusRunning);
  // While it runs, the previous data set is served.
  EXPECT_EQ(waveformBlock(), wave0);
  EXPECT_EQ(waitWhileRunning(), kStatusDone);
  EXPECT_EQ(sim.sensor(0).acquisitions, 1u);
  EXPECT_NE(waveformBlock(), wave0);
  EXPECT_NE(overall(), overall0);
  // The status stays 0xEEEE until the next trigger; a trigger while running does not restart it.
  EXPECT_EQ(status(), kStatusDone);
  client.transact(writeSingleRequest(1, kStatusRegister, 0xFFFF));
  client.transact(writeMultipleRequest(1, kStatusRegister, {0xFFFF}));
  EXPECT_EQ(waitWhileRunning(), kStatusDone);
  EXPECT_EQ(sim.sensor(0).acquisitions, 2u);
}

TEST_F(AcquisitionTest, PatternDataStayWhileOverallValuesRenew) {
  sim.setDataMode(DataMode::Pattern);
  const auto wave0 = waveformBlock();
  EXPECT_EQ(static_cast<int16_t>(wave0[0]), patternSample(DataKind::Waveform, 1, 0));
  const auto overall0 = overall();
  client.transact(writeSingleRequest(1, kStatusRegister, 0xFFFF));
  EXPECT_EQ(waitWhileRunning(), kStatusDone);
  EXPECT_EQ(waveformBlock(), wave0);
  EXPECT_NE(overall(), overall0);
}

TEST_F(AcquisitionTest, StatusSetFromOutsideStaysUntilTheNextTrigger) {
  sim.setHoldingRegister(0, kStatusRegister, 0x1234);
  EXPECT_EQ(status(), 0x1234);
  EXPECT_EQ(status(), 0x1234);
  sim.setHoldingRegister(0, kStatusRegister, kStatusRunning);  // a sensor that never finishes
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(status(), kStatusRunning);
  sim.setHoldingRegister(0, kStatusRegister, kStatusIdle);
  client.transact(writeSingleRequest(1, kStatusRegister, 0xFFFF));
  EXPECT_EQ(waitWhileRunning(), kStatusDone);
}

}  // namespace
}  // namespace kmxsim::test
