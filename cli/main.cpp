// varkelctl: the command-line tool. Reads the same option, layout and data files as the program
// and never opens a window.
#include "Commands.h"

#include "CtlUsage.h"
#include "base/Version.h"
#include "platform/SafeFile.h"

#include <QCoreApplication>
#include <cstdio>
#include <functional>
#include <map>

namespace {
void PrintUsage(std::FILE *stream)
{
    std::fputs(CtlUsage, stream);
}

// The whole usage asked for, ending with where bugs go.
void PrintHelp()
{
    PrintUsage(stdout);
    std::printf("\nReport bugs at %s\n", qUtf8Printable(BugReportUrl()));
}

// The lines of the usage text that describe one command: each entry starts two blanks in, and
// the lines indented further that follow it belong to it. A command with several entries
// (macros) gets them all. Empty when the text has no entry for it.
QString CommandUsage(const QString &command)
{
    QStringList lines;
    bool inEntry = false;
    for (const QString &line : QString::fromUtf8(CtlUsage).split(QLatin1Char('\n'))) {
        const bool entryStart = line.startsWith(QLatin1String("  ")) && line.size() > 2 && line[2] != QLatin1Char(' ');
        if (entryStart)
            inEntry = line.mid(2).section(QLatin1Char(' '), 0, 0) == command;
        else if (!line.startsWith(QLatin1String("   ")))
            inEntry = false;
        if (inEntry)
            lines << line;
    }
    if (lines.isEmpty())
        return {};
    lines.first() = QStringLiteral("usage: varkelctl [--wait SECONDS] ") + lines.first().mid(2);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// A usage error: what was wrong, then the whole usage, on standard error.
int UsageError(const QString &what)
{
    std::fprintf(stderr, "varkelctl: %s\n", qUtf8Printable(what));
    PrintUsage(stderr);
    return 2;
}
}  // namespace

namespace {
using Command = std::function<int(const QStringList &)>;
const std::map<QString, Command> &commands()
{
    static const std::map<QString, Command> table = {
        {QStringLiteral("layout"), CmdLayout},
        {QStringLiteral("options"), CmdOptions},
        {QStringLiteral("profiles"), CmdProfiles},
        {QStringLiteral("macros"), CmdMacros},
        {QStringLiteral("decode"), CmdDecode},
        {QStringLiteral("devices"), CmdDevices},
        {QStringLiteral("apply"), CmdApply},
        {QStringLiteral("keytable"), CmdKeytable},
        {QStringLiteral("autoswitch"), CmdAutoswitch},
        {QStringLiteral("setkey"), CmdSetkey},
        {QStringLiteral("lighting"), CmdLighting},
        {QStringLiteral("export"), CmdExport},
        {QStringLiteral("import"), CmdImport},
        {QStringLiteral("rename"), CmdRename},
        {QStringLiteral("watch"), CmdWatch},
    };
    return table;
}
}  // namespace

namespace {
// Takes "--wait SECONDS" out of args; false when its value is not a whole number of seconds.
bool TakeLockWait(QStringList &args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--wait"));
    if (at < 0)
        return true;
    bool ok = false;
    const int seconds = at + 1 < args.size() ? args[at + 1].toInt(&ok) : -1;
    if (!ok || seconds < 0 || seconds > 24 * 3600)
        return false;
    args.remove(at, 2);
    SetKeyboardLockWait(std::chrono::seconds(seconds));
    return true;
}
}  // namespace

int main(int argc, char **argv)
{
    ReportFileSizeLimitAsError();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (!TakeLockWait(args))
        return UsageError(QStringLiteral("--wait needs a number of seconds (0 to 86400)"));
    if (args.isEmpty())
        return UsageError(QStringLiteral("no command given"));
    const QString first = args.takeFirst();
    if (first == QLatin1String("--help") || first == QLatin1String("-h") ||
        (first == QLatin1String("help") && args.isEmpty())) {
        PrintHelp();
        return 0;
    }
    if (first == QLatin1String("--version")) {
        std::fputs(qUtf8Printable(VersionText(QStringLiteral("varkelctl"))), stdout);
        return 0;
    }
    if (first.startsWith(QLatin1Char('-')))
        return UsageError(QStringLiteral("unknown option %1").arg(first));
    const bool helpAsked = first == QLatin1String("help");
    const QString name = helpAsked ? args.takeFirst() : first;
    if (helpAsked && name == QLatin1String("help")) {
        std::fputs(qUtf8Printable(CommandUsage(name)), stdout);
        return 0;
    }
    const auto it = commands().find(name);
    if (it == commands().end())
        return UsageError(QStringLiteral("unknown command %1").arg(name));
    if (helpAsked || args.contains(QLatin1String("--help"))) {
        std::fputs(qUtf8Printable(CommandUsage(name)), stdout);
        return 0;
    }
    return it->second(args);
}
