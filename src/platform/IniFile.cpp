/*
 * Parses UTF-8 text once into an ordered list of sections with their key/value entries in file
 * order, and answers lookups by scanning that list. load() reads through SafeRead with a size cap
 * and passes the bytes to fromBytes(); hasKey, readString and readInt all go through find(), so
 * the first-section and first-key rules live there.
 */
#include "platform/IniFile.h"

#include "base/Log.h"
#include "platform/SafeFile.h"
#include <QFile>
#include <cerrno>

#include <climits>

namespace {
QString unquote(QString value)
{
    // Blanks are trimmed before the quote check, so a value written as   'a b'   gives a b, while
    // a lone or mismatched quote stays as written.
    value = value.trimmed();
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return value;
}

// Lines end at CR LF, LF or a bare CR (files saved by old editors use CR alone).
QStringList splitLines(QString text)
{
    // CR LF is joined first so each pair counts as one break.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}
}  // namespace

IniFile IniFile::load(const QString &path)
{
    // An option file is a few KiB; a FIFO, a device or a huge file is none.
    constexpr qint64 MaxIniBytes = 1024 * 1024;
    QByteArray bytes;
    if (const FileResult read = SafeRead(path, MaxIniBytes, bytes); !read) {
        // Only a missing file stays out of the log; either way the result's exists() is false.
        if (read.error != ENOENT)
            WriteLog("%s", qUtf8Printable(ReadFailureText(path, read)));
        return {};
    }
    return fromBytes(bytes);
}

IniFile IniFile::fromBytes(const QByteArray &bytes)
{
    IniFile ini;
    // Set even for empty input, so exists() tells a parsed file from a failed load.
    ini.m_loaded = true;
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    Section *current = nullptr;
    for (const QString &rawLine : splitLines(QString::fromUtf8(data))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // Without ']' the rest of the line is the name, e.g. [Main gives Main.
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            current = &ini.m_sections.emplace_back(Section{name, {}});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines without '=' and keys before the first header are dropped.
        if (eq < 0 || !current)
            continue;
        current->entries.push_back({line.left(eq).trimmed(), unquote(line.mid(eq + 1))});
    }
    return ini;
}

const QString *IniFile::find(const QString &section, const QString &key) const
{
    for (const Section &s : m_sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (const Entry &e : s.entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return &e.value;
        return nullptr;  // only the first section of a name is searched
    }
    return nullptr;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    return find(section, key) != nullptr;
}

QStringList IniFile::keys(const QString &section) const
{
    for (const Section &s : m_sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        QStringList names;
        for (const Entry &e : s.entries)
            names << e.key;
        return names;
    }
    return {};
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue,
                            int bufferChars) const
{
    const QString *value = find(section, key);
    const QString &result = value ? *value : defaultValue;
    // E.g. bufferChars 5 turns abcdefg into abcd; 0 or less gives an empty string, even for the
    // default.
    return bufferChars > 0 ? result.left(bufferChars - 1) : QString();
}

int IniFile::readInt(const QString &section, const QString &key, int defaultValue) const
{
    const QString *value = find(section, key);
    return value ? ParseLeadingInt(*value) : defaultValue;
}

int ParseLeadingInt(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    // The result goes through uint32_t: 3000000000 gives -1294967296, the clamped 4294967295 gives
    // -1, and -5 stays -5.
    long long value = 0;
    // unicode() < 128 keeps to ASCII digits, since isDigit() accepts other scripts' digits too.
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > (long long)UINT_MAX)
            value = (long long)UINT_MAX;  // saturate instead of overflowing
    }
    // Values wrap into 32 bits as the platform's reader does for large numbers.
    return int(uint32_t(negative ? -value : value));
}
