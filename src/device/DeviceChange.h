#pragma once
// What a hot-plug notice does to the device link: an arriving keyboard is looked for, a leaving
// one drops the open collections, and the result tells the main window what to do next.
#include "platform/DeviceMonitor.h"

#include <QString>
#include <chrono>
#include <cstdint>

constexpr std::chrono::milliseconds ArrivalRetryDelay{200};
// An arrival that finds no keyboard it may open (its node may not be ready yet) is tried this
// many times in all, this far apart.
constexpr int ArrivalTries = 3;
constexpr std::chrono::milliseconds ArrivalWait{100};

class CUSBDriver;

enum class DeviceChangeResult {
    Ignored,      // not the keyboard, or nothing changed
    Connected,    // the keyboard arrived and was opened
    NotFound,     // the keyboard arrived but could not be opened (no message): try again after
                  // ArrivalWait, ArrivalTries times in all
    Busy,         // the keyboard arrived while a report sequence runs: hand the notice in again
                  // shortly (ArrivalRetryDelay); open handles are never replaced under a sequence
    Removed,      // the keyboard left
};

// The vendor and product ids named by a kernel device path: its last component of the form
// "bbbb:vvvv:pppp.nnnn" (the HID device above a hidraw node). False when there is none.
bool HidIdsFromPath(const QString &devicePath, uint16_t &vendorId, uint16_t &productId);

// Handles one notice for the keyboard of the VID and PID options. Runs on the user-interface
// thread: an arrival makes one try at opening the keyboard, and never waits for the sequence
// lock.
DeviceChangeResult OnDeviceChange(CUSBDriver &driver, DeviceEventKind kind, const QString &devicePath);
