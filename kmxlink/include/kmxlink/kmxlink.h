#ifndef KMXLINK_KMXLINK_H
#define KMXLINK_KMXLINK_H
/*
 * The sensor link: a Modbus RTU master on one serial port, made for KMX three-axis vibration
 * sensors. All functions return a result code (KMX_OK on success) and write their results through
 * the caller's pointers. Buffers stay the caller's: the library reads or fills them only during
 * the call.
 *
 * Calls are synchronous and share one serial port and one sensor list, so the caller makes one
 * call at a time. The one exception: while a call runs on one thread, another thread may call
 * kmxGetProgress, kmxIsRecv, kmxCancelRecv and kmxAbortCall.
 */
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#include <kmx/systemtime.h>

#include "kmxlink_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. The 70000 range reports the state of the interface, the 80000 range the port and
 * the protocol. */
#define KMX_OK 0
#define KMX_ERR_CONTEXT 70001        /* no library context; also: sensor already listed */
#define KMX_ERR_UNKNOWN_HANDLE 70006 /* no sensor record has this handle */
#define KMX_ERR_NOT_RECEIVING 70007  /* the sensor's receiving flag is clear */
#define KMX_ERR_MODEL_MISMATCH 70008 /* the device's model name lacks the family prefix */
#define KMX_ERR_BUSY 70010           /* acquisition triggered or running; overall read timed out */
#define KMX_ERR_ABORTED 70011        /* the call was aborted (kmxAbortCall) */
#define KMX_ERR_PORT_OPEN 80001      /* the serial port could not be opened or configured */
#define KMX_ERR_PORT_NOT_OPEN 80003  /* nothing could be sent: port closed, lost, or empty frame */
#define KMX_ERR_TIMEOUT 80004        /* no complete reply within the receive timeout */
#define KMX_ERR_CRC 80006            /* a complete reply failed its CRC check */
#define KMX_ERR_FUNCTION_CODE 80051  /* internal: a request of an unknown function code */
#define KMX_ERR_COUNT_RANGE 80101    /* a count or length out of range */

/* Sizes of the caller's buffers. */
#define KMX_OVERALL_VALUE_COUNT 107  /* floats of a KmxOverallValues array */
#define KMX_TIMEWAVE_MAX_COUNT 13474 /* samples per axis of a time waveform */
#define KMX_FFT_MAX_COUNT 6210       /* lines per axis of a spectrum */
#define KMX_ID_TEXT_MAX 63           /* bytes of one identification text */

/* A sensor to register or to probe. */
typedef struct KmxSensorParams {
  int32_t comPort;  /* the n of "COM<n>" (low 16 bits) */
  int32_t serverId; /* Modbus server address (low byte) */
  int32_t baudCode; /* 6..16 for 1200 .. 921600 baud */
  int32_t parity;   /* 0 none, 1 even, 2 odd; other values: none */
  int32_t dataBits; /* kept and reported; the port always uses 8 */
  int32_t stopBits; /* 2 for two stop bits; other values: one */
} KmxSensorParams;

/* The sensor's RS-485 settings, holding registers 0 to 4 in order. */
typedef struct KmxRs485Info {
  uint16_t baudCode;
  uint16_t dataBits;
  uint16_t parity;
  uint16_t stopBits;
  uint16_t serverId;
} KmxRs485Info;

/*
 * KmxTriaxialBuffer: 3 x count floats, all X values, then all Y values, then all Z values.
 * KmxOverallValues: KMX_OVERALL_VALUE_COUNT floats indexed by input-register offset.
 */

/* Sensor list and connection. */
KMXLINK_EXPORT int kmxAddSensor(int* handle, const KmxSensorParams* params);
KMXLINK_EXPORT int kmxFindSensor(const KmxSensorParams* params, int timeoutMs);
KMXLINK_EXPORT int kmxRemoveSensor(int handle);
KMXLINK_EXPORT int kmxConnect(int handle);
KMXLINK_EXPORT int kmxDisconnect(void);
KMXLINK_EXPORT int kmxIsConnected(int handle, bool* connected);
KMXLINK_EXPORT int kmxStartRecv(int handle);
KMXLINK_EXPORT int kmxStopRecv(int handle);
KMXLINK_EXPORT int kmxIsRecv(int handle, bool* receiving);
/* Clears the receiving flag and nothing else: the port stays as it is. Meant for another thread
 * while a waveform or spectrum transfer runs, which then ends at its next block with
 * KMX_ERR_NOT_RECEIVING instead of running to its end; kmxStopRecv follows once that call has
 * returned. */
KMXLINK_EXPORT int kmxCancelRecv(int handle);
/* Ends the call that runs on another thread as soon as it waits on the line (for the port to take
 * a frame, for a reply, or for the line to fall silent): the call closes the port and returns
 * KMX_ERR_ABORTED. Every call that talks to a sensor fails that way at once until kmxDisconnect,
 * which clears the abort; so an abort that comes just before the call begins still ends it. Meant
 * for a window that lets its user give up on a connect or a read that waits for a silent sensor.
 * The pauses of a firmware transfer's restart wait are not cut short. */
KMXLINK_EXPORT int kmxAbortCall(void);

/* Acquisition. */
KMXLINK_EXPORT int kmxCalcTimewaveFFT(int handle, int refresh);
KMXLINK_EXPORT int kmxGetTimewave(int handle, float* buffer, int count);
KMXLINK_EXPORT int kmxGetFFT(int handle, float* buffer, int count);
KMXLINK_EXPORT int kmxGetOverall_ST(int handle, float* values, SYSTEMTIME* stamp, int metric);

/* Settings, identification and firmware. */
KMXLINK_EXPORT int kmxReadRS485Info(int handle, KmxRs485Info* info);
KMXLINK_EXPORT int kmxWriteRS485Info(int handle, int startAddress, int count,
                                     const KmxRs485Info* values);
KMXLINK_EXPORT int kmxReadFFTTypeInfo(int handle, int16_t* fftType);
KMXLINK_EXPORT int kmxWriteFFTTypeInfo(int handle, int fftType);
KMXLINK_EXPORT int kmxReadSystemInfoBasic(int handle, void* vendorName, void* productCode,
                                          void* revision);
KMXLINK_EXPORT int kmxReadSystemInfoRegular(int handle, void* vendorUrl, void* productName,
                                            void* modelName);
/* idAndLength: object id in bits 8..15, length in bits 0..7. */
KMXLINK_EXPORT int kmxWriteSystemInfo(int handle, int idAndLength, const uint8_t* data);
KMXLINK_EXPORT int kmxFirmwareUpdate(int handle, unsigned size, const uint8_t* image);

/* Values kept in the sensor record (no traffic). */
KMXLINK_EXPORT int kmxGetFirmwareVersion(int handle, int* major, int* minor, int* patch);
KMXLINK_EXPORT int kmxGetSensorComPort(int handle, int* comPort);
KMXLINK_EXPORT int kmxGetSensorServerID(int handle, int* serverId);
KMXLINK_EXPORT int kmxGetProgress(int handle, int* current, int* total);
KMXLINK_EXPORT int kmxResetProgress(int handle);
KMXLINK_EXPORT int kmxGetSensorInterval(int handle, int* intervalMs);
KMXLINK_EXPORT int kmxGetSensorDeltaFrequency(int handle, float* hz);
KMXLINK_EXPORT int kmxGetSensorDeltaTime(int handle, float* seconds);

#ifdef __cplusplus
}
#endif

#endif /* KMXLINK_KMXLINK_H */
