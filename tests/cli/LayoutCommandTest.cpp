// varkelctl layout and options against the shipped data in the program folder.
#include "support/Varkelctl.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace {
// Runs the tool with nothing but the arguments; the options tests below call RunVarkelctl
// themselves so they can pass a data home of their own.
CtlRun varkelctl(const QStringList &args)
{
    return RunVarkelctl(args);
}
}  // namespace

TEST(VarkelctlLayout, RawPrintsEveryRecordAsItLiesInMemory)
{
    const CtlRun run = varkelctl({"layout", "--raw"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // A record line is its kind, its decimal index and 152 lowercase hex digits, that is the 76
    // bytes of the record in memory order.
    static const QRegularExpression record(QStringLiteral("^(KEY|LED|GEST) \\d+ [0-9a-f]{152}$"));
    int keys = 0;
    // The last two lines are the counts rather than records, so mid(0, size - 2) keeps them out of
    // the record check.
    for (const QString &line : lines.mid(0, lines.size() - 2)) {
        EXPECT_TRUE(record.match(line).hasMatch()) << line.toStdString();
        // The bool adds 1 for each KEY line, so keys ends as the number of key records.
        keys += line.startsWith("KEY ");
    }
    EXPECT_TRUE(lines.first().startsWith("KEY 0 a0000002"));  // funid 0x020000A0, little-endian
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("KeyCount 104"));
    EXPECT_EQ(lines.last(), QStringLiteral("LedKeyCount 104"));
    EXPECT_EQ(keys, 104);
    // Counting "GEST " over the whole output gives the number of gesture records, here 7.
    EXPECT_EQ(run.out.count("GEST "), 7);
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();  // the shipped files load cleanly
}

TEST(VarkelctlLayout, ReadableListingAndUsage)
{
    const CtlRun run = varkelctl({"layout"});
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.contains("\"Esc\""));
    EXPECT_TRUE(run.out.contains("\"Fn\""));
    EXPECT_EQ(varkelctl({"layout", "--bogus"}).status, 2);
    EXPECT_EQ(varkelctl({"no-such-command"}).status, 2);
}

TEST(VarkelctlOptions, PrintsEveryOptionButNeverThePassword)
{
    QTemporaryDir home;
    // A fresh, empty data home holds no user option file, so every value listed is the shipped
    // one.
    const CtlRun run = RunVarkelctl({"options"}, WithDataHome(home.path()));
    ASSERT_EQ(run.status, 0);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.first(), QStringLiteral("Debug=0"));
    EXPECT_TRUE(lines.contains("VID=4617"));
    EXPECT_TRUE(lines.contains("rcKB=280,180,954,365"));
    // The password is shown only as set or not, never as its value.
    EXPECT_TRUE(lines.contains("PSD=(none)") || lines.contains("PSD=(set)"));
    EXPECT_TRUE(lines.last().startsWith("LedOpt17="));
    // The exact line count shows that no option is dropped or printed twice.
    EXPECT_EQ(lines.size(), 49 + 17);
}

// The user's own option file sets what a user may choose, and says so; keyboard keys there are
// ignored, and a file that cannot be an option file leaves the shipped values.
TEST(VarkelctlOptions, TheUsersOptionFileOverridesTrayIconButNotTheKeyboard)
{
    QTemporaryDir home;
    // The user's option file is cfg.ini under config/varkel inside the data home.
    const QString folder = home.path() + "/config/varkel";
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile file(folder + "/cfg.ini");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // TrayIcon and Suwnd are options a user may choose; VID is a keyboard key and must keep
        // its shipped 4617.
        file.write("[OPT]\nTrayIcon=1\nVID=1\nSuwnd=1\n");
    }
    CtlRun run = RunVarkelctl({"options"}, WithDataHome(home.path()));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // A value taken from the user's file carries this suffix naming the file it came from.
    const QString source = "  ; from " + folder + "/cfg.ini";
    EXPECT_TRUE(lines.contains("TrayIcon=1" + source)) << run.out.toStdString();
    EXPECT_TRUE(lines.contains("Suwnd=1" + source)) << run.out.toStdString();
    EXPECT_TRUE(lines.contains("VID=4617"));

    ASSERT_TRUE(QFile::remove(folder + "/cfg.ini"));
    // A named pipe takes the file's place, so the path exists but is no option file; the run must
    // still succeed with shipped values and no "; from" suffix.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/cfg.ini").constData(), 0600), 0);
    run = RunVarkelctl({"options"}, WithDataHome(home.path()));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    lines = run.out.split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains("TrayIcon=3")) << run.out.toStdString();  // the shipped value
    EXPECT_FALSE(run.out.contains("; from"));
}
