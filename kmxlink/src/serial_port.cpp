// The port side of UartCmdPkt on a POSIX tty.
#include "serial_port.h"

#include <kmx/comport.h>
#include <kmxlink/kmxlink.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "modbus.h"

namespace kmx::link {

namespace {

bool BaudToSpeed(uint32_t baud, speed_t& speed) {
  switch (baud) {
    case 1200:
      speed = B1200;
      return true;
    case 2400:
      speed = B2400;
      return true;
    case 4800:
      speed = B4800;
      return true;
    case 9600:
      speed = B9600;
      return true;
    case 19200:
      speed = B19200;
      return true;
    case 38400:
      speed = B38400;
      return true;
    case 57600:
      speed = B57600;
      return true;
    case 115200:
      speed = B115200;
      return true;
    case 230400:
      speed = B230400;
      return true;
    case 460800:
      speed = B460800;
      return true;
    case 921600:
      speed = B921600;
      return true;
    default:
      return false;
  }
}

// "COM<n>" -> n; -1 for any other text.
int PortNumber(const std::string& portName) {
  if (portName.size() <= 3 || portName.compare(0, 3, "COM") != 0) return -1;
  int number = -1;
  const char* first = portName.data() + 3;
  const char* last = portName.data() + portName.size();
  const auto [end, ec] = std::from_chars(first, last, number);
  return (ec == std::errc() && end == last && number >= 0) ? number : -1;
}

// Whole milliseconds from now until t, rounded up; 0 when t has passed.
int MsUntil(std::chrono::steady_clock::time_point t) {
  const auto left = t - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// Bits on the line per character: start, 8 data, parity, stop.
int BitsPerChar(ParityMode parity, StopBitsMode stop) {
  return 1 + 8 + (parity == ParityMode::None ? 0 : 1) + (stop == StopBitsMode::Two ? 2 : 1);
}

}  // namespace

ParityMode MapParity(int32_t parity) {
  switch (parity) {
    case 1:
      return ParityMode::Even;
    case 2:
      return ParityMode::Odd;
    default:
      return ParityMode::None;
  }
}

StopBitsMode MapStopBits(int32_t stopBits) {
  return stopBits == 2 ? StopBitsMode::Two : StopBitsMode::One;
}

int DefaultReceiveTimeoutMs(uint32_t baud) {
  if (baud <= 1200) return 4000;
  if (baud <= 4800) return 3000;
  if (baud <= 19200) return 2500;
  if (baud <= 57600) return 2000;
  return 1500;
}

int FrameGapMs(uint32_t baud) {
  constexpr int kMinGapMs = 20;
  if (baud == 0) return kMinGapMs;
  const auto fourChars = static_cast<int>((4u * 11u * 1000u + baud - 1) / baud);
  return std::max(kMinGapMs, fourChars);
}

void MakeLineSettings(termios& tio, speed_t speed, ParityMode parity, StopBitsMode stopBits) {
  ::cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CREAD | CLOCAL;
  if (parity == ParityMode::Even) tio.c_cflag |= PARENB;
  if (parity == ParityMode::Odd) tio.c_cflag |= PARENB | PARODD;
  if (stopBits == StopBitsMode::Two) tio.c_cflag |= CSTOPB;
  // No software flow control and no parity marking: every byte is data; the CRC judges it.
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | PARMRK);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  ::cfsetispeed(&tio, speed);
  ::cfsetospeed(&tio, speed);
}

UartCmdPkt::UartCmdPkt() : abortEvent_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

UartCmdPkt::~UartCmdPkt() {
  ClosePort();
  if (abortEvent_ >= 0) ::close(abortEvent_);
}

void UartCmdPkt::Abort() {
  aborted_.store(true, std::memory_order_release);
  // Wakes a poll() in progress; the flag alone would be seen only when that wait ends.
  const uint64_t one = 1;
  if (abortEvent_ >= 0 && ::write(abortEvent_, &one, sizeof one) < 0) {
    // The counter is full, so a wake-up is pending already.
  }
}

void UartCmdPkt::ClearAbort() {
  aborted_.store(false, std::memory_order_release);
  uint64_t count = 0;
  while (abortEvent_ >= 0 && ::read(abortEvent_, &count, sizeof count) > 0) {
  }
}

int UartCmdPkt::PollPort(short events, int timeoutMs) {
  // A closed port (fd_ -1) is skipped by poll(), which then waits for the abort signal alone.
  pollfd p[2] = {{fd_, events, 0}, {abortEvent_, POLLIN, 0}};
  for (;;) {
    const int ready = ::poll(p, 2, std::max(timeoutMs, 0));
    if (Aborted()) return -1;
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0 ? p[0].revents : 0;
  }
}

void UartCmdPkt::Pause(int ms) {
  if (ms <= 0) return;
  pollfd p{abortEvent_, POLLIN, 0};
  ::poll(&p, 1, ms);
}

bool UartCmdPkt::OpenPort(const std::string& portName) {
  if (IsOpen()) return true;
  // Baud 0 stands for an unknown baud code; on a tty it would hang up the line.
  speed_t speed;
  if (!BaudToSpeed(appliedBaud_, speed)) return false;
  const int number = PortNumber(portName);
  if (number < 0) return false;
  const std::string path = kmx::comport::DevicePath(number);
  if (path.empty()) return false;

  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // The port is ours alone while open, as no other program may talk on the line in between.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) {
    ::close(fd);
    return false;
  }
  // A pseudo-terminal keeps no parity, and the C library then reports the whole change as
  // refused; what must hold is the speed and the character size, so those are checked instead.
  MakeLineSettings(tio, speed, appliedParity_, appliedStopBits_);
  ::tcsetattr(fd, TCSANOW, &tio);
  termios applied{};
  if (::tcgetattr(fd, &applied) != 0 || ::cfgetospeed(&applied) != speed ||
      (applied.c_cflag & CSIZE) != CS8) {
    ::close(fd);
    return false;
  }
  ::tcflush(fd, TCIOFLUSH);
  fd_ = fd;
  portName_ = portName;
  devicePath_ = path;
  return true;
}

void UartCmdPkt::ClosePort() {
  if (fd_ < 0) return;
  // Unsent output would make close() wait for the line (up to the driver's closing wait).
  ::tcflush(fd_, TCOFLUSH);
  ::close(fd_);
  fd_ = -1;
  devicePath_.clear();
}

void UartCmdPkt::SyncSettings(const PortSettings& wanted) {
  if (wanted == wanted_) return;
  wanted_ = wanted;
  settingsChanged_ = true;
}

int UartCmdPkt::Send(const uint8_t* frame, std::size_t length) {
  if (Aborted()) {
    ClosePort();
    return KMX_ERR_ABORTED;
  }
  if (!IsOpen() || settingsChanged_) {
    ClosePort();
    appliedBaud_ = wanted_.baud;
    appliedParity_ = MapParity(wanted_.parity);
    appliedStopBits_ = MapStopBits(wanted_.stopBits);
    if (!OpenPort("COM" + std::to_string(wanted_.comPort))) return KMX_ERR_PORT_OPEN;
    settingsChanged_ = false;
  }
  if (!IsOpen() || length == 0) return KMX_ERR_PORT_NOT_OPEN;
  // Requests are remembered for the guard below; frames come from BuildRequest and fit.
  const std::size_t kept = std::min(length, kMaxRequestSize);

  // A reply carries no start address, so a late reply to a failed request with the same address
  // and function code would pass for the reply to this one. Let such stragglers arrive and drop
  // them first. The very same request after a CRC failure needs no wait: its answer came.
  answerMayBeOwed_ = false;
  if (guardRequestLength_ > 0 && length >= 2 && frame[0] == guardRequest_[0] &&
      frame[1] == guardRequest_[1]) {
    const bool sameRequest =
        kept == guardRequestLength_ && std::equal(frame, frame + kept, guardRequest_.begin());
    if (!sameRequest || guardTimedOut_) {
      WaitForQuietLine(kGuardQuietMs, kGuardMaxMs);
      if (Aborted()) {
        ClosePort();
        return KMX_ERR_ABORTED;
      }
      guardRequestLength_ = 0;
      answerMayBeOwed_ = sameRequest;
    }
  }
  DiscardInput();
  std::copy(frame, frame + kept, lastRequest_.begin());
  lastRequestLength_ = kept;

  const bool written = WriteBounded(frame, length);
  if (Aborted()) {
    ClosePort();
    return KMX_ERR_ABORTED;
  }
  if (!written) {
    // The device is gone (an unplugged adapter reports EIO): waiting for a reply is pointless.
    ClosePort();
    return KMX_ERR_PORT_NOT_OPEN;
  }
  return KMX_OK;
}

bool UartCmdPkt::WriteBounded(const uint8_t* frame, std::size_t length) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(kWriteBoundMs);
  std::size_t written = 0;
  while (written < length) {
    const ssize_t n = ::write(fd_, frame + written, length - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    const int left = MsUntil(deadline);
    if (left == 0) break;
    const int revents = PollPort(POLLOUT, left);
    if (revents < 0) return true;  // aborted: Send looks at that first
    if ((revents & (POLLERR | POLLNVAL)) != 0) return false;
  }
  if (written < length) {
    // The line takes nothing (a stalled adapter, a peer that does not read). Drop the rest of the
    // frame instead of letting it trail into the next request.
    ::tcflush(fd_, TCOFLUSH);
    return true;
  }
  // Let the driver put the frame on the line, so that the reply's timeout starts after it; the
  // wait is bounded like the write itself.
  const int bits = BitsPerChar(appliedParity_, appliedStopBits_);
  for (;;) {
    int queued = 0;
    if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) break;
    const int left = MsUntil(deadline);
    if (left == 0) break;
    const auto lineMs = static_cast<int>(
        (static_cast<uint64_t>(queued) * static_cast<uint64_t>(bits) * 1000u) / appliedBaud_);
    Pause(std::min(left, lineMs + 1));
    if (Aborted()) break;
  }
  return true;
}

void UartCmdPkt::DiscardInput() {
  if (IsOpen()) ::tcflush(fd_, TCIFLUSH);
}

std::size_t UartCmdPkt::ReadQueued(uint8_t* into, std::size_t room) {
  if (!IsOpen() || room == 0) return 0;
  // The descriptor does not block and the line is raw with VMIN = VTIME = 0, so a read returns
  // what is queued, at most room bytes; asking for the queued count first would only cost a call.
  for (;;) {
    const ssize_t n = ::read(fd_, into, room);
    if (n > 0) return static_cast<std::size_t>(n);
    if (n < 0 && errno == EINTR) continue;
    return 0;  // nothing queued, end of input, or a failing device: no data either way
  }
}

void UartCmdPkt::WaitForQuietLine(int quietMs, int maxMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(maxMs);
  while (IsOpen()) {
    // Input that is queued already ends the poll at once, however long ago it came.
    const int wait =
        std::min(MsUntil(lastLineActivity_ + std::chrono::milliseconds(quietMs)), MsUntil(end));
    const int revents = PollPort(POLLIN, wait);
    if (revents < 0) return;  // aborted
    if (revents == 0) {
      if (wait <= 0) return;  // silent for quietMs
      continue;
    }
    if (MsUntil(end) == 0) return;
    if (const std::size_t got = ReadQueued(rxBuffer_.data(), rxBuffer_.size()); got > 0) {
      lastLineActivity_ = Clock::now();
    } else {
      // No peer on the line (hang-up) or a spurious wake-up: nothing can straggle in.
      if ((revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return;
      Pause(1);
    }
  }
}

void UartCmdPkt::ArmGuard(bool timedOut) {
  std::copy(lastRequest_.begin(), lastRequest_.begin() + lastRequestLength_, guardRequest_.begin());
  guardRequestLength_ = lastRequestLength_;
  guardTimedOut_ = timedOut;
  lastLineActivity_ = Clock::now();
}

int UartCmdPkt::Receive(int function, int timeoutMs) {
  const int timeout = timeoutMs != 0 ? timeoutMs : DefaultReceiveTimeoutMs(wanted_.baud);
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout);
  const auto gap = std::chrono::milliseconds(FrameGapMs(wanted_.baud));
  const uint8_t address = lastRequestLength_ > 0 ? lastRequest_[0] : Address();
  const auto functionByte = static_cast<uint8_t>(function & 0xFF);
  const auto exceptionByte = static_cast<uint8_t>((function | 0x80) & 0xFF);

  rxLength_ = 0;
  // While dropping, bytes are thrown away until the line has been silent for one frame gap.
  bool dropping = false;
  auto dropUntil = deadline;
  auto startDropping = [&](Clock::time_point now) {
    dropping = true;
    dropUntil = now + gap;
    rxLength_ = 0;
  };

  for (;;) {
    const int wait = MsUntil(dropping ? std::min(deadline, dropUntil) : deadline);
    std::size_t got = 0;
    const int revents = PollPort(POLLIN, wait);
    if (revents < 0) {
      // The caller gave up on this request; an answer may still come, as after a timeout.
      ArmGuard(true);
      ClosePort();
      return KMX_ERR_ABORTED;
    }
    const bool woke = IsOpen() && revents != 0;
    if (woke) {
      got = dropping ? ReadQueued(rxBuffer_.data(), rxBuffer_.size())
                     : ReadQueued(rxBuffer_.data() + rxLength_, rxBuffer_.size() - rxLength_);
    }
    const auto now = Clock::now();

    if (got == 0) {
      // Readable but nothing read: a line without a peer reports that at once; do not spin.
      if (woke) Pause(std::min(2, MsUntil(deadline)));
      if (dropping && now >= dropUntil) {
        dropping = false;
        rxLength_ = 0;
      }
    } else if (dropping) {
      dropUntil = now + gap;
    } else {
      rxLength_ += got;
      const uint8_t* rx = rxBuffer_.data();
      if (rx[0] != address || (rxLength_ >= 2 && rx[1] != functionByte && rx[1] != exceptionByte)) {
        // Not the reply to this request (another server, or the tail of an earlier frame).
        startDropping(now);
      } else if (rxLength_ >= 2 && rx[1] == exceptionByte) {
        if (rxLength_ >= 5) {
          // The server refused the request; that is an answer, so no wait is needed, unless it
          // may have been the answer to the first attempt of this retry.
          if (IsExceptionReply(address, function, rx, rxLength_)) {
            if (answerMayBeOwed_) ArmGuard(false);
            return KMX_ERR_TIMEOUT;
          }
          startDropping(now);
        }
      } else if (IsReplyComplete(function, rx, rxLength_)) {
        if (CheckCrc(function, rx, rxLength_)) {
          // The retry of a timed-out request may have been handed the first attempt's late
          // answer; its own answer would then follow and must not pass for the next request's.
          if (answerMayBeOwed_) ArmGuard(false);
          return KMX_OK;
        }
        ArmGuard(false);
        return KMX_ERR_CRC;
      } else if (rxLength_ == rxBuffer_.size()) {
        startDropping(now);  // nothing this long completes
      }
    }
    if (now >= deadline) {
      ArmGuard(true);
      return KMX_ERR_TIMEOUT;
    }
  }
}

}  // namespace kmx::link
