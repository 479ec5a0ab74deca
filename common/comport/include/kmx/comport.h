#pragma once
// Serial ports are named "COM<n>" throughout the system (dialogs, sensor records, the connection
// history). This resolver maps such a number to the device that stands behind it:
//   1. when KMX_COM_DIR is set, $KMX_COM_DIR/COM<n> (normally a link to a tty) and nothing else;
//   2. otherwise the user's map file, lines "COM<n>=/dev/...";
//   3. otherwise the machine's serial devices, numbered once by their stable names and written
//      back to the map file, so that a number keeps meaning the same adapter across runs.
#include <string>
#include <vector>

namespace kmx::comport {

struct PortEntry {
  int number = 0;           // n of "COM<n>"
  std::string device;       // path to open
  std::string description;  // human-readable origin: the stable device name, or the link name
};

// Where the resolver looks; the defaults come from the environment and the running system.
struct Roots {
  std::string comDir;                         // KMX_COM_DIR; empty when unset
  std::string mapFile;                        // the user's map file
  std::string byIdDir = "/dev/serial/by-id";  // stable names of USB serial adapters
  std::string sysTtyDir = "/sys/class/tty";   // every tty the kernel knows
  std::string devDir = "/dev";
};

Roots DefaultRoots();

// Device path of "COM<number>", or empty when the number stands for no device.
std::string DevicePath(int number);
std::string DevicePath(const Roots& roots, int number);

// Every port that has a device now, ordered by number.
std::vector<PortEntry> List();
std::vector<PortEntry> List(const Roots& roots);

}  // namespace kmx::comport
