/*
 * Turns the number in the folder's "attached" file into arrival and removal signals. The
 * constructor takes the default count and the ids from the environment, watches the folder,
 * records the current count as the start without signalling, and runs check once so the file
 * itself is watched too. Each check compares the new count with m_count, emits one signal for each
 * keyboard number in between, arrivals counting up and removals counting down, then keeps the new
 * count.
 */
#include "platform/SimPlugWatch.h"

#include "platform/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
constexpr int MaxKeyboards = 16;
// A count needs only a few bytes; SafeRead refuses a larger file, which then counts as missing.
constexpr qint64 MaxCountFileSize = 16;

// A whole number from 0 to MaxKeyboards, surrounding white space allowed; -1 otherwise.
int CountFromText(const QByteArray &text)
{
    bool ok = false;
    // Base 10 after trimming: "3\n" gives 3, while "17", "-1" or "x" give -1.
    const int count = text.trimmed().toInt(&ok, 10);
    return ok && count >= 0 && count <= MaxKeyboards ? count : -1;
}
}  // namespace

SimPlugWatch::SimPlugWatch(const QString &folder, QObject *parent) : QObject(parent), m_folder(folder)
{
    if (const int count = CountFromText(qgetenv("LOWERDEV_SIM_COUNT")); count >= 0)
        m_defaultCount = count;
    // Each id takes one to four hex digits in any case, so VID_46d&PID_C52B is accepted; anything
    // else leaves the built-in ids.
    static const QRegularExpression ids(QStringLiteral("^VID_([0-9A-Fa-f]{1,4})&PID_([0-9A-Fa-f]{1,4})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = ids.match(QString::fromLocal8Bit(qgetenv("LOWERDEV_SIM_ID")));
        match.hasMatch()) {
        m_vendorId = uint16_t(match.captured(1).toUInt(nullptr, 16));
        m_productId = uint16_t(match.captured(2).toUInt(nullptr, 16));
    }
    // The folder shows the file coming and going; the file shows a change in place.
    QDir().mkpath(m_folder);
    m_watcher.addPath(m_folder);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &SimPlugWatch::check);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &SimPlugWatch::check);
    // Taken before check, so the first check finds no change and emits nothing for keyboards
    // already counted.
    m_count = attachedCount();
    check();
}

QString SimPlugWatch::devicePath(int number) const
{
    // Four upper-case hex digits, zero-padded: 5 gives "0005".
    auto hex = [](unsigned value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper(); };
    // Number 2 with the built-in ids gives
    // /devices/virtual/misc/uhid/0003:1209:0005.0002/hidraw/hidraw1; the hidraw index is number -
    // 1.
    return QStringLiteral("/devices/virtual/misc/uhid/0003:%1:%2.%3/hidraw/hidraw%4")
        .arg(hex(m_vendorId), hex(m_productId), hex(unsigned(number)))
        .arg(number - 1);
}

int SimPlugWatch::attachedCount() const
{
    QByteArray text;
    // A missing file, a file that is not regular, or one larger than 16 bytes falls back to the
    // default count.
    if (!SafeRead(m_folder + QStringLiteral("/attached"), MaxCountFileSize, text))
        return m_defaultCount;
    const int count = CountFromText(text);
    return count >= 0 ? count : m_defaultCount;
}

void SimPlugWatch::check()
{
    const QString attached = m_folder + QStringLiteral("/attached");
    // The file is added to the watcher whenever it exists and is not watched, as after it was
    // created or made again.
    if (QFileInfo::exists(attached) && !m_watcher.files().contains(attached))
        m_watcher.addPath(attached);
    const int count = attachedCount();
    // From 1 to 3 emits arrivals for 2 and 3; from 3 to 0 emits removals for 3, 2 and 1.
    for (int n = m_count + 1; n <= count; ++n)
        emit deviceChanged(DeviceEventKind::Arrival, devicePath(n));
    for (int n = m_count; n > count; --n)
        emit deviceChanged(DeviceEventKind::Removal, devicePath(n));
    m_count = count;
}
