#pragma once
// The progress dialog of an apply the user started, shown until the apply worker closes it.
// While the apply waits for the keyboard because another program is writing to it, the dialog
// says so after a moment and offers Cancel; a dialog closed while the apply still waits gives
// the wait up, so nothing reaches the keyboard later behind the user's back.
#include <chrono>

class CUSBDriver;
class QWidget;

// How long a wait for the keyboard goes unmentioned, and how long the window waits at most.
constexpr std::chrono::milliseconds ApplyWaitShownAfter{300};
constexpr std::chrono::seconds ApplyLockWait{30};

// Requests a full apply with progress and runs the dialog; true when the keyboard took it.
bool RunApplyProgress(QWidget *parent, CUSBDriver &driver);
