// Line settings, RS-485 writes, port opens and closes, pacing and the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "kmxsim/simulator.h"
#include "test_client.h"

namespace kmxsim::test {
namespace {

bool hasNote(const Simulator& sim, const std::string& text) {
  for (const LogEntry& e : sim.log()) {
    if (e.note.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(KmxsimLine, AnswersOnlyAtItsOwnBaudAndStopBits) {
  Simulator sim;  // 115200 baud, one stop bit
  struct Case {
    uint32_t baud;
    int stopBits;
    int parity;
    bool answers;
  };
  const Case cases[] = {
      {115200, 1, 0, true},  {9600, 1, 0, false},  {115200, 2, 0, false},
      {921600, 1, 0, false}, {115200, 1, 1, true},  // parity is not compared
  };
  Client client(sim.devicePath());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baud);
    client.configure(c.baud, c.stopBits, c.parity);
    EXPECT_EQ(sim.lineSettings().baud, c.baud);
    EXPECT_EQ(sim.lineSettings().stopBits, c.stopBits);
    const Bytes r = client.transact(readRequest(1, 3, 0, 1), c.answers ? 1000ms : 150ms);
    EXPECT_EQ(crcOk(r), c.answers);
  }
  EXPECT_TRUE(hasNote(sim, "ignored: line at 9600 baud"));
}

TEST(KmxsimLine, Rs485WriteIsAnsweredWithTheOldSettingsThenApplied) {
  Simulator sim;
  Client client(sim.devicePath());
  // baud code 16 (921600), 8 data bits, even parity, two stop bits, server ID 3
  const Bytes request = writeMultipleRequest(1, 0, {16, 8, 1, 2, 3});
  ASSERT_EQ(request.size(), 19u);
  EXPECT_EQ(client.transact(request), withCrc({1, 16, 0, 0, 0, 5}));
  const SensorState s = sim.sensor(0);
  EXPECT_EQ(s.serverId, 3);
  EXPECT_EQ(s.baudCode, 16);
  EXPECT_EQ(s.stopBits, 2);
  EXPECT_TRUE(client.transact(readRequest(1, 3, 0, 5), 150ms).empty());
  EXPECT_TRUE(client.transact(readRequest(3, 3, 0, 5), 150ms).empty());
  client.configure(921600, 2, 1);
  EXPECT_TRUE(client.transact(readRequest(1, 3, 0, 5), 150ms).empty());
  EXPECT_EQ(registersOf(client.transact(readRequest(3, 3, 0, 5))),
            (std::vector<uint16_t>{16, 8, 1, 2, 3}));
  // One register at a time: the server ID alone.
  EXPECT_EQ(client.transact(writeSingleRequest(3, 4, 9)), writeSingleRequest(3, 4, 9));
  EXPECT_TRUE(crcOk(client.transact(readRequest(9, 3, 4, 1))));
}

TEST(KmxsimLine, CountsOpensAndClosesOfTheDevice) {
  Simulator sim;
  const auto dir =
      std::filesystem::temp_directory_path() / ("kmxsim_line_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string link = sim.linkAs(dir.string(), 4);
  EXPECT_EQ(std::filesystem::read_symlink(link).string(), sim.devicePath());
  EXPECT_EQ(sim.openCount(), 0);
  {
    Client a(link);
    EXPECT_TRUE(crcOk(a.transact(readRequest(1, 3, 0, 1))));
    EXPECT_EQ(sim.openCount(), 1);
    EXPECT_EQ(sim.closeCount(), 0);
  }
  // A close followed at once by an open is seen as both.
  { Client b(sim.devicePath()); }
  Client c(link);
  EXPECT_EQ(sim.openCount(), 3);
  EXPECT_EQ(sim.closeCount(), 2);
  // The server still answers after the line was hung up in between.
  EXPECT_TRUE(crcOk(c.transact(readRequest(1, 3, 0, 1))));
  std::filesystem::remove_all(dir);
}

TEST(KmxsimLine, PacedRepliesTakeAtLeastTheirWireTime) {
  Options o;
  o.pacing = true;
  Simulator sim(o);
  Client client(sim.devicePath());
  // 8 request bytes and a 255-byte reply at 10 bits per character.
  const auto wire = std::chrono::microseconds((8 + 255) * 10 * 1'000'000LL / 115200);
  const auto t0 = std::chrono::steady_clock::now();
  const Bytes r = client.transact(readRequest(1, 4, kWaveformStart[0], 125));
  const auto elapsed = std::chrono::steady_clock::now() - t0;
  ASSERT_TRUE(crcOk(r));
  EXPECT_GE(elapsed, wire);
}

TEST(KmxsimLine, LogsRequestsRepliesAndWhatWasDiscarded) {
  Simulator sim;
  Client client(sim.devicePath());
  const Bytes request = readRequest(1, 3, 0, 1);
  const Bytes reply = client.transact(request);
  Bytes garbled = request;
  garbled[3] ^= 0x10;
  client.send(garbled);
  ASSERT_TRUE(sim.waitForRequests(2, 1000ms));
  client.send({0x01, 0x03, 0x00});  // an incomplete frame, ended by silence
  ASSERT_TRUE(sim.waitForRequests(3, 1000ms));
  const auto log = sim.log();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].direction, LogEntry::Direction::Request);
  EXPECT_EQ(log[0].bytes, request);
  EXPECT_EQ(log[1].direction, LogEntry::Direction::Reply);
  EXPECT_EQ(log[1].bytes, reply);
  EXPECT_EQ(log[2].note, "discarded: bad CRC");
  EXPECT_EQ(log[3].note, "discarded: incomplete frame");
  sim.clearLog();
  EXPECT_TRUE(sim.log().empty());
}

}  // namespace
}  // namespace kmxsim::test
