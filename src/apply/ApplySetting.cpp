/*
 * Writes one profile into the keyboard as a fixed command sequence: the password, then, as the
 * flags select, the configuration read, the LED table, the macro chunks and key table, and the
 * configuration write, and finally the apply-phase end. ApplySetting checks its inputs, takes the
 * driver's sequence lock and the restore flag, and hands everything to a one-shot ApplyRun. In
 * ApplyRun each command is logged and reported, and outcome() decides whether the sequence goes
 * on. Progress percentages are posted to the caller's window.
 */
#include "apply/ApplySetting.h"

#include "apply/ConfigBlock.h"
#include "apply/KeyMatrix.h"
#include "apply/LedTable.h"
#include "base/Log.h"
#include "config/AppOptions.h"
#include "device/CUSBDriver.h"
#include "device/CommandPackets.h"
#include "platform/WindowRegistry.h"
#include "settings/ProfileRecord.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using std::chrono::milliseconds;

// Atomic, so SetRestoreFlag and the take-and-clear in ApplySetting do not race on whatever threads
// they run.
std::atomic<bool> restoreFlag{false};

// Fixed pauses, in milliseconds, inserted after the matching commands.
constexpr milliseconds ConfigReadWait{10};
constexpr milliseconds LedWait{15};
constexpr milliseconds MacroChunkWait{15};
constexpr milliseconds KeyTableWait{10};
constexpr milliseconds ConfigWriteWait{10};
constexpr milliseconds FinalProgressWait{500};
constexpr milliseconds EndWait{20};

void wait(milliseconds time)
{
    std::this_thread::sleep_for(time);
}

void dumpConfig(const ConfigBlock &block, const char *global, const char *pro0, const char *pro1)
{
    // Nothing is dumped at log level 0.
    if (LogLevel() == 0)
        return;
    // Dumps the global part and the two profile parts from their protocol offsets.
    DumpBytes(block.bytes + Proto::ConfigGlobalOffset, 8, 32, global);
    DumpBytes(block.bytes + Proto::ConfigPro0Offset, Proto::ConfigPartSize, 8, pro0);
    DumpBytes(block.bytes + Proto::ConfigPro1Offset, Proto::ConfigPartSize, 8, pro1);
}

// One run of the sequence. Each step returns false when the apply has to stop.
class ApplyRun {
public:
    ApplyRun(CUSBDriver &driver, const ProfileRecord &profile, MacroList &macros, WindowId window,
             uint32_t message, uint32_t flags, bool restore, const ApplyStepReport &report)
        : m_driver(driver), m_profile(profile), m_macros(macros), m_window(window), m_message(message),
          m_flags(flags), m_restore(restore), m_report(report)
    {
    }

    bool run()
    {
        // The first percentage is posted before any command is sent.
        progress(20);
        sendPassword();
        // Short-circuit evaluation: a step that stops the apply skips every later one, and a part
        // left out of m_flags counts as passed. The configuration read comes first because the
        // block it fills is the one written at the end; with only Keys set, only sendKeys runs.
        const bool completed = (!has(ApplyFlag::Configuration) || readConfiguration())
            && (!has(ApplyFlag::Led) || sendLedTable()) && (!has(ApplyFlag::Keys) || sendKeys())
            && (!has(ApplyFlag::Configuration) || writeConfiguration());
        // Runs whether or not the steps completed, so the apply phase is closed even after a
        // failure.
        finish();
        return completed;
    }

private:
    bool has(uint32_t flag) const { return (m_flags & flag) != 0; }

    void report(const QString &step, bool ok, const QString &reason = {}) const
    {
        if (m_report)
            m_report(step, ok, reason);
    }

    // Why the library's last call failed, in words.
    QString lastErrorText() const
    {
        const uint32_t error = m_driver.LastError();
        // An error of 0 gives no errno text to show, so a fixed reason is used instead.
        return error ? QString::fromLocal8Bit(std::strerror(int(error))) : QStringLiteral("the keyboard did not answer");
    }

    // Logs a failed command with the library's error code (the last argument of format) and
    // reports the step. True when the apply goes on: the command went through, or GoWithNoDev
    // passes failures over.
    template <typename... Args>
    bool outcome(bool ok, const QString &step, const char *format, Args... args)
    {
        if (!ok)
            WriteLog(format, args..., m_driver.LastError());
        report(step, ok, ok ? QString() : lastErrorText());
        // With GoWithNoDev non-zero, a failed command is still logged and reported, but the
        // sequence continues.
        return ok || Options().GoWithNoDev != 0;
    }

    void progress(uintptr_t percent)
    {
        WindowRegistry::post(m_window, m_message, percent, 0);
    }

    void sendPassword()
    {
        // A refused password never stops the apply.
        const PasswordAnswer answer = SetPassword(m_driver, Options().PSD);
        // A refusal is reported with its own reason and bypasses outcome(); for the other answers
        // outcome's result is ignored, so the password never stops the apply.
        if (answer == PasswordAnswer::Refused) {
            WriteLog("SetPassword error, err=0x%x: refused", m_driver.LastError());
            report(QStringLiteral("password"), false, QStringLiteral("the keyboard refused the password (PSD in cfg.ini)"));
        } else
            outcome(answer == PasswordAnswer::Accepted, QStringLiteral("password"), "SetPassword error, err=0x%x");
    }

    bool readConfiguration()
    {
        const bool begun = SetApplyPhase(m_driver, false);
        // The begin command is only reported; its failure does not stop the read.
        report(QStringLiteral("apply phase begin"), begun, begun ? QString() : lastErrorText());
        const bool read = GetProfile(m_driver, m_config.bytes);
        if (!outcome(read, QStringLiteral("configuration read"), "GetProfile error, err=0x%x"))
            return false;
        // A failed read gets here only when GoWithNoDev passes it over; the block is then reset to
        // zeros so later edits start from an empty block.
        if (read)
            dumpConfig(m_config, "Cfg(Load-Global): ", "Cfg(Load-Pro0): ", "Cfg(Load-Pro1): ");
        else
            m_config = ConfigBlock{};
        wait(ConfigReadWait);
        // The restore template is written before the game-mode flag and Pro1 are filled in, and
        // SetGameModeFlag also receives m_restore.
        if (m_restore)
            WriteRestoreTemplate(m_config);
        SetGameModeFlag(m_config, Options().AlwaysGameMode != 0, m_restore);
        FillPro1(m_config, m_profile);
        progress(40);
        return true;
    }

    bool sendLedTable()
    {
        // Outside the custom lighting mode the step counts as done and nothing is sent.
        if (m_profile.lightingMode != CustomLightingMode)
            return true;
        const LedBuffer led = BuildLedTable(m_profile);
        if (!outcome(SetLedMatrix(m_driver, led.data(), led.size(), LedTarget), QStringLiteral("LED table"),
                     "SetLedMatrix(0x%X), err=0x%x", unsigned(LedTarget)))
            return false;
        wait(LedWait);
        return true;
    }

    bool sendKeys()
    {
        KeyTable table{};
        MacroArea area{};
        int macroCount = 0;
        FillMatrix(m_profile, m_macros, table, area, macroCount);
        // Each chunk goes to its own target, is logged before it is sent, and a failing chunk ends
        // the loop unless GoWithNoDev passes it over.
        for (int chunk = 0; chunk < MacroChunksFor(macroCount); ++chunk) {
            const uint32_t target = Proto::MacroTarget(chunk);
            WriteLog("Macro(0x%X):", target);
            DumpBytes(MacroChunk(area, chunk), MacroChunkBytes, MacroBufferBytes);
            // The target is padded to two hex digits: chunk 1 with target 5 gives "macro chunk 1
            // (0x05)".
            const QString step = QStringLiteral("macro chunk %1 (0x%2)").arg(chunk).arg(target, 2, 16, QLatin1Char('0'));
            if (!outcome(SetMacroData(m_driver, MacroChunk(area, chunk), target), step,
                         "SetMacroData(%x) error, err=0x%x", unsigned(target)))
                return false;
            wait(MacroChunkWait);
        }
        WriteLog("--------------SetKeyMatrix (first 64 bytes is key matrix, after 64 bytes is fn matrix)--------------");
        // The table is swapped before the dump, so the log shows it as it is sent.
        SwapKeyTable(table);
        DumpBytesGrouped(KeyTableBytes(table), sizeof table, 24);
        if (!outcome(SetKeyMatrix(m_driver, KeyTableBytes(table)), QStringLiteral("key table"),
                     "SetKeyMatrix error, err=0x%x"))
            return false;
        wait(KeyTableWait);
        return true;
    }

    bool writeConfiguration()
    {
        // The block is dumped before it is written, so the log holds what was sent even if the
        // write fails.
        dumpConfig(m_config, "Cfg(Save-Global): ", "Cfg(Save-Pro0): ", "Cfg(Save-Pro1): ");
        if (!outcome(SetProfile(m_driver, m_config.bytes), QStringLiteral("configuration write"),
                     "SetProfile error, err=0x%x"))
            return false;
        wait(ConfigWriteWait);
        return true;
    }

    void finish()
    {
        const bool ended = SetApplyPhase(m_driver, true);
        report(QStringLiteral("apply phase end"), ended, ended ? QString() : lastErrorText());
        // The final 100 and its 500 ms pause are skipped when ApplySetting found no registered
        // window.
        if (m_window != NoWindow) {
            progress(100);
            wait(FinalProgressWait);
        }
        wait(EndWait);
    }

    CUSBDriver &m_driver;
    const ProfileRecord &m_profile;
    MacroList &m_macros;
    WindowId m_window;  // posted to through the registry
    uint32_t m_message;
    uint32_t m_flags;
    bool m_restore;
    // A reference to the caller's report; ApplyRun lives only within the ApplySetting call, so the
    // reference stays valid.
    const ApplyStepReport &m_report;
    // Zeroed here and filled by readConfiguration before writeConfiguration sends it.
    ConfigBlock m_config{};
};

}  // namespace

void SetRestoreFlag(bool on)
{
    restoreFlag.store(on);
}

bool RestoreFlag()
{
    return restoreFlag.load();
}

bool ApplySetting(CUSBDriver *driver, const ProfileRecord *profile, MacroList &macros, WindowId progressWindow,
                  uint32_t progressMessage, uint32_t nFlag, const ApplyStepReport &report)
{
    // A profile with id 0 is rejected like a null one, before the lock is taken and before
    // anything is sent.
    if (!driver || !profile || profile->profileId == 0)
        return false;
    if (!WindowRegistry::isWindow(progressWindow)) {
        WriteLog("ApplySetting: hWnd=0");
        // Progress is still posted to NoWindow at 20 and 40, but finish skips the final 100 and
        // its pause.
        progressWindow = NoWindow;
    }
    // The lock is held until ApplySetting returns, covering the whole run including finish.
    const SequenceLock sequence = driver->LockSequence();
    if (!sequence.ownsLock()) {
        WriteLog("ApplySetting: %s", qUtf8Printable(driver->LockFailureText()));
        if (report)
            report(QStringLiteral("keyboard lock"), false, driver->LockFailureText());
        return false;
    }
    // The flag is taken only after the lock is held, so an apply that fails to get the lock leaves
    // it for the next one.
    const bool restore = restoreFlag.exchange(false);
    return ApplyRun(*driver, *profile, macros, progressWindow, progressMessage, nFlag, restore, report).run();
}
