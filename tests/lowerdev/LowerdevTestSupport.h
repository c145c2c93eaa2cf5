#pragma once
// Small helpers for the library tests: files, environment and a log collector.
#include "lowerdev.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <string>
#include <vector>

inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

inline QByteArray Bytes(const std::vector<uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// Clears every variable the library reads, so that each test starts from the same state.
inline void ClearLowerdevEnvironment()
{
    for (const char *name : {"LOWERDEV_SIM", "LOWERDEV_SIM_ID", "LOWERDEV_SIM_PRODUCT", "LOWERDEV_SIM_COUNT",
                             "LOWERDEV_SIM_PASSWORD", "LOWERDEV_SIM_FAIL", "LOWERDEV_SYSFS", "LOWERDEV_DEV"})
        unsetenv(name);
}

// Collects the library's log lines while it lives.
class LogCollector {
public:
    LogCollector() { LowerdevSetLog(&LogCollector::add, this); }
    ~LogCollector() { LowerdevSetLog(nullptr, nullptr); }
    QString text() const { return lines.join(QLatin1Char('\n')); }
    QStringList lines;

private:
    static void add(void *self, const char *line)
    {
        static_cast<LogCollector *>(self)->lines << QString::fromUtf8(line);
    }
};
