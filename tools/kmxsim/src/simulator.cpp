/*
 * Simulates a Modbus RTU bus of one or more sensors behind a pseudo-terminal. A server thread
 * reads request bytes from the master side, frames them by their known length or by a silence on
 * the line, and passes each frame to the sensor whose server ID matches. Faults armed through the
 * API can drop, delay, split or alter a reply, and requests and replies go into a bounded log that
 * waiting callers are woken on. One mutex guards the sensors, log, faults and settings shared by
 * the server thread and the API, while the receive buffer and hang-up state belong to the server
 * thread alone.
 */
#include "kmxsim/simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <random>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "crc.h"
#include "sensor.h"

namespace kmxsim {

using detail::Clock;
using detail::Sensor;

namespace {

// kBauds and kSpeeds are parallel tables, so index i of one matches index i of the other; baud
// codes 6..16 map onto indexes 0..10.
constexpr std::array<uint32_t, 11> kBauds = {1200,  2400,   4800,   9600,   19200, 38400,
                                             57600, 115200, 230400, 460800, 921600};
constexpr std::array<speed_t, 11> kSpeeds = {B1200,  B2400,   B4800,   B9600,   B19200, B38400,
                                             B57600, B115200, B230400, B460800, B921600};
// Once the log grows past this, the oldest entry is dropped for each new one.
constexpr size_t kMaxLogEntries = 200000;
// Shortest silence that ends an incomplete frame. A pseudo-terminal delivers a client's write at
// once, but a thread switch between two writes of one frame must not cut it.
constexpr std::chrono::milliseconds kMinFrameGap{20};
// Longest time writeRaw keeps retrying a full line before it drops the rest of a reply.
constexpr auto kWriteBound = std::chrono::milliseconds(1000);

// A rate not in the table falls back to B115200, so 300 gives B115200.
speed_t speedOfBaud(uint32_t baud) {
  for (size_t i = 0; i < kBauds.size(); ++i) {
    if (kBauds[i] == baud) return kSpeeds[i];
  }
  return B115200;
}

// A speed not in the table gives 0, which charTime then treats as 115200.
uint32_t baudOfSpeed(speed_t s) {
  for (size_t i = 0; i < kSpeeds.size(); ++i) {
    if (kSpeeds[i] == s) return kBauds[i];
  }
  return 0;
}

// Reads errno when it throws, so it must be called straight after the failing call.
[[noreturn]] void throwErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), "kmxsim: " + what);
}

// Register or object address a fault can be bound to; -2 for requests that have none.
int requestAddress(const std::vector<uint8_t>& f) {
  // For register functions the address is big-endian bytes 2 and 3, so 01 03 00 10 gives 16. For
  // 43 the address is byte 4, for 101 it is byte 3, and other functions give -2, which only a
  // fault with address kAny matches.
  switch (f[1]) {
    case 3:
    case 4:
    case 6:
    case 16:
      return f[2] << 8 | f[3];
    case 43:
      return f[4];
    case 101:
      return f[3];
    default:
      return -2;
  }
}

// Length of the request frame that starts the buffer; 0 while its header is incomplete,
// npos for a function code whose frames this sensor does not know (framed by silence).
size_t requestLength(const std::vector<uint8_t>& rx) {
  // 0 tells processRx to wait for more bytes or for the frame gap.
  if (rx.size() < 2) return 0;
  switch (rx[1]) {
    case 3:
    case 4:
    case 6:
      return 8;
    case 16:
      // Byte 6 is the data byte count, and 9 covers the other fields plus the CRC, so writing two
      // registers (count 4) takes 13 bytes.
      return rx.size() < 7 ? 0 : 9u + rx[6];
    case 43:
      return 7;
    case 101:
      // Byte 4 is the payload length, so a value of 16 gives a 23-byte frame.
      return rx.size() < 5 ? 0 : 7u + rx[4];
    case 102:
      return rx.size() < 8 ? 0 : 10u + rx[7];
    default:
      // processRx waits for silence on such a frame, then serves it only if its CRC matches.
      return std::string::npos;
  }
}

// Fills parameters left at zero or too small: a SplitReply with pieces 0 and gapMs 0 becomes 3
// pieces 10 ms apart.
Fault withDefaults(Fault f) {
  switch (f.kind) {
    case FaultKind::LateReply:
      if (f.delayMs <= 0) f.delayMs = 2000;
      break;
    case FaultKind::SplitReply:
      if (f.pieces < 2) f.pieces = 3;
      if (f.gapMs <= 0) f.gapMs = 10;
      break;
    case FaultKind::TrailingBytes:
      if (f.extraBytes <= 0) f.extraBytes = 2;
      break;
    case FaultKind::ShortReply:
      if (f.extraBytes <= 0) f.extraBytes = 1;
      break;
    case FaultKind::ExceptionReply:
      if (f.exceptionCode == 0) f.exceptionCode = 4;
      break;
    default:
      break;
  }
  return f;
}

// Builds the note for log entries, such as "fault: late reply 2000 ms".
std::string describe(const Fault& f) {
  std::string s = std::string("fault: ") + faultName(f.kind);
  switch (f.kind) {
    case FaultKind::LateReply:
      return s + " " + std::to_string(f.delayMs) + " ms";
    case FaultKind::SplitReply:
      return s + " " + std::to_string(f.pieces) + " pieces " + std::to_string(f.gapMs) +
             " ms apart";
    case FaultKind::TrailingBytes:
    case FaultKind::ShortReply:
      return s + " " + std::to_string(f.extraBytes);
    case FaultKind::ExceptionReply:
      return s + " " + std::to_string(f.exceptionCode);
    default:
      return s;
  }
}

}  // namespace

// Code 6 gives 1200, 13 gives 115200 and 16 gives 921600. Any other code gives 0, which the Impl
// constructor rejects.
uint32_t baudOfCode(int code) {
  return code >= 6 && code <= 16 ? kBauds[code - 6] : 0;
}

// Each axis owns a 0x4000 block: a waveform counts up from axis*0x4000, other kinds count down
// from its top. The result is cut to 16 bits and read as signed, so axis 2 at index 0 in a
// waveform gives 0x8000, which is -32768.
int16_t patternSample(DataKind kind, int axis, int index) {
  const unsigned v =
      kind == DataKind::Waveform ? axis * 0x4000u + index : axis * 0x4000u + 0x3FFFu - index;
  return static_cast<int16_t>(static_cast<uint16_t>(v));
}

const char* faultName(FaultKind kind) {
  switch (kind) {
    case FaultKind::NoReply:
      return "no reply";
    case FaultKind::LateReply:
      return "late reply";
    case FaultKind::SplitReply:
      return "split reply";
    case FaultKind::BadCrc:
      return "bad CRC";
    case FaultKind::TrailingBytes:
      return "trailing bytes";
    case FaultKind::ShortReply:
      return "short reply";
    case FaultKind::ExceptionReply:
      return "exception reply";
    case FaultKind::WrongAddress:
      return "wrong address";
  }
  // Reached only for a value outside the kinds listed above.
  return "?";
}

// The sensors vector is not resized after construction. The descriptors and slavePath are set only
// in the constructor, so the API reads them without the lock.
struct Simulator::Impl {
  detail::Shared shared;
  std::vector<Sensor> sensors;
  // When true, requests are held for their wire time and replies are written at the line's
  // character rate; guarded by mu.
  bool pacing = false;

  // -1 until opened; ~Impl closes only those at 0 or above.
  int master = -1;
  int notify = -1;
  int wake = -1;
  std::string slavePath;

  mutable std::mutex mu;
  mutable std::condition_variable cv;  // log growth and stop
  bool stopping = false;
  std::deque<LogEntry> logEntries;
  // Counts request entries since clearLog and is not lowered when old entries are dropped, so
  // waitForRequests still counts past the log cap.
  size_t requestsLogged = 0;
  std::function<void(const LogEntry&)> listener;
  // An armed fault, the uses it has left, and how many matching requests it lets pass before it
  // acts.
  struct Armed {
    Fault fault;
    int left;
    int skip;
  };
  std::vector<Armed> faults;
  std::optional<RandomFaults> random;
  std::mt19937 rng;
  // Mutable so the const API counters can drain inotify; guarded by mu.
  mutable int opens = 0;
  mutable int closes = 0;

  // Server thread only.
  int opensSeen = 0;
  // Bytes received but not yet framed. rxFirst is when the first of them arrived and rxLast is
  // when the latest did.
  std::vector<uint8_t> rx;
  Clock::time_point rxFirst{}, rxLast{};
  std::thread thread;

  // Checks every config before building any sensor: each ID in 1..247 and unique, each baud code
  // valid. Sensors keep a reference to shared, so it is filled in first.
  explicit Impl(const Options& o) {
    if (o.sensors.empty()) throw std::invalid_argument("kmxsim: no sensors");
    for (size_t i = 0; i < o.sensors.size(); ++i) {
      const SensorConfig& c = o.sensors[i];
      if (c.serverId < 1 || c.serverId > 247)
        throw std::invalid_argument("kmxsim: server ID out of 1..247");
      if (baudOfCode(c.baudCode) == 0)
        throw std::invalid_argument("kmxsim: baud code out of 6..16");
      for (size_t j = 0; j < i; ++j) {
        if (o.sensors[j].serverId == c.serverId)
          throw std::invalid_argument("kmxsim: server ID used twice");
      }
    }
    shared.dataMode = o.dataMode;
    shared.signalSeed = o.signalSeed;
    shared.acquisitionTime = o.acquisitionTime;
    shared.rebootTime = o.rebootTime;
    pacing = o.pacing;
    sensors.reserve(o.sensors.size());
    for (const SensorConfig& c : o.sensors) sensors.emplace_back(c, shared);
    // The line starts at the first sensor's settings. A sensor set differently ignores requests
    // until the client changes the line to match it.
    openPty(o.sensors.front());
  }

  // The thread has already been joined by stop, called from Simulator's destructor, before these
  // descriptors close.
  ~Impl() {
    for (int fd : {master, notify, wake}) {
      if (fd >= 0) ::close(fd);
    }
  }

  void openPty(const SensorConfig& first) {
    // O_NOCTTY keeps the pseudo-terminal from becoming this process's controlling terminal.
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) throwErrno("posix_openpt");
    // Both calls must succeed before a client can open the slave.
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0) throwErrno("grantpt/unlockpt");
    char name[128];
    if (::ptsname_r(master, name, sizeof name) != 0) throwErrno("ptsname_r");
    slavePath = name;
    // Non-blocking, so readMaster can drain until EAGAIN and writeRaw can bound its waits.
    if (::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK) != 0) throwErrno("fcntl");
    // Raw from the start (a client that never configures the line must not get echoes), at the
    // first sensor's settings. On a pseudo-terminal master these calls reach the slave's settings.
    termios t{};
    if (::tcgetattr(master, &t) != 0) throwErrno("tcgetattr");
    ::cfmakeraw(&t);
    // CLOCAL ignores the modem control lines and CREAD enables the receiver. cfmakeraw has cleared
    // PARENB, so the line starts with no parity.
    t.c_cflag |= CLOCAL | CREAD;
    if (first.stopBits == 2) t.c_cflag |= CSTOPB;
    ::cfsetispeed(&t, speedOfBaud(baudOfCode(first.baudCode)));
    ::cfsetospeed(&t, speedOfBaud(baudOfCode(first.baudCode)));
    if (::tcsetattr(master, TCSANOW, &t) != 0) throwErrno("tcsetattr");
    // Opens and closes of the slave are counted from inotify events on its device node: unlike the
    // master's hang-up state, events are queued, so a close followed at once by an open is seen.
    notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Events are read only through drainNotify, from the server thread and from the API counters.
    if (notify < 0) throwErrno("inotify_init1");
    if (::inotify_add_watch(notify, slavePath.c_str(),
                            IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
      throwErrno("inotify_add_watch");
    }
    // Lets other threads end the server's poll: stop, and API counters that took an open from the
    // inotify queue.
    wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake < 0) throwErrno("eventfd");
  }

  // Called only after the constructor finishes, so the thread sees a fully built Impl.
  void start() {
    thread = std::thread([this] { run(); });
  }

  // stopping is set under mu so that sleepUntil's wait and the poll loop both see it; wakeServer
  // ends a poll that has no timeout.
  void stop() {
    {
      std::lock_guard lk(mu);
      stopping = true;
    }
    cv.notify_all();
    wakeServer();
    if (thread.joinable()) thread.join();
  }

  // Reads the queued inotify events (mu held). True when an open was among them.
  bool drainNotify() const {
    // Reads until read returns 0 or fails, which is EAGAIN on this non-blocking descriptor. Each
    // event takes sizeof(inotify_event) plus its name length, which is how far off moves.
    bool opened = false;
    alignas(inotify_event) char buf[4096];
    for (;;) {
      const ssize_t n = ::read(notify, buf, sizeof buf);
      if (n <= 0) break;
      for (ssize_t off = 0; off < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + off);
        if (e->mask & IN_OPEN) {
          ++opens;
          opened = true;
        }
        if (e->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) ++closes;
        off += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return opened;
  }

  // For readers outside the server thread: an open they take from the queue must still end the
  // server's wait on a hung-up line.
  void drainNotifyAndWake() const {
    if (drainNotify()) wakeServer();
  }

  // A failed write is ignored: the eventfd counter is already nonzero in that case, so poll still
  // wakes.
  void wakeServer() const {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wake, &one, sizeof one);
  }

  // Reads the settings the client last applied to the slave. On failure it returns a default
  // LineSettings.
  LineSettings line() const {
    LineSettings l;
    termios t{};
    if (::tcgetattr(master, &t) != 0) return l;
    l.baud = baudOfSpeed(::cfgetospeed(&t));
    l.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    // Parity 0 is none, 1 is even and 2 is odd.
    l.parity = (t.c_cflag & PARENB) ? ((t.c_cflag & PARODD) ? 2 : 1) : 0;
    return l;
  }

  // One start bit, 8 data bits, an optional parity bit and the stop bits. At 9600 baud with no
  // parity and 1 stop bit that is 10 bits, or 1,041,666 ns.
  static std::chrono::nanoseconds charTime(const LineSettings& l) {
    const uint32_t baud = l.baud ? l.baud : 115200;
    const int bits = 1 + 8 + (l.parity ? 1 : 0) + l.stopBits;
    return std::chrono::nanoseconds(1'000'000'000LL * bits / baud);
  }

  // This is the RTU silence of 3.5 characters, but never under 20 ms. At 9600 8N1 it would be 3.6
  // ms, so 20 ms applies; at 1200 it is about 29.2 ms.
  std::chrono::nanoseconds frameGap() const {
    return std::max<std::chrono::nanoseconds>(charTime(line()) * 7 / 2, kMinFrameGap);
  }

  // Sleeps until tp or until the simulator stops; false when stopping.
  bool sleepUntil(Clock::time_point tp) {
    // wait_until returns the predicate, so the result is true when the time passed without a stop.
    std::unique_lock lk(mu);
    return !cv.wait_until(lk, tp, [this] { return stopping; });
  }

  // The listener runs with mu held, so it must not call Simulator methods that lock mu. notify_all
  // wakes waitForRequests.
  void addLog(LogEntry e) {  // mu held
    if (e.direction == LogEntry::Direction::Request) ++requestsLogged;
    if (listener) listener(e);
    logEntries.push_back(std::move(e));
    if (logEntries.size() > kMaxLogEntries) logEntries.pop_front();
    cv.notify_all();
  }

  void logLocked(LogEntry::Direction d, const std::vector<uint8_t>& bytes, std::string note) {
    std::lock_guard lk(mu);
    addLog({d, Clock::now(), bytes, std::move(note)});
  }

  // Writes bytes to the master, bounded in time; a hung-up or full line drops the rest.
  void writeRaw(const uint8_t* p, size_t n) {
    // Partial writes advance the pointer. On EAGAIN it polls up to 10 ms at a time until the
    // deadline, and any other error, such as no slave being open, drops the rest.
    const auto deadline = Clock::now() + kWriteBound;
    while (n > 0) {
      const ssize_t w = ::write(master, p, n);
      if (w > 0) {
        p += w;
        n -= static_cast<size_t>(w);
        continue;
      }
      if (w < 0 && errno == EINTR) continue;
      if (w < 0 && errno != EAGAIN) return;
      if (Clock::now() >= deadline) return;
      pollfd pf{master, POLLOUT, 0};
      ::poll(&pf, 1, 10);
    }
  }

  // Writes bytes as a line at the client's rate would deliver them: byte i is complete at
  // t0 + (i + 1) character times.
  void writePaced(const uint8_t* p, size_t n, std::chrono::nanoseconds ct) {
    // done counts whole character times since t0. With ct at 1 ms, 3.4 ms after t0 the first 3
    // bytes are due; it then sleeps until the next byte is due and stops early if the simulator
    // stops.
    const auto t0 = Clock::now();
    size_t pos = 0;
    while (pos < n) {
      const auto done = static_cast<size_t>((Clock::now() - t0) / ct);
      const size_t due = std::min(n, done);
      if (due > pos) {
        writeRaw(p + pos, due - pos);
        pos = due;
        continue;
      }
      if (!sleepUntil(t0 + ct * static_cast<long>(pos + 1))) return;
    }
  }

  void send(const std::vector<uint8_t>& bytes, bool paced, std::chrono::nanoseconds ct) {
    if (paced) {
      writePaced(bytes.data(), bytes.size(), ct);
    } else {
      writeRaw(bytes.data(), bytes.size());
    }
  }

  // Armed faults are checked in the order they were added. The first with uses left that matches
  // function, address and server ID (kAny matches anything) counts down its skip on matching
  // requests before it fires. Random faults apply only when no armed fault fires.
  std::optional<Fault> pickFault(const std::vector<uint8_t>& f) {  // mu held
    const int function = f[1], address = requestAddress(f), id = f[0];
    for (Armed& a : faults) {
      const Fault& x = a.fault;
      if (a.left <= 0) continue;
      if (x.function != kAny && x.function != function) continue;
      if (x.address != kAny && x.address != address) continue;
      if (x.serverId != kAny && x.serverId != id) continue;
      if (a.skip > 0) {
        --a.skip;
        continue;
      }
      --a.left;
      return withDefaults(x);
    }
    if (!random) return std::nullopt;
    std::uniform_real_distribution<double> chance(0, 1);
    // With probability 0.1, about one request in ten draws a random fault.
    if (chance(rng) >= random->probability) return std::nullopt;
    static constexpr FaultKind kDefaultKinds[] = {FaultKind::NoReply,       FaultKind::LateReply,
                                                  FaultKind::SplitReply,    FaultKind::BadCrc,
                                                  FaultKind::TrailingBytes, FaultKind::ShortReply,
                                                  FaultKind::ExceptionReply};
    // With no kinds given, the default set is used; it leaves out WrongAddress.
    const size_t count = random->kinds.empty() ? std::size(kDefaultKinds) : random->kinds.size();
    const size_t pick = std::uniform_int_distribution<size_t>(0, count - 1)(rng);
    Fault x;
    x.kind = random->kinds.empty() ? kDefaultKinds[pick] : random->kinds[pick];
    x.delayMs = random->lateDelayMs;
    x.gapMs = random->splitGapMs;
    x.pieces = random->splitPieces;
    // ShortReply takes 1 by default, which removes one register from a read reply.
    x.extraBytes = x.kind == FaultKind::TrailingBytes ? random->trailingBytes : 1;
    x.exceptionCode = random->exceptionCode;
    return withDefaults(x);
  }

  // r is a complete reply that still ends in its CRC.
  static void corrupt(std::vector<uint8_t>& r, const Fault& x) {
    switch (x.kind) {
      case FaultKind::BadCrc:
        // Flips the first CRC byte, so the frame no longer checks.
        r[r.size() - 2] ^= 0xFF;
        break;
      case FaultKind::TrailingBytes:
        r.insert(r.end(), static_cast<size_t>(x.extraBytes), 0x55);
        break;
      case FaultKind::ShortReply:
        // A read reply loses registers but gets a matching byte count and a new CRC. With 10
        // registers and extraBytes 1, 9 are kept, giving 21 bytes plus the CRC. Any other reply is
        // only cut short, keeping at least one byte, with no new CRC.
        if ((r[1] == 3 || r[1] == 4) && r.size() >= 5) {
          const size_t regs = r[2] / 2u;
          const size_t keep = regs - std::min(regs, static_cast<size_t>(x.extraBytes));
          r.resize(3 + 2 * keep);
          r[2] = static_cast<uint8_t>(2 * keep);
          detail::appendCrc(r);
        } else {
          r.resize(r.size() - std::min(r.size() - 1, static_cast<size_t>(x.extraBytes)));
        }
        break;
      case FaultKind::WrongAddress:
        // Strips the CRC, moves the ID to another value in 1..247 (5 becomes 6, 247 becomes 1),
        // then adds a valid CRC, so only the address is wrong.
        r.resize(r.size() - 2);
        r[0] = static_cast<uint8_t>(r[0] % 247 + 1);
        detail::appendCrc(r);
        break;
      default:
        break;
    }
  }

  // Handles one framed request.
  void serve(const std::vector<uint8_t>& frame, Clock::time_point firstByte) {
    // The line is read once, and both the sensor's match and the pacing use this reading.
    const LineSettings l = line();
    const auto ct = charTime(l);
    bool paced;
    {
      std::lock_guard lk(mu);
      paced = pacing;
    }
    // The request takes its own time on the wire before the sensor has it.
    if (paced && !sleepUntil(firstByte + ct * static_cast<long>(frame.size()))) return;

    std::vector<uint8_t> reply;
    std::optional<Fault> fault;
    {
      // A single lock covers advancing, the CRC check, the lookup, the fault choice and building
      // the reply, so API calls never see a request half applied.
      size_t index = 0;
      std::lock_guard lk(mu);
      drainNotify();
      const auto now = Clock::now();
      // Acquisitions and reboots that have finished by now end before the request sees the
      // sensor's state.
      for (Sensor& s : sensors) s.advance(now);
      const auto log = [&](std::string note) {
        addLog({LogEntry::Direction::Request, now, frame, std::move(note)});
      };
      if (!detail::crcMatches(frame.data(), frame.size())) {
        // Framing is lost: what came with the frame is dropped with it.
        std::vector<uint8_t> dropped = frame;
        // Bytes already queued behind a bad frame go with it into the log entry.
        dropped.insert(dropped.end(), rx.begin(), rx.end());
        rx.clear();
        addLog({LogEntry::Direction::Request, now, std::move(dropped), "discarded: bad CRC"});
        return;
      }
      while (index < sensors.size() && sensors[index].serverId() != frame[0]) ++index;
      if (index == sensors.size())
        return log("ignored: no sensor with server ID " + std::to_string(frame[0]));
      Sensor& s = sensors[index];
      if (s.rebooting(now)) return log("ignored: restarting after a firmware update");
      if (!s.lineMatches(l)) {
        return log("ignored: line at " + std::to_string(l.baud) + " baud, " +
                   std::to_string(l.stopBits) + " stop bit(s); sensor set to " + s.settingsText());
      }
      fault = pickFault(frame);
      // Only logged: handle is not called, so the request leaves the sensor unchanged.
      if (fault && fault->kind == FaultKind::NoReply) return log(describe(*fault));
      if (fault && fault->kind == FaultKind::ExceptionReply) {
        // The sensor is not called here either, so the request has no effect on it.
        reply = detail::exceptionFrame(frame[0], frame[1], fault->exceptionCode);
      } else {
        // Leaves out the sensor itself, so writing its own current ID is not a conflict.
        const auto idTaken = [&](uint8_t id) {
          for (size_t j = 0; j < sensors.size(); ++j) {
            if (j != index && sensors[j].serverId() == id) return true;
          }
          return false;
        };
        reply = s.handle(frame, now, idTaken);
        if (fault) corrupt(reply, *fault);
        // The reply is built with the old settings; what follows it (new RS-485 settings, the
        // restart after a firmware transfer) takes effect now, before its first byte is out, so
        // that a client that has the reply also sees the change through the API. On the wire
        // nothing can tell: the next request is served only after this reply is written.
        s.afterReply(now);
      }
      // The request is logged only after the reply is built, with the fault's note if one applies.
      log(fault ? describe(*fault) : std::string());
      // Pacing is read again, so the reply follows the setting in force when it was built.
      paced = pacing;
    }

    // A stop during the delay drops the reply unsent and unlogged.
    if (fault && fault->kind == FaultKind::LateReply &&
        !sleepUntil(Clock::now() + std::chrono::milliseconds(fault->delayMs))) {
      return;
    }
    // Logged before its first byte is written, so a client that has read the reply finds it in the
    // log.
    logLocked(LogEntry::Direction::Reply, reply, fault ? describe(*fault) : std::string());
    if (fault && fault->kind == FaultKind::SplitReply) {
      // Capped at the reply's length so that no piece is empty. An 8-byte reply in 3 pieces ends
      // at 2, 5 and 8, giving pieces of 2, 3 and 3 bytes.
      const size_t pieces = std::min(reply.size(), static_cast<size_t>(fault->pieces));
      size_t pos = 0;
      for (size_t i = 0; i < pieces; ++i) {
        const size_t end = reply.size() * (i + 1) / pieces;
        if (i > 0 && !sleepUntil(Clock::now() + std::chrono::milliseconds(fault->gapMs))) return;
        std::vector<uint8_t> piece(reply.begin() + static_cast<long>(pos),
                                   reply.begin() + static_cast<long>(end));
        send(piece, paced, ct);
        pos = end;
      }
    } else {
      send(reply, paced, ct);
    }
  }

  // Reads until the master has nothing more (EAGAIN) or fails, and stamps the arrival times.
  void readMaster() {
    uint8_t buf[4096];
    for (;;) {
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        return;
      }
      const auto now = Clock::now();
      // rxFirst is set only on an empty buffer, so it marks the start of the current frame.
      if (rx.empty()) rxFirst = now;
      rxLast = now;
      rx.insert(rx.end(), buf, buf + n);
    }
  }

  // A frame whose known length has arrived is served at once; anything else waits for a frame gap
  // of silence.
  void processRx() {
    while (!rx.empty()) {
      const size_t need = requestLength(rx);
      if (need != 0 && need != std::string::npos && rx.size() >= need) {
        std::vector<uint8_t> frame(rx.begin(), rx.begin() + static_cast<long>(need));
        rx.erase(rx.begin(), rx.begin() + static_cast<long>(need));
        const auto first = rxFirst;
        // Bytes still in rx arrived no later than now, so now stands as their first-byte time.
        rxFirst = Clock::now();
        serve(frame, first);
        continue;
      }
      // Still inside the gap since the last byte: the frame may yet grow.
      if (Clock::now() - rxLast < frameGap()) return;
      std::vector<uint8_t> frame;
      frame.swap(rx);
      // An unknown function with a matching CRC is served; a known frame cut short, or stray
      // bytes, is dropped.
      if (need == std::string::npos && detail::crcMatches(frame.data(), frame.size())) {
        serve(frame, rxFirst);  // an unknown function: answered with an exception
      } else {
        logLocked(LogEntry::Direction::Request, frame, "discarded: incomplete frame");
      }
    }
  }

  void run() {
    // Paced replies sleep for fractions of a character time; the default timer slack (50 us)
    // would add up to several characters to every reply at high baud rates.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    bool hungUp = false;
    for (;;) {
      {
        std::lock_guard lk(mu);
        if (stopping) return;
      }
      // The master must stay last, because a hung-up line polls only the first two entries.
      pollfd fds[3] = {{wake, POLLIN, 0}, {notify, POLLIN, 0}, {master, POLLIN, 0}};
      int timeout = -1;
      // The timeout ends at the frame gap, rounded up and at least 1 ms, so poll never returns
      // just before the gap expires.
      if (!rx.empty()) {
        const auto left = rxLast + frameGap() - Clock::now();
        timeout = static_cast<int>(
            std::max<long>(1, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
      }
      // With no slave open the master reports a hang-up on every poll; leave it out until an open
      // is seen, and look again now and then in case an event was missed.
      if (hungUp) timeout = timeout < 0 ? 50 : std::min(timeout, 50);
      // While hung up, the timeout is capped at 50 ms so the master is looked at again.
      const int ready = ::poll(fds, hungUp ? 2 : 3, timeout);
      // Any poll error other than EINTR ends the server thread.
      if (ready < 0 && errno != EINTR) return;
      // Draining the eventfd keeps it from staying readable and spinning the loop.
      if (fds[0].revents) {
        uint64_t count;
        [[maybe_unused]] ssize_t n = ::read(wake, &count, sizeof count);
      }
      {
        // The API's counters read the same events, so an open is noticed by the count.
        std::lock_guard lk(mu);
        if (stopping) return;
        drainNotify();
        // A new open means a client is back, so the master is polled again.
        if (opens != opensSeen) {
          opensSeen = opens;
          hungUp = false;
        }
      }
      if (!hungUp && fds[2].revents) {
        if (fds[2].revents & POLLIN) {
          readMaster();
        } else if (fds[2].revents & (POLLHUP | POLLERR)) {
          hungUp = true;
        }
      } else if (hungUp && ready == 0) {
        // A quiet timeout while hung up clears the state, so the next poll checks the master again
        // in case an open was missed; with no client it reports the hang-up again.
        hungUp = false;
      }
      // Runs on every pass, so a partial frame ends after its gap even when no new bytes arrive.
      processRx();
    }
  }
};

// The thread starts only after Impl is fully built.
Simulator::Simulator(Options options) : impl_(std::make_unique<Impl>(options)) {
  impl_->start();
}

Simulator::~Simulator() {
  impl_->stop();
}

const std::string& Simulator::devicePath() const {
  return impl_->slavePath;
}

// Replaces any existing link of that name, so comPort 3 gives dir/COM3 pointing at the slave; the
// directory is created if needed.
std::string Simulator::linkAs(const std::string& dir, int comPort) const {
  const std::filesystem::path link = std::filesystem::path(dir) / ("COM" + std::to_string(comPort));
  std::filesystem::create_directories(dir);
  std::filesystem::remove(link);
  std::filesystem::create_symlink(impl_->slavePath, link);
  return link.string();
}

LineSettings Simulator::lineSettings() const {
  return impl_->line();
}

// Drains pending events first, and wakes the server if it took an open from the queue.
int Simulator::openCount() const {
  std::lock_guard lk(impl_->mu);
  impl_->drainNotifyAndWake();
  return impl_->opens;
}

int Simulator::closeCount() const {
  std::lock_guard lk(impl_->mu);
  impl_->drainNotifyAndWake();
  return impl_->closes;
}

// Copied under the lock, so the caller gets a consistent snapshot.
std::vector<LogEntry> Simulator::log() const {
  std::lock_guard lk(impl_->mu);
  return {impl_->logEntries.begin(), impl_->logEntries.end()};
}

// Also resets requestsLogged, so waitForRequests counts from zero again.
void Simulator::clearLog() {
  std::lock_guard lk(impl_->mu);
  impl_->logEntries.clear();
  impl_->requestsLogged = 0;
}

void Simulator::setLogListener(std::function<void(const LogEntry&)> listener) {
  std::lock_guard lk(impl_->mu);
  impl_->listener = std::move(listener);
}

// Counts every request entry since clearLog, including those that were ignored or discarded.
bool Simulator::waitForRequests(size_t n, std::chrono::milliseconds timeout) const {
  std::unique_lock lk(impl_->mu);
  return impl_->cv.wait_for(lk, timeout, [&] { return impl_->requestsLogged >= n; });
}

void Simulator::addFault(const Fault& fault) {
  std::lock_guard lk(impl_->mu);
  // A count of 0 or less means the fault never fires, and a negative skip is treated as 0.
  impl_->faults.push_back({fault, fault.count, std::max(fault.skip, 0)});
}

void Simulator::clearFaults() {
  std::lock_guard lk(impl_->mu);
  impl_->faults.clear();
  impl_->random.reset();
}

void Simulator::setRandomFaults(const RandomFaults& random) {
  std::lock_guard lk(impl_->mu);
  impl_->random = random;
  // Reseeding makes the sequence of random faults repeat for the same seed.
  impl_->rng.seed(random.seed);
}

void Simulator::setPacing(bool on) {
  std::lock_guard lk(impl_->mu);
  impl_->pacing = on;
}

void Simulator::setDataMode(DataMode mode) {
  std::lock_guard lk(impl_->mu);
  impl_->shared.dataMode = mode;
  for (Sensor& s : impl_->sensors) s.dataModeChanged();
}

void Simulator::setAcquisitionTime(std::chrono::milliseconds t) {
  std::lock_guard lk(impl_->mu);
  impl_->shared.acquisitionTime = t;
}

void Simulator::setRebootTime(std::chrono::milliseconds t) {
  std::lock_guard lk(impl_->mu);
  impl_->shared.rebootTime = t;
}

// No lock is taken, since the number of sensors is fixed after construction.
size_t Simulator::sensorCount() const {
  return impl_->sensors.size();
}

SensorState Simulator::sensor(size_t index) const {
  std::lock_guard lk(impl_->mu);
  auto& s = impl_->sensors.at(index);
  const auto now = Clock::now();
  // Advancing first lets a finished acquisition or reboot show as ended.
  s.advance(now);
  return s.state(now);
}

std::optional<std::vector<uint16_t>> Simulator::holdingRegisters(size_t index, uint16_t start,
                                                                 uint16_t count) const {
  std::lock_guard lk(impl_->mu);
  auto& s = impl_->sensors.at(index);
  s.advance(Clock::now());
  return s.holding(start, count);
}

std::optional<std::vector<uint16_t>> Simulator::inputRegisters(size_t index, uint16_t start,
                                                               uint16_t count) const {
  std::lock_guard lk(impl_->mu);
  auto& s = impl_->sensors.at(index);
  s.advance(Clock::now());
  return s.input(start, count);
}

void Simulator::setHoldingRegister(size_t index, uint16_t address, uint16_t value) {
  std::lock_guard lk(impl_->mu);
  impl_->sensors.at(index).setHolding(address, value, Clock::now());
}

void Simulator::setIdentificationObject(size_t index, int objectId, const std::string& value) {
  std::lock_guard lk(impl_->mu);
  // Object IDs must be 0..5, and the value is cut to its first 240 characters.
  if (objectId < 0 || objectId > 5)
    throw std::out_of_range("kmxsim: identification object id out of 0..5");
  impl_->sensors.at(index).setObject(objectId, value.substr(0, 240));
}

void Simulator::setTemperature(size_t index, double celsius) {
  std::lock_guard lk(impl_->mu);
  impl_->sensors.at(index).setTemperature(celsius);
}

}  // namespace kmxsim
