/*
 * Splits the arguments into the one known switch and everything else, words the notice for the
 * ignored ones, and scans the raw arguments for help or version. That scan steps over the values
 * of Qt options so they are not mistaken for requests.
 */
#include "app/CommandLine.h"

#include <array>

CommandLine ParseCommandLine(const QStringList &arguments)
{
    CommandLine line;
    for (const QString &argument : arguments) {
        // Only an exact match counts: "-tray" or "--tray=1" lands in ignored. A repeated --tray
        // just sets the flag again.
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
    // For ignored {"-x", "foo"} this gives "varkel: ignoring -x foo" followed by the usage line.
    return QStringLiteral("varkel: ignoring %1\nusage: varkel [--tray]\n").arg(line.ignored.join(QLatin1Char(' ')));
}

InfoRequest FindInfoRequest(const QStringList &arguments)
{
    // Qt's options that take the next argument as their value (QGuiApplication, QApplication
    // and the xcb platform), each also accepted with two dashes.
    static const std::array<QLatin1String, 20> valued = {
        QLatin1String("platform"), QLatin1String("platformpluginpath"), QLatin1String("platformtheme"),
        QLatin1String("plugin"), QLatin1String("qwindowgeometry"), QLatin1String("qwindowicon"),
        QLatin1String("qwindowtitle"), QLatin1String("session"), QLatin1String("style"),
        QLatin1String("stylesheet"), QLatin1String("display"), QLatin1String("geometry"),
        QLatin1String("title"), QLatin1String("name"), QLatin1String("visual"), QLatin1String("ncols"),
        QLatin1String("font"), QLatin1String("fn"), QLatin1String("background"), QLatin1String("foreground"),
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return InfoRequest::Help;
        if (argument == QLatin1String("--version"))
            return InfoRequest::Version;
        QStringView option(argument);
        // One or two leading dashes are stripped. An argument without a dash is skipped, so a bare
        // word is never taken for a request.
        if (option.startsWith(QLatin1String("--")))
            option = option.mid(2);
        else if (option.startsWith(QLatin1Char('-')))
            option = option.mid(1);
        else
            continue;
        // Only the separate-value form matches: "-style --help" skips "--help" and yields None,
        // while "--style=fusion" does not match, so a following "--help" is still found.
        if (std::find(valued.begin(), valued.end(), option) != valued.end())
            ++i;
    }
    return InfoRequest::None;
}
