// Independent Modbus clients against the simulator: mbpoll (libmodbus) and pymodbus.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kmxsim/simulator.h"

namespace kmxsim::test {
namespace {

// Runs a command and returns its standard output.
std::string run(const std::string& command) {
  // Collects everything the command writes to the pipe; returns an empty string if popen fails and
  // ignores the exit status.
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

// Values of mbpoll's "[ref]: <tab>value" lines.
std::vector<long> mbpollValues(const std::string& out) {
  std::vector<long> values;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    const size_t close = line.find("]:");
    // Lines that do not start with '[' or lack "]:" are skipped; strtol skips the tab after "]:".
    if (line.empty() || line[0] != '[' || close == std::string::npos) continue;
    values.push_back(std::strtol(line.c_str() + close + 2, nullptr, 10));
  }
  return values;
}

std::string mbpoll(const Simulator& sim, const std::string& args,
                   const std::string& writeValues = "") {
  // mbpoll is run in RTU mode at 115200 baud, no parity, one stop bit, zero-based references, a
  // single poll and a 1 s timeout. timeout 20 stops a hung mbpoll, and stderr goes into the
  // returned text.
  return run("timeout 20 mbpoll -m rtu -b 115200 -P none -s 1 -0 -1 -o 1 " + args + " '" +
             sim.devicePath() + "' " + writeValues + " 2>&1");
}

// mbpoll shows 16-bit registers unsigned.
std::vector<long> asLongs(const std::vector<uint16_t>& v) {
  // Widening to long lets simulator registers be compared with mbpoll's parsed values.
  return {v.begin(), v.end()};
}

// The second sensor answers as server 7; the first keeps server ID 1, as the holding reads expect.
Options twoSensors() {
  Options o;
  o.sensors.resize(2);
  o.sensors[1].serverId = 7;
  return o;
}

TEST(KmxsimPeer, MbpollReadsAndWritesRegisters) {
  Simulator sim(twoSensors());
  // -t 4 reads holding registers and -t 3 input registers; expected values are read from the
  // simulator directly.
  EXPECT_EQ(mbpollValues(mbpoll(sim, "-a 1 -t 4 -r 0 -c 5")), (std::vector<long>{13, 8, 0, 1, 1}));
  EXPECT_EQ(mbpollValues(mbpoll(sim, "-a 7 -t 4 -r 512 -c 4")),
            (std::vector<long>{0, 8138, 7500, 0}));
  // A block of Z waveform samples, and the metric overall block read in two parts.
  const auto wave = mbpollValues(
      mbpoll(sim, "-a 1 -t 3 -r " + std::to_string(kWaveformStart[2] + 100) + " -c 125"));
  EXPECT_EQ(wave, asLongs(*sim.inputRegisters(0, kWaveformStart[2] + 100, 125)));
  const auto overall = mbpollValues(mbpoll(sim, "-a 7 -t 3 -r 0 -c 100"));
  EXPECT_EQ(overall, asLongs(*sim.inputRegisters(1, 0, 100)));
  // Write the FFT type of sensor 7 only.
  mbpoll(sim, "-a 7 -t 4 -r 515", "2");
  EXPECT_EQ(sim.sensor(1).fftType, 2);
  EXPECT_EQ(sim.sensor(0).fftType, 0);
}

TEST(KmxsimPeer, PymodbusReadsRegistersAndDecodesIdentification) {
  const std::string dir = KMXSIM_PEER_DIR;
  Simulator sim(twoSensors());
  // The script is given the device and server ID 7 and prints one "key value" line per check.
  const std::string out = run(std::string("timeout 60 /usr/bin/python3 '") + dir +
                              "/pymodbus_client.py' '" + sim.devicePath() + "' 7 2>&1");
  std::map<std::string, std::string> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    // Each line is keyed by its first word; a line without a space maps to an empty value.
    lines[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
  }
  // Any error line fails the test and prints the whole output.
  ASSERT_EQ(lines.count("error"), 0u) << out;
  const auto joined = [](const std::vector<uint16_t>& v) {
    std::string s;
    for (uint16_t x : v) {
      if (!s.empty()) s += ' ';
      s += std::to_string(x);
    }
    return s;
  };
  EXPECT_EQ(lines["holding"], "13 8 0 1 7");
  EXPECT_EQ(lines["waveform"], joined(*sim.inputRegisters(1, kWaveformStart[1], 125)));
  EXPECT_EQ(lines["overall"], joined(*sim.inputRegisters(1, kOverallImperial, kOverallCount)));
  EXPECT_EQ(lines["write"], "ok");
  EXPECT_EQ(lines["fft"], "1");
  EXPECT_EQ(lines["devid1"], "0=KMX Sensortechnik|1=KX000001|2=1.0.7");
  const SensorState s = sim.sensor(1);
  // Regular identification must match the objects 3, 4 and 5 held by the second sensor.
  EXPECT_EQ(lines["devid2"], "3=" + s.objects[3] + "|4=" + s.objects[4] + "|5=" + s.objects[5]);
}

}  // namespace
}  // namespace kmxsim::test
