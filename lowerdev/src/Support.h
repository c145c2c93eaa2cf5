#pragma once
// Library-wide helpers: the log callback, the calling thread's last error, small text helpers.
#include <cstdint>
#include <string>

namespace lowerdev {

// Writes one line through the installed log callback (nothing when none is installed).
void Log(const char *format, ...) __attribute__((format(printf, 1, 2)));
void SetLog(void (*log)(void *, const char *), void *context);

// Records err as the calling thread's last error (and errno); returns false for use in returns.
bool Fail(int err);
uint32_t LastError();

// Reads at most limit bytes of a file; false when it cannot be opened or read.
bool ReadSmallFile(const std::string &path, std::string &out, size_t limit);

// "VID_%04X&PID_%04X"
std::string IdText(uint16_t vendorId, uint16_t productId);

// Lower-case hex of bytes, no separators.
std::string HexBytes(const uint8_t *bytes, size_t length);

}  // namespace lowerdev
