// What varkelctl says about itself: usage on standard output when asked for it, on standard error
// with exit status 2 when the command line is wrong, and the version with its licence.
#include "base/Version.h"
#include "support/Varkelctl.h"

#include <gtest/gtest.h>

namespace {

enum class Stream { Out, Err };

struct HelpCase {
    QStringList args;
    Stream stream;
    int status;
    QString firstLine;
    QString mentions;  // a further line of that stream, "" when none is checked
};

QString FirstLine(const QString &text)
{
    return text.section(QLatin1Char('\n'), 0, 0);
}

}  // namespace

TEST(CtlHelp, EachCallAnswersOnItsStreamWithItsStatus)
{
    const QString usage = QStringLiteral("usage: varkelctl [--wait SECONDS] COMMAND [ARGS]");
    const QString setkey = QStringLiteral("usage: varkelctl [--wait SECONDS] setkey [--profile ID] [--apply] [--fn] TARGET FUNC");
    const HelpCase cases[] = {
        {{"--help"}, Stream::Out, 0, usage, "  lighting [--profile ID]"},
        {{"--help"}, Stream::Out, 0, usage, "\nReport bugs at " + BugReportUrl() + "\n"},
        {{"-h"}, Stream::Out, 0, usage, "  decode FILE"},
        {{"help"}, Stream::Out, 0, usage, "  setkey [--profile ID]"},
        {{"--wait", "3", "--help"}, Stream::Out, 0, usage, ""},
        {{"help", "setkey"}, Stream::Out, 0, setkey, "(e.g. Ctrl+Q), macro:HEXID or fn:HEX"},
        {{"setkey", "--help"}, Stream::Out, 0, setkey, "(e.g. Ctrl+Q), macro:HEXID or fn:HEX"},
        {{"setkey", "5", "--help"}, Stream::Out, 0, setkey, ""},
        {{"help", "macros"}, Stream::Out, 0, "", "  macros mkdir FOLDER"},
        {{"help", "help"}, Stream::Out, 0, "usage: varkelctl [--wait SECONDS] help [COMMAND]        this text, or the lines of one command; COMMAND --help does the same", ""},
        {{"--version"}, Stream::Out, 0, "varkelctl " + ProgramVersion(), "GPL-3.0-or-later"},
        {{}, Stream::Err, 2, "varkelctl: no command given", usage},
        {{"bogus"}, Stream::Err, 2, "varkelctl: unknown command bogus", usage},
        {{"--bogus"}, Stream::Err, 2, "varkelctl: unknown option --bogus", usage},
        {{"help", "bogus"}, Stream::Err, 2, "varkelctl: unknown command bogus", usage},
        {{"--wait", "x", "layout"}, Stream::Err, 2, "varkelctl: --wait needs a number of seconds (0 to 86400)", usage},
    };
    for (const HelpCase &c : cases) {
        SCOPED_TRACE(("varkelctl " + c.args.join(' ')).toStdString());
        const CtlRun run = RunVarkelctl(c.args);
        EXPECT_EQ(run.status, c.status);
        const QString &said = c.stream == Stream::Out ? run.out : run.err;
        const QString &silent = c.stream == Stream::Out ? run.err : run.out;
        EXPECT_EQ(silent, QString());
        if (!c.firstLine.isEmpty())
            EXPECT_EQ(FirstLine(said), c.firstLine);
        if (!c.mentions.isEmpty())
            EXPECT_TRUE(said.contains(c.mentions)) << said.toStdString();
    }
}

// A command's help is its own entries and nothing of the others'.
TEST(CtlHelp, CommandHelpHoldsOnlyThatCommandsEntries)
{
    const struct {
        QString command;
        int lines;
        QString notIn;
    } cases[] = {
        {"setkey", 4, "lighting"},
        {"macros", 7, "decode"},
        {"export", 3, "import FILE.bk"},
        {"lighting", 4, "setkey"},
        {"devices", 1, "apply"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        const CtlRun run = RunVarkelctl({"help", c.command});
        ASSERT_EQ(run.status, 0);
        EXPECT_EQ(run.out.count(QLatin1Char('\n')), c.lines) << run.out.toStdString();
        EXPECT_FALSE(run.out.contains(c.notIn)) << run.out.toStdString();
        EXPECT_EQ(RunVarkelctl({c.command, "--help"}).out, run.out);
    }
}

// The usage on standard output is the whole table, each command of the tool named in it once
// as the start of an entry, so no command is left out of --help and the manual page.
TEST(CtlHelp, UsageNamesEveryCommand)
{
    const QString usage = RunVarkelctl({"--help"}).out;
    for (const char *command : {"layout", "options", "profiles", "rename", "watch", "export", "import", "macros",
                                "decode", "devices", "apply", "keytable", "autoswitch", "setkey", "lighting"}) {
        EXPECT_TRUE(usage.contains(QStringLiteral("\n  %1 ").arg(QLatin1String(command))) ||
                    usage.contains(QStringLiteral("\n  %1\n").arg(QLatin1String(command))))
            << command;
        EXPECT_EQ(RunVarkelctl({"help", command}).status, 0) << command;
    }
}
