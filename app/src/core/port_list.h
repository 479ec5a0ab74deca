// The serial ports the Connect and Search dialogs offer, as friendly names such as
// "USB Serial Port (COM3)", from the shared COM-port resolver.
#pragma once

#include <string>
#include <vector>

#include <kmx/comport.h>

namespace kmx::app {

// "<kind of device> (COM<n>)"; the kind is read from the device the number stands for.
std::wstring FriendlyPortName(const kmx::comport::PortEntry& port);

// Appends the friendly names of the ports present now, in port-number order; names without
// "COM" are left out.
void ListComPorts(std::vector<std::wstring>& ports);
void ListComPorts(const kmx::comport::Roots& roots, std::vector<std::wstring>& ports);

}  // namespace kmx::app
