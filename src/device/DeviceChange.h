#pragma once
// What a hot-plug notice does to the device link: an arriving keyboard is looked for (three
// tries, 100 ms apart), a leaving one drops the open collections, and the result tells the main
// window what to show.
#include "platform/DeviceMonitor.h"

#include <QString>
#include <chrono>
#include <cstdint>

constexpr std::chrono::milliseconds ArrivalRetryDelay{200};

class CUSBDriver;

enum class DeviceChangeResult {
    Ignored,      // not the keyboard, or nothing changed
    Connected,    // the keyboard arrived and was opened
    NotFound,     // the keyboard arrived but could not be opened (no message)
    Busy,         // the keyboard arrived while a report sequence runs: hand the notice in again
                  // shortly (ArrivalRetryDelay); open handles are never replaced under a sequence
    HideWindows,  // the keyboard left: close the other windows and hide the main window
    ShowBalloon,  // the keyboard left: show the tray balloon with tc_msg15
};

// The vendor and product ids named by a kernel device path: its last component of the form
// "bbbb:vvvv:pppp.nnnn" (the HID device above a hidraw node). False when there is none.
bool HidIdsFromPath(const QString &devicePath, uint16_t &vendorId, uint16_t &productId);

// Handles one notice for the keyboard of the VID and PID options with the TrayIcon option.
// Runs on the user-interface thread; an arrival blocks it for up to 300 ms, never on the
// sequence lock.
DeviceChangeResult OnDeviceChange(CUSBDriver &driver, DeviceEventKind kind, const QString &devicePath);
