// A minimal Modbus RTU client on the simulator's pseudo-terminal, written independently of the
// simulator's own framing and CRC code.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kmxsim::test {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// CRC-16/MODBUS, bit by bit.
inline uint16_t crcBitwise(const Bytes& b, size_t n) {
  // Starts from all ones and folds in each byte low bit first, XORing the reflected polynomial
  // 0xA001 whenever a one bit shifts out. Only the first n bytes count, so callers can leave a
  // trailing CRC out of the sum.
  uint16_t crc = 0xFFFF;
  for (size_t i = 0; i < n; ++i) {
    crc ^= b[i];
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

inline Bytes withCrc(Bytes b) {
  const uint16_t crc = crcBitwise(b, b.size());
  // The CRC goes on the wire low byte first, unlike the big-endian fields before it.
  b.push_back(crc & 0xFF);
  b.push_back(crc >> 8);
  return b;
}

inline bool crcOk(const Bytes& b) {
  // Four bytes is the shortest frame accepted: address, function code and the two CRC bytes.
  if (b.size() < 4) return false;
  const uint16_t crc = crcBitwise(b, b.size() - 2);
  return b[b.size() - 2] == (crc & 0xFF) && b[b.size() - 1] == (crc >> 8);
}

inline Bytes readRequest(uint8_t id, uint8_t fc, uint16_t start, uint16_t count) {
  // Start and count are packed big-endian, giving a six-byte body and an eight-byte frame.
  return withCrc(
      {id, fc, uint8_t(start >> 8), uint8_t(start), uint8_t(count >> 8), uint8_t(count)});
}

inline Bytes writeSingleRequest(uint8_t id, uint16_t reg, uint16_t value) {
  return withCrc({id, 6, uint8_t(reg >> 8), uint8_t(reg), uint8_t(value >> 8), uint8_t(value)});
}

inline Bytes writeMultipleRequest(uint8_t id, uint16_t start, const std::vector<uint16_t>& values) {
  // The quantity high byte is fixed at zero and the byte count is twice the number of values; e.g.
  // three values give quantity 3, byte count 6 and a frame of 7 + 6 + 2 = 15 bytes.
  Bytes b{id,
          16,
          uint8_t(start >> 8),
          uint8_t(start),
          0,
          uint8_t(values.size()),
          uint8_t(2 * values.size())};
  for (uint16_t v : values) {
    b.push_back(v >> 8);
    b.push_back(v & 0xFF);
  }
  return withCrc(b);
}

inline Bytes deviceIdRequest(uint8_t id, uint8_t code, uint8_t object) {
  // Function 0x2B with subfunction 0x0E; code and object fill the last two body bytes.
  return withCrc({id, 0x2B, 0x0E, code, object});
}

inline Bytes writeObjectRequest(uint8_t id, uint8_t object, const std::string& text) {
  // The text length goes in a single byte just ahead of the text.
  Bytes b{id, 0x65, 0x0E, object, uint8_t(text.size())};
  b.insert(b.end(), text.begin(), text.end());
  return withCrc(b);
}

inline Bytes firmwareRequest(uint8_t id, uint32_t size, uint16_t control, const uint8_t* data) {
  // The size takes four big-endian bytes and control two; the low byte of control also sets how
  // many bytes are copied from data, e.g. control 0x0110 copies 16 bytes.
  Bytes b{id,
          0x66,
          uint8_t(size >> 24),
          uint8_t(size >> 16),
          uint8_t(size >> 8),
          uint8_t(size),
          uint8_t(control >> 8),
          uint8_t(control)};
  b.insert(b.end(), data, data + (control & 0xFF));
  return withCrc(b);
}

// Register values of a function 3/4 reply.
inline std::vector<uint16_t> registersOf(const Bytes& r) {
  std::vector<uint16_t> v;
  if (r.size() < 3) return v;
  // Byte 2 holds the data byte count and each register is two big-endian bytes from offset 3; the
  // loop also stops at the end of the buffer, so a short reply yields fewer values.
  for (size_t i = 0; i + 1 < r[2] && 4 + i < r.size(); i += 2)
    v.push_back(r[3 + i] << 8 | r[4 + i]);
  return v;
}

// Length of a complete reply to function fc, judged from the bytes so far; 0 if not known yet.
inline size_t replyLength(uint8_t fc, const Bytes& b) {
  if (b.size() < 2) return 0;
  // An exception reply sets the top bit of the function code and is address, code, exception code
  // and CRC, five bytes.
  if (b[1] == (fc | 0x80)) return 5;
  switch (fc) {
    case 3:
    case 4:
      // Three header bytes, the byte count from byte 2, then the CRC: a count of 4 gives 9.
      return b.size() < 3 ? 0 : 5u + b[2];
    case 6:
    case 16:
      return 8;
    case 101:
      return 6;
    case 102:
      return 10;
    case 43: {
      if (b.size() < 8) return 0;
      // Byte 7 is the number of objects and the list starts at offset 8; each object is an id
      // byte, a length byte and that many bytes, so 0 comes back until every length byte has
      // arrived. One object of length 3 gives 8 + 5 + 2 = 15.
      size_t at = 8;
      for (int k = 0; k < b[7]; ++k) {
        if (b.size() < at + 2) return 0;
        at += 2 + b[at + 1];
      }
      return at + 2;
    }
    default:
      return 0;
  }
}

class Client {
 public:
  explicit Client(const std::string& path, uint32_t baud = 115200, int stopBits = 1) {
    // Non-blocking, so a read never stalls; all waiting goes through poll.
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("cannot open " + path);
    configure(baud, stopBits);
  }
  ~Client() { ::close(fd_); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  void configure(uint32_t baud, int stopBits, int parity = 0) {
    termios t{};
    ::tcgetattr(fd_, &t);
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    // Stop and parity bits are cleared first so each call starts from one stop bit and no parity;
    // parity 1 selects even, 2 odd.
    t.c_cflag &= ~(CSTOPB | PARENB | PARODD);
    if (stopBits == 2) t.c_cflag |= CSTOPB;
    if (parity) t.c_cflag |= PARENB | (parity == 2 ? PARODD : 0);
    const speed_t s = speed(baud);
    ::cfsetispeed(&t, s);
    ::cfsetospeed(&t, s);
    ::tcsetattr(fd_, TCSANOW, &t);
  }

  void send(const Bytes& b) {
    ::tcflush(fd_, TCIFLUSH);
    size_t done = 0;
    // Repeats until every byte is written, retrying after short or failed writes.
    while (done < b.size()) {
      const ssize_t n = ::write(fd_, b.data() + done, b.size() - done);
      if (n > 0) done += static_cast<size_t>(n);
    }
  }

  // Reads until a complete reply to fc has arrived or the timeout ends; whatever came.
  Bytes receive(uint8_t fc, std::chrono::milliseconds timeout = 1000ms) {
    Bytes b;
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const size_t need = replyLength(fc, b);
      // need stays 0 until enough header has arrived to know the full length.
      if (need != 0 && b.size() >= need) return b;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return b;
      // Returns what has arrived so far when poll times out or fails.
      if (!waitReadable(left)) return b;
      readAvailable(b);
    }
  }

  // Everything that arrives within the given time.
  Bytes drain(std::chrono::milliseconds time) {
    Bytes b;
    const auto end = std::chrono::steady_clock::now() + time;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      // Stops at the deadline or when nothing becomes readable in the time left.
      if (left.count() <= 0 || !waitReadable(left)) return b;
      readAvailable(b);
    }
  }

  Bytes transact(const Bytes& request, std::chrono::milliseconds timeout = 1000ms) {
    send(request);
    // The reply is matched on the request's function code at byte 1, so request must hold at least
    // two bytes.
    return receive(request[1], timeout);
  }

  int fd() const { return fd_; }

 private:
  // Any rate not listed falls back to 115200.
  static speed_t speed(uint32_t baud) {
    switch (baud) {
      case 1200:
        return B1200;
      case 9600:
        return B9600;
      case 19200:
        return B19200;
      case 57600:
        return B57600;
      case 115200:
        return B115200;
      case 230400:
        return B230400;
      case 460800:
        return B460800;
      case 921600:
        return B921600;
      default:
        return B115200;
    }
  }
  bool waitReadable(std::chrono::milliseconds ms) {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(ms.count())) > 0;
  }
  void readAvailable(Bytes& b) {
    uint8_t buf[512];
    // At most 512 bytes per call; the receive and drain loops call it repeatedly.
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) b.insert(b.end(), buf, buf + n);
  }
  int fd_ = -1;
};

}  // namespace kmxsim::test
