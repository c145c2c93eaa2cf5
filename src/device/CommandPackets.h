#pragma once
// The commands to the keyboard, built byte for byte as feature reports. Every send and every
// answer read is tried up to 3 times with a 200 ms wait after each failed try. Each function
// returns false on failure and leaves the library's error code (CUSBDriver::LastError) as the
// failing call set it. Each takes the driver's sequence lock for its own reports (an apply holds
// it for all of them) and sends nothing without it.
#include <array>
#include <cstddef>
#include <cstdint>

class CUSBDriver;

enum class PasswordAnswer { Accepted, Refused, Failed };
// Refused: the keyboard answered, but not with the acknowledgement (a wrong PSD).
PasswordAnswer SetPassword(CUSBDriver &driver, const std::array<uint8_t, 6> &password);
bool SetApplyPhase(CUSBDriver &driver, bool end);
bool GetProfile(CUSBDriver &driver, uint8_t (&config)[136]);
bool SetProfile(CUSBDriver &driver, const uint8_t (&config)[136]);
bool SetKeyMatrix(CUSBDriver &driver, const uint8_t (&keyTable)[1024]);
// ledBuffer: the LED buffer; its first 756 bytes are sent.
bool SetLedMatrix(CUSBDriver &driver, const uint8_t *ledBuffer, size_t ledBufferSize, uint32_t target);
// target: 0xCC + 4 * chunk number; its low 8 bits are sent.
bool SetMacroData(CUSBDriver &driver, const uint8_t (&chunk)[1024], uint32_t target);
