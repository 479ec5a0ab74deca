#pragma once
// A serial line for tests: a pseudo-terminal whose slave end is published as "COM<n>" through
// KMX_COM_DIR, so the library opens it like a real port. The test plays the sensor on the master
// end: it reads the request bytes and writes reply bytes. It also counts the opens and closes of
// the slave device (inotify), which is how the library's port reuse is observed from outside.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace kmxtest {

using Bytes = std::vector<uint8_t>;

class PtyLine {
 public:
  // Publishes the line as "COM<comPort>" in a fresh directory named by KMX_COM_DIR.
  explicit PtyLine(int comPort = 7) : comPort_(comPort) {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
      throw std::runtime_error("openpty failed");
    }
    // The test's own slave descriptor stays open, so the master never sees a hang-up while the
    // library has the port closed, and the line's settings can be read from here.
    slavePath_ = ::ttyname(slave_);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    termios raw{};
    ::tcgetattr(slave_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);

    char pattern[] = "/tmp/kmxlink-test-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    std::filesystem::create_symlink(slavePath_, dir_ / ("COM" + std::to_string(comPort_)));
    ::setenv("KMX_COM_DIR", dir_.c_str(), 1);

    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ::inotify_add_watch(inotify_, slavePath_.c_str(), IN_OPEN | IN_CLOSE);
  }

  ~PtyLine() {
    ::close(inotify_);
    if (master_ >= 0) ::close(master_);
    ::close(slave_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  PtyLine(const PtyLine&) = delete;
  PtyLine& operator=(const PtyLine&) = delete;

  int ComPort() const { return comPort_; }
  const std::string& SlavePath() const { return slavePath_; }
  std::string ComPath() const { return (dir_ / ("COM" + std::to_string(comPort_))).string(); }

  // Reads up to n request bytes, waiting at most timeoutMs for them to come.
  Bytes Read(std::size_t n, int timeoutMs = 3000) {
    Bytes out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < n && master_ >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      uint8_t buf[512];
      const ssize_t got = ::read(master_, buf, std::min(sizeof buf, n - out.size()));
      if (got > 0) out.insert(out.end(), buf, buf + got);
      if (got <= 0) ::poll(nullptr, 0, 1);
    }
    return out;
  }

  // Everything the library wrote that has not been read yet, after a short settling wait.
  Bytes Drain(int settleMs = 50) {
    Bytes out;
    for (;;) {
      Bytes more = Read(4096, settleMs);
      if (more.empty()) return out;
      out.insert(out.end(), more.begin(), more.end());
    }
  }

  // Writes reply bytes as the sensor.
  void Write(const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
      if (n > 0)
        done += static_cast<std::size_t>(n);
      else
        ::poll(nullptr, 0, 1);
    }
  }

  // Waits until at least n bytes wait unread at the library's end (the tty input queue).
  bool WaitQueuedAtPort(int n, int timeoutMs = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      int queued = 0;
      ::ioctl(slave_, FIONREAD, &queued);
      if (queued >= n) return true;
      ::poll(nullptr, 0, 1);
    }
    return false;
  }

  // Waits until the library's end has nothing unread (it has taken what was written to it).
  bool WaitPortDrained(int timeoutMs = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      int queued = 0;
      ::ioctl(slave_, FIONREAD, &queued);
      if (queued == 0) return true;
      ::poll(nullptr, 0, 1);
    }
    return false;
  }

  // The line settings as the library left them.
  termios Settings() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }

  // Opens and closes of the slave device since the line was made (by anyone but this fixture).
  int Opens() {
    Collect();
    return opens_;
  }
  int Closes() {
    Collect();
    return closes_;
  }

  // Whether some process holds the device's exclusive lock (the library while its port is open).
  bool Locked() {
    // Events of the library first: inotify merges an event with an identical one still unread,
    // so the probe's open would otherwise swallow the library's.
    Collect();
    const int fd = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    // This probe's own open and close are not the library's.
    Collect();
    opens_ -= 1;
    closes_ -= 1;
    return locked;
  }

  // Makes the device vanish as an unplugged adapter does: the master end closes.
  void Unplug() {
    ::close(master_);
    master_ = -1;
  }

 private:
  void Collect() {
    alignas(inotify_event) char buf[4096];
    for (;;) {
      const ssize_t n = ::read(inotify_, buf, sizeof buf);
      if (n <= 0) return;
      for (ssize_t at = 0; at < n;) {
        const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
        if (ev->mask & IN_OPEN) ++opens_;
        if (ev->mask & IN_CLOSE) ++closes_;
        at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
      }
    }
  }

  int comPort_;
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
  std::filesystem::path dir_;
  int inotify_ = -1;
  int opens_ = 0;
  int closes_ = 0;
};

// CRC-16/MODBUS written out independently of the library, for building replies in tests.
inline uint16_t TestCrc(const Bytes& bytes) {
  uint16_t crc = 0xFFFF;
  for (uint8_t b : bytes) {
    crc ^= b;
    for (int i = 0; i < 8; ++i)
      crc =
          (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
  }
  return crc;
}

// The bytes followed by their CRC, low byte first.
inline Bytes WithCrc(Bytes bytes) {
  const uint16_t crc = TestCrc(bytes);
  bytes.push_back(static_cast<uint8_t>(crc & 0xFF));
  bytes.push_back(static_cast<uint8_t>(crc >> 8));
  return bytes;
}

// A function-3/4 reply carrying the register values.
inline Bytes RegisterReplyFrame(uint8_t address, uint8_t function,
                                const std::vector<uint16_t>& values) {
  Bytes b{address, function, static_cast<uint8_t>(2 * values.size())};
  for (uint16_t v : values) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v & 0xFF));
  }
  return WithCrc(b);
}

}  // namespace kmxtest
