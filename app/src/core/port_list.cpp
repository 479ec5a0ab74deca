/*
 * Builds the friendly port names the dialogs list. Each port the COM-port resolver reports gets a
 * device kind and its COM number. The kind is guessed from the name of the device node the port's
 * path resolves to, from its parent folder and from the port's description.
 */
#include "core/port_list.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace kmx::app {
namespace {

namespace fs = std::filesystem;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// What stands behind the port, from the device node it finally resolves to and the stable name
// it was found by.
std::wstring DeviceKind(const kmx::comport::PortEntry& port) {
  std::error_code ec;
  // Follows links, such as a stable name pointing at ttyUSB0, to the real node; if that fails, the
  // path is used as given.
  fs::path target = fs::canonical(port.device, ec);
  if (ec) target = port.device;
  const std::string node = target.filename().string();
  const std::string parent = target.parent_path().filename().string();
  // A description starting with "usb-" also marks a USB adapter, even when the node name does not.
  if (StartsWith(node, "ttyUSB") || StartsWith(port.description, "usb-")) return L"USB Serial Port";
  if (StartsWith(node, "ttyACM")) return L"USB Serial Device";
  if (StartsWith(node, "ttyS") || StartsWith(node, "ttyAMA")) return L"Communications Port";
  // Pseudo-terminals are recognised by their parent folder, pts.
  if (parent == "pts") return L"Virtual Serial Port";
  return L"Serial Port";
}

}  // namespace

std::wstring FriendlyPortName(const kmx::comport::PortEntry& port) {
  return DeviceKind(port) + L" (COM" + std::to_wstring(port.number) + L")";
}

void ListComPorts(std::vector<std::wstring>& ports) {
  // Same listing with the resolver's default search roots.
  ListComPorts(kmx::comport::DefaultRoots(), ports);
}

void ListComPorts(const kmx::comport::Roots& roots, std::vector<std::wstring>& ports) {
  for (const kmx::comport::PortEntry& port : kmx::comport::List(roots)) {
    std::wstring name = FriendlyPortName(port);
    // Names are appended in the order kmx::comport::List returns them; existing entries in ports
    // are kept.
    if (name.find(L"COM") != std::wstring::npos) ports.push_back(std::move(name));
  }
}

}  // namespace kmx::app
