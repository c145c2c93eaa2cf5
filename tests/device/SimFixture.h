#pragma once
// A simulated keyboard in a fresh folder per test, the program folder with liblowerdev.so,
// default options for the keyboard and a log file to read back.
#include "base/Folders.h"
#include "base/Log.h"
#include "config/AppOptions.h"
#include "device/CUSBDriver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

class SimFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ClearEnvironment();
        setenv("LOWERDEV_SIM", qPrintable(simFolder()), 1);
        setenv("XDG_RUNTIME_DIR", qPrintable(dir.path()), 1);  // the keyboard's lock file
        SetProgramFolder(QStringLiteral(VARKEL_PROGRAM_DIR "/"));
        g_AppOptions = AppOptions{};
        g_AppOptions.VID = 0x1209;
        g_AppOptions.PID = 0x0005;
        SetupLog(2, logPath());
    }
    void TearDown() override
    {
        SetupLog(0, QString());
        ClearEnvironment();
    }

    static void ClearEnvironment()
    {
        for (const char *name : {"LOWERDEV_SIM", "LOWERDEV_SIM_ID", "LOWERDEV_SIM_PRODUCT", "LOWERDEV_SIM_COUNT",
                                 "LOWERDEV_SIM_PASSWORD", "LOWERDEV_SIM_FAIL", "LOWERDEV_SYSFS", "LOWERDEV_DEV"})
            unsetenv(name);
    }

    QString simFolder() const { return dir.path() + QStringLiteral("/sim"); }
    QString logPath() const { return dir.path() + QStringLiteral("/Log.txt"); }

    // Loads the library and opens the keyboard.
    void Connect(CUSBDriver &driver)
    {
        ASSERT_TRUE(driver.LoadLowerdev());
        ASSERT_TRUE(driver.FindDev());
    }

    QStringList Trace() const { return ReadLines(simFolder() + QStringLiteral("/trace.log")); }
    QString Log() const { return QString::fromUtf8(ReadAll(logPath())); }
    QByteArray Memory() const { return ReadAll(simFolder() + QStringLiteral("/memory.bin")); }

    static QByteArray ReadAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QStringList ReadLines(const QString &path)
    {
        return QString::fromUtf8(ReadAll(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
};

// Hex of bytes, lower case without separators, as the trace writes them.
inline QString Hex(const uint8_t *bytes, size_t size)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(size)).toHex());
}
inline QString Zeros(size_t count)
{
    return QString(int(count * 2), QLatin1Char('0'));
}
