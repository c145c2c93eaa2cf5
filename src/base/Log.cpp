/*
 * Routes printf-style diagnostic text by level. Level 0 drops everything. Otherwise each text goes
 * to standard error, or, once SetupLog has made and opened the log file at level 2, it is appended
 * to that file with a minute-second-millisecond stamp. SetupLog must run first, because it sets
 * the level, the path and the active writer. WriteLog and both hex dumps check the level before
 * formatting and pass one line per call through the same writer.
 */
#include "base/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <sys/stat.h>

#include <atomic>
#include <cstdarg>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// A log file larger than this when SetupLog opens it is emptied. The size is not checked again
// while the program runs.
constexpr qint64 MaxLogSizeAtStart = 512000;
constexpr int DebugTextLimit = 511;  // characters of one debugger-output text

std::atomic<int> level{0};
std::atomic<bool> fileWriter{false};
QString logPath;  // written once by SetupLog, read by every call afterwards

void writeToDebugger(const QString &text)
{
    if (level.load() == 0)
        return;
    // Texts longer than 511 characters are cut, and a newline is added so that each text ends its
    // own line on standard error.
    QByteArray bytes = text.left(DebugTextLimit).toUtf8();
    if (!bytes.endsWith('\n'))
        bytes.append('\n');
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void writeToFile(const QString &text)
{
    if (level.load() == 0)
        return;
    QFile file(logPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        writeToDebugger(QStringLiteral("Open Log failed"));
        return;
    }
    const QTime now = QTime::currentTime();
    // Each entry starts with CR LF, so entries are separated by line breaks and the file does not
    // end with one. The stamp has no hour, for example 07:03.045.
    QByteArray line = QStringLiteral("\r\n%1:%2.%3   ")
                          .arg(now.minute(), 2, 10, QLatin1Char('0'))
                          .arg(now.second(), 2, 10, QLatin1Char('0'))
                          .arg(now.msec(), 3, 10, QLatin1Char('0'))
                          .toUtf8();
    line += text.toUtf8();
    file.write(line);
}

void writeText(const QString &text)
{
    if (fileWriter.load())
        writeToFile(text);
    else
        writeToDebugger(text);
}

// Makes folder with its missing parents, private to the user (0700, as XDG asks of the state
// folder). Empty when the folder is there, else the reason it is not.
QString makeFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    // Creates every prefix that ends just before a '/', then the whole path, and accepts folders
    // already there. For /a/b it makes /a, then /a/b.
    for (qsizetype end = 1; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != '/')
            continue;
        if (::mkdir(path.left(end).constData(), 0700) != 0 && errno != EEXIST)
            return QString::fromLocal8Bit(std::strerror(errno));
    }
    // mkdir also reports EEXIST for an existing plain file, so the final stat confirms that the
    // path is a folder.
    struct stat info;
    if (::stat(path.constData(), &info) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("it is not a folder");
    return {};
}

QString formatText(const char *format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures the length, and it runs on a copy because vsnprintf uses up the
    // va_list. A zero or failing count yields an empty text.
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0)
        return {};
    std::vector<char> buffer(size_t(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return QString::fromUtf8(buffer.data(), needed);
}

}  // namespace

void SetupLog(int debugLevel, const QString &logFilePath)
{
    level.store(debugLevel);
    logPath = logFilePath;
    // Until the file is ready, every text goes to standard error, including when SetupLog is
    // called again with a new level.
    fileWriter.store(false);
    if (debugLevel != 2)
        return;
    // Without its file the log goes on to standard error, after one line that says why.
    const QString folder = QFileInfo(logPath).absolutePath();
    if (const QString reason = makeFolder(folder); !reason.isEmpty()) {
        writeToDebugger(QStringLiteral("Cannot make the log folder %1: %2; logging to standard error").arg(folder, reason));
        return;
    }
    QFile file(logPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        writeToDebugger(QStringLiteral("Cannot open the log file %1: %2; logging to standard error").arg(logPath, file.errorString()));
        return;
    }
    if (file.size() > MaxLogSizeAtStart) {
        file.close();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            writeToDebugger(QStringLiteral("Open Log failed"));
            return;
        }
    }
    file.close();
    fileWriter.store(true);
}

int LogLevel()
{
    return level.load();
}

void WriteLog(const char *format, ...)
{
    if (level.load() == 0)
        return;
    va_list args;
    va_start(args, format);
    const QString text = formatText(format, args);
    va_end(args);
    writeText(text);
}

namespace {
constexpr size_t DumpLineLimit = 511;

void writeLine(const std::string &line)
{
    WriteLog("%s", line.c_str());
}
}  // namespace

void DumpBytes(const uint8_t *bytes, size_t length, size_t perLine, const char *prefix)
{
    if (level.load() == 0 || !bytes)
        return;
    const std::string start = prefix ? std::string(prefix) + " " : std::string();
    std::string line = start;
    size_t onLine = 0;
    char hex[4];
    for (size_t i = 0; i < length; ++i) {
        // Before a byte would push the line past 511 characters, the line is written and a new one
        // starts with the prefix, so no line is cut by the debugger limit.
        if (line.size() + 3 > DumpLineLimit) {
            writeLine(line);
            line = start;
            onLine = 0;
        }
        std::snprintf(hex, sizeof hex, "%02x ", bytes[i]);
        line += hex;
        if (perLine != 0 && ++onLine == perLine) {
            writeLine(line);
            line.clear();
            onLine = 0;
            if (i + 1 < length)
                line = start;
        }
    }
    writeLine(line);
}

void DumpBytesGrouped(const uint8_t *bytes, size_t length, size_t perLine)
{
    if (level.load() == 0 || !bytes)
        return;
    // Stops taking bytes once the line reaches 509 characters. When no perLine break comes before
    // that, the remaining bytes are left out rather than wrapped. Every fourth byte is followed by
    // two spaces.
    constexpr size_t StopAt = 509;
    std::string line;
    size_t onLine = 0;
    char hex[5];
    for (size_t i = 0; i < length && line.size() < StopAt; ++i) {
        std::snprintf(hex, sizeof hex, (i + 1) % 4 == 0 ? "%02x  " : "%02x ", bytes[i]);
        line += hex;
        if (perLine != 0 && ++onLine == perLine) {
            writeLine(line);
            line.clear();
            onLine = 0;
        }
    }
    writeLine(line);
}
