// What the Connect dialog does with its fields when the user confirms: the checks in their order,
// then registering and connecting the sensor and recording the connection. No window involved.
#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/history.h"
#include "core/message.h"
#include "core/sensor_link.h"

namespace kmx::app {

inline constexpr unsigned kMinServerId = 1;
inline constexpr unsigned kMaxServerId = 247;

// The dialog's fields; a selection of -1 means none.
struct ConnectForm {
  std::vector<std::wstring> portNames;
  int comPortSelection = -1;
  QString serverIdText;
  int baudSelection = -1;
  int paritySelection = -1;
  int stopBitsSelection = -1;
};

struct ConnectOutcome {
  bool accepted = false;       // the sensor is registered and connected; the dialog ends
  int handle = 0;              // its handle when accepted
  bool serverIdField = false;  // the server ID field failed its check (the dialog focuses it)
  bool cancelled = false;      // the user gave up during the connect: nothing to tell
  UserMessage message;         // what to tell the user, in every other case
};

// How the link's Connect, which can wait on the line for seconds, is carried out: the dialog runs
// it on a worker thread and keeps its window running meanwhile. Empty: called right here.
using ConnectRunner = std::function<int(std::function<int()> connect)>;

// The server ID field read as the dialog's data exchange reads it: an integer in 1..247, else the
// message that says what is wrong.
std::optional<unsigned> ReadServerIdField(const QString& text, UserMessage* failure);

// Checks the fields in order (server ID field, COM port, server ID, baud rate, parity, stop bits)
// and stops at the first failure. Then registers and connects the sensor; a failed connect closes
// the port and removes the sensor again, so nothing stays registered. After a successful connect
// the history file gets the entry on top of `history`. When `cancelled` says so once the connect
// has returned (aborted or not), the sensor is disconnected and removed in the same way and the
// outcome is cancelled.
ConnectOutcome RunConnect(SensorLink& link, const ConnectForm& form,
                          const std::filesystem::path& historyFile, const HistoryList& history,
                          const ConnectRunner& runner = {},
                          const std::function<bool()>& cancelled = {});

}  // namespace kmx::app
