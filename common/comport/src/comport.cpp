#include <kmx/comport.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace kmx::comport {
namespace {

namespace fs = std::filesystem;

// "COM12" -> 12; anything else -> 0.
int ParseComName(std::string_view name) {
  if (name.size() < 4) return 0;
  for (int i = 0; i < 3; ++i) {
    if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return 0;
  }
  int value = 0;
  for (size_t i = 3; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
    value = value * 10 + (name[i] - '0');
    if (value > 9999) return 0;
  }
  return value;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

using PortMap = std::map<int, std::string>;

PortMap ReadMap(const std::string& file) {
  PortMap map;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    int n = ParseComName(Trim(line.substr(0, eq)));
    std::string path = Trim(line.substr(eq + 1));
    if (n > 0 && !path.empty()) map.emplace(n, path);  // the first line for a number wins
  }
  return map;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);  // follows links: a dangling link is no device
}

std::string Canonical(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::canonical(path, ec);
  return ec ? path : p.string();
}

std::string ReadFirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return Trim(line);
}

// Serial devices present now, as stable keys: the by-id link where there is one (it names the
// adapter, whichever ttyUSB number the kernel gave it today), else the device node itself.
std::vector<std::string> DiscoverDevices(const Roots& roots) {
  std::vector<std::string> keys;
  std::set<std::string> covered;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(roots.byIdDir, ec)) {
    keys.push_back(entry.path().string());
    covered.insert(Canonical(entry.path().string()));
  }
  std::vector<std::string> nodes;
  for (const auto& entry : fs::directory_iterator(roots.sysTtyDir, ec)) {
    const std::string name = entry.path().filename().string();
    // Only ttys backed by hardware have a device link; virtual consoles and ptys do not.
    if (!fs::exists(entry.path() / "device")) continue;
    // The kernel lists every possible 8250 port; only those with a UART detected are real.
    if (name.rfind("ttyS", 0) == 0 && ReadFirstLine(entry.path() / "type") == "0") continue;
    const std::string node = (fs::path(roots.devDir) / name).string();
    if (covered.count(Canonical(node)) != 0) continue;
    nodes.push_back(node);
  }
  std::sort(keys.begin(), keys.end());
  std::sort(nodes.begin(), nodes.end());
  keys.insert(keys.end(), nodes.begin(), nodes.end());
  return keys;
}

// Numbers devices not yet in the map (smallest free numbers) and appends them to the map file.
void NumberNewDevices(const Roots& roots, PortMap& map) {
  std::set<std::string> known;
  for (const auto& [n, path] : map) known.insert(path);
  std::vector<std::pair<int, std::string>> added;
  int next = 1;
  for (const std::string& key : DiscoverDevices(roots)) {
    if (known.count(key) != 0) continue;
    while (map.count(next) != 0) ++next;
    map.emplace(next, key);
    added.emplace_back(next, key);
  }
  if (added.empty() || roots.mapFile.empty()) return;

  std::error_code ec;
  fs::create_directories(fs::path(roots.mapFile).parent_path(), ec);
  std::ostringstream text;
  {
    std::ifstream in(roots.mapFile);
    text << in.rdbuf();
  }
  std::string existing = text.str();
  if (existing.empty()) {
    existing = "# Serial ports: COM<n>=<device>. Edit freely; new devices are added below.\n";
  } else if (existing.back() != '\n') {
    existing += '\n';
  }
  for (const auto& [n, key] : added) existing += "COM" + std::to_string(n) + "=" + key + "\n";
  // Write beside and rename, so a reader never sees half a file.
  const std::string temp = roots.mapFile + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::trunc);
    out << existing;
    if (!out) return;
  }
  fs::rename(temp, roots.mapFile, ec);
  if (ec) fs::remove(temp, ec);
}

std::mutex& MapMutex() {
  static std::mutex m;
  return m;
}

PortMap CurrentMap(const Roots& roots) {
  std::lock_guard lock(MapMutex());
  PortMap map = ReadMap(roots.mapFile);
  NumberNewDevices(roots, map);
  return map;
}

std::string ComDirPath(const Roots& roots, int number) {
  return (fs::path(roots.comDir) / ("COM" + std::to_string(number))).string();
}

}  // namespace

Roots DefaultRoots() {
  Roots roots;
  if (const char* dir = std::getenv("KMX_COM_DIR"); dir != nullptr && *dir != '\0') {
    roots.comDir = dir;
  }
  fs::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    config = fs::path(home) / ".config";
  }
  if (!config.empty()) roots.mapFile = (config / "kmx" / "comports.conf").string();
  return roots;
}

std::string DevicePath(int number) {
  return DevicePath(DefaultRoots(), number);
}

std::string DevicePath(const Roots& roots, int number) {
  if (number <= 0) return {};
  if (!roots.comDir.empty()) return ComDirPath(roots, number);
  PortMap map = ReadMap(roots.mapFile);
  if (auto it = map.find(number); it != map.end()) return it->second;
  map = CurrentMap(roots);
  auto it = map.find(number);
  return it == map.end() ? std::string() : it->second;
}

std::vector<PortEntry> List() {
  return List(DefaultRoots());
}

std::vector<PortEntry> List(const Roots& roots) {
  std::vector<PortEntry> ports;
  if (!roots.comDir.empty()) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(roots.comDir, ec)) {
      const std::string name = entry.path().filename().string();
      const int n = ParseComName(name);
      if (n > 0 && Exists(entry.path().string())) {
        ports.push_back({n, entry.path().string(), name});
      }
    }
  } else {
    for (const auto& [n, path] : CurrentMap(roots)) {
      if (Exists(path)) ports.push_back({n, path, fs::path(path).filename().string()});
    }
  }
  std::sort(ports.begin(), ports.end(),
            [](const PortEntry& a, const PortEntry& b) { return a.number < b.number; });
  return ports;
}

}  // namespace kmx::comport
