// EnableSystemSleep against a private dbus-daemon on which this test plays the desktop: the
// session's screen-saver service and the login manager.
#include <dbus/dbus.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "quarn/system_utils.h"

extern char** environ;

namespace {

constexpr dbus_uint32_t kCookie = 4711;

// A dbus-daemon of its own, listening in a temporary folder.
class PrivateBus {
 public:
  PrivateBus() {
    char dir[] = "/tmp/toolbelt_bus_XXXXXX";
    if (!mkdtemp(dir)) return;
    dir_ = dir;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 3);
    const std::string listen = "--address=unix:dir=" + dir_;
    std::vector<std::string> args = {"dbus-daemon", "--session",         "--nofork",
                                     "--nopidfile", "--print-address=3", listen};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
      pid_ = -1;
      close(out[0]);
      return;
    }
    char buffer[512];
    std::string text;
    pollfd p{out[0], POLLIN, 0};
    while (text.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    if (auto nl = text.find('\n'); nl != std::string::npos) address_ = text.substr(0, nl);
  }

  ~PrivateBus() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  const std::string& Address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string dir_;
  std::string address_;
};

// The desktop's two services, answering from a thread of their own.
class FakeDesktop {
 public:
  FakeDesktop(const std::string& address, bool withLoginManager) {
    DBusError error;
    dbus_error_init(&error);
    connection_ = dbus_connection_open_private(address.c_str(), &error);
    if (!connection_ || !dbus_bus_register(connection_, &error)) {
      dbus_error_free(&error);
      return;
    }
    dbus_bus_request_name(connection_, "org.freedesktop.ScreenSaver", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                          &error);
    if (withLoginManager) {
      dbus_bus_request_name(connection_, "org.freedesktop.login1", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                            &error);
    }
    dbus_error_free(&error);
    thread_ = std::thread([this] { Serve(); });
  }

  ~FakeDesktop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (connection_) {
      dbus_connection_close(connection_);
      dbus_connection_unref(connection_);
    }
    if (lockReadEnd_ >= 0) close(lockReadEnd_);
  }

  bool Ready() const { return thread_.joinable(); }

  std::vector<std::string> TakeCalls() {
    std::lock_guard lock(mutex_);
    return std::exchange(calls_, {});
  }

  // Whether the client still holds the descriptor it got from the login manager.
  bool LockHeld() {
    std::lock_guard lock(mutex_);
    if (lockReadEnd_ < 0) return false;
    pollfd p{lockReadEnd_, POLLIN, 0};
    return poll(&p, 1, 0) == 0;  // a hang-up shows once every copy of the write end is closed
  }

 private:
  void Serve() {
    while (!stop_) {
      dbus_connection_read_write(connection_, 20);
      while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
        Handle(message);
        dbus_message_unref(message);
      }
    }
  }

  void Handle(DBusMessage* message) {
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL) return;
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_message_new_method_return(message);
    const char* a = "";
    const char* b = "";
    const char* c = "";
    const char* d = "";
    if (dbus_message_is_method_call(message, "org.freedesktop.ScreenSaver", "Inhibit") &&
        dbus_message_get_args(message, &error, DBUS_TYPE_STRING, &a, DBUS_TYPE_STRING, &b,
                              DBUS_TYPE_INVALID)) {
      Record(std::string("Inhibit ") + (*a ? "named" : "unnamed") + (*b ? " with reason" : ""));
      dbus_uint32_t cookie = kCookie;
      dbus_message_append_args(reply, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID);
    } else if (dbus_message_is_method_call(message, "org.freedesktop.ScreenSaver", "UnInhibit")) {
      dbus_uint32_t cookie = 0;
      dbus_message_get_args(message, &error, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID);
      Record("UnInhibit " + std::to_string(cookie));
    } else if (dbus_message_is_method_call(message, "org.freedesktop.login1.Manager", "Inhibit") &&
               dbus_message_get_args(message, &error, DBUS_TYPE_STRING, &a, DBUS_TYPE_STRING, &b,
                                     DBUS_TYPE_STRING, &c, DBUS_TYPE_STRING, &d,
                                     DBUS_TYPE_INVALID)) {
      Record(std::string("login1 Inhibit ") + a + " " + d);
      int ends[2];
      if (pipe2(ends, O_CLOEXEC) == 0) {
        {
          std::lock_guard lock(mutex_);
          if (lockReadEnd_ >= 0) close(lockReadEnd_);
          lockReadEnd_ = ends[0];
        }
        dbus_message_append_args(reply, DBUS_TYPE_UNIX_FD, &ends[1], DBUS_TYPE_INVALID);
        close(ends[1]);  // the message holds its own copy
      }
    } else {
      dbus_message_unref(reply);
      reply = dbus_message_new_error(message, DBUS_ERROR_UNKNOWN_METHOD, "unknown");
    }
    dbus_error_free(&error);
    dbus_connection_send(connection_, reply, nullptr);
    dbus_connection_flush(connection_);
    dbus_message_unref(reply);
  }

  void Record(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }

  DBusConnection* connection_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> calls_;
  int lockReadEnd_ = -1;
};

class SystemSleep : public ::testing::Test {
 protected:
  void SetUp() override {
    if (bus_.Address().empty()) GTEST_SKIP() << "dbus-daemon could not be started";
    setenv("DBUS_SESSION_BUS_ADDRESS", bus_.Address().c_str(), 1);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", bus_.Address().c_str(), 1);
  }

  PrivateBus bus_;
};

using Calls = std::vector<std::string>;

TEST_F(SystemSleep, InhibitsAndReleasesAtBothServices) {
  FakeDesktop desktop(bus_.Address(), true);
  ASSERT_TRUE(desktop.Ready());

  Quarn::EnableSystemSleep(0);
  EXPECT_EQ(desktop.TakeCalls(), (Calls{"login1 Inhibit idle block", "Inhibit named with reason"}));
  EXPECT_TRUE(desktop.LockHeld());

  Quarn::EnableSystemSleep(0);  // already awake: nothing more is asked
  EXPECT_EQ(desktop.TakeCalls(), Calls{});

  Quarn::EnableSystemSleep(1);
  EXPECT_EQ(desktop.TakeCalls(), Calls{"UnInhibit 4711"});
  EXPECT_FALSE(desktop.LockHeld());

  Quarn::EnableSystemSleep(5);  // any non-zero value lets the system sleep; nothing is held
  EXPECT_EQ(desktop.TakeCalls(), Calls{});
}

TEST_F(SystemSleep, UsesWhatTheDesktopOffers) {
  {
    // No login manager: the screen saver alone is inhibited.
    FakeDesktop desktop(bus_.Address(), false);
    ASSERT_TRUE(desktop.Ready());
    Quarn::EnableSystemSleep(0);
    EXPECT_EQ(desktop.TakeCalls(), Calls{"Inhibit named with reason"});
    Quarn::EnableSystemSleep(1);
    EXPECT_EQ(desktop.TakeCalls(), Calls{"UnInhibit 4711"});
  }
  // A bus with neither service: the calls fail and nothing is held.
  Quarn::EnableSystemSleep(0);
  Quarn::EnableSystemSleep(1);
}

}  // namespace
