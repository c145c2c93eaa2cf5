#pragma once
// ApplySetting: writes one profile into the keyboard, in the keyboard's fixed command order.
#include "platform/WindowRegistry.h"

#include <QString>
#include <cstdint>
#include <functional>

class CUSBDriver;
class MacroList;
struct ProfileRecord;

// nFlag: the parts an apply writes.
namespace ApplyFlag {
constexpr uint32_t Keys = 0x0001;          // macro chunks and key table
constexpr uint32_t Configuration = 0x0002; // configuration block read, update, write
constexpr uint32_t Led = 0x0004;           // LED table (only in the custom lighting mode)
constexpr uint32_t Progress = 0x8000;      // a progress window accompanies the apply
constexpr uint32_t All = Keys | Configuration | Led;
}  // namespace ApplyFlag

// The restore flag: set by the restore button before it starts an apply; the next apply takes it
// (clearing it) when it starts, so a flag set while another apply runs goes to the apply asked
// for with it. An apply that took it restores the factory lighting and turns the game mode off.
void SetRestoreFlag(bool on);
bool RestoreFlag();

// Told about every command of an apply as it completes: a short name, whether it went through
// and, when it did not, why.
using ApplyStepReport = std::function<void(const QString &step, bool ok, const QString &reason)>;

// Writes profile, with the macros its keys and gestures use from macros, into the keyboard of
// driver. Progress (20, 40, 100 percent) is posted to progressWindow as progressMessage while it
// is a registered window. Holds the driver's sequence lock for the whole apply, so two applies
// never interleave on the keyboard. False when a command failed and the GoWithNoDev option is 0,
// when the lock could not be had within the driver's lock wait (a failed step "keyboard lock"
// with the driver's LockFailureText), or when there is no driver or profile (nothing is sent then).
bool ApplySetting(CUSBDriver *driver, const ProfileRecord *profile, MacroList &macros, WindowId progressWindow,
                  uint32_t progressMessage, uint32_t nFlag, const ApplyStepReport &report = {});
