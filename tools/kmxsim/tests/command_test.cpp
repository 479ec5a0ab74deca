// The kmxsim command: prints the device it serves, makes the COM link, ends on SIGTERM.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "test_client.h"

namespace kmxsim::test {
namespace {

// Starts the command as a child whose stdout is a pipe and reads its first output line as the
// device path. It then checks the COM link and both server IDs. Finally it sends SIGTERM and
// expects exit status 0 with the link gone.
TEST(KmxsimCommand, ServesPrintsItsPathAndStopsOnSigterm) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("kmxsim_cmd_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // out[0] stays with the parent for reading; out[1] becomes the child's stdout through dup2.
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::execl(KMXSIM_COMMAND, "kmxsim", "--id", "3,4", "--baud", "16", "--stop", "2", "--mode",
            "pattern", "--link", dir.c_str(), "--com", "5", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string path;
  char c;
  // The loop reads one byte at a time until a newline, and poll waits at most 5 s per byte, so a
  // child that prints nothing ends the loop instead of blocking.
  pollfd p{out[0], POLLIN, 0};
  while (::poll(&p, 1, 5000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') path += c;
  ::close(out[0]);
  ASSERT_FALSE(path.empty());
  const auto link = dir / "COM5";
  // --com 5 and --link dir make the command place a symlink named COM5 in dir that points at the
  // device it printed.
  EXPECT_EQ(std::filesystem::read_symlink(link).string(), path);
  {
    // 921600 baud and two stop bits match --baud 16 and --stop 2; the enclosing block closes the
    // client before the command is told to stop.
    Client client(link.string(), 921600, 2);
    for (uint8_t id : {3, 4}) {
      // Registers 0..4 read back as baud code 16, 8 data bits, parity 0, two stop bits and the
      // server ID, once for each ID given with --id 3,4.
      EXPECT_EQ(registersOf(client.transact(readRequest(id, 3, 0, 5))),
                (std::vector<uint16_t>{16, 8, 0, 2, id}));
    }
  }
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(std::filesystem::is_symlink(link));
  std::filesystem::remove_all(dir);
}

// std::system returns a wait status, decoded with WIFEXITED and WEXITSTATUS; each bad argument set
// must end with exit code 2.
TEST(KmxsimCommand, RefusesBadOptions) {
  for (const char* args :
       {"--baud 5", "--id 0", "--stop 3", "--link /tmp", "--mode noise", "--frobnicate"}) {
    const int status =
        std::system((std::string(KMXSIM_COMMAND) + " " + args + " >/dev/null 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args;
  }
}

}  // namespace
}  // namespace kmxsim::test
