// varkelctl lighting against the shipped program folder, a data folder of its own and the
// simulated keyboard: it shows the lighting of a profile, changes it by the lighting panel's
// rules, and writes pro.dct only when everything checks out.
#include "support/StoredProfilesFixture.h"
#include "support/SimTrace.h"
#include "support/Varkelctl.h"

#include "app/CVarkelApp.h"
#include "app/DataInit.h"
#include "base/Folders.h"
#include "config/KeyLayout.h"
#include "platform/SingleInstance.h"
#include "settings/ProfileList.h"
#include "settings/ProfileRecord.h"
#include "settings/ProfileStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace {
constexpr int Key = 5;
constexpr uint32_t Paint = 0x00996633;  // RRGGBB 336699

class LightingCommand : public StoredProfilesFixture {
protected:
    ProfileRecord &first() { return *profiles.find(FirstId); }
    // The first profile in the custom mode, game group 2 (index 1), with key Key painted.
    void customFirst()
    {
        first().lightingMode = CustomLightingMode;
        first().nCurGameGroup = 1;
        first().groupPaintColours[1] = Paint;
        first().groupKeyColours[1][matrixOf(Key)] = 0x000080FF;
        ASSERT_TRUE(save());
    }

    CtlRun lighting(const QStringList &args) const { return run(QStringLiteral("lighting"), args); }
    static int matrixOf(int key) { return g_defKEY[key].normal.matrixIndex; }
    QByteArray trace() const
    {
        QFile file(dir.path() + QStringLiteral("/sim/trace.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The reports of the trace that start with the hex prefix, as bytes.
    QList<QByteArray> sent(const QByteArray &prefix) const { return SentReports(dir.path() + "/sim", prefix); }

};

QString keyColorLine(int key, const char *rrggbb)
{
    return QStringLiteral("painted %1=%2 ").arg(key).arg(QLatin1String(rrggbb));
}
}  // namespace

TEST_F(LightingCommand, WithoutOptionsItPrintsTheLightingAndWritesNothing)
{
    customFirst();
    const QByteArray store = storeBytes();
    const CtlRun run = lighting({});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    const QStringList expected = {
        "profile 0x0000a1 \"Pa1\"",
        "mode 17 Custom",
        "step 0 (not used in this mode)",
        "percent 0 (not used in this mode)",
        "game group 2",
        "paint colour 336699",
    };
    EXPECT_EQ(lines.mid(0, 6), expected);
    EXPECT_TRUE(lines.value(6).startsWith(keyColorLine(Key, "FF8000"))) << qPrintable(run.out);
    EXPECT_EQ(lines.size(), 7);

    const CtlRun other = lighting({"--profile", "b2"});
    ASSERT_EQ(other.status, 0) << qPrintable(other.err);
    // A new profile starts in mode 2 (LEDParam), which shows both sliders.
    EXPECT_TRUE(other.out.contains("mode 2 Wave\nstep 3\npercent 5 (100 %)\ngame group 1 (not used in this mode)\n"))
        << qPrintable(other.out);
    EXPECT_TRUE(other.out.contains("painted none\n"));
    EXPECT_EQ(storeBytes(), store);
}

// Each change lands where the panel would put it, and only there; profiles reads it back.
TEST_F(LightingCommand, ModeSlidersAndGroupAreStoredAsThePanelStoresThem)
{
    std::memset(first().groupFlags, 0, sizeof first().groupFlags);
    first().effectsOff = 1;
    ASSERT_TRUE(save());
    const struct {
        QStringList args;
        int mode;
        uint32_t step, percent;  // of that mode's record
        int group;
    } cases[] = {
        {{"--step", "1"}, 2, 1, 5, 0},                        // the current mode 2 shows both sliders
        {{"--mode", "3", "--step", "4"}, 3, 4, 3, 0},         // mode 3: step slider only
        {{"--mode", "0", "--percent", "1"}, 0, 3, 1, 0},      // mode 0: percentage slider only
        {{"--percent", "2"}, 0, 3, 2, 0},
        {{"--mode", "17", "--group", "4"}, 17, 0, 0, 3},
        {{"--group", "1"}, 17, 0, 0, 0},
    };
    for (const auto &c : cases) {
        const ProfileRecord before = stored(FirstId);
        const CtlRun run = lighting(c.args);
        ASSERT_EQ(run.status, 0) << qPrintable(c.args.join(' ')) << qPrintable(run.err);
        EXPECT_TRUE(run.out.contains(QStringLiteral("mode %1 ").arg(c.mode))) << qPrintable(run.out);
        const ProfileRecord after = stored(FirstId);
        EXPECT_EQ(after.lightingMode, c.mode) << qPrintable(c.args.join(' '));
        EXPECT_EQ(after.modes[c.mode].step, c.step);
        EXPECT_EQ(after.modes[c.mode].percent, c.percent);
        EXPECT_EQ(after.nCurGameGroup, c.group);
        EXPECT_EQ(after.effectsOff, 0);  // changes are made in the lighting view
        for (int m = 0; m < LightingModeCount; ++m) {
            if (m == c.mode)
                continue;
            EXPECT_EQ(std::memcmp(&after.modes[m], &before.modes[m], sizeof(ModeRecord)), 0) << m;
        }
        EXPECT_EQ(std::memcmp(after.groupKeyColours, before.groupKeyColours, sizeof before.groupKeyColours), 0);
    }
    // Choosing a mode marks the group that is current at that moment, as the mode list does; a
    // group chosen afterwards is not marked.
    const ProfileRecord last = stored(FirstId);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(last.groupFlags), GameGroupCount),
              QByteArray::fromHex("0100000000"));
    EXPECT_EQ(stored(SecondId).lightingMode, profiles.find(SecondId)->lightingMode);

    const CtlRun listed = RunVarkelctl({"profiles"}, env);
    ASSERT_EQ(listed.status, 0);
    const QString line = listed.out.split('\n').filter(QStringLiteral("0x0000a1")).value(0);
    EXPECT_EQ(line.split(' ', Qt::SkipEmptyParts).mid(3, 2), (QStringList{"17", "1"})) << qPrintable(line);  // --group 1 reads 1
}

TEST_F(LightingCommand, PaintTogglesAKeyAsAClickDoesOrGivesItAColour)
{
    customFirst();
    const int other = Key + 1;
    const auto colorOf = [this](int group, int key) { return stored(FirstId).groupKeyColours[group][matrixOf(key)]; };

    CtlRun run = lighting({"--paint", QString::number(Key)});  // painted: the click clears it
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    EXPECT_EQ(colorOf(1, Key), 0u);
    EXPECT_TRUE(run.out.contains("painted none\n")) << qPrintable(run.out);

    run = lighting({"--paint", QString::number(Key), "--paint", QStringLiteral("%1=ff8000").arg(other)});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    EXPECT_EQ(colorOf(1, Key), Paint);
    EXPECT_EQ(colorOf(1, other), 0x000080FFu);  // RRGGBB FF8000 is stored as 0x00BBGGRR
    EXPECT_TRUE(run.out.contains(keyColorLine(Key, "336699"))) << qPrintable(run.out);
    EXPECT_TRUE(run.out.contains(keyColorLine(other, "FF8000")));

    run = lighting({"--paint", QStringLiteral("%1=000000").arg(other)});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    EXPECT_EQ(colorOf(1, other), 0u);

    // A new group paints in its own paint colour and leaves the other groups' colours alone.
    first() = stored(FirstId);
    first().groupPaintColours[4] = 0x00010203;
    ASSERT_TRUE(save());
    run = lighting({"--group", "5", "--paint", QString::number(other)});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    EXPECT_EQ(colorOf(4, other), 0x00010203u);
    EXPECT_EQ(colorOf(1, other), 0u);
    EXPECT_EQ(colorOf(1, Key), Paint);
    EXPECT_TRUE(run.out.contains("game group 5\npaint colour 030201\n")) << qPrintable(run.out);
}

TEST_F(LightingCommand, ApplySendsThePaintedColourAtTheKeysLedPositionAndSlidersAlone)
{
    customFirst();
    CtlRun run = lighting({"--apply", "--paint", QStringLiteral("%1=112233").arg(Key)});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err) << qPrintable(run.out);
    EXPECT_TRUE(run.out.contains("flags 0x0006")) << qPrintable(run.out);
    EXPECT_TRUE(run.out.contains("apply succeeded"));
    const QList<QByteArray> tables = sent("0609ac");
    ASSERT_EQ(tables.size(), 1);
    ASSERT_EQ(tables[0].size(), 1032);
    const int led = LedKeyTable[Key].normal.matrixIndex;
    EXPECT_EQ(uint8_t(tables[0][8 + led]), 0x33);        // blue
    EXPECT_EQ(uint8_t(tables[0][8 + 132 + led]), 0x22);  // green
    EXPECT_EQ(uint8_t(tables[0][8 + 264 + led]), 0x11);  // red
    EXPECT_TRUE(sent("0604c8").isEmpty());               // no key table

    // A slider alone writes the configuration and no LED table.
    ASSERT_EQ(lighting({"--mode", "3"}).status, 0);
    const qsizetype configs = sent("0603").size();
    run = lighting({"--apply", "--step", "2"});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err) << qPrintable(run.out);
    EXPECT_TRUE(run.out.contains("flags 0x0002")) << qPrintable(run.out);
    EXPECT_EQ(sent("0603").size(), configs + 1);
    EXPECT_EQ(sent("0609ac").size(), 1);
    EXPECT_EQ(stored(FirstId).modes[3].step, 2u);
}

TEST_F(LightingCommand, UsageErrorsAndUnknownProfilesWriteNothing)
{
    const QByteArray store = storeBytes();
    const QString outside = QString::number(KeyCount);
    const QString paintError = QStringLiteral("not a key of the layout or not KEY=RRGGBB: ");
    const QString customOnly = QStringLiteral("game groups and painting are for the custom mode 17, not mode: ");
    const struct {
        QStringList args;
        int status;
        QString reason;  // how standard error begins
    } cases[] = {
        {{"--bogus"}, 2, "unknown option: --bogus\n"},
        {{"17"}, 2, "unknown option: 17\n"},
        {{"--mode"}, 2, "missing value: --mode\n"},
        {{"--mode", "x"}, 2, "--mode takes a number 0..17, not: x\n"},
        {{"--mode", "-1"}, 2, "--mode takes a number 0..17, not: -1\n"},
        {{"--mode", "18"}, 2, "--mode takes a number 0..17, not: 18\n"},
        {{"--step", "0"}, 2, "--step takes a number 1..4, not: 0\n"},
        {{"--step", "5"}, 2, "--step takes a number 1..4, not: 5\n"},
        {{"--percent", "0"}, 2, "--percent takes a number 1..5, not: 0\n"},
        {{"--percent", "6"}, 2, "--percent takes a number 1..5, not: 6\n"},
        {{"--mode", "17", "--group", "0"}, 2, "--group takes a number 1..5, not: 0\n"},
        {{"--mode", "17", "--group", "6"}, 2, "--group takes a number 1..5, not: 6\n"},
        {{"--mode", "17", "--paint", outside}, 2, paintError + outside + "\n"},
        {{"--mode", "17", "--paint", "-1"}, 2, paintError + "-1\n"},
        {{"--mode", "17", "--paint", "5=FF00"}, 2, paintError + "5=FF00\n"},
        {{"--mode", "17", "--paint", "5=0xFF00"}, 2, paintError + "5=0xFF00\n"},
        {{"--mode", "17", "--paint", "5=GG0000"}, 2, paintError + "5=GG0000\n"},
        {{"--mode", "17", "--paint", "5=FF000000"}, 2, paintError + "5=FF000000\n"},
        {{"--mode", "17", "--paint", "=FF0000"}, 2, paintError + "=FF0000\n"},
        {{"--apply"}, 2, "nothing to apply (varkelctl apply --flags 6 sends the stored lighting): --apply\n"},
        {{"--mode", "0", "--step", "2"}, 2, "no step slider in mode: 0\n"},           // mode 0 has no step slider
        {{"--mode", "3", "--percent", "2"}, 2, "no percentage slider in mode: 3\n"},  // mode 3 has no percentage slider
        {{"--mode", "17", "--step", "2"}, 2, "no step slider in mode: 17\n"},         // the custom mode has no slider
        {{"--group", "2"}, 2, customOnly + "2\n"},  // the current mode 2 is not the custom mode
        {{"--paint", "5"}, 2, customOnly + "2\n"},
        {{"--profile", "123456", "--mode", "3"}, 1, "no profile with id 123456"},
        {{"--profile", "xyz", "--mode", "3"}, 1, "no profile with id xyz"},
        {{"--profile", "123456"}, 1, "no profile with id 123456"},
    };
    for (const auto &c : cases) {
        const QString what = c.args.join(' ');
        const CtlRun run = lighting(c.args);
        EXPECT_EQ(run.status, c.status) << qPrintable(what) << qPrintable(run.err);
        EXPECT_TRUE(run.err.startsWith(c.reason)) << qPrintable(what) << ": " << qPrintable(run.err);
        // A usage error ends with the usage; a refusal of a well-formed command does not.
        EXPECT_EQ(run.err.contains(QStringLiteral("usage: varkelctl lighting")), c.status == 2)
            << qPrintable(what) << ": " << qPrintable(run.err);
        EXPECT_TRUE(run.out.isEmpty()) << qPrintable(what) << qPrintable(run.out);
    }
    EXPECT_EQ(storeBytes(), store);
    EXPECT_TRUE(trace().isEmpty());
}

// A program folder whose cfg.ini masks mode 3: the command offers what the mode list offers.
TEST_F(LightingCommand, AModeMaskedByLedMaskIsRefused)
{
    const QString prog = dir.path() + QStringLiteral("/prog/");
    ASSERT_TRUE(QDir().mkpath(prog));
    for (const char *file : {"varkelctl", "Led.ini", "text.xml"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VARKEL_PROGRAM_DIR "/") + file, prog + file));
    QFile shipped(QStringLiteral(VARKEL_PROGRAM_DIR "/cfg.ini"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QByteArray cfg = shipped.readAll();
    ASSERT_TRUE(cfg.contains("[OPT]\n"));
    cfg.replace("[OPT]\n", "[OPT]\nLedMask=8\n");
    QFile masked(prog + QStringLiteral("cfg.ini"));
    ASSERT_TRUE(masked.open(QIODevice::WriteOnly));
    masked.write(cfg);
    masked.close();
    first().lightingMode = 3;  // stored before the mask: kept, and its slider still works
    ASSERT_TRUE(save());
    const auto run = [&](const QStringList &args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(prog + QStringLiteral("varkelctl"), QStringList{"lighting"} + args);
        p.waitForFinished(20000);
        return CtlRun{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                      QString::fromUtf8(p.readAllStandardError())};
    };

    const QByteArray store = storeBytes();
    const CtlRun refused = run({"--mode", "3"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.contains("LedMask")) << qPrintable(refused.err);
    EXPECT_EQ(storeBytes(), store);
    EXPECT_TRUE(run({}).out.contains("mode 3 Breathing (not in the mode list)\n"));

    const CtlRun step = run({"--step", "1"});
    ASSERT_EQ(step.status, 0) << qPrintable(step.err);
    EXPECT_EQ(stored(FirstId).lightingMode, 3);
    EXPECT_EQ(stored(FirstId).modes[3].step, 1u);
    ASSERT_EQ(run({"--mode", "4"}).status, 0);
    EXPECT_EQ(stored(FirstId).lightingMode, 4);
}
