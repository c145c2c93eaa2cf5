#pragma once
// The simulated keyboard's trace (trace.log in its folder), read back as reports: one line per
// report the program sent or asked for, "SET dev 1032 0604c8…" (direction, handle, length, the
// bytes in hex) or "GET dev 1032 FAIL" when the call failed.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <ostream>

struct SimReport {
    QByteArray direction;  // "SET" or "GET"
    QByteArray handle;     // "dev", "cmd"...
    QByteArray length;
    QByteArray bytes;      // decoded; empty for a failed call
    bool failed = false;
    bool operator==(const SimReport &) const = default;
};

inline void PrintTo(const SimReport &report, std::ostream *out)
{
    *out << report.direction.constData() << ' ' << report.handle.constData() << ' ' << report.length.constData()
         << ' ' << (report.failed ? QByteArray("FAIL") : report.bytes.toHex()).constData();
}

// Every report of the trace in the simulated keyboard's folder, in order; none when there is no
// trace.
inline QList<SimReport> ReadSimTrace(const QString &simFolder)
{
    QList<SimReport> reports;
    QFile file(simFolder + QStringLiteral("/trace.log"));
    if (!file.open(QIODevice::ReadOnly))
        return reports;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 4)
            continue;
        const bool failed = fields[3] == "FAIL";
        reports.append({fields[0], fields[1], fields[2], failed ? QByteArray() : QByteArray::fromHex(fields[3]), failed});
    }
    return reports;
}

// The bytes of each report written (SET) whose hex starts with hexPrefix ("" for all), in order.
inline QList<QByteArray> SentReports(const QString &simFolder, const QByteArray &hexPrefix)
{
    QList<QByteArray> sent;
    for (const SimReport &report : ReadSimTrace(simFolder))
        if (report.direction == "SET" && !report.failed && report.bytes.toHex().startsWith(hexPrefix.toLower()))
            sent.append(report.bytes);
    return sent;
}
