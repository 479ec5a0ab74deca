// kmxsim: runs simulated KMX sensors on a pseudo-terminal until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "kmxsim/simulator.h"

namespace {

constexpr const char* kUsage =
    "usage: kmxsim [--id N[,N...]] [--baud CODE] [--parity none|even|odd] [--stop 1|2] [--pace]\n"
    "              [--acquisition-ms MS] [--reboot-ms MS] [--mode pattern|signal]\n"
    "              [--link DIR --com N] [--verbose]\n";

constexpr const char* kHelp =
    "Serves simulated KMX sensors (Modbus RTU) on a pseudo-terminal and prints its path.\n"
    "  --id N[,N...]      server IDs on the bus (default 1)\n"
    "  --baud CODE        baud code 6..16 = 1200..921600 baud (default 13 = 115200)\n"
    "  --parity P         parity register value: none, even, odd (default none)\n"
    "  --stop 1|2         stop bits (default 1)\n"
    "  --pace             deliver bytes at the line rate\n"
    "  --acquisition-ms   duration of an acquisition (default 300)\n"
    "  --reboot-ms        silence after a firmware transfer (default 2000)\n"
    "  --mode M           pattern (index-coded samples) or signal (sines, default)\n"
    "  --link DIR --com N also create the link DIR/COM<N> to the device\n"
    "  --verbose          print every request and reply on standard error\n";

bool parseInt(std::string_view text, int& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

int fail(const std::string& message) {
  std::cerr << "kmxsim: " << message << "\n" << kUsage;
  return 2;
}

std::string hex(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (uint8_t b : bytes) {
    if (!s.empty()) s += ' ';
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  kmxsim::Options options;
  options.dataMode = kmxsim::DataMode::Signal;
  std::vector<int> ids{1};
  int baud = 13, parity = 0, stop = 1, com = -1;
  std::string linkDir;
  bool verbose = false;

  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto value = [&]() -> std::string_view {
      return i + 1 < argc ? argv[++i] : std::string_view();
    };
    int n = 0;
    if (arg == "-h" || arg == "--help") {
      std::cout << kUsage << kHelp;
      return 0;
    } else if (arg == "--id") {
      ids.clear();
      std::string_view list = value();
      while (!list.empty()) {
        const size_t comma = list.find(',');
        if (!parseInt(list.substr(0, comma), n) || n < 1 || n > 247)
          return fail("bad server ID list");
        ids.push_back(n);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
      }
      if (ids.empty()) return fail("--id needs at least one server ID");
    } else if (arg == "--baud") {
      if (!parseInt(value(), baud) || kmxsim::baudOfCode(baud) == 0)
        return fail("baud code must be 6..16");
    } else if (arg == "--parity") {
      const std::string_view p = value();
      parity = p == "none" || p == "0"   ? 0
               : p == "even" || p == "1" ? 1
               : p == "odd" || p == "2"  ? 2
                                         : -1;
      if (parity < 0) return fail("parity must be none, even or odd");
    } else if (arg == "--stop") {
      if (!parseInt(value(), stop) || (stop != 1 && stop != 2))
        return fail("stop bits must be 1 or 2");
    } else if (arg == "--pace") {
      options.pacing = true;
    } else if (arg == "--acquisition-ms" || arg == "--reboot-ms") {
      if (!parseInt(value(), n) || n < 0) return fail(std::string(arg) + " needs milliseconds");
      (arg == "--reboot-ms" ? options.rebootTime : options.acquisitionTime) =
          std::chrono::milliseconds(n);
    } else if (arg == "--mode") {
      const std::string_view m = value();
      if (m == "pattern") {
        options.dataMode = kmxsim::DataMode::Pattern;
      } else if (m == "signal") {
        options.dataMode = kmxsim::DataMode::Signal;
      } else {
        return fail("mode must be pattern or signal");
      }
    } else if (arg == "--link") {
      linkDir = value();
      if (linkDir.empty()) return fail("--link needs a folder");
    } else if (arg == "--com") {
      if (!parseInt(value(), com) || com < 1) return fail("--com needs a port number");
    } else if (arg == "--verbose") {
      verbose = true;
    } else {
      return fail("unknown option " + std::string(arg));
    }
  }
  if (linkDir.empty() != (com < 0)) return fail("--link and --com go together");

  options.sensors.clear();
  for (int id : ids) {
    kmxsim::SensorConfig c;
    c.serverId = static_cast<uint8_t>(id);
    c.baudCode = static_cast<uint16_t>(baud);
    c.parity = static_cast<uint16_t>(parity);
    c.stopBits = static_cast<uint16_t>(stop);
    options.sensors.push_back(c);
  }

  // Block the signals before the server thread starts, so that only sigwait below takes them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    kmxsim::Simulator sim(options);
    if (verbose) {
      sim.setLogListener([](const kmxsim::LogEntry& e) {
        const bool request = e.direction == kmxsim::LogEntry::Direction::Request;
        std::string line = std::string(request ? "<- " : "-> ") + hex(e.bytes);
        if (!e.note.empty()) line += "  (" + e.note + ")";
        std::fprintf(stderr, "%s\n", line.c_str());
      });
    }
    std::string link;
    if (!linkDir.empty()) link = sim.linkAs(linkDir, com);
    std::cout << sim.devicePath() << std::endl;
    int sig = 0;
    sigwait(&signals, &sig);
    if (!link.empty()) std::remove(link.c_str());
  } catch (const std::exception& e) {
    std::cerr << "kmxsim: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
