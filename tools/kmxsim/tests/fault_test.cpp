// Fault injection: each kind as a client sees it, the first-N rule, filters, random faults.
#include <gtest/gtest.h>

#include <thread>

#include "kmxsim/simulator.h"
#include "test_client.h"

namespace kmxsim::test {
namespace {

using Clock = std::chrono::steady_clock;

// Each test gets a fresh simulator with default options and a client on its device; request reads
// four registers at the start of the first waveform area.
class FaultTest : public ::testing::Test {
 protected:
  Simulator sim;
  Client client{sim.devicePath()};
  const Bytes request = readRequest(1, 4, kWaveformStart[0], 4);
  // The expected normal reply is built by hand: server 1, function 4, byte count 8, four pattern
  // samples high byte first, then the CRC, so it holds only while the sensor serves pattern data.
  const Bytes good = [this] {
    Bytes r{1, 4, 8};
    for (int i = 0; i < 4; ++i) {
      const auto v = static_cast<uint16_t>(patternSample(DataKind::Waveform, 0, i));
      r.push_back(v >> 8);
      r.push_back(v & 0xFF);
    }
    return withCrc(r);
  }();
};

// Arms one fault, sends the request and collects what arrives within 300 ms, then checks that the
// next identical request gets the normal reply, which shows each fault hits a single request.
TEST_F(FaultTest, EachKindChangesTheReplyAsDescribed) {
  struct Case {
    Fault fault;
    Bytes expected;  // what arrives within 300 ms
  };
  const auto modified = [&](auto change) {
    Bytes b = good;
    change(b);
    return b;
  };
  Fault exception{FaultKind::ExceptionReply};
  exception.exceptionCode = 6;
  Fault trailing{FaultKind::TrailingBytes};
  trailing.extraBytes = 3;
  // The CRC goes low byte first, so b[size-2] is the low CRC byte and BadCrc expects it inverted;
  // the exception reply is function 4 with bit 0x80 set and code 6.
  const Case cases[] = {
      {{FaultKind::NoReply}, {}},
      {{FaultKind::BadCrc}, modified([](Bytes& b) { b[b.size() - 2] ^= 0xFF; })},
      {trailing, modified([](Bytes& b) { b.insert(b.end(), 3, 0x55); })},
      {{FaultKind::ShortReply}, withCrc(modified([](Bytes& b) {
         // A short reply keeps a valid CRC but claims 6 data bytes and carries only three of the
         // four registers: 3 header bytes plus 6 make 9.
         b[2] = 6;
         b.resize(9);
       }))},
      {exception, withCrc({1, 0x84, 6})},
      {{FaultKind::WrongAddress}, withCrc(modified([](Bytes& b) {
         // A wrong-address reply is the normal reply with server ID 2, and its CRC is computed
         // again over the changed frame.
         b[0] = 2;
         b.resize(b.size() - 2);
       }))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(faultName(c.fault.kind));
    sim.addFault(c.fault);
    client.send(request);
    Bytes r = client.drain(300ms);
    EXPECT_EQ(r, c.expected);
    EXPECT_EQ(client.transact(request), good);  // one request only
  }
}

// Here the 8-byte echo of a function-6 write arrives as only its first 5 bytes, three fewer, with
// no CRC.
TEST_F(FaultTest, ShortReplyOfOtherFunctionsIsCutShort) {
  Fault f{FaultKind::ShortReply};
  f.function = 6;
  f.extraBytes = 3;
  sim.addFault(f);
  const Bytes write = writeSingleRequest(1, kFftTypeRegister, 1);
  client.send(write);
  EXPECT_EQ(client.drain(200ms), Bytes(write.begin(), write.begin() + 5));
  EXPECT_EQ(sim.sensor(0).fftType, 1);  // the write itself took place
}

// Two faults for function 6 are armed in order. The first write gets no reply within 150 ms and
// the second a 5-byte exception. FFT type 0 shows that neither write took effect, and the third
// write is echoed normally.
TEST_F(FaultTest, NoReplyAndExceptionLeaveTheSensorUntouched) {
  sim.addFault({FaultKind::NoReply, 6});
  Fault e{FaultKind::ExceptionReply, 6};
  sim.addFault(e);
  EXPECT_TRUE(client.transact(writeSingleRequest(1, kFftTypeRegister, 2), 150ms).empty());
  EXPECT_EQ(client.transact(writeSingleRequest(1, kFftTypeRegister, 2)).size(), 5u);
  EXPECT_EQ(sim.sensor(0).fftType, 0);
  EXPECT_EQ(client.transact(writeSingleRequest(1, kFftTypeRegister, 2)),
            writeSingleRequest(1, kFftTypeRegister, 2));
}

// The late reply must be absent after 50 ms, complete later and at least 150 ms after sending.
TEST_F(FaultTest, LateAndSplitRepliesArriveWholeButLater) {
  Fault late{FaultKind::LateReply};
  late.delayMs = 150;
  sim.addFault(late);
  auto t0 = Clock::now();
  client.send(request);
  EXPECT_TRUE(client.drain(50ms).empty());
  EXPECT_EQ(client.receive(4, 2000ms), good);
  EXPECT_GE(Clock::now() - t0, 150ms);

  // Three pieces with 80 ms gaps: the first 40 ms bring only part of the reply, and the whole
  // needs at least two gaps, 160 ms.
  Fault split{FaultKind::SplitReply};
  split.pieces = 3;
  split.gapMs = 80;
  sim.addFault(split);
  t0 = Clock::now();
  client.send(request);
  const Bytes first = client.drain(40ms);
  EXPECT_FALSE(first.empty());
  EXPECT_LT(first.size(), good.size());
  Bytes all = first;
  const Bytes rest = client.drain(400ms);
  all.insert(all.end(), rest.begin(), rest.end());
  EXPECT_EQ(all, good);
  EXPECT_GE(Clock::now() - t0, 160ms);
}

// The fault matches only function 4, this address and server 1 with count 2. Reads at another
// address or with another function pass untouched, the next two matching requests go unanswered
// and the third is normal.
TEST_F(FaultTest, FaultsHitOnlyMatchingRequestsAndOnlyTheFirstN) {
  Fault f{FaultKind::NoReply};
  f.function = 4;
  f.address = kWaveformStart[0];
  f.serverId = 1;
  f.count = 2;
  sim.addFault(f);
  EXPECT_TRUE(crcOk(client.transact(readRequest(1, 4, kWaveformStart[1], 4))));  // other address
  EXPECT_TRUE(crcOk(client.transact(readRequest(1, 3, 0, 1))));                  // other function
  EXPECT_TRUE(client.transact(request, 100ms).empty());
  EXPECT_TRUE(client.transact(request, 100ms).empty());
  EXPECT_EQ(client.transact(request), good);
  sim.addFault({FaultKind::BadCrc});
  // clearFaults drops the BadCrc fault armed just before, so the following request is answered
  // normally.
  sim.clearFaults();
  EXPECT_EQ(client.transact(request), good);

  // After `skip` matching requests served normally.
  f.count = 1;
  // With skip 2 and count 1, the first two matching requests are served and the read at another
  // address between them does not count. The third matching request is unanswered and the fourth
  // is normal again.
  f.skip = 2;
  sim.addFault(f);
  EXPECT_EQ(client.transact(request), good);
  EXPECT_TRUE(crcOk(client.transact(readRequest(1, 4, kWaveformStart[1], 4))));  // not counted
  EXPECT_EQ(client.transact(request), good);
  EXPECT_TRUE(client.transact(request, 100ms).empty());
  EXPECT_EQ(client.transact(request), good);
}

// Runs 40 requests with fault probability 0.5 over four kinds, twice with seed 7 and once with
// seed 8. The notes of the request log entries are compared, and a non-empty note counts as a
// faulted request. The bounds 5 and 35 leave a wide margin around the expected 20.
TEST(KmxsimRandomFaults, SameSeedSameFaults) {
  const auto run = [](uint32_t seed) {
    Simulator sim;
    Client client(sim.devicePath());
    RandomFaults random;
    random.seed = seed;
    random.probability = 0.5;
    random.kinds = {FaultKind::BadCrc, FaultKind::TrailingBytes, FaultKind::ShortReply,
                    FaultKind::ExceptionReply};
    sim.setRandomFaults(random);
    std::vector<std::string> notes;
    for (int i = 0; i < 40; ++i) {
      client.send(readRequest(1, 4, kWaveformStart[2], 2));
      // Draining for 15 ms after each send keeps replies from mixing with the next request;
      // waitForRequests then makes sure all 40 are logged before the log is read.
      client.drain(15ms);
    }
    sim.waitForRequests(40, 2000ms);
    for (const LogEntry& e : sim.log()) {
      if (e.direction == LogEntry::Direction::Request) notes.push_back(e.note);
    }
    return notes;
  };
  const auto a = run(7), b = run(7), c = run(8);
  ASSERT_EQ(a.size(), 40u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  const auto faulted =
      std::count_if(a.begin(), a.end(), [](const std::string& n) { return !n.empty(); });
  EXPECT_GT(faulted, 5);
  EXPECT_LT(faulted, 35);
}

}  // namespace
}  // namespace kmxsim::test
