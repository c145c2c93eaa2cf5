// varkelctl setkey against the shipped program folder and a data folder of its own: keys, their
// Fn layer and gesture slots take a function, pro.dct is rewritten only when everything checks
// out, and what is written reaches the simulated keyboard as shown.
#include "support/StoredProfilesFixture.h"
#include "support/SimTrace.h"
#include "support/Varkelctl.h"

#include "lowerdev.h"

#include "app/CVarkelApp.h"
#include "app/DataInit.h"
#include "base/Folders.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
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
#include <cstring>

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
    // Entry index of the key table the simulated keyboard holds, as it was sent (most significant
    // byte first), in hex.
    std::string keyboardEntry(int index) const
    {
        QFile memory(dir.path() + QStringLiteral("/sim/memory.bin"));
        if (!memory.open(QIODevice::ReadOnly))
            return "no memory.bin";
        return memory.readAll().mid(LOWERDEV_SIM_MEM_KEYS + 4 * index, 4).toHex().toStdString();
    }
};

QByteArray bytesOf(const KeyInfo &key)
{
    return QByteArray(reinterpret_cast<const char *>(&key), sizeof key);
}

// The first key of the layout without an Fn slot (nor the Fn key itself).
int keyWithoutFnSlot()
{
    for (int k = 0; k < KeyCount; ++k)
        if (g_defKEY[k].fnSlot == -1 && k + 1 != Options().KeyUnSet)
            return k;
    return -1;
}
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
        {{"5", "combo:Ctrl+Q"}, "key 5: Ctrl + Q", 0x02000000, 0x01, 0x51, 0, 0},
        {{"5", "combo: alt +SHIFT+ z "}, "key 5: Alt + Shift + Z", 0x02000000, 0x06, 0x5A, 0, 0},
        {{"5", "combo:win + f1"}, "key 5: Win + F1", 0x02000000, 0x08, 0x70, 0, 0},
        {{"5", "combo:Ctrl"}, "key 5: Ctrl", 0x02000000, 0x01, 0, 0, 0},  // one modifier alone
        {{"5", "combo:Num +"}, "key 5: Num +", 0x02000000, 0, 0x6B, 0, 0},
        {{"5", "combo:Ctrl+Num +"}, "key 5: Ctrl + Num +", 0x02000000, 0x01, 0x6B, 0, 0},
        // The backslash and "Enter" name several codes: the one the keyboard can send is taken.
        {{"5", "combo:Ctrl+\\"}, "key 5: Ctrl + \\", 0x02000000, 0x01, 0xDC, 0, 0},
        {{"5", "combo:enter"}, "key 5: Enter", 0x02000000, 0, 0x0D, 0, 0},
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
        EXPECT_EQ(bytesOf(key).mid(40), bytesOf(g_defKEY[Key]).mid(40));  // the Fn layer
    }
    EXPECT_EQ(setkey({"--profile", QString::number(SecondId, 16), "5", "default"}).status, 0);
    EXPECT_EQ(setkey({"5", "default"}).status, 0);
    const ProfileRecord profile = stored(FirstId);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(&profile.keys[Key]), sizeof(KeyInfo)),
              QByteArray(reinterpret_cast<const char *>(&g_defKEY[Key]), sizeof(KeyInfo)));
}

// --fn gives the key's Fn layer a combination, a media function or one of the keyboard's own
// functions; the normal layer and the Fn slot stay, and "default" restores the Fn layer alone.
TEST_F(SetkeyCommand, TheFnLayerTakesCombinationsMediaAndKeyboardFunctions)
{
    ASSERT_EQ(setkey({"5", "combo:Ctrl+A"}).status, 0);
    const KeyFunc normal = stored(FirstId).keys[Key].normal;
    const struct {
        const char *func;
        const char *printed;
        uint32_t funid;
        uint8_t modifiers, key;
    } cases[] = {
        {"combo:Ctrl+C", "key 5 Fn: Ctrl + C\n", 0x02000000, 0x01, 0x43},
        {"combo:Shift", "key 5 Fn: Shift\n", 0x02000000, 0x02, 0},
        {"fn:080000B2", "key 5 Fn: Brightness up\n", 0x080000B2, 0, 0},
        {"fn:080000A2", "key 5 Fn: Disabled\n", 0x080000A2, 0, 0},
        {"fn:04000026", "key 5 Fn: Volume up\n", 0x04000026, 0, 0},
        {"fn:03000025", "key 5 Fn: Next track\n", 0x03000025, 0, 0},
        // The default's media code as the picker offers it (type 4) is the default (type 3).
        {"fn:04000021", "key 5 Fn: Media player\n", g_defKEY[Key].fn.funid, 0, 0},
        {"default", "key 5 Fn: Media player\n", g_defKEY[Key].fn.funid, 0, 0},
    };
    for (const auto &c : cases) {
        const CtlRun run = setkey({"--fn", "5", c.func});
        ASSERT_EQ(run.status, 0) << c.func << qPrintable(run.err);
        EXPECT_EQ(run.out, QString::fromUtf8(c.printed)) << c.func;
        const KeyInfo key = stored(FirstId).keys[Key];
        EXPECT_EQ(key.fn.funid, c.funid) << c.func;
        EXPECT_EQ(key.fn.modifiers, c.modifiers) << c.func;
        EXPECT_EQ(key.fn.keyCode, c.key) << c.func;
        EXPECT_EQ(key.fnSlot, g_defKEY[Key].fnSlot) << c.func;
        EXPECT_EQ(std::memcmp(&key.normal, &normal, sizeof normal), 0) << c.func;
    }
    EXPECT_EQ(bytesOf(stored(FirstId).keys[Key]).mid(36), bytesOf(g_defKEY[Key]).mid(36));
}

// --profile takes a profile's id or its position in the list; a text that names one profile by
// id and another by position is refused rather than guessed.
TEST_F(SetkeyCommand, ProfilesAreNamedByIdOrPosition)
{
    ProfileRecord third = NewProfileRecord(QStringLiteral("Third"));
    third.profileId = 0x000001;  // "1" is also the position of FirstId
    profiles.append(third);
    ASSERT_TRUE(save());
    const struct {
        const char *profile;
        uint32_t changed;  // 0: refused
        const char *err;
    } cases[] = {
        {"2", SecondId, ""},
        {"3", 0x000001, ""},
        {"0x1", 0x000001, ""},
        {"b2", SecondId, ""},
        {"1", 0, "1 is both the id of profile 0x000001 and the position of profile 0x0000a1: give the id with 0x\n"},
        {"0", 0, "no profile with id 0, nor at that position of 1..3"},
        {"4", 0, "no profile with id 4, nor at that position of 1..3"},
        {"0x3", 0, "no profile with id 0x3"},
    };
    for (const auto &c : cases) {
        const QByteArray before = storeBytes();
        const CtlRun run = setkey({"--profile", c.profile, "5", "combo:Ctrl+Q"});
        EXPECT_EQ(run.status, c.changed ? 0 : 1) << c.profile << qPrintable(run.err);
        EXPECT_EQ(run.err.left(qsizetype(std::strlen(c.err))), QString::fromUtf8(c.err)) << c.profile;
        if (!c.changed) {
            EXPECT_EQ(storeBytes(), before) << c.profile;
            continue;
        }
        EXPECT_EQ(stored(c.changed).keys[Key].normal.keyCode, 0x51) << c.profile;
        ASSERT_EQ(setkey({"--profile", c.profile, "5", "default"}).status, 0);
    }
}

// A fresh account: the positions count the profiles `profiles` lists, whose ids the first
// command stored.
TEST_F(SetkeyCommand, AFreshAccountsPositionsAreThoseProfilesLists)
{
    QProcessEnvironment fresh = env;
    fresh.insert(QStringLiteral("XDG_DATA_HOME"), dir.path() + QStringLiteral("/fresh"));
    const CtlRun listed = RunVarkelctl({"profiles"}, fresh);
    ASSERT_EQ(listed.status, 0) << qPrintable(listed.err);
    QStringList ids;
    for (const QString &line : listed.out.split('\n').mid(1, 3))
        ids << line.mid(2, 8);
    ASSERT_EQ(RunVarkelctl({"profiles"}, fresh).out, listed.out);
    ASSERT_EQ(RunVarkelctl({"setkey", "--profile", "3", "5", "combo:Ctrl+Q"}, fresh).status, 0);
    // Key 5 owns Fn slot 4: entry 136 holds its normal-layer code.
    EXPECT_TRUE(RunVarkelctl({"keytable", "--profile", ids[2]}, fresh).out.contains("\n136 00000114\n"));
    EXPECT_FALSE(RunVarkelctl({"keytable", "--profile", ids[0]}, fresh).out.contains("\n136 00000114\n"));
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

// Every refusal: the exit status, the reason first on standard error, and pro.dct as it was.
TEST_F(SetkeyCommand, UsageErrorsAndUnknownProfilesOrMacrosWriteNothing)
{
    const int oddKey = 3;  // stored with an Fn slot past the keyboard's 48
    profiles.at(0)->keys[oddKey].fnSlot = 50;
    ASSERT_TRUE(save());
    const QByteArray store = storeBytes();
    const QString outside = QString::number(KeyCount);
    const QString fnKey = QString::number(Options().KeyUnSet - 1);
    const QString noSlot = QString::number(keyWithoutFnSlot());
    const QString jump = QStringLiteral("macro:%1").arg(JumpId, 0, 16);
    const QString click = QStringLiteral("combo:Ctrl+") + Text(Tc::click);
    ASSERT_EQ(fnKey, "96");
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
        // The Fn key stays the Fn key, as in the window.
        {{fnKey, "combo:A"}, 2, "the Fn key cannot be changed: 96\n"},
        {{"--fn", fnKey, "default"}, 2, "the Fn key cannot be changed: 96\n"},
        // New combinations the keyboard would not play as shown.
        {{"5", "combo:Ctrl + Shift"}, 2, "two or more modifiers need a key: the keyboard ignores them alone: combo:Ctrl + Shift\n"},
        {{"5", "combo:win + f1 + f2"}, 2, "the keyboard plays one key with its modifiers, not a second key: combo:win + f1 + f2\n"},
        {{"gesture:3", "combo:Ctrl+Alt"}, 2, "two or more modifiers need a key"},
        {{"gesture:3", "combo:A+B"}, 2, "the keyboard plays one key with its modifiers, not a second key"},
        {{"5", "combo:Help"}, 2, "the keyboard cannot send Help (key code 0x2f): combo:Help\n"},
        {{"5", "combo:Ctrl+Print"}, 2, "the keyboard cannot send Print (key code 0x2a)"},
        {{"5", "combo:select"}, 2, "the keyboard cannot send Select (key code 0x29)"},
        {{"5", "combo:Clr"}, 2, "the keyboard cannot send Clr (key code 0x0c)"},
        {{"5", click}, 2, "the keyboard cannot send " + Text(Tc::click) + " (key code 0xf0)"},
        {{"5", "combo:Fn"}, 2, "the Fn key cannot be part of a combination: combo:Fn\n"},
        {{"5", "combo:Ctrl + Fn"}, 2, "the Fn key cannot be part of a combination"},
        {{"--fn", "5", "combo:Ctrl+Shift"}, 2, "two or more modifiers need a key"},
        // The Fn layer: keys with a slot of the keyboard's Fn table, no macros, no gestures.
        {{"--fn", "5", jump}, 2, "macros play from the normal layer only: " + jump + "\n"},
        {{"--fn", "gesture:1", "default"}, 2, "a gesture slot has no Fn layer: gesture:1\n"},
        {{"--fn", noSlot, "default"}, 2, "the key has no Fn slot on the keyboard (slot -1): " + noSlot + "\n"},
        {{"--fn", QString::number(oddKey), "fn:080000B0"}, 2, "the key has no Fn slot on the keyboard (slot 50): 3\n"},
        {{"--fn", "5", "fn:09000000"}, 2, "not an Fn-layer function: fn:09000000\n"},
        {{"--fn", "5", "fn:080000A4"}, 2, "not an Fn-layer function: fn:080000A4\n"},  // fire: not among the Fn functions
        {{"--fn", "5", "fn:04000039"}, 2, "not an Fn-layer function: fn:04000039\n"},  // not one of the media functions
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
        EXPECT_EQ(storeBytes(), store) << qPrintable(what);
    }
}

// The 32 macro buffers hold the macros of keys and gestures together: a gesture macro beyond
// them is refused with the window's text.
TEST_F(SetkeyCommand, AGestureMacroBeyondTheKeyboardsBuffersIsRefused)
{
    ProfileRecord &first = *profiles.at(0);
    for (uint32_t n = 0; n < 32; ++n) {
        StMacro macro = NewMacroRecord(QStringLiteral("m%1").arg(n));
        macro.MacroId = 0x3000 + n;
        macro.MacroFlags = MacroFlagsDirty;
        ASSERT_EQ(WriteMacroFile(DataFolder() + QStringLiteral("Mac/m%1.mck").arg(n), macro), MacroFileWrite::Written);
        KeyFunc &place = n < 31 ? first.keys[n].normal : first.gestures[6].normal;
        place.funid = 0x05000000;
        place.macroId = macro.MacroId;
    }
    ASSERT_TRUE(save());
    const QByteArray store = storeBytes();
    const QString jump = QStringLiteral("macro:%1").arg(JumpId, 0, 16);
    for (const QString &target : {QStringLiteral("gesture:2"), QStringLiteral("40")}) {
        const CtlRun run = setkey({target, jump});
        EXPECT_EQ(run.status, 1) << qPrintable(target);
        EXPECT_EQ(run.err, Text(Tc::page5) + QLatin1Char('\n')) << qPrintable(target);
        EXPECT_EQ(storeBytes(), store) << qPrintable(target);
    }
    // A macro that already has its buffer is allowed; the gesture giving up its own makes room.
    EXPECT_EQ(setkey({"gesture:2", "macro:3004"}).status, 0);
    EXPECT_EQ(setkey({"gesture:7", jump}).status, 0);
}

// Records stored with what no new choice could make (an Fn slot past the keyboard's table, a
// macro in the Fn layer, a second key, a key code without usage, two modifiers alone) are saved
// back as they were while the user changes other keys, and a change of one layer of such a key
// keeps the other.
TEST_F(SetkeyCommand, OddStoredRecordsAreKeptByteForByte)
{
    ProfileRecord &first = *profiles.at(0);
    first.keys[1].fnSlot = 50;
    first.keys[2].fn.funid = 0x05000000;
    first.keys[2].fn.macroId = JumpId;
    first.keys[3].normal.keyCode2 = 0x42;
    first.keys[4].normal.keyCode = 0x2F;
    first.gestures[1].normal = KeyFunc{0x020000A1, 0, 0, 0, 0, 0, 0, 0x03, 0, 0, 0, 0};
    first.gestures[1].normal.matrixIndex = 17;
    ASSERT_TRUE(save());
    ProfileRecord expected = stored(FirstId);

    ASSERT_EQ(setkey({"6", "combo:Ctrl+A"}).status, 0);
    ProfileRecord now = stored(FirstId);
    expected.keys[6] = now.keys[6];
    EXPECT_EQ(std::memcmp(&now, &expected, sizeof now), 0);

    ASSERT_EQ(setkey({"1", "combo:B"}).status, 0);
    ASSERT_EQ(setkey({"--fn", "3", "fn:080000B0"}).status, 0);
    now = stored(FirstId);
    EXPECT_EQ(bytesOf(now.keys[1]).mid(36), bytesOf(expected.keys[1]).mid(36));  // slot 50 and its Fn layer
    EXPECT_EQ(bytesOf(now.keys[3]).left(36), bytesOf(expected.keys[3]).left(36));  // the second key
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
    EXPECT_FALSE(SentReports(dir.path() + QStringLiteral("/sim"), "06").isEmpty());
    EXPECT_EQ(stored(FirstId).keys[Key].normal.modifiers, 0x01);

    // The key table report: 8 header bytes, then 256 entries of 4 bytes, most significant byte
    // first.
    const QList<QByteArray> tables = SentReports(dir.path() + QStringLiteral("/sim"), "0604c8");
    ASSERT_EQ(tables.size(), 1) << testing::PrintToString(ReadSimTrace(dir.path() + QStringLiteral("/sim")));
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

// The Fn layer reaches the keyboard: F1 owns Fn slot 0, so its Fn function lands in entry 180 and
// stays there when F1's normal function changes afterwards.
TEST_F(SetkeyCommand, TheFnLayerReachesTheKeyboardAndSurvivesANormalChange)
{
    const int f1 = 1;
    ASSERT_EQ(g_defKEY[f1].normal.keyCode, 0x70);
    ASSERT_EQ(g_defKEY[f1].fnSlot, 0);
    ASSERT_EQ(g_defKEY[f1].normal.matrixIndex, 1);

    CtlRun run = setkey({"--fn", "--apply", "1", "combo:Ctrl+C"});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err) << qPrintable(run.out);
    EXPECT_EQ(keyboardEntry(180), "00000106");  // Ctrl (modifier bit 01) + C (usage 06)
    EXPECT_EQ(keyboardEntry(132), "0000003a");  // F1 itself
    EXPECT_EQ(keyboardEntry(1), "02000000");    // matrix index 1: Fn slot 0

    run = setkey({"--apply", "1", "combo:A"});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err) << qPrintable(run.out);
    EXPECT_EQ(keyboardEntry(132), "00000004");
    EXPECT_EQ(keyboardEntry(180), "00000106");
    EXPECT_EQ(keyboardEntry(181), "04000223");  // F2's Fn default, the web browser, untouched
}
