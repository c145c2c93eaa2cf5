#include "app/CommandLine.h"

CommandLine ParseCommandLine(const QStringList &arguments)
{
    CommandLine line;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--tray"))
            line.trayStart = true;
        else
            line.ignored << argument;
    }
    return line;
}

QString IgnoredArgumentsNotice(const CommandLine &line)
{
    if (line.ignored.isEmpty())
        return {};
    return QStringLiteral("varkel: ignoring %1\nusage: varkel [--tray]\n").arg(line.ignored.join(QLatin1Char(' ')));
}
