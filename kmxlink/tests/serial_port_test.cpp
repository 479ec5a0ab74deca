// The serial port and the request/reply exchange on a pseudo-terminal whose other end the test
// plays as the sensor.
#include "serial_port.h"

#include <kmxlink/kmxlink.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "context.h"
#include "modbus.h"
#include "pty_line.h"

namespace {

using kmx::link::PortSettings;
using kmx::link::UartCmdPkt;
using kmxtest::Bytes;
using kmxtest::PtyLine;
using kmxtest::RegisterReplyFrame;
using kmxtest::WithCrc;
using Clock = std::chrono::steady_clock;

PortSettings Line(const PtyLine& line, uint32_t baud = 115200, int serverId = 1, int parity = 0,
                  int stopBits = 1) {
  PortSettings s;
  s.comPort = static_cast<uint16_t>(line.ComPort());
  s.baud = baud;
  s.serverId = serverId;
  s.parity = parity;
  s.stopBits = stopBits;
  return s;
}

void Pause(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

long ElapsedMs(Clock::time_point since) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// A function-3/4 request taken apart by the test sensor.
uint16_t StartOf(const Bytes& request) {
  return static_cast<uint16_t>((request.at(2) << 8) | request.at(3));
}

// Plays the sensor for one exchange: reads a request of n bytes and answers it.
std::future<Bytes> Serve(PtyLine& line, std::size_t n,
                         std::function<Bytes(const Bytes& request)> answer) {
  return std::async(std::launch::async, [&line, n, answer] {
    Bytes request = line.Read(n);
    if (request.size() == n) line.Write(answer(request));
    return request;
  });
}

// Answers a register read with one value per register: start address + index.
Bytes EchoRegisters(const Bytes& request) {
  std::vector<uint16_t> values(request.at(5));
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = static_cast<uint16_t>(StartOf(request) + i);
  }
  return RegisterReplyFrame(request[0], request[1], values);
}

// One read of count registers from start, answered by the test sensor.
int ReadRegisters(UartCmdPkt& port, PtyLine& line, int function, uint16_t start, uint16_t count,
                  kmx::link::RegisterReply* out = nullptr) {
  auto served = Serve(line, 8, EchoRegisters);
  std::span<const uint8_t> reply;
  const int rc = port.Transact(reply, function, start, count, nullptr, 0, 2000);
  served.get();
  if (rc == KMX_OK && out != nullptr) *out = kmx::link::ParseRegisterReply(reply);
  return rc;
}

// One register read that the test sensor answers with the given bytes, whatever was asked.
int ReadAnsweredWith(UartCmdPkt& port, PtyLine& line, const Bytes& answer, uint16_t count,
                     int timeoutMs) {
  auto served = Serve(line, 8, [answer](const Bytes&) { return answer; });
  std::span<const uint8_t> reply;
  const int rc = port.Transact(reply, 3, 0x0200, count, nullptr, 0, timeoutMs);
  served.get();
  return rc;
}

TEST(SerialPort, LineSettingsMapParityAndStopBits) {
  struct Case {
    int parity;
    int stopBits;
    tcflag_t cflag;
  };
  const Case cases[] = {
      {0, 1, 0},
      {1, 2, PARENB | CSTOPB},
      {2, 1, PARENB | PARODD},
      {7, 3, 0},  // unknown parity: none; anything but 2: one stop bit
  };
  for (const Case& c : cases) {
    termios t{};
    t.c_iflag = IXON | IXOFF | INPCK;
    t.c_cflag = CRTSCTS | CS7 | PARODD;
    kmx::link::MakeLineSettings(t, B19200, kmx::link::MapParity(c.parity),
                                kmx::link::MapStopBits(c.stopBits));
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CSTOPB), c.cflag) << c.parity << "/" << c.stopBits;
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | INPCK), 0u);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
  }
}

// A pseudo-terminal keeps speed, size and stop bits (not parity), so those are checked on the line.
TEST(SerialPort, OpensTheLineRawWithSpeedAndStopBits) {
  struct Case {
    uint32_t baud;
    int parity;
    int stopBits;
    speed_t speed;
  };
  const Case cases[] = {
      {9600, 0, 1, B9600}, {19200, 1, 2, B19200}, {921600, 2, 1, B921600}, {1200, 0, 2, B1200}};
  PtyLine line;
  for (const Case& c : cases) {
    UartCmdPkt port;
    port.SyncSettings(Line(line, c.baud, 1, c.parity, c.stopBits));
    ASSERT_EQ(ReadRegisters(port, line, 3, 0, 1), KMX_OK) << c.baud;
    const termios t = line.Settings();
    EXPECT_EQ(cfgetospeed(&t), c.speed) << c.baud;
    EXPECT_EQ(cfgetispeed(&t), c.speed) << c.baud;
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.stopBits == 2) << c.baud;
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
  }
}

TEST(SerialPort, RefusesUnknownBaudUnknownPortAndBusyDevice) {
  PtyLine line;
  UartCmdPkt port;
  // Baud 0 (a baud code outside 6..16) would hang up the line; it is never applied.
  port.SyncSettings(Line(line, 0));
  EXPECT_EQ(port.BuildAndSend(3, 0, 1, nullptr, 0), KMX_ERR_PORT_OPEN);
  PortSettings unknownPort = Line(line);
  unknownPort.comPort = static_cast<uint16_t>(line.ComPort() + 1);
  port.SyncSettings(unknownPort);
  EXPECT_EQ(port.BuildAndSend(3, 0, 1, nullptr, 0), KMX_ERR_PORT_OPEN);
  EXPECT_EQ(line.Opens(), 0);

  // Another program holds the device.
  const int holder = ::open(line.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  port.SyncSettings(Line(line));
  EXPECT_EQ(port.BuildAndSend(3, 0, 1, nullptr, 0), KMX_ERR_PORT_OPEN);
  EXPECT_FALSE(port.IsOpen());
  ::close(holder);
  // The next send tries again.
  EXPECT_EQ(ReadRegisters(port, line, 3, 0, 1), KMX_OK);
  EXPECT_TRUE(line.Locked());
}

TEST(SerialPort, ReusesTheOpenPortAndReopensOnAnotherServerId) {
  PtyLine line;
  kmx::link::CreateContext();
  auto& port = kmx::link::Context()->port;
  // Two sensors that differ only in server ID.
  const KmxSensorParams a{line.ComPort(), 1, 13, 1, 8, 1};
  const KmxSensorParams b{line.ComPort(), 2, 13, 1, 8, 1};

  kmx::link::SyncPortSettings(port, a);
  EXPECT_EQ(ReadRegisters(port, line, 3, 0, 1), KMX_OK);
  kmx::link::SyncPortSettings(port, a);
  EXPECT_EQ(ReadRegisters(port, line, 4, 0, 2), KMX_OK);
  EXPECT_EQ(line.Opens(), 1);
  EXPECT_EQ(line.Closes(), 0);

  kmx::link::SyncPortSettings(port, b);
  EXPECT_EQ(ReadRegisters(port, line, 3, 0, 1), KMX_OK);
  EXPECT_EQ(line.Opens(), 2);
  EXPECT_EQ(line.Closes(), 1);

  // Closed by kmxDisconnect, the port is reopened by the next exchange with the same settings.
  EXPECT_EQ(kmxDisconnect(), KMX_OK);
  EXPECT_FALSE(line.Locked());
  kmx::link::SyncPortSettings(port, b);
  EXPECT_EQ(ReadRegisters(port, line, 3, 0, 1), KMX_OK);
  EXPECT_EQ(line.Opens(), 3);
  const termios t = line.Settings();
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B115200));
  kmx::link::DestroyContext();
  EXPECT_FALSE(line.Locked());
  kmx::link::CreateContext();
}

TEST(SerialPort, ReceptionSwitchAndDisconnectClosePortOnlyForKnownHandles) {
  PtyLine line;
  kmx::link::DestroyContext();
  kmx::link::CreateContext();
  int h = -1;
  const KmxSensorParams params{line.ComPort(), 1, 13, 0, 8, 1};
  ASSERT_EQ(kmxAddSensor(&h, &params), KMX_OK);
  auto& port = kmx::link::Context()->port;
  kmx::link::SyncPortSettings(port, *kmx::link::FindRecord(*kmx::link::Context(), h));
  ASSERT_EQ(ReadRegisters(port, line, 3, 0, 1), KMX_OK);

  EXPECT_EQ(kmxStopRecv(h + 1), KMX_ERR_UNKNOWN_HANDLE);
  EXPECT_TRUE(line.Locked());
  // Disconnect closes the port but leaves the receiving flag as it was.
  ASSERT_EQ(kmxStartRecv(h), KMX_OK);
  EXPECT_EQ(kmxDisconnect(), KMX_OK);
  EXPECT_FALSE(line.Locked());
  bool receiving = false;
  EXPECT_EQ(kmxIsRecv(h, &receiving), KMX_OK);
  EXPECT_TRUE(receiving);

  ASSERT_EQ(ReadRegisters(port, line, 3, 0, 1), KMX_OK);
  EXPECT_TRUE(line.Locked());
  EXPECT_EQ(kmxStopRecv(h), KMX_OK);
  EXPECT_FALSE(line.Locked());
  kmx::link::DestroyContext();
  kmx::link::CreateContext();
}

TEST(SerialPort, DefaultReceiveTimeoutByBaud) {
  const std::pair<uint32_t, int> table[] = {
      {0, 4000},     {1200, 4000},  {2400, 3000},   {4800, 3000},   {9600, 2500},   {19200, 2500},
      {38400, 2000}, {57600, 2000}, {115200, 1500}, {230400, 1500}, {460800, 1500}, {921600, 1500}};
  for (const auto& [baud, ms] : table) {
    EXPECT_EQ(kmx::link::DefaultReceiveTimeoutMs(baud), ms) << baud;
  }
}

// A line where nobody answers: the exchange ends after the given timeout, or after the default
// of the baud for 0. Generous upper margins: only a far too long wait is a fault.
TEST(SerialPort, SilentLineTimesOutAfterTheTimeout) {
  PtyLine line;
  struct Case {
    uint32_t baud;
    int timeoutMs;
    long expectMs;
  };
  const Case cases[] = {{9600, 300, 300}, {921600, 0, 1500}};
  for (const Case& c : cases) {
    UartCmdPkt port;
    port.SyncSettings(Line(line, c.baud));
    std::span<const uint8_t> reply;
    const auto start = Clock::now();
    EXPECT_EQ(port.Transact(reply, 3, 0, 1, nullptr, 0, c.timeoutMs), KMX_ERR_TIMEOUT);
    const long elapsed = ElapsedMs(start);
    EXPECT_GE(elapsed, c.expectMs - 5) << c.baud;
    EXPECT_LT(elapsed, c.expectMs + 1500) << c.baud;
    line.Drain();
  }
}

TEST(SerialPort, WriteToAPeerThatNeverReadsReturnsAfterAboutOneSecond) {
  PtyLine line;
  UartCmdPkt port;
  port.SyncSettings(Line(line));
  std::vector<uint16_t> values(127, 0x5555);
  long slowest = 0;
  // The line's buffer fills up after some frames; then a send waits for its bound and gives up.
  for (int i = 0; i < 1000 && slowest < 500; ++i) {
    const auto start = Clock::now();
    ASSERT_EQ(port.BuildAndSend(16, 0, 127, values.data(), 0), KMX_OK);
    slowest = std::max(slowest, ElapsedMs(start));
  }
  EXPECT_GE(slowest, 950);
  EXPECT_LT(slowest, 3000);
}

TEST(SerialPort, StaleBytesQueuedBeforeARequestAreNotTakenAsItsReply) {
  PtyLine line;
  UartCmdPkt port;
  port.SyncSettings(Line(line));
  ASSERT_EQ(ReadRegisters(port, line, 4, 0x100, 2), KMX_OK);  // the port is open now
  // A complete, intact reply of the same size is already waiting when the next request goes out.
  const Bytes stale = RegisterReplyFrame(1, 4, {0xDEAD, 0xBEEF});
  line.Write(stale);
  ASSERT_TRUE(line.WaitQueuedAtPort(static_cast<int>(stale.size())));
  kmx::link::RegisterReply r;
  ASSERT_EQ(ReadRegisters(port, line, 4, 0x200, 2, &r), KMX_OK);
  EXPECT_EQ(r.registers[0], 0x200);
  EXPECT_EQ(r.registers[1], 0x201);
}

// A sensor that answers too late: its answer to the first request arrives after the timeout,
// while the retry is pending, and its answer to the retry follows. Neither may be taken for the
// reply to the next request of the same size.
TEST(SerialPort, LateAnswersToATimedOutRequestAreNotTakenForTheNextRequest) {
  PtyLine line;
  UartCmdPkt port;
  port.SyncSettings(Line(line));
  auto sensor = std::async(std::launch::async, [&line] {
    const Bytes first = line.Read(8);
    Pause(250);
    line.Write(EchoRegisters(first));  // late: the first request has timed out
    const Bytes retry = line.Read(8);
    Pause(20);
    line.Write(EchoRegisters(retry));  // the answer to the retry, right behind
    const Bytes next = line.Read(8);
    line.Write(EchoRegisters(next));
    return StartOf(next);
  });
  std::span<const uint8_t> reply;
  const int first = port.Transact(reply, 4, 0x1E01, 2, nullptr, 0, 200);
  const int retry = port.Transact(reply, 4, 0x1E01, 2, nullptr, 0, 2000);
  // Were the test thread held up, the first request may still see its answer; data stay right.
  EXPECT_TRUE(first == KMX_ERR_TIMEOUT || first == KMX_OK);
  ASSERT_EQ(retry, KMX_OK);
  EXPECT_EQ(kmx::link::ParseRegisterReply(reply).registers[0], 0x1E01);
  ASSERT_EQ(port.Transact(reply, 4, 0x1E03, 2, nullptr, 0, 2000), KMX_OK);
  const auto r = kmx::link::ParseRegisterReply(reply);
  EXPECT_EQ(r.registers[0], 0x1E03);
  EXPECT_EQ(r.registers[1], 0x1E04);
  EXPECT_EQ(sensor.get(), 0x1E03);
}

// The first attempt's answer comes later still, after the retry went out, and is taken as the
// retry's; the retry's own answer follows and must not be taken for the next request.
TEST(SerialPort, AnAnswerOwedToARetryIsNotTakenForTheNextRequest) {
  struct Case {
    const char* name;
    bool exception;
    int retryResult;
  };
  const Case cases[] = {{"late reply", false, KMX_OK}, {"late exception", true, KMX_ERR_TIMEOUT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyLine line;
    UartCmdPkt port;
    port.SyncSettings(Line(line));
    auto sensor = std::async(std::launch::async, [&line, &c] {
      const Bytes first = line.Read(8);  // left unanswered until the retry has gone out
      const Bytes retry = line.Read(8, 3000);
      line.Write(c.exception ? WithCrc({1, 0x84, 0x06}) : EchoRegisters(first));
      Pause(20);
      line.Write(EchoRegisters(retry));
      const Bytes next = line.Read(8, 3000);
      Pause(50);
      line.Write(EchoRegisters(next));
      return next.size() == 8 ? StartOf(next) : 0;
    });
    std::span<const uint8_t> reply;
    EXPECT_EQ(port.Transact(reply, 4, 0x1E01, 2, nullptr, 0, 200), KMX_ERR_TIMEOUT);
    EXPECT_EQ(port.Transact(reply, 4, 0x1E01, 2, nullptr, 0, 2000), c.retryResult);
    ASSERT_EQ(port.Transact(reply, 4, 0x1E03, 2, nullptr, 0, 2000), KMX_OK);
    EXPECT_EQ(kmx::link::ParseRegisterReply(reply).registers[0], 0x1E03);
    EXPECT_EQ(sensor.get(), 0x1E03);
  }
}

TEST(SerialPort, FramesOfAnotherAddressOrFunctionAreNeverTaken) {
  struct Case {
    const char* name;
    Bytes foreign;
  };
  const Case cases[] = {
      {"other address", RegisterReplyFrame(2, 3, {0x0001})},
      {"other function", RegisterReplyFrame(1, 4, {0x0001})},
  };
  PtyLine line;
  UartCmdPkt port;
  port.SyncSettings(Line(line));
  for (const Case& c : cases) {
    // Alone, the foreign frame ends in a timeout.
    EXPECT_EQ(ReadAnsweredWith(port, line, c.foreign, 1, 300), KMX_ERR_TIMEOUT) << c.name;
    std::span<const uint8_t> reply;
    // Followed by the real reply after a pause, the real reply is taken.
    auto both = std::async(std::launch::async, [&line, &c] {
      const Bytes request = line.Read(8);
      line.Write(c.foreign);
      line.WaitPortDrained();
      Pause(100);
      line.Write(RegisterReplyFrame(1, 3, {0x0777}));
      return request;
    });
    ASSERT_EQ(port.Transact(reply, 3, 5, 1, nullptr, 0, 3000), KMX_OK) << c.name;
    EXPECT_EQ(kmx::link::ParseRegisterReply(reply).registers[0], 0x0777) << c.name;
    both.get();
  }
}

TEST(SerialPort, ExceptionReplyEndsTheWaitEarlyAsATimeout) {
  PtyLine line;
  UartCmdPkt port;
  port.SyncSettings(Line(line));
  const auto start = Clock::now();
  EXPECT_EQ(ReadAnsweredWith(port, line, WithCrc({1, 0x83, 0x02}), 4, 2500), KMX_ERR_TIMEOUT);
  EXPECT_LT(ElapsedMs(start), 2000);
}

TEST(SerialPort, CrcFailures) {
  struct Case {
    const char* name;
    Bytes reply;
  };
  Bytes corrupt = RegisterReplyFrame(1, 3, {0x1234, 0x5678});
  corrupt[4] ^= 0x40;
  Bytes trailing = RegisterReplyFrame(1, 3, {0x1234, 0x5678});
  trailing.push_back(0x00);
  const Case cases[] = {{"corrupt", corrupt}, {"trailing byte", trailing}};
  PtyLine line;
  UartCmdPkt port;
  port.SyncSettings(Line(line));
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAnsweredWith(port, line, c.reply, 2, 2000), KMX_ERR_CRC) << c.name;
  }
}

TEST(SerialPort, ReplyArrivingInPiecesCompletesWithItsLastByte) {
  PtyLine line;
  UartCmdPkt port;
  port.SyncSettings(Line(line));
  // A function-6 echo as 5 and 3 bytes.
  auto echo = std::async(std::launch::async, [&line] {
    const Bytes request = line.Read(8);
    line.Write(Bytes(request.begin(), request.begin() + 5));
    Pause(30);
    line.Write(Bytes(request.begin() + 5, request.end()));
  });
  std::span<const uint8_t> reply;
  ASSERT_EQ(port.Transact(reply, 6, 0x0200, 0xFFFF, nullptr, 0, 2000), KMX_OK);
  EXPECT_EQ(Bytes(reply.begin(), reply.end()), WithCrc({1, 6, 2, 0, 0xFF, 0xFF}));
  echo.get();

  // A full block of 125 registers (255 bytes) in uneven pieces.
  auto block = std::async(std::launch::async, [&line] {
    const Bytes frame = EchoRegisters(line.Read(8));
    for (std::size_t at = 0; at < frame.size(); at += 97) {
      line.Write(
          Bytes(frame.begin() + static_cast<std::ptrdiff_t>(at),
                frame.begin() + static_cast<std::ptrdiff_t>(std::min(at + 97, frame.size()))));
      Pause(10);
    }
  });
  ASSERT_EQ(port.Transact(reply, 4, 0x58BF, 125, nullptr, 0, 2000), KMX_OK);
  ASSERT_EQ(reply.size(), 255u);
  const auto r = kmx::link::ParseRegisterReply(reply);
  EXPECT_EQ(r.registerCount, 125);
  EXPECT_EQ(r.registers[124], 0x58BF + 124);
  block.get();
}

TEST(SerialPort, FailedWriteClosesThePortAtOnce) {
  PtyLine line;
  UartCmdPkt port;
  port.SyncSettings(Line(line));
  ASSERT_EQ(ReadRegisters(port, line, 3, 0, 1), KMX_OK);
  line.Unplug();
  std::span<const uint8_t> reply;
  const auto start = Clock::now();
  EXPECT_EQ(port.Transact(reply, 3, 0, 1, nullptr, 0, 2000), KMX_ERR_PORT_NOT_OPEN);
  EXPECT_LT(ElapsedMs(start), 1000);
  EXPECT_FALSE(port.IsOpen());
  // The device cannot be opened again while it is gone.
  EXPECT_EQ(port.Transact(reply, 3, 0, 1, nullptr, 0, 2000), KMX_ERR_PORT_OPEN);
}

TEST(SerialPort, RefusedRequestsSendNothing) {
  PtyLine line;
  UartCmdPkt port;
  port.SyncSettings(Line(line));
  std::vector<uint16_t> values(200, 1);
  std::vector<uint8_t> bytes(300, 1);
  std::span<const uint8_t> reply;
  EXPECT_EQ(port.Transact(reply, 16, 0, 128, values.data(), 0, 100), KMX_ERR_COUNT_RANGE);
  EXPECT_EQ(port.Transact(reply, 101, 0x01FB, 0, bytes.data(), 0, 100), KMX_ERR_COUNT_RANGE);
  EXPECT_EQ(port.Transact(reply, 102, 0, 0, bytes.data(), 0x00F8, 100), KMX_ERR_COUNT_RANGE);
  EXPECT_EQ(port.Transact(reply, 7, 0, 0, nullptr, 0, 100), KMX_ERR_FUNCTION_CODE);
  EXPECT_EQ(port.Send(bytes.data(), 0), KMX_ERR_PORT_NOT_OPEN);
  EXPECT_TRUE(line.Drain().empty());
}

}  // namespace
