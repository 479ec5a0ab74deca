// Showing files in the file manager: over a private D-Bus session with a stand-in file manager,
// and through a stand-in xdg-open when there is no bus. Each scenario runs in a child process of
// its own, because a process connects to its session bus once.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVirtualObject>
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "quarn/file_utils.h"

namespace {

using namespace Quarn;
namespace fs = boost::filesystem;

// A folder name that a shell would act on.
constexpr const char* kHostileName = "x '\"$(touch pwned)`touch pwned2`; y";

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p.native(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WaitForFile(const fs::path& p, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!fs::exists(p)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class FileManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "fast");
    std::string pattern = fs::temp_directory_path().native() + "/toolbelt-locate-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // A stand-in xdg-open that writes its arguments, NUL-terminated, to a record file.
    fs::create_directory(root_ / "bin");
    const fs::path script = root_ / "bin" / "xdg-open";
    std::ofstream(script.native()) << "#!/bin/sh\n"
                                      "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' "
                                      "\"$a\"; done; } > \"$0.tmp\"\n"
                                      "mv \"$0.tmp\" \""
                                   << record_path().native() << "\"\n";
    fs::permissions(script, fs::perms::owner_all);
    item_folder_ = root_ / kHostileName;
    fs::create_directory(item_folder_);
    item_ = item_folder_ / "report 1.csv";
    std::ofstream(item_.native()) << "x";
  }
  void TearDown() override {
    if (daemon_pid_ > 0) kill(daemon_pid_, SIGTERM);
    boost::system::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path record_path() const { return root_ / "xdg-open.record"; }

  // Starts a private session bus; returns its address or an empty text.
  std::string StartBus() {
    if (access("/usr/bin/dbus-daemon", X_OK) != 0) return {};
    // The standard session configuration, listening in the test's folder.
    const std::string command =
        "/usr/bin/dbus-daemon --session --fork --print-address=1 --print-pid=1 "
        "--address=unix:tmpdir=" +
        root_.native();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    char address[512] = {};
    char pid[64] = {};
    const bool ok = fgets(address, sizeof(address), pipe) && fgets(pid, sizeof(pid), pipe);
    pclose(pipe);
    if (!ok) return {};
    daemon_pid_ = std::atoi(pid);
    std::string text(address);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }

  fs::path root_;
  fs::path item_folder_;
  fs::path item_;
  pid_t daemon_pid_ = 0;
};

// The child's side: work in root with the stand-in xdg-open first on the PATH and the session
// bus at address, run the request and end.
template <typename Request>
[[noreturn]] void RunInChild(const fs::path& root, const std::string& busAddress, Request request) {
  if (chdir(root.c_str()) != 0) std::_Exit(2);
  setenv("PATH", ((root / "bin").native() + ":/usr/bin:/bin").c_str(), 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", busAddress.c_str(), 1);
  request();
  std::_Exit(0);
}

TEST_F(FileManagerTest, WithoutBusOpensFolderWithXdgOpen) {
  const std::string noBus = "unix:path=" + (root_ / "no-bus").native();
  const std::string expected = "1\n" + item_folder_.native() + std::string(1, '\0');
  EXPECT_EXIT(RunInChild(root_, noBus, [&] { LocateFile(item_); }), ::testing::ExitedWithCode(0),
              "");
  ASSERT_TRUE(WaitForFile(record_path(), std::chrono::seconds(20)));
  // One argument: the file's folder, exactly as it is named.
  EXPECT_EQ(ReadFile(record_path()), expected);
  EXPECT_FALSE(fs::exists(root_ / "pwned"));
  EXPECT_FALSE(fs::exists(root_ / "pwned2"));

  // A relative folder is made absolute against the current folder.
  fs::remove(record_path());
  EXPECT_EXIT(RunInChild(root_, noBus, [] { LocateFolder(kHostileName); }),
              ::testing::ExitedWithCode(0), "");
  ASSERT_TRUE(WaitForFile(record_path(), std::chrono::seconds(20)));
  EXPECT_EQ(ReadFile(record_path()), expected);
}

// Records the calls that reach the file manager's object.
class FakeFileManager : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    {
      std::lock_guard lock(mutex_);
      calls_.push_back(message);
    }
    connection.send(message.createReply());
    return true;
  }
  std::vector<QDBusMessage> Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  std::mutex mutex_;
  std::vector<QDBusMessage> calls_;
};

// Waits (serving events) for the next call and checks it; exits the child process on failure.
void ExpectCall(FakeFileManager& fake, size_t index, const char* method, const fs::path& item) {
  QElapsedTimer timer;
  timer.start();
  while (fake.Calls().size() <= index && timer.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  const auto calls = fake.Calls();
  if (calls.size() <= index) {
    std::fprintf(stderr, "no %s call arrived\n", method);
    std::_Exit(1);
  }
  const QDBusMessage& call = calls[index];
  const QList<QVariant> args = call.arguments();
  if (call.member() != QLatin1String(method) ||
      call.interface() != "org.freedesktop.FileManager1" || args.size() != 2 ||
      args[0].toStringList().size() != 1 || args[1].toString() != QString()) {
    std::fprintf(stderr, "unexpected call %s\n", qPrintable(call.member()));
    std::_Exit(1);
  }
  const QUrl uri(args[0].toStringList().first(), QUrl::StrictMode);
  if (!uri.isValid() || !uri.isLocalFile() || uri.toLocalFile().toStdString() != item.native()) {
    std::fprintf(stderr, "wrong item %s\n", qPrintable(args[0].toStringList().first()));
    std::_Exit(1);
  }
}

// A stand-in file manager on the private bus, then the two requests.
void ShowOverPrivateBus(const std::string& address, const fs::path& item, const fs::path& folder) {
  int argc = 1;
  char name[] = "file_manager_dbus";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  FakeFileManager fake;
  QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(address), "fake");
  if (!bus.registerVirtualObject("/org/freedesktop/FileManager1", &fake) ||
      !bus.registerService("org.freedesktop.FileManager1")) {
    std::fprintf(stderr, "cannot stand in for the file manager\n");
    std::_Exit(1);
  }
  LocateFile(item);
  ExpectCall(fake, 0, "ShowItems", item);
  LocateFolder(folder);
  ExpectCall(fake, 1, "ShowFolders", folder);
  std::_Exit(0);  // before the connections' teardown, which this process does not need
}

TEST_F(FileManagerTest, AsksSessionFileManagerOverDBus) {
  const std::string address = StartBus();
  if (address.empty()) GTEST_SKIP() << "dbus-daemon is not available";
  EXPECT_EXIT(RunInChild(root_, address, [&] { ShowOverPrivateBus(address, item_, item_folder_); }),
              ::testing::ExitedWithCode(0), "");
  // The file manager answered, so xdg-open was not started.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(record_path()));
}

}  // namespace
