/*
 * Runs apply tests against the simulated keyboard. SetUp points the simulator at a folder inside
 * the test's temporary directory through LOWERDEV_SIM and clears the failure and password
 * variables. connect() then builds the driver. The simulator's trace.log is read back, and each
 * line is turned into a short step name, so a test can compare a whole apply as a list such as
 * "begin", "key table", "led", "end". MessageRecorder collects the window messages posted to it as
 * "msg:wParam" strings.
 */
#pragma once
// Applies against the simulated keyboard of liblowerdev.so: a fresh keyboard folder per test,
// a connected driver, and the trace read back as named steps.
#include "ApplyFixture.h"

#include "WinMessage.h"
#include "apply/ApplySetting.h"
#include "device/CUSBDriver.h"
#include "support/SimTrace.h"

#include <QStringList>
#include <cstdlib>
#include <memory>

// Stands in for a progress window: records every window message as "msg:wParam".
class MessageRecorder : public QObject {
public:
    bool event(QEvent *e) override
    {
        // Any other event goes to QObject so Qt's own handling is kept.
        if (e->type() != WinMessage::eventType())
            return QObject::event(e);
        auto *m = static_cast<WinMessage *>(e);
        received << QStringLiteral("%1:%2").arg(m->msg).arg(m->wParam);
        return true;
    }
    QStringList received;
};

class SimKeyboardFixture : public ApplyFixture {
protected:
    void SetUp() override
    {
        ApplyFixture::SetUp();
        SetProgramFolder(QStringLiteral(VARKEL_PROGRAM_DIR "/"));
        g_AppOptions.VID = 0x1209;
        g_AppOptions.PID = 0x0005;
        setenv("LOWERDEV_SIM", qPrintable(simFolder()), 1);
        setenv("XDG_RUNTIME_DIR", qPrintable(dir.path()), 1);  // the keyboard's lock file
        // Cleared so a failure or password set by an earlier test does not carry over.
        unsetenv("LOWERDEV_SIM_FAIL");
        unsetenv("LOWERDEV_SIM_PASSWORD");
        SetRestoreFlag(false);
    }
    void TearDown() override
    {
        // The driver goes first, so it is closed while the simulator's settings and the base
        // fixture's folder still exist.
        driver.reset();
        unsetenv("LOWERDEV_SIM");
        unsetenv("LOWERDEV_SIM_FAIL");
        unsetenv("LOWERDEV_SIM_PASSWORD");
        ApplyFixture::TearDown();
    }

    // Opens the keyboard; the environment (failures, password) is read here.
    CUSBDriver &connect()
    {
        driver = std::make_unique<CUSBDriver>();
        // EXPECT rather than ASSERT, so a failed load or search is reported but the driver is
        // still returned.
        EXPECT_TRUE(driver->LoadLowerdev());
        EXPECT_TRUE(driver->FindDev());
        return *driver;
    }

    QString simFolder() const { return dir.path() + QStringLiteral("/sim"); }
    QStringList traceLines() const
    {
        QFile file(simFolder() + QStringLiteral("/trace.log"));
        // No trace file yet, for instance before anything was sent, gives an empty list.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Empty pieces are dropped, so the trailing newline adds no blank step.
        return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The first report sent whose bytes start with prefix (hex).
    QByteArray sent(const QString &prefix) const { return SentReports(simFolder(), prefix.toLatin1()).value(0); }

    // Each report call of the trace by name.
    static QString stepOf(const QString &line)
    {
        // Fields are split on single spaces. f[0] is the direction and f[3] the hex bytes or FAIL;
        // for GET lines, f[2] equal to "9" marks a password answer. A line of fewer than four
        // fields is returned unchanged.
        const QStringList f = line.split(QLatin1Char(' '));
        if (f.size() < 4)
            return line;
        const QString &dir = f[0], &hex = f[3];
        if (hex == QLatin1String("FAIL"))
            return dir + QStringLiteral(" FAIL");
        if (dir == QLatin1String("GET"))
            return f[2] == QLatin1String("9") ? QStringLiteral("password answer") : QStringLiteral("config answer");
        // The longer "0605…" prefixes must be tested before the bare "0605" below. Otherwise
        // password, begin and end would be named as macros. Any other "0605" report is named by
        // its next byte: "060503…" becomes "macro 03".
        if (hex.startsWith(QLatin1String("060501")))
            return QStringLiteral("password");
        if (hex.startsWith(QLatin1String("060576")))
            return QStringLiteral("begin");
        if (hex.startsWith(QLatin1String("060577")))
            return QStringLiteral("end");
        if (hex.startsWith(QLatin1String("0583")))
            return QStringLiteral("config request");
        if (hex.startsWith(QLatin1String("0603")))
            return QStringLiteral("config write");
        if (hex.startsWith(QLatin1String("0604c8")))
            return QStringLiteral("key table");
        if (hex.startsWith(QLatin1String("0609ac")))
            return QStringLiteral("led");
        if (hex.startsWith(QLatin1String("0605")))
            return QStringLiteral("macro ") + hex.mid(4, 2);
        return line;
    }
    QStringList steps() const
    {
        QStringList names;
        for (const QString &line : traceLines())
            names << stepOf(line);
        return names;
    }

    // Null until connect() is called.
    std::unique_ptr<CUSBDriver> driver;
};
