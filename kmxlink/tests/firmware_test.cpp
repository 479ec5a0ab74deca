// Firmware transfer to the simulated sensor: frames and progress by image size, the image as the
// sensor reassembles it, the wait for the restarted sensor, and failed frames.
#include <kmxlink/kmxlink.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <vector>

#include "simulated_bus.h"

namespace {

using kmxsim::Fault;
using kmxsim::FaultKind;
using kmxtest::LoggedRequest;
using Bytes = std::vector<uint8_t>;
using kmxtest::Progress;

Bytes Image(std::size_t size, uint32_t seed = 1) {
  std::mt19937 rng(seed);
  Bytes image(size);
  for (auto& b : image) b = static_cast<uint8_t>(rng());
  return image;
}

class Firmware : public kmxtest::OneSimulatedSensor {
 protected:
  // The function-102 frames sent: their control word and data length.
  std::vector<std::pair<uint16_t, std::size_t>> Frames() const {
    std::vector<std::pair<uint16_t, std::size_t>> frames;
    for (const LoggedRequest& r : Requests()) {
      if (r.function() == 102) frames.emplace_back(r.Field(6), r.bytes.size() - 10);
    }
    return frames;
  }
};

TEST_F(Firmware, FramesAndProgressBySize) {
  const int h = Connected();
  struct Case {
    unsigned size;
    std::vector<std::pair<uint16_t, std::size_t>> frames;
    std::pair<int, int> progress;
  };
  const Case cases[] = {
      {0, {{0xFF00, 0}}, {-7, 0}},
      {224, {{0xFF00, 0}, {0x00E0, 224}}, {0, 1}},
      {225, {{0xFF00, 0}, {0xFFE0, 224}, {0x0001, 1}}, {1, 2}},
      {449, {{0xFF00, 0}, {0xFFE0, 224}, {0xFFE0, 224}, {0x0001, 1}}, {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    sim_.clearLog();
    Record(h).progressCurrent = -7;
    const uint32_t updates = sim_.sensor(0).firmwareUpdates;
    const Bytes image = Image(c.size);
    ASSERT_EQ(kmxFirmwareUpdate(h, c.size, image.data()), KMX_OK);
    EXPECT_EQ(Frames(), c.frames);
    EXPECT_EQ(Progress(h), c.progress);
    // Every frame carries the image size.
    for (const LoggedRequest& r : Requests()) {
      if (r.function() == 102) {
        EXPECT_EQ((uint32_t{r.Field(2)} << 16) | r.Field(4), c.size);
      }
    }
    if (c.size > 0) {
      EXPECT_EQ(sim_.sensor(0).firmwareUpdates, updates + 1);
      EXPECT_EQ(sim_.sensor(0).lastFirmwareImage, image);
    }
    EXPECT_TRUE(PortOpen() || c.size == 0);
  }
}

TEST_F(Firmware, LargeImageArrivesByteExactAndTheNewVersionIsRead) {
  const int h = Connected();
  sim_.setHoldingRegister(0, 0x0201, 8053);
  const Bytes image = Image(200000, 7);
  ASSERT_EQ(kmxFirmwareUpdate(h, static_cast<unsigned>(image.size()), image.data()), KMX_OK);
  EXPECT_EQ(sim_.sensor(0).lastFirmwareImage, image);
  const int total = static_cast<int>((image.size() + 223) / 224);
  EXPECT_EQ(Progress(h), std::make_pair(total - 1, total));
  int major = 0, minor = 0, patch = 0;
  kmxGetFirmwareVersion(h, &major, &minor, &patch);
  EXPECT_EQ((std::array{major, minor, patch}), (std::array{1, 0, 8}));  // the simulator's next
  EXPECT_EQ(Record(h).deltaFrequency, 8053 * 1e-4f);
  EXPECT_TRUE(PortOpen());
}

TEST_F(Firmware, AFailedFrameEndsTheTransfer) {
  const int h = Connected();
  const Bytes image = Image(1000);
  struct Case {
    int skip;
    FaultKind fault;
    int expected;
    std::size_t framesSent;
  };
  // The start frame, then the third block frame.
  const Case cases[] = {{0, FaultKind::ExceptionReply, KMX_ERR_TIMEOUT, 1},
                        {3, FaultKind::BadCrc, KMX_ERR_CRC, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skip);
    sim_.clearLog();
    Fault f{c.fault, 102};
    f.skip = c.skip;
    sim_.addFault(f);
    EXPECT_EQ(kmxFirmwareUpdate(h, static_cast<unsigned>(image.size()), image.data()), c.expected);
    EXPECT_EQ(Requests().size(), c.framesSent);  // no further frame, no waiting for the sensor
  }
  EXPECT_EQ(sim_.sensor(0).firmwareUpdates, 0u);
}

}  // namespace
