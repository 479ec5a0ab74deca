// The functions that only manage sensor records: registration, removal, the reception switch and
// the getters. None of them talks to a sensor.
#include <kmxlink/kmxlink.h>

#include "context.h"

using namespace kmx::link;

namespace {

// The smallest non-negative number that no record has.
int NewHandle(const KmxContext& context) {
  int candidate = 0;
  bool taken = true;
  while (taken) {
    taken = false;
    for (const auto& record : context.records) {
      if (record->handle == candidate) {
        ++candidate;
        taken = true;
        break;
      }
    }
  }
  return candidate;
}

}  // namespace

extern "C" {

int kmxAddSensor(int* handle, const KmxSensorParams* params) {
  KmxContext* context = Context();
  if (context == nullptr) return KMX_ERR_CONTEXT;
  for (const auto& record : context->records) {
    if (record->comPort == params->comPort && record->serverId == params->serverId) {
      return KMX_ERR_CONTEXT;  // already listed; the caller tells the user so
    }
  }
  auto record = std::make_unique<KmxSensorRecord>();
  record->handle = NewHandle(*context);
  record->comPort = params->comPort;
  record->serverId = params->serverId;
  record->baudCode = params->baudCode;
  record->parity = params->parity;
  record->dataBits = params->dataBits;
  record->stopBits = params->stopBits;
  *handle = record->handle;
  context->records.push_back(std::move(record));
  return KMX_OK;
}

int kmxRemoveSensor(int handle) {
  return WithRecord(handle, [&](KmxContext& context, KmxSensorRecord& record) {
    for (auto it = context.records.begin(); it != context.records.end(); ++it) {
      if (it->get() == &record) {
        context.records.erase(it);
        break;
      }
    }
    return KMX_OK;
  });
}

int kmxDisconnect(void) {
  KmxContext* context = Context();
  if (context == nullptr) return KMX_ERR_CONTEXT;
  context->port.ClosePort();
  context->port.ClearAbort();
  return KMX_OK;
}

// Touches only the port's abort flag and its wake-up descriptor, so it may run beside a call on
// another thread.
int kmxAbortCall(void) {
  KmxContext* context = Context();
  if (context == nullptr) return KMX_ERR_CONTEXT;
  context->port.Abort();
  return KMX_OK;
}

int kmxIsConnected(int /*handle*/, bool* connected) {
  if (Context() == nullptr) return KMX_ERR_CONTEXT;
  *connected = true;  // callers rely on this for any handle
  return KMX_OK;
}

int kmxStartRecv(int handle) {
  return WithRecord(handle, [&](KmxContext&, KmxSensorRecord& record) {
    record.receiving = true;
    return KMX_OK;
  });
}

int kmxStopRecv(int handle) {
  return WithRecord(handle, [&](KmxContext& context, KmxSensorRecord& record) {
    record.receiving = false;
    context.port.ClosePort();
    return KMX_OK;
  });
}

// Only the atomic flag is written, so this may run beside a call on another thread; closing the
// port is left to kmxStopRecv, which must wait until that call is out.
int kmxCancelRecv(int handle) {
  return WithRecord(handle, [&](KmxContext&, KmxSensorRecord& record) {
    record.receiving = false;
    return KMX_OK;
  });
}

int kmxIsRecv(int handle, bool* receiving) {
  return WithRecord(handle, [&](KmxContext&, KmxSensorRecord& record) {
    *receiving = record.receiving.load();
    return KMX_OK;
  });
}

int kmxGetFirmwareVersion(int handle, int* major, int* minor, int* patch) {
  return WithRecord(handle, [&](KmxContext&, KmxSensorRecord& record) {
    *major = record.firmwareMajor;
    *minor = record.firmwareMinor;
    *patch = record.firmwarePatch;
    return KMX_OK;
  });
}

int kmxGetSensorComPort(int handle, int* comPort) {
  return WithRecord(handle, [&](KmxContext&, KmxSensorRecord& record) {
    *comPort = record.comPort;
    return KMX_OK;
  });
}

int kmxGetSensorServerID(int handle, int* serverId) {
  return WithRecord(handle, [&](KmxContext&, KmxSensorRecord& record) {
    *serverId = record.serverId;
    return KMX_OK;
  });
}

int kmxGetProgress(int handle, int* current, int* total) {
  return WithRecord(handle, [&](KmxContext&, KmxSensorRecord& record) {
    *current = record.progressCurrent.load();
    *total = record.progressTotal.load();
    return KMX_OK;
  });
}

int kmxResetProgress(int handle) {
  return WithRecord(handle, [&](KmxContext&, KmxSensorRecord& record) {
    record.progressCurrent = 0;
    record.progressTotal = 0;
    return KMX_OK;
  });
}

int kmxGetSensorInterval(int handle, int* intervalMs) {
  return WithRecord(handle, [&](KmxContext&, KmxSensorRecord& record) {
    *intervalMs = PollingIntervalMs(record.baudCode);
    return KMX_OK;
  });
}

int kmxGetSensorDeltaFrequency(int handle, float* hz) {
  return WithRecord(handle, [&](KmxContext&, KmxSensorRecord& record) {
    *hz = record.deltaFrequency;
    return KMX_OK;
  });
}

int kmxGetSensorDeltaTime(int handle, float* seconds) {
  return WithRecord(handle, [&](KmxContext&, KmxSensorRecord& record) {
    *seconds = record.deltaTime;
    return KMX_OK;
  });
}

}  // extern "C"
