/*
 * Tests Quarn::EnumComPorts against a folder of COM<n> symbolic links to pseudo terminals, which
 * the KMX_COM_DIR environment variable points at. The fixture links three pseudo terminals as
 * COM3, COM7 and COM12 and adds a dangling COM5 and an LPT1 link. It keeps the master descriptors
 * open until TearDown, so the devices stay present. The tests check which names each method number
 * returns for a given highest port number.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "quarn/system_utils.h"

namespace {

namespace fs = std::filesystem;
using Ports = std::vector<std::wstring>;

// A KMX_COM_DIR folder of COM<n> links to pseudo terminals, plus links that are no ports.
class ComFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent runs apart, and a leftover folder with the same name is
    // removed first.
    dir_ = fs::temp_directory_path() / ("toolbelt_com_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (int number : {3, 7, 12}) {
      int master = -1, slave = -1;
      char name[256];
      ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
      masters_.push_back(master);
      // Only the master end is kept; closing the slave leaves the device in place while the master
      // stays open.
      close(slave);
      fs::create_symlink(name, dir_ / ("COM" + std::to_string(number)));
      devices_.push_back(name);
    }
    fs::create_symlink(dir_ / "nothing-here", dir_ / "COM5");  // a dangling link
    fs::create_symlink(devices_[0], dir_ / "LPT1");            // no COM name
    setenv("KMX_COM_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("KMX_COM_DIR");
    for (int fd : masters_) close(fd);
    fs::remove_all(dir_);
  }

  fs::path dir_;
  std::vector<int> masters_;
  std::vector<std::string> devices_;
};

TEST_F(ComFolder, ListsPortsUpToTheHighestNumberAsked) {
  struct Case {
    unsigned maxPort;
    int method;
    Ports expected;
  };
  // Methods 0 and 1 treat maxPort as an inclusive limit (7 keeps COM7, 4 drops it), method 2
  // ignores it, and unknown numbers return nothing; COM5 and LPT1 never appear.
  const std::vector<Case> cases = {
      {20, 0, {L"COM3", L"COM7", L"COM12"}},
      {7, 0, {L"COM3", L"COM7"}},
      {3, 0, {L"COM3"}},
      {0, 0, {}},
      {20, 1, {L"COM3", L"COM7", L"COM12"}},
      {4, 1, {L"COM3"}},
      {0, 2, {L"COM3", L"COM7", L"COM12"}},  // every port, whatever the highest number
      {20, 3, {}},
      {20, -1, {}},
  };
  for (const auto& c : cases) {
    Ports ports{L"kept"};  // appended to, never cleared
    Quarn::EnumComPorts(ports, c.maxPort, c.method);
    Ports expected{L"kept"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(ports, expected) << "maxPort " << c.maxPort << ", method " << c.method;
  }
}

// Method 1 lists only ports nobody holds, so the locked COM7 drops out of it but not out of method
// 0.
TEST_F(ComFolder, PortsHeldByAnotherProgramAreNotFree) {
  // The way serial programs hold a port: an exclusive advisory lock on an open descriptor.
  const int held = open(devices_[1].c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  Ports free, present;
  Quarn::EnumComPorts(free, 20, 1);
  Quarn::EnumComPorts(present, 20, 0);
  close(held);
  EXPECT_EQ(free, (Ports{L"COM3", L"COM12"}));
  EXPECT_EQ(present, (Ports{L"COM3", L"COM7", L"COM12"}));
}

}  // namespace
