// varkelctl setkey against the shipped program folder and a data folder of its own: keys and
// gesture slots take a function, pro.dct is rewritten only when everything checks out.
#include "support/StoredProfilesFixture.h"
#include "support/Varkelctl.h"

#include "app/CVarkelApp.h"
#include "app/DataInit.h"
#include "base/Folders.h"
#include "config/KeyLayout.h"
#include "macro/MacroFile.h"
#include "macro/MacroRecord.h"
#include "platform/SingleInstance.h"
#include "settings/ProfileList.h"
#include "settings/ProfileRecord.h"
#include "settings/ProfileStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
constexpr uint32_t JumpId = 0x00C0FFEE & 0xFFFFFF;
constexpr int Key = 5;

class SetkeyCommand : public StoredProfilesFixture {
protected:
    void SetUp() override
    {
        StoredProfilesFixture::SetUp();
        StMacro jump = NewMacroRecord(QStringLiteral("Jump"));
        jump.MacroId = JumpId;
        jump.MacroFlags = MacroFlagsDirty;
        ASSERT_EQ(WriteMacroFile(DataFolder() + QStringLiteral("Mac/Jump.mck"), jump), MacroFileWrite::Written);
    }

    CtlRun setkey(const QStringList &args) const { return run(QStringLiteral("setkey"), args); }
};
}  // namespace

TEST_F(SetkeyCommand, KeysTakeCombinationsMacrosFunctionsAndTheirDefault)
{
    const struct {
        QStringList args;
        const char *printed;
        uint32_t funid;
        uint8_t modifiers, key, key2;
        uint32_t macroId;
    } cases[] = {
        {{"5", "combo:Ctrl + Shift + A"}, "key 5: Ctrl + Shift + A", 0x02000000, 0x03, 0x41, 0, 0},
        {{"5", "combo:win + f1 + f2"}, "key 5: Win + F1 + F2", 0x02000000, 0x08, 0x70, 0x71, 0},
        {{"5", "combo:Fn"}, "key 5: Fn", 0x02000000, 0, 0xFA, 0, 0},
        {{"5", "fn:04000026"}, "key 5: ", 0x04000026, 0, 0, 0, 0},
        {{"5", QStringLiteral("macro:%1").arg(JumpId, 0, 16)}, "key 5: ", 0x05000000, 0, 0, 0, JumpId},
    };
    for (const auto &c : cases) {
        const CtlRun run = setkey(c.args);
        ASSERT_EQ(run.status, 0) << qPrintable(c.args.join(' ')) << qPrintable(run.err);
        EXPECT_TRUE(run.out.startsWith(QString::fromUtf8(c.printed))) << qPrintable(run.out);
        const ProfileRecord profile = stored(FirstId);  // the current profile
        const KeyInfo &key = profile.keys[Key];
        EXPECT_EQ(key.normal.funid, c.funid) << qPrintable(c.args.join(' '));
        EXPECT_EQ(key.normal.modifiers, c.modifiers);
        EXPECT_EQ(key.normal.keyCode, c.key);
        EXPECT_EQ(key.normal.keyCode2, c.key2);
        EXPECT_EQ(key.normal.macroId, c.macroId);
        EXPECT_EQ(key.normal.matrixIndex, g_defKEY[Key].normal.matrixIndex);
        EXPECT_EQ(key.fnSlot, g_defKEY[Key].fnSlot);
    }
    EXPECT_EQ(setkey({"--profile", QString::number(SecondId, 16), "5", "default"}).status, 0);
    EXPECT_EQ(setkey({"5", "default"}).status, 0);
    const ProfileRecord profile = stored(FirstId);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(&profile.keys[Key]), sizeof(KeyInfo)),
              QByteArray(reinterpret_cast<const char *>(&g_defKEY[Key]), sizeof(KeyInfo)));
}

TEST_F(SetkeyCommand, GestureSlotsKeepTheirMatrixIndex)
{
    const ProfileRecord before = stored(SecondId);
    const struct {
        QStringList args;
        int slot;
        uint32_t funid;
        uint8_t modifiers, key;
        uint32_t macroId;
    } cases[] = {
        {{"gesture:1", "fn:080000B5"}, 1, 0x080000B5, 0, 0, 0},
        {{"gesture:3", "combo:Ctrl + A"}, 3, 0x020000A1, 0x01, 0x41, 0},
        {{"gesture:7", QStringLiteral("macro:%1").arg(JumpId, 0, 16)}, 7, 0x05000000, 0, 0, JumpId},
    };
    for (const auto &c : cases) {
        const CtlRun run = setkey(QStringList{"--profile", QString::number(SecondId, 16)} + c.args);
        ASSERT_EQ(run.status, 0) << qPrintable(run.err);
        EXPECT_TRUE(run.out.startsWith(QStringLiteral("gesture %1: ").arg(c.slot))) << qPrintable(run.out);
        const KeyFunc &gesture = stored(SecondId).gestures[c.slot - 1].normal;
        EXPECT_EQ(gesture.funid, c.funid) << qPrintable(c.args.join(' '));
        EXPECT_EQ(gesture.modifiers, c.modifiers);
        EXPECT_EQ(gesture.keyCode, c.key);
        EXPECT_EQ(gesture.macroId, c.macroId);
        EXPECT_EQ(gesture.matrixIndex, before.gestures[c.slot - 1].normal.matrixIndex);
    }
    // The current profile was not touched.
    EXPECT_EQ(stored(FirstId).gestures[0].normal.funid, profiles.at(0)->gestures[0].normal.funid);
    EXPECT_EQ(setkey({"--profile", QString::number(SecondId, 16), "gesture:1", "default"}).status, 0);
    EXPECT_EQ(stored(SecondId).gestures[0].normal.funid, GestureDefaults[0].normal.funid);
}

TEST_F(SetkeyCommand, UsageErrorsAndUnknownProfilesOrMacrosWriteNothing)
{
    const QByteArray store = storeBytes();
    const QString outside = QString::number(KeyCount);
    const struct {
        QStringList args;
        int status;
        QString reason;  // how standard error begins
    } cases[] = {
        {{"5"}, 2, "usage: varkelctl setkey"},
        {{"5", "default", "extra"}, 2, "usage: varkelctl setkey"},
        {{"--bogus", "5", "default"}, 2, "usage: varkelctl setkey"},
        {{"foo", "default"}, 2, "no such key or gesture slot: foo\n"},
        {{"-1", "default"}, 2, "no such key or gesture slot: -1\n"},
        {{outside, "default"}, 2, "no such key or gesture slot: " + outside + "\n"},
        {{"gesture:0", "default"}, 2, "no such key or gesture slot: gesture:0\n"},
        {{"gesture:8", "default"}, 2, "no such key or gesture slot: gesture:8\n"},
        {{"5", "bogus"}, 2, "not a function: bogus\n"},
        {{"5", "combo:"}, 2, "not a function: combo:\n"},
        {{"5", "combo:Ctrl + Nope"}, 2, "not a function: combo:Ctrl + Nope\n"},
        {{"5", "combo:A + B + C"}, 2, "not a function: combo:A + B + C\n"},
        {{"5", "macro:zz"}, 2, "not a function: macro:zz\n"},
        {{"5", "macro:1000000"}, 2, "not a function: macro:1000000\n"},             // macro ids have 24 bits
        {{"5", "fn:09000000"}, 2, "not a key function: fn:09000000\n"},             // no label: nothing a key can be given this way
        {{"5", "fn:05000000"}, 2, "not a key function: fn:05000000\n"},             // a macro needs macro:
        {{"5", "fn:080000B0"}, 2, "not a key function: fn:080000B0\n"},             // a gesture function, not one of the media list
        {{"gesture:2", "fn:04000030"}, 2, "not a gesture function: fn:04000030\n"},  // not in the gesture menu
        {{"gesture:2", "fn:02000000"}, 2, "not a gesture function: fn:02000000\n"},  // a combination needs combo:
        {{"5", "macro:abcdef"}, 1, "no macro with id abcdef"},                       // no such macro
        {{"--profile", "123456", "5", "default"}, 1, "no profile with id 123456"},
        {{"--profile", "xyz", "gesture:1", "default"}, 1, "no profile with id xyz"},
    };
    for (const auto &c : cases) {
        const QString what = c.args.join(' ');
        const CtlRun run = setkey(c.args);
        EXPECT_EQ(run.status, c.status) << qPrintable(what) << qPrintable(run.err);
        EXPECT_TRUE(run.err.startsWith(c.reason)) << qPrintable(what) << ": " << qPrintable(run.err);
        // A usage error ends with the usage; a refusal of a well-formed command does not.
        EXPECT_EQ(run.err.contains(QStringLiteral("usage: varkelctl setkey")), c.status == 2)
            << qPrintable(what) << ": " << qPrintable(run.err);
        EXPECT_TRUE(run.out.isEmpty()) << qPrintable(what) << qPrintable(run.out);
    }
    EXPECT_EQ(storeBytes(), store);
}

TEST_F(SetkeyCommand, ApplyWritesTheKeyTableToTheKeyboard)
{
    // In the shipped layout key 5 is F5 at matrix index 5, with Fn slot 4 holding the media
    // player: its matrix entry points at the slot, and the slot's two entries carry the key.
    ASSERT_EQ(g_defKEY[Key].normal.matrixIndex, 5);
    ASSERT_EQ(g_defKEY[Key].fnSlot, 4);
    ASSERT_EQ(g_defKEY[Key].fn.funid, 0x03000021u);

    const CtlRun run = setkey({"--apply", "5", "combo:Ctrl + A"});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err) << qPrintable(run.out);
    EXPECT_TRUE(run.out.contains("apply succeeded")) << qPrintable(run.out);
    QFile trace(dir.path() + QStringLiteral("/sim/trace.log"));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QByteArray lines = trace.readAll();
    EXPECT_TRUE(lines.contains("SET dev 1032 06")) << lines.left(400).constData();
    EXPECT_EQ(stored(FirstId).keys[Key].normal.modifiers, 0x01);

    // The key table report: "SET dev 1032 " and the report in hex, 8 header bytes, then 256
    // entries of 4 bytes, most significant byte first.
    QList<QByteArray> tables;
    for (const QByteArray &line : lines.split('\n')) {
        if (line.startsWith("SET dev 1032 0604c8"))
            tables << QByteArray::fromHex(line.mid(13));
    }
    ASSERT_EQ(tables.size(), 1) << lines.left(400).constData();
    const QByteArray &table = tables[0];
    ASSERT_EQ(table.size(), 1032);
    const auto hex = [&table](qsizetype from, qsizetype size) { return table.mid(from, size).toHex().toStdString(); };
    const auto entry = [&hex](int index) { return hex(8 + 4 * index, 4); };
    EXPECT_EQ(hex(0, 8), "0604c80040000000");
    EXPECT_EQ(entry(5), "02000004");          // matrix index 5: Fn slot 4
    EXPECT_EQ(entry(132 + 4), "00000104");    // slot 4 alone: Ctrl (modifier bit 01) + A (usage 04)
    EXPECT_EQ(entry(180 + 4), "04000183");    // Fn + slot 4: still the media player
    EXPECT_EQ(entry(132 + 3), "0000003d");    // F4 in the slot before is untouched
}
