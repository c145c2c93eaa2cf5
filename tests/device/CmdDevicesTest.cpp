// varkelctl devices lists the simulated keyboards: one by default, two with LOWERDEV_SIM_COUNT=2.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace {

// Result of one varkelctl run; status -1 with empty output means the tool did not finish within
// ten seconds.
struct CliRun {
    int status;
    QString output;
};

// Runs "varkelctl devices" against the simulator in simFolder; an empty count leaves
// LOWERDEV_SIM_COUNT unset, so the tool's own default of one keyboard applies.
CliRun Devices(const QString &simFolder, const QString &count)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Drops every inherited LOWERDEV_ variable so settings from the calling shell cannot change
    // the device list.
    for (const QString &name : env.keys()) {
        if (name.startsWith(QLatin1String("LOWERDEV_")))
            env.remove(name);
    }
    env.insert("LOWERDEV_SIM", simFolder);
    if (!count.isEmpty())
        env.insert("LOWERDEV_SIM_COUNT", count);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VARKEL_PROGRAM_DIR "/varkelctl"), {QStringLiteral("devices")});
    if (!process.waitForFinished(10000))
        return {-1, {}};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

}  // namespace

TEST(CmdDevices, ListsEverySimulatedKeyboard)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        QString count;
        int status;
        int keyboards;
        QString summary;
    };
    // Each keyboard prints one 1032-byte line, one 6-byte line and three product lines, so count
    // "2" expects 6 product lines and count "0" expects none, with exit status 1.
    const Case cases[] = {{"", 0, 1, "1 keyboard found."}, {"2", 0, 2, "2 keyboards found."}, {"0", 1, 0, "0 keyboards found."}};
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.count));
        const CliRun run = Devices(dir.path() + "/sim", c.count);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(run.output.contains(c.summary)) << qPrintable(run.output);
        EXPECT_EQ(run.output.count("feature 1032 bytes; commands (m_hDevice)"), c.keyboards);
        EXPECT_EQ(run.output.count("feature 6 bytes; requests (m_hCmd)"), c.keyboards);
        EXPECT_EQ(run.output.count("product \"Varkel Gaming Keyboard\", can be opened"), 3 * c.keyboards);
    }
}
