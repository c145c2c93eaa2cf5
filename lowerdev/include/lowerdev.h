/*
 * liblowerdev: HID access library of the Varkel keyboard utility.
 *
 * Opens HID top-level collections by usage page, usage and vendor/product ids and passes
 * feature and input reports. Two backends:
 *   - hidraw: the collections of every /sys/class/hidraw/<node> (see LOWERDEV_SYSFS, LOWERDEV_DEV);
 *   - a simulated keyboard, chosen when LOWERDEV_SIM is set (see the end of this header).
 *
 * Conventions
 *   - Handles are opaque, pointer-sized and never 0. A handle stays valid until CloseHidDevice;
 *     a call with a closed or unknown handle fails cleanly (result 0 / -1, error EBADF).
 *     A handle may be closed while another thread uses it: that call finishes or fails, the
 *     next one fails with EBADF, and a pending GetInputReport wakes at once.
 *   - Wide text is UTF-16 in char16_t units (not wchar_t).
 *   - Every failing call sets the calling thread's error code (an errno value), read with
 *     LowerdevGetLastError; errno is left set to the same value.
 *   - Report lengths count bytes with the report id byte included, as the reports travel in the
 *     buffers: byte 0 is the report id (0 for a collection without report ids).
 *   - All functions are safe to call from any thread. None of them throws.
 */
#ifndef LOWERDEV_H
#define LOWERDEV_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define LOWERDEV_API __attribute__((visibility("default")))
#else
#define LOWERDEV_API
#endif

typedef void *LowerdevHandle;

/* A candidate collection as the library found it. Valid only during the filter call. */
typedef struct LowerdevCollection {
    const char *node;          /* device node, e.g. "/dev/hidraw3"; "sim:1" for a simulated keyboard */
    uint32_t index;            /* 0-based number of the top-level collection within its node */
    uint16_t vendorId;
    uint16_t productId;
    uint16_t usagePage;
    uint16_t usage;
    uint32_t inputLength;      /* largest input report in bytes, id byte included; 0: none */
    uint32_t outputLength;     /* largest output report, likewise */
    uint32_t featureLength;    /* largest feature report, likewise */
    const char *product;       /* product string, UTF-8 (empty when unknown) */
    int openError;             /* 0 when the node looks openable, else an errno value; found
                                  without opening anything: the node must exist and the caller's
                                  effective ids must allow the access asked for (read, and write
                                  with LOWERDEV_ACCESS_WRITE), as faccessat(AT_EACCESS) tells; a
                                  simulated keyboard needs a usable (or not yet created) folder */
} LowerdevCollection;

/*
 * Filter callback: returns non-zero to accept the collection.
 *   context        the fifth argument of OpenHidDevice, passed through unchanged;
 *   collection     the candidate (ids, usages, lengths, node, product, openError);
 *   inputLength    == collection->inputLength;
 *   featureLength  == collection->featureLength: the largest feature report of the collection in
 *                  bytes, report id byte included (a collection with a 1031-byte feature report
 *                  under report id 6 gives 1032; one with a 5-byte feature report gives 6).
 * It is called once for every collection that matches usage page, usage and ids, in
 * enumeration order (nodes by number, then collections in descriptor order), on the calling
 * thread, also for collections whose node cannot be opened, before anything is opened.
 */
typedef int (*LowerdevFilter)(void *context, const LowerdevCollection *collection,
                              uint32_t inputLength, uint32_t featureLength);

/* Access bit of OpenHidDevice's ninth argument: open the node for writing as well as reading. */
#define LOWERDEV_ACCESS_WRITE 0x40000000u

/*
 * OpenHidDevice: finds and opens a collection.
 *   usagePage, usage  the collection's top-level usage page and usage (e.g. 0xFF00, 1);
 *   match             UTF-16 text, NUL-terminated, matched case-insensitively as a substring of the
 *                     candidate's id text "VID_%04X&PID_%04X" (e.g. u"VID_1209&PID_0005");
 *                     NULL or empty matches every device;
 *   filter            callback choosing among the matching collections; NULL accepts all;
 *   filterContext     passed to the filter as its first argument;
 *   reserved1         0;
 *   logFlag           non-zero: the library logs what it enumerates through the log callback;
 *   reserved2         0;
 *   access            LOWERDEV_ACCESS_WRITE for read-write (needed for feature reports), 0 for
 *                     read-only;
 *   count             NULL: open and return the first accepted collection that can be opened.
 *                     Not NULL: count every accepted collection into *count, open nothing and
 *                     return 0 (so nothing has to be closed). The filter's openError then comes
 *                     from the access check described at LowerdevCollection, never an open, so
 *                     listing devices has no effect on them.
 * Only an accepted collection is opened. Returns the handle (owned by the caller; close it with
 * CloseHidDevice) or 0 when nothing was opened; the error is then ENODEV, or the open error (e.g.
 * EACCES) of the last accepted collection that could not be opened. An accepted collection that
 * cannot be opened is always logged with the reason (whatever the log flag), so that callers can
 * tell the user.
 */
LOWERDEV_API LowerdevHandle OpenHidDevice(uint16_t usagePage, uint16_t usage, const char16_t *match,
                                          LowerdevFilter filter, void *filterContext,
                                          uint32_t reserved1, int logFlag, uint32_t reserved2,
                                          uint32_t access, uint32_t *count);

/* Closes a handle (the CloseHandle of the library). Returns 1, or 0 for an unknown handle. */
LOWERDEV_API uint8_t CloseHidDevice(LowerdevHandle handle);

/*
 * SetFeature: sends the feature report buffer[0..length-1]; buffer[0] is the report id.
 * Returns 1 when the report was sent, 0 on failure. The buffer stays the caller's.
 */
LOWERDEV_API uint8_t SetFeature(LowerdevHandle handle, const uint8_t *buffer, uint32_t length);

/*
 * GetFeature: reads a feature report into buffer[0..length-1]; buffer[0] holds the report id to
 * request on entry. On success (1) the buffer holds the report as the device returned it, id
 * byte first, zero-filled after a shorter answer; on failure (0) its contents are undefined.
 */
LOWERDEV_API uint8_t GetFeature(LowerdevHandle handle, uint8_t *buffer, uint32_t length);

/*
 * GetProductString: the device's product string as UTF-16, NUL-terminated, cut to fit into
 * capacity units (capacity >= 1). Returns 1, or 0 on failure.
 */
LOWERDEV_API uint8_t GetProductString(LowerdevHandle handle, char16_t *buffer, uint32_t capacity);

/*
 * GetInputReport: waits for the next input report of the handle's collection (reports of other
 * collections of the same node are skipped) and copies at most length bytes, id byte first.
 *   timeoutMs  0: do not wait; < 0: wait without time-out.
 * Returns the number of bytes copied (> 0), 0 when nothing arrived in time or the wait was
 * woken by CancelInputReport or CloseHidDevice, -1 on failure (e.g. ENODEV after an unplug).
 */
LOWERDEV_API int32_t GetInputReport(LowerdevHandle handle, uint8_t *buffer, uint32_t length,
                                    int32_t timeoutMs);

/* Wakes a GetInputReport waiting on the handle (from any thread); a call made when none is
 * waiting makes the next one return 0 at once. Returns 1, or 0 for an unknown handle. */
LOWERDEV_API uint8_t CancelInputReport(LowerdevHandle handle);

/*
 * LockHidDevice: takes an exclusive lock on the keyboard behind the handle without waiting
 * (flock on the opened device node, which holds across processes, sessions and users; the
 * simulated keyboard locks keyboard.lock in its folder). Returns 1 when this handle holds it now,
 * 0 when another handle holds it (error EWOULDBLOCK) or the call failed (its errno).
 * UnlockHidDevice releases it; closing the handle releases it too. Returns 1, or 0 on failure.
 */
LOWERDEV_API uint8_t LockHidDevice(LowerdevHandle handle);
LOWERDEV_API uint8_t UnlockHidDevice(LowerdevHandle handle);

/* The error code (errno value) of the calling thread's last failing call; 0 when none. */
LOWERDEV_API uint32_t LowerdevGetLastError(void);

/*
 * Log callback: receives one line (UTF-8, no line end) at a time, on the thread of the call.
 * Without a callback the library logs nothing. Pass NULL to remove it.
 */
typedef void (*LowerdevLogProc)(void *context, const char *line);
LOWERDEV_API void LowerdevSetLog(LowerdevLogProc log, void *context);

/*
 * Environment
 *   LOWERDEV_SYSFS   folder of the hidraw class (default /sys/class/hidraw); each entry
 *                    <node>/device/uevent gives HID_ID=bbbb:vvvvvvvv:pppppppp and HID_NAME,
 *                    <node>/device/report_descriptor the descriptor; the product string comes
 *                    from the "product" file of the USB device of the node (the first folder
 *                    above <node>/device holding an idVendor file; the search does not go on to
 *                    a hub above it), else HID_NAME.
 *   LOWERDEV_DEV     folder of the device nodes (default /dev).
 *
 * Simulated keyboard (LOWERDEV_SIM set; read at every OpenHidDevice)
 *   LOWERDEV_SIM           folder of its memory and trace (created when missing).
 *   LOWERDEV_SIM_ID        its ids, "VID_xxxx&PID_xxxx" (hex); default VID_1209&PID_0005.
 *   LOWERDEV_SIM_PRODUCT   its product string; default "Varkel Gaming Keyboard".
 *   LOWERDEV_SIM_COUNT     how many identical keyboards are attached (default 1, 0 = none).
 *   LOWERDEV_SIM_PASSWORD  the six password bytes it accepts, hex, comma-separated (default 0s).
 *   LOWERDEV_SIM_FAIL      comma-separated 1-based numbers of report calls (SetFeature and
 *                          GetFeature together) that fail with EIO. The calls are counted per
 *                          process from the first OpenHidDevice that sees the current values of
 *                          LOWERDEV_SIM and LOWERDEV_SIM_FAIL; changing either restarts the count.
 * Each keyboard n (1-based) has three top-level collections on usage page 0xFF00, usage 1:
 * "dev" (feature report 6, 1031 bytes: length 1032), "cmd" (feature report 5, 5 bytes: length 6)
 * and "in" (input report 7, 4 bytes: length 5). Keyboard 1 keeps its memory in memory.bin and
 * reads its input reports from the FIFO "input"; keyboard n > 1 uses memory-<n>.bin and input-<n>.
 * Writing 5 bytes (07 b1 b2 b3 b4) into the FIFO makes the keyboard send that input report.
 * trace.log gets one line per report call: "SET dev 9 0605..." (bytes sent, lower-case hex),
 * "GET dev 9 0605..." (bytes returned), "SET dev 9 FAIL" for a failed call; collections of
 * keyboard n > 1 are named dev<n> and cmd<n>.
 * memory.bin holds, in this order: the 136-byte configuration block, the 1024-byte key table,
 * eight 1024-byte macro chunks and the 756-byte LED table (10108 bytes); a file of another
 * size is replaced by the factory state.
 */
#define LOWERDEV_SIM_MEM_CONFIG 0
#define LOWERDEV_SIM_MEM_KEYS 136
#define LOWERDEV_SIM_MEM_MACROS 1160
#define LOWERDEV_SIM_MEM_LED 9352
#define LOWERDEV_SIM_MEM_SIZE 10108

/* Function pointer types for callers that resolve the exports at run time (dlsym). */
typedef LowerdevHandle (*OpenHidDeviceProc)(uint16_t, uint16_t, const char16_t *, LowerdevFilter,
                                            void *, uint32_t, int, uint32_t, uint32_t, uint32_t *);
typedef uint8_t (*CloseHidDeviceProc)(LowerdevHandle);
typedef uint8_t (*SetFeatureProc)(LowerdevHandle, const uint8_t *, uint32_t);
typedef uint8_t (*GetFeatureProc)(LowerdevHandle, uint8_t *, uint32_t);
typedef uint8_t (*GetProductStringProc)(LowerdevHandle, char16_t *, uint32_t);
typedef int32_t (*GetInputReportProc)(LowerdevHandle, uint8_t *, uint32_t, int32_t);
typedef uint8_t (*CancelInputReportProc)(LowerdevHandle);
typedef uint32_t (*LowerdevGetLastErrorProc)(void);
typedef uint8_t (*LockHidDeviceProc)(LowerdevHandle);
typedef uint8_t (*UnlockHidDeviceProc)(LowerdevHandle);
typedef void (*LowerdevSetLogProc)(LowerdevLogProc, void *);

#ifdef __cplusplus
}
#endif

#endif /* LOWERDEV_H */
