// varkel --help and --version: answered on standard output before any window system is looked
// for, so they work over ssh and in a console; Qt's options and their values are not taken for them.
#include "app/CommandLine.h"
#include "base/Version.h"

#include <QProcess>
#include <gtest/gtest.h>

// How FindInfoRequest reads raw arguments. The first of --help, -h or --version decides, so
// "--tray --version --help" gives Version. A Qt option that takes a value swallows the next
// argument ("-style --help" gives None), while "-platform offscreen" leaves --help to be seen.
// Only the exact spellings count, not "help", "-help" or "---help".
TEST(InfoRequest, FoundAmongTheRawArguments)
{
    const struct {
        QStringList args;
        InfoRequest expected;
    } cases[] = {
        {{}, InfoRequest::None},
        {{"--tray"}, InfoRequest::None},
        {{"--help"}, InfoRequest::Help},
        {{"-h"}, InfoRequest::Help},
        {{"--version"}, InfoRequest::Version},
        {{"--tray", "--version", "--help"}, InfoRequest::Version},
        {{"-platform", "offscreen", "--help"}, InfoRequest::Help},
        {{"-style", "--help"}, InfoRequest::None},          // the style's name
        {{"--qwindowtitle", "--version"}, InfoRequest::None},  // the title
        {{"-reverse", "--version"}, InfoRequest::Version},  // takes no value
        {{"help"}, InfoRequest::None},
        {{"-help"}, InfoRequest::None},
        {{"---help"}, InfoRequest::None},
    };
    for (const auto &c : cases) {
        // Names the failing case by its arguments joined with spaces.
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(FindInfoRequest(c.args), c.expected);
    }
}

TEST(InfoRequest, TheProgramAnswersWithoutADisplay)
{
    // Removes every variable that points Qt at a display, so the child process has no window
    // system to find.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_SOCKET"})
        env.remove(QString::fromLatin1(name));
    const struct {
        QStringList args;
        QString firstLine;
        QString mentions;
    } cases[] = {
        {{"--help"}, "usage: varkel [--tray] [QT-OPTION]...", "  --version"},
        {{"-h"}, "usage: varkel [--tray] [QT-OPTION]...", "  --tray"},
        {{"--help"}, "usage: varkel [--tray] [QT-OPTION]...", "\nReport bugs at " + BugReportUrl() + "\n"},
        {{"--version"}, "varkel " + ProgramVersion(), "GPL-3.0-or-later"},
        {{"--tray", "--version"}, "varkel " + ProgramVersion(), "GPL-3.0-or-later"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VARKEL_PROGRAM_DIR "/varkel"), c.args);
        // Waits up to 30000 ms before failing the case.
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        // The first line of standard output must be the usage or the name and version, and
        // standard error must stay empty.
        EXPECT_EQ(out.section('\n', 0, 0), c.firstLine);
        EXPECT_TRUE(out.contains(c.mentions)) << out.toStdString();
        EXPECT_EQ(p.readAllStandardError(), QByteArray());
    }
}
