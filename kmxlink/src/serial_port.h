#pragma once
// UartCmdPkt: the sensor link's one serial-port object. Every sensor is reached through it.
//
// Port side (serial_port.cpp): opens the device of "COM<n>" on demand (POSIX termios, raw, 8 data
// bits, no flow control, exclusive through flock), reopens it when the wanted settings change,
// writes one frame with a bounded wait and collects one reply with poll().
// Modbus side (modbus.cpp): builds the request frames and runs one request/reply exchange
// (BuildAndSend, Transact); the frame rules themselves are the free functions of modbus.h.
//
// Not thread-safe: one call at a time, as for the whole library; only Abort may come from another
// thread while a call runs.
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include <termios.h>

namespace kmx::link {

// Parity and stop bits as given to the port, mapped from the wanted values.
enum class ParityMode : int32_t { None = 0, Odd = 1, Even = 2 };
enum class StopBitsMode : int32_t { One = 0, Two = 2 };

// Wanted 0 none, 1 even, 2 odd; anything else none.
ParityMode MapParity(int32_t parity);
// Wanted 2 gives two stop bits; anything else one.
StopBitsMode MapStopBits(int32_t stopBits);

// Raw mode, 8 data bits, the parity and stop bits given, no flow control, reads that return at
// once with what is queued, and the speed for both directions.
void MakeLineSettings(termios& tio, speed_t speed, ParityMode parity, StopBitsMode stopBits);

// Receive timeout used when a caller passes 0, by the line's bits per second.
int DefaultReceiveTimeoutMs(uint32_t baud);

// A silence this long (ms) ends a frame on the line: four character times, but never less than
// 20 ms, because USB serial adapters hand bytes over in chunks up to 16 ms apart.
int FrameGapMs(uint32_t baud);

// How long the line must stay silent before a request that a straggling reply could be mistaken
// for is sent (after a timeout or a CRC failure). See UartCmdPkt::Send.
// A sensor that fell behind answers its queued requests back to back once it is free, so a second
// late answer follows the first within its own transfer time plus a few ms; the silence is counted
// from the last byte seen (or from the timeout), so a long reply still arriving keeps the wait
// going. 200 ms covers that with room for USB adapters' buffering. Only a request with the failed
// one's address and function code waits: a bus scan, which probes a new address each time, never
// pays for it.
// The retry of a request that timed out waits too: were the late answer to the first attempt
// taken as the retry's, the answer to the retry would still be owed, and if the sensor is late
// with that one as well, it would arrive in the window of the next request of the same size.
// A first answer later still comes after that wait, in the retry's window, and is taken for the
// retry's (same request, same data); so a retry after a timeout that gets an answer (a reply or an
// exception) arms the guard again, and the retry's own answer, following back to back, is dropped
// before the next request.
inline constexpr int kGuardQuietMs = 200;
// Upper bound of that wait on a line that never falls silent.
inline constexpr int kGuardMaxMs = 3000;
// Bound of one frame's write, including waiting for the driver to put it on the line.
inline constexpr int kWriteBoundMs = 1000;

// The settings a sensor wants of the port; copied in by settings synchronisation.
struct PortSettings {
  uint16_t comPort = 1;  // n of "COM<n>"
  uint32_t baud = 0;     // bits per second; 0 (an unknown baud code) is never applied
  int32_t parity = 0;    // 0 none, 1 even, 2 odd
  int32_t stopBits = 1;  // 1 or 2
  int32_t serverId = 1;  // its low byte addresses every request frame

  bool operator==(const PortSettings&) const = default;
};

class UartCmdPkt {
 public:
  static constexpr std::size_t kReceiveBufferSize = 1024;
  // Longest request frame: function 16 with 127 registers (9 + 254 bytes).
  static constexpr std::size_t kMaxRequestSize = 263;

  UartCmdPkt();
  virtual ~UartCmdPkt();
  UartCmdPkt(const UartCmdPkt&) = delete;
  UartCmdPkt& operator=(const UartCmdPkt&) = delete;

  // ---- port side -------------------------------------------------------------------------------

  // Opens and configures the device of the port name "COM<n>" with the applied settings; true at
  // once when already open. Fails for an unknown port, a device in use (flock), baud 0, or a
  // device that refuses the settings; the port then stays closed.
  bool OpenPort(const std::string& portName);
  // Closes the port if it is open.
  void ClosePort();
  bool IsOpen() const { return fd_ >= 0; }

  // Settings synchronisation: if any of the five wanted values differs, takes all five and sets
  // the settings-changed mark, so that the next Send reopens the port with them.
  void SyncSettings(const PortSettings& wanted);
  const PortSettings& Wanted() const { return wanted_; }
  bool SettingsChanged() const { return settingsChanged_; }
  // The address byte of request frames.
  uint8_t Address() const { return static_cast<uint8_t>(wanted_.serverId & 0xFF); }

  // Opens or reopens the port as needed, then writes the frame:
  //  - KMX_ERR_PORT_OPEN when the port cannot be opened (the next Send tries again);
  //  - KMX_ERR_PORT_NOT_OPEN for an empty frame, or when the write fails (an unplugged adapter):
  //    the port is closed then;
  //  - KMX_OK otherwise, also when the frame did not get onto the line within kWriteBoundMs (the
  //    missing reply then ends the following Receive with KMX_ERR_TIMEOUT).
  // Before writing, input already queued is discarded, so that no stale byte can begin the reply.
  // After a failed exchange, a frame with the same address and function code but other content
  // first waits until the line has been silent for kGuardQuietMs (see ArmGuard); after a timeout
  // the same frame (its retry) waits as well, and when that retry is answered, the next such frame
  // waits again (the answer taken may have been the first attempt's).
  int Send(const uint8_t* frame, std::size_t length);

  // Collects one reply to the request last sent, of the given function code. timeoutMs 0 selects
  // DefaultReceiveTimeoutMs of the wanted baud. Results:
  //  - KMX_OK: Received() holds the complete reply (and any byte that came with it);
  //  - KMX_ERR_CRC: a complete reply whose CRC does not match (CheckCrc);
  //  - KMX_ERR_TIMEOUT: nothing complete in time, or the server answered with an exception.
  // Bytes whose address or function byte does not match the request are never taken as its reply:
  // they are dropped up to the next silence of FrameGapMs and collection starts again.
  int Receive(int function, int timeoutMs);

  // The bytes collected by the last Receive; valid until the next exchange.
  std::span<const uint8_t> Received() const { return {rxBuffer_.data(), rxLength_}; }

  // The device path opened for the current port ("" when closed).
  const std::string& DevicePath() const { return devicePath_; }

  // ---- abort (another thread) -------------------------------------------------------------------

  // Ends every wait on the line at once, now and until ClearAbort: Send and Receive then close the
  // port and return KMX_ERR_ABORTED. Safe to call from any thread while an exchange runs.
  void Abort();
  // Lets exchanges run again. Called by the thread that owns the port, not during an exchange.
  void ClearAbort();
  bool Aborted() const { return aborted_.load(std::memory_order_acquire); }

  // ---- Modbus side (modbus.cpp) ----------------------------------------------------------------

  // Builds the request frame (see BuildRequest in modbus.h) addressed with Address() and hands it
  // to Send. KMX_ERR_FUNCTION_CODE or KMX_ERR_COUNT_RANGE send nothing.
  int BuildAndSend(int function, uint32_t value, uint32_t count, const void* data,
                   uint32_t dataLength);

  // One exchange: BuildAndSend, then Receive for that function code with that timeout (0: the
  // default by baud). On KMX_OK, reply views every byte received for this request (at most 1024);
  // the view is valid until the next exchange.
  int Transact(std::span<const uint8_t>& reply, int function, uint32_t value, uint32_t count,
               const void* data, uint32_t dataLength, int timeoutMs);

 private:
  using Clock = std::chrono::steady_clock;

  bool WriteBounded(const uint8_t* frame, std::size_t length);
  // poll() on the port (when open) and the abort signal together; the port's revents, or -1 when
  // the wait ended by an abort or failed. A closed port only waits.
  int PollPort(short events, int timeoutMs);
  // Waits ms unless an abort ends the wait first.
  void Pause(int ms);
  void DiscardInput();
  // Reads and drops input until the line has been silent for quietMs since the last byte seen
  // (or the last failed exchange), at most for maxMs.
  void WaitForQuietLine(int quietMs, int maxMs);
  // Reads what is queued (at most room bytes) without blocking; 0 when nothing came.
  std::size_t ReadQueued(uint8_t* into, std::size_t room);
  // Remembers a request whose exchange failed; see Send. timedOut: no complete answer came, so
  // one may still be on its way.
  void ArmGuard(bool timedOut);

  int fd_ = -1;
  std::string portName_;    // "COM<n>" of the port opened last
  std::string devicePath_;  // its device
  uint32_t appliedBaud_ = 0;
  ParityMode appliedParity_ = ParityMode::None;
  StopBitsMode appliedStopBits_ = StopBitsMode::One;
  PortSettings wanted_;
  bool settingsChanged_ = true;

  std::array<uint8_t, kReceiveBufferSize> rxBuffer_{};
  std::size_t rxLength_ = 0;

  // The request last sent, and the one whose exchange failed last (guard armed while non-empty).
  std::array<uint8_t, kMaxRequestSize> lastRequest_{};
  std::size_t lastRequestLength_ = 0;
  std::array<uint8_t, kMaxRequestSize> guardRequest_{};
  std::size_t guardRequestLength_ = 0;
  bool guardTimedOut_ = false;
  // The request last sent retries one that timed out: the answer it gets may be the first
  // attempt's, with its own still to come, so an answer arms the guard again.
  bool answerMayBeOwed_ = false;
  // When a byte last came in, or an exchange last failed: the start of the line's silence.
  Clock::time_point lastLineActivity_{};

  // Set by Abort, cleared by ClearAbort; the event descriptor wakes a poll() in progress.
  std::atomic<bool> aborted_{false};
  int abortEvent_ = -1;
};

}  // namespace kmx::link
