/*
 * Finds per-user folders from XDG variables with home-based fallbacks, the running program's
 * folder through /proc/self/exe, and files under a folder matched without regard to case.
 */
#include "platform/Paths.h"

#include "base/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString withSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
}  // namespace

QString Paths::executableFolder()
{
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    // The link target is the binary's full path, e.g. /opt/tool/bin/tool gives /opt/tool/bin/ once
    // the slash is added.
    return withSlash(QFileInfo(exe.symLinkTarget()).absolutePath());
}

QString Paths::desktopFolder()
{
    const QString fromEnv = qEnvironmentVariable("XDG_DESKTOP_DIR");
    // An unset or empty variable falls back to Qt's desktop location.
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString Paths::localAppDataFolder()
{
    const QString fromEnv = qEnvironmentVariable("XDG_DATA_HOME");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString Paths::userConfigFolder()
{
    const QString fromEnv = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir::homePath() + QStringLiteral("/.config");
}

QString Paths::userStateFolder()
{
    // A relative path in an XDG variable is invalid and is ignored.
    const QString fromEnv = qEnvironmentVariable("XDG_STATE_HOME");
    if (QDir::isAbsolutePath(fromEnv))
        return fromEnv;
    return QDir::homePath() + QStringLiteral("/.local/state");
}

QString Paths::findNoCase(const QString &folder, const QString &relativePath)
{
    // The exact spelling is tried first, so the common case costs one stat.
    const QString asGiven = withSlash(folder) + relativePath;
    if (QFileInfo::exists(asGiven))
        return asGiven;
    QString current = withSlash(folder);
    const QStringList parts = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Hidden and system entries are listed too, so dot-files can match.
        const QStringList entries = QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QString match;
        for (const QString &entry : entries) {
            if (entry.compare(parts[i], Qt::CaseInsensitive) == 0) {
                match = entry;
                // An exact-case entry wins; otherwise the last case-blind match in listing order
                // is kept.
                if (entry == parts[i])
                    break;
            }
        }
        // No match returns the unresolved path, so the caller gets a missing file rather than an
        // empty string.
        if (match.isEmpty())
            return asGiven;
        current += match;
        if (i + 1 < parts.size())
            current += QLatin1Char('/');
    }
    return current;
}

QString ProgramFile(const QString &name)
{
    return Paths::findNoCase(ProgramFolder(), name);
}
