// The library context: created when the library is loaded, torn down when it is unloaded.
#include "context.h"

namespace kmx::link {

namespace {

std::atomic<KmxContext*> g_context{nullptr};

PortSettings SettingsOf(int32_t comPort, int32_t baudCode, int32_t serverId, int32_t parity,
                        int32_t stopBits) {
  PortSettings s;
  s.comPort = static_cast<uint16_t>(comPort & 0xFFFF);
  s.baud = BaudRate(baudCode);
  s.serverId = serverId;
  s.parity = parity;
  s.stopBits = stopBits;
  return s;
}

// Loading and unloading always succeed; threads starting and ending in the process are ignored.
__attribute__((constructor)) void LoadLibraryContext() {
  CreateContext();
}
__attribute__((destructor)) void UnloadLibraryContext() {
  DestroyContext();
}

}  // namespace

uint32_t BaudRate(int baudCode) {
  const int i = baudCode - kFirstBaudCode;
  return (i >= 0 && i < static_cast<int>(BaudRateTable.size())) ? BaudRateTable[i] : 0;
}

int PollingIntervalMs(int baudCode) {
  const int i = baudCode - kFirstBaudCode;
  return (i >= 0 && i < static_cast<int>(PollingIntervalTable.size())) ? PollingIntervalTable[i]
                                                                       : 35;
}

KmxContext* Context() {
  return g_context.load(std::memory_order_acquire);
}

void CreateContext() {
  if (Context() != nullptr) return;
  // A fresh port object is closed, with a zeroed receive buffer and wanted settings COM1, server
  // ID 1, no parity, one stop bit, and the settings-changed mark set.
  g_context.store(new KmxContext, std::memory_order_release);
}

void DestroyContext() {
  KmxContext* context = g_context.exchange(nullptr, std::memory_order_acq_rel);
  if (context == nullptr) return;
  while (!context->records.empty()) {
    context->records.front()->receiving = false;
    context->port.ClosePort();
    context->records.erase(context->records.begin());
  }
  context->port.ClosePort();
  delete context;
}

KmxSensorRecord* FindRecord(KmxContext& context, int handle) {
  for (const auto& record : context.records) {
    if (record->handle == handle) return record.get();
  }
  return nullptr;
}

int LookUp(int handle, KmxContext*& context, KmxSensorRecord*& record) {
  context = Context();
  if (context == nullptr) return KMX_ERR_CONTEXT;
  record = FindRecord(*context, handle);
  return record != nullptr ? KMX_OK : KMX_ERR_UNKNOWN_HANDLE;
}

void SyncPortSettings(UartCmdPkt& port, const KmxSensorRecord& record) {
  port.SyncSettings(
      SettingsOf(record.comPort, record.baudCode, record.serverId, record.parity, record.stopBits));
}

void SyncPortSettings(UartCmdPkt& port, const KmxSensorParams& params) {
  port.SyncSettings(
      SettingsOf(params.comPort, params.baudCode, params.serverId, params.parity, params.stopBits));
}

}  // namespace kmx::link
