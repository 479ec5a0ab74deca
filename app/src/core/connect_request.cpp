/*
 * Turns the Connect dialog's fields into sensor link parameters, checking them one by one and
 * returning the first failure as a message. It then registers the sensor and connects it, either
 * directly or through the caller's runner, and undoes the registration when the connect fails or
 * was cancelled. Only a successful connect writes the history file. The outcome's flags tell the
 * dialog whether to close, focus the server ID field or stay silent.
 */
#include "core/connect_request.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "core/com_names.h"

namespace kmx::app {
namespace {

// An unsigned decimal number that fits the sensor link's 32-bit signed fields; nothing for an
// empty text, a sign, other characters or a number too large.
std::optional<int32_t> ReadNumber(const std::wstring& digits) {
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (wchar_t c : digits) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - L'0');
    // The check runs after every digit, so the running value stays far below the 64-bit limit and
    // "2147483648" is refused.
    if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

ConnectOutcome Fail(const QString& text, MessageIcon icon = MessageIcon::Warning) {
  ConnectOutcome outcome;
  outcome.message = {text, icon};
  return outcome;
}

}  // namespace

std::optional<unsigned> ReadServerIdField(const QString& text, UserMessage* failure) {
  bool ok = false;
  const qlonglong value = text.trimmed().toLongLong(&ok);
  if (!ok) {
    // A null failure pointer lets callers test the field without getting the message.
    if (failure) *failure = {QStringLiteral("Please enter an integer."), MessageIcon::Warning};
    return std::nullopt;
  }
  if (value < kMinServerId || value > kMaxServerId) {
    if (failure) {
      *failure = {QStringLiteral("Please enter an integer between %1 and %2.")
                      .arg(kMinServerId)
                      .arg(kMaxServerId),
                  MessageIcon::Warning};
    }
    return std::nullopt;
  }
  return static_cast<unsigned>(value);
}

ConnectOutcome RunConnect(SensorLink& link, const ConnectForm& form,
                          const std::filesystem::path& historyFile, const HistoryList& history,
                          const ConnectRunner& runner, const std::function<bool()>& cancelled) {
  UserMessage fieldFailure;
  // Only this failure sets serverIdField, which the dialog uses to focus that field.
  if (!ReadServerIdField(form.serverIdText, &fieldFailure)) {
    ConnectOutcome outcome;
    outcome.serverIdField = true;
    outcome.message = fieldFailure;
    return outcome;
  }

  KmxSensorParams params{0, 0, 0, 0, 0, 0};
  if (form.comPortSelection < 0 ||
      form.comPortSelection >= static_cast<int>(form.portNames.size())) {
    return Fail(QStringLiteral("Select COM port before connect."));
  }
  // A name without a port number is as unusable as one too large: COM0 is no port.
  const auto port = ReadNumber(ExtractComNumber(form.portNames[form.comPortSelection]));
  if (!port || *port == 0) return Fail(QStringLiteral("COM port error!"));
  params.comPort = *port;

  // This is a second, digits-only reading of the same text; any text it cannot read as plain
  // digits ends here as "Server ID error!".
  const auto serverId = ReadNumber(form.serverIdText.trimmed().toStdWString());
  if (!serverId) return Fail(QStringLiteral("Server ID error!"));
  params.serverId = *serverId;

  if (form.baudSelection < 0) return Fail(QStringLiteral("Select Baud rate before connect."));
  // Selections map to link codes by offset: baud selection 3 gives code 9, and stop-bits selection
  // 0 gives 1 stop bit.
  params.baudCode = form.baudSelection + 6;
  params.dataBits = 8;
  if (form.paritySelection < 0) return Fail(QStringLiteral("Select Data parity before connect."));
  params.parity = form.paritySelection;
  if (form.stopBitsSelection < 0) return Fail(QStringLiteral("Stop bits error!"));
  params.stopBits = form.stopBitsSelection + 1;

  int handle = 0;
  const int added = link.AddSensor(&handle, params);
  // This code means the port and server ID pair is already registered; it is reported with the
  // Information icon rather than as a warning.
  if (added == KMX_ERR_CONTEXT) {
    return Fail(QStringLiteral("COM%1 (Server ID : %2) sensor already exist in list.")
                    .arg(params.comPort)
                    .arg(params.serverId),
                MessageIcon::Information);
  }
  if (added != KMX_OK) {
    // Nothing was registered, so there is nothing to remove.
    return Fail(
        QStringLiteral("Can't connect!\n\nError code = %1").arg(static_cast<unsigned>(added)),
        MessageIcon::Information);
  }
  const auto connect = [&link, handle] { return link.Connect(handle); };
  // With no runner, the connect blocks this thread until the link returns.
  const int connected = runner ? runner(connect) : connect();
  if (cancelled && cancelled()) {
    // Also after a connect that succeeded meanwhile: the user asked for no sensor. Disconnect
    // also lets the link work again after an aborted call.
    link.Disconnect();
    // Removing the sensor after Disconnect leaves the link as it was before AddSensor.
    link.RemoveSensor(handle);
    ConnectOutcome outcome;
    outcome.cancelled = true;
    return outcome;
  }
  if (connected != KMX_OK) {
    link.Disconnect();
    link.RemoveSensor(handle);
    return Fail(
        QStringLiteral("Can't connect!\n\nError code = %1").arg(static_cast<unsigned>(connected)),
        MessageIcon::Information);
  }

  // Reached only after a connect that succeeded and was not cancelled; the new entry goes on top
  // of the loaded history.
  WriteHistory(
      historyFile,
      HistoryEntry{static_cast<uint32_t>(params.comPort), static_cast<uint32_t>(params.serverId),
                   static_cast<uint32_t>(params.baudCode), static_cast<uint32_t>(params.parity),
                   static_cast<uint32_t>(params.dataBits), static_cast<uint32_t>(params.stopBits)},
      history);
  ConnectOutcome outcome;
  outcome.accepted = true;
  outcome.handle = handle;
  outcome.message = {QStringLiteral("Connect success!"), MessageIcon::Information};
  return outcome;
}

}  // namespace kmx::app
