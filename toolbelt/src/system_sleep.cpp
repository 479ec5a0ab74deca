// Keeping the machine awake through the desktop's D-Bus services: an idle inhibition at the login
// manager on the system bus and a screen-saver inhibition at the session on the session bus.
#include <dbus/dbus.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>

#include "quarn/system_utils.h"

namespace Quarn {
namespace {

constexpr int kCallTimeoutMs = 3000;
constexpr const char* kWhy = "An application keeps the system awake";

// Buses are found only where they are announced; libdbus would otherwise try to launch a session
// bus of its own.
std::string BusAddress(const char* variable, const std::string& defaultSocket) {
  if (const char* address = std::getenv(variable); address && *address) return address;
  struct stat st {};
  if (!defaultSocket.empty() && stat(defaultSocket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
    return "unix:path=" + defaultSocket;
  }
  return {};
}

std::string SessionBusAddress() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return BusAddress("DBUS_SESSION_BUS_ADDRESS",
                    runtime && *runtime ? std::string(runtime) + "/bus" : std::string());
}

std::string SystemBusAddress() {
  return BusAddress("DBUS_SYSTEM_BUS_ADDRESS", "/run/dbus/system_bus_socket");
}

std::string ProgramName() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "application";
  std::string name(path, static_cast<std::size_t>(n));
  const auto slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// A private connection, registered on its bus; null when there is no bus.
DBusConnection* Connect(const std::string& address) {
  if (address.empty()) return nullptr;
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
  if (connection == nullptr) {
    dbus_error_free(&error);
    return nullptr;
  }
  dbus_connection_set_exit_on_disconnect(connection, FALSE);
  if (!dbus_bus_register(connection, &error)) {
    dbus_error_free(&error);
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    return nullptr;
  }
  return connection;
}

void Disconnect(DBusConnection*& connection) {
  if (connection == nullptr) return;
  dbus_connection_close(connection);
  dbus_connection_unref(connection);
  connection = nullptr;
}

// Sends a call and waits for its reply; null on any error (no such service, time-out...).
DBusMessage* Call(DBusConnection* connection, DBusMessage* call) {
  if (call == nullptr) return nullptr;
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* reply =
      dbus_connection_send_with_reply_and_block(connection, call, kCallTimeoutMs, &error);
  dbus_message_unref(call);
  dbus_error_free(&error);
  return reply;
}

struct Inhibition {
  std::mutex mutex;
  bool active = false;
  DBusConnection* session = nullptr;  // the screen-saver inhibition lasts as long as it is open
  bool haveCookie = false;
  std::uint32_t cookie = 0;
  int sleepLock = -1;  // the login manager's inhibition lasts until this descriptor is closed
};

Inhibition& State() {
  static Inhibition* state = new Inhibition;  // outlives every caller, also at exit
  return *state;
}

void InhibitScreenSaver(Inhibition& state, const std::string& who) {
  state.session = Connect(SessionBusAddress());
  if (state.session == nullptr) return;
  DBusMessage* call =
      dbus_message_new_method_call("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                   "org.freedesktop.ScreenSaver", "Inhibit");
  const char* application = who.c_str();
  const char* reason = kWhy;
  if (call && !dbus_message_append_args(call, DBUS_TYPE_STRING, &application, DBUS_TYPE_STRING,
                                        &reason, DBUS_TYPE_INVALID)) {
    dbus_message_unref(call);
    call = nullptr;
  }
  DBusMessage* reply = Call(state.session, call);
  if (reply == nullptr) {
    Disconnect(state.session);
    return;
  }
  DBusError error;
  dbus_error_init(&error);
  dbus_uint32_t cookie = 0;
  if (dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID)) {
    state.cookie = cookie;
    state.haveCookie = true;
  } else {
    dbus_error_free(&error);
    Disconnect(state.session);
  }
  dbus_message_unref(reply);
}

void InhibitIdleSleep(Inhibition& state, const std::string& who) {
  DBusConnection* system = Connect(SystemBusAddress());
  if (system == nullptr) return;
  DBusMessage* call =
      dbus_message_new_method_call("org.freedesktop.login1", "/org/freedesktop/login1",
                                   "org.freedesktop.login1.Manager", "Inhibit");
  const char* what = "idle";
  const char* whoText = who.c_str();
  const char* why = kWhy;
  const char* mode = "block";
  if (call && !dbus_message_append_args(call, DBUS_TYPE_STRING, &what, DBUS_TYPE_STRING, &whoText,
                                        DBUS_TYPE_STRING, &why, DBUS_TYPE_STRING, &mode,
                                        DBUS_TYPE_INVALID)) {
    dbus_message_unref(call);
    call = nullptr;
  }
  if (DBusMessage* reply = Call(system, call)) {
    DBusError error;
    dbus_error_init(&error);
    int fd = -1;
    if (dbus_message_get_args(reply, &error, DBUS_TYPE_UNIX_FD, &fd, DBUS_TYPE_INVALID)) {
      state.sleepLock = fd;
    } else {
      dbus_error_free(&error);
    }
    dbus_message_unref(reply);
  }
  Disconnect(system);  // the descriptor alone holds the inhibition
}

void Release(Inhibition& state) {
  if (state.session != nullptr && state.haveCookie) {
    DBusMessage* call =
        dbus_message_new_method_call("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                     "org.freedesktop.ScreenSaver", "UnInhibit");
    dbus_uint32_t cookie = state.cookie;
    if (call && !dbus_message_append_args(call, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID)) {
      dbus_message_unref(call);
      call = nullptr;
    }
    if (DBusMessage* reply = Call(state.session, call)) dbus_message_unref(reply);
  }
  Disconnect(state.session);  // also ends the inhibition where the call did not get through
  state.haveCookie = false;
  if (state.sleepLock >= 0) {
    close(state.sleepLock);
    state.sleepLock = -1;
  }
}

}  // namespace

void EnableSystemSleep(int enable) {
  Inhibition& state = State();
  std::lock_guard lock(state.mutex);
  if (enable != 0) {
    if (state.active) Release(state);
    state.active = false;
    return;
  }
  if (state.active) return;
  const std::string who = ProgramName();
  InhibitIdleSleep(state, who);
  InhibitScreenSaver(state, who);
  // With nothing held (no bus, no service) the next call tries again.
  state.active = state.session != nullptr || state.sleepLock >= 0;
}

}  // namespace Quarn
