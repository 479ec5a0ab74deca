// The link's exchanges against an independent Modbus RTU server: libmodbus, on the far end of a
// pseudo-terminal pair that socat makes.
#include <kmxlink/kmxlink.h>
#include <modbus/modbus.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "modbus.h"
#include "serial_port.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kComPort = 5;
constexpr int kServerId = 17;

// A libmodbus RTU server answering on one end of a socat pty pair; the link opens the other end
// as "COM5" through KMX_COM_DIR.
class LibmodbusPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kmxlink-peer-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const std::string link = "pty,raw,echo=0,link=" + (dir_ / "COM5").string();
    const std::string server = "pty,raw,echo=0,link=" + (dir_ / "server").string();
    const char* argv[] = {"socat", link.c_str(), server.c_str(), nullptr};
    ASSERT_EQ(::posix_spawnp(&socat_, "socat", nullptr, nullptr, const_cast<char**>(argv), environ),
              0);
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (!(fs::exists(dir_ / "COM5") && fs::exists(dir_ / "server")) && Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(fs::exists(dir_ / "server")) << "socat made no pty pair";
    // socat ends when the last holder of a pty closes it; the link closes and reopens its end
    // (on a change of server ID), so the test holds that end open as well. It never reads.
    holder_ = ::open((dir_ / "COM5").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(holder_, 0);
    ::setenv("KMX_COM_DIR", dir_.c_str(), 1);

    ctx_ = modbus_new_rtu((dir_ / "server").c_str(), 115200, 'N', 8, 1);
    ASSERT_NE(ctx_, nullptr);
    modbus_set_slave(ctx_, kServerId);
    ASSERT_EQ(modbus_connect(ctx_), 0);
    modbus_set_indication_timeout(ctx_, 0, 50000);
    map_ = modbus_mapping_new(0, 0, 300, 300);
    ASSERT_NE(map_, nullptr);
    for (int i = 0; i < 300; ++i) {
      map_->tab_registers[i] = static_cast<uint16_t>(0x1000 + i);
      map_->tab_input_registers[i] = static_cast<uint16_t>(0x8000 + i);
    }
    server_ = std::thread([this] {
      uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
      while (!stop_) {
        const int n = modbus_receive(ctx_, query);
        if (n > 0) modbus_reply(ctx_, query, n, map_);
      }
    });

    kmx::link::PortSettings s;
    s.comPort = kComPort;
    s.baud = 115200;
    s.serverId = kServerId;
    port_.SyncSettings(s);
  }

  void TearDown() override {
    port_.ClosePort();
    StopServer();
    if (map_ != nullptr) modbus_mapping_free(map_);
    if (ctx_ != nullptr) {
      modbus_close(ctx_);
      modbus_free(ctx_);
    }
    if (holder_ >= 0) ::close(holder_);
    if (socat_ > 0) {
      ::kill(socat_, SIGTERM);
      ::waitpid(socat_, nullptr, 0);
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void StopServer() {
    stop_ = true;
    if (server_.joinable()) server_.join();
  }

  kmx::link::RegisterReply Read(int function, uint16_t start, uint16_t count) {
    std::span<const uint8_t> reply;
    EXPECT_EQ(port_.Transact(reply, function, start, count, nullptr, 0, 2000), KMX_OK);
    return kmx::link::ParseRegisterReply(reply);
  }

  fs::path dir_;
  pid_t socat_ = -1;
  int holder_ = -1;
  modbus_t* ctx_ = nullptr;
  modbus_mapping_t* map_ = nullptr;
  std::thread server_;
  std::atomic<bool> stop_{false};
  kmx::link::UartCmdPkt port_;
};

TEST_F(LibmodbusPeer, ReadsHoldingAndInputRegisters) {
  const auto holding = Read(3, 0x0000, 5);
  EXPECT_EQ(holding.address, kServerId);
  ASSERT_EQ(holding.registerCount, 5);
  EXPECT_EQ(holding.registers[0], 0x1000);
  EXPECT_EQ(holding.registers[4], 0x1004);

  // A full block: 125 registers, a 255-byte reply.
  const auto block = Read(4, 100, 125);
  EXPECT_EQ(block.byteCount, 250);
  ASSERT_EQ(block.registerCount, 125);
  EXPECT_EQ(block.registers[0], 0x8000 + 100);
  EXPECT_EQ(block.registers[124], 0x8000 + 224);
}

TEST_F(LibmodbusPeer, WritesSingleAndMultipleRegisters) {
  std::span<const uint8_t> reply;
  ASSERT_EQ(port_.Transact(reply, 6, 0x0003, 2, nullptr, 0, 2000), KMX_OK);
  ASSERT_EQ(reply.size(), 8u);
  EXPECT_EQ(reply[3], 0x03);
  EXPECT_EQ(reply[5], 0x02);

  const uint16_t values[5] = {9, 8, 0, 1, 3};
  ASSERT_EQ(port_.Transact(reply, 16, 0x0010, 5, values, 0, 2000), KMX_OK);
  ASSERT_EQ(reply.size(), 8u);
  EXPECT_EQ(reply[5], 5);  // register count echoed

  const auto back = Read(3, 0x0010, 5);
  ASSERT_EQ(back.registerCount, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(back.registers[i], values[i]);
  StopServer();
  EXPECT_EQ(map_->tab_registers[3], 2);
}

TEST_F(LibmodbusPeer, ExceptionReplyEndsTheExchangeEarlyAsATimeout) {
  std::span<const uint8_t> reply;
  // Beyond the server's registers: it answers with an exception, which ends the wait early.
  const auto start = Clock::now();
  EXPECT_EQ(port_.Transact(reply, 3, 290, 20, nullptr, 0, 3000), KMX_ERR_TIMEOUT);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2500));
  // The next exchange is answered as usual.
  EXPECT_EQ(Read(3, 1, 1).registers[0], 0x1001);
}

}  // namespace
