// varkelctl export, import, rename and watch against the shipped program folder and a data
// folder of their own.
#include "support/StoredProfilesFixture.h"
#include "support/Varkelctl.h"

#include "base/Folders.h"
#include "base/Utf16Field.h"
#include "macro/MacroFile.h"
#include "macro/MacroRecord.h"
#include "settings/ProfileFile.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QFile>
#include <gtest/gtest.h>
#include <map>

namespace {
// Id given to the Jump macro in SetUp; the import output shows it as six hex digits, "0a0001".
constexpr uint32_t JumpId = 0x0A0001;
// Index into the profile's keys array that SetUp binds to the Jump macro.
constexpr int Key = 5;

class ProfileFileCommand : public StoredProfilesFixture {
protected:
    // Every test starts from a stored first profile whose key 5 plays Jump and whose lighting mode
    // is 17, with Jump.mck already in the macro folder.
    void SetUp() override
    {
        StoredProfilesFixture::SetUp();
        writeMacro(QStringLiteral("Jump"), JumpId, 3);
        // Funid 0x05000000 together with macroId binds the key to a macro, so an export of this
        // profile carries the Jump macro along.
        ProfileRecord &first = *profiles.find(FirstId);
        first.keys[Key].normal.funid = 0x05000000;
        first.keys[Key].normal.macroId = JumpId;
        first.lightingMode = 17;
        // Only a saved change is visible to the separate varkelctl process.
        ASSERT_TRUE(save());
        // Lies in the fixture's temporary folder; each test creates it with export before using
        // it.
        file = dir.path() + QStringLiteral("/first.bk");
    }

    static QString macPath(const QString &name) { return DataFolder() + QStringLiteral("Mac/") + name + ".mck"; }
    static void writeMacro(const QString &name, uint32_t id, int events)
    {
        StMacro macro = NewMacroRecord(name);
        macro.MacroId = id;
        for (int i = 0; i < events; ++i)
            macro.Events[i] = {uint16_t(0x41 + i), uint16_t(i % 2 ? 0 : 1), 5};
        macro.MacroFlags = MacroFlagsDirty;
        // A failed write ends SetUp through the fatal assertion, because ASSERT_EQ returns from
        // this void function.
        ASSERT_EQ(WriteMacroFile(macPath(name), macro), MacroFileWrite::Written);
    }
    // pro.dct and every file of the macro folder.
    std::map<QString, QByteArray> dataState() const
    {
        // The snapshot is compared whole, so any file added, removed or rewritten under Mac makes
        // two snapshots differ.
        std::map<QString, QByteArray> state{{QStringLiteral("pro.dct"), storeBytes()}};
        QDirIterator it(DataFolder() + QStringLiteral("Mac"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            // An unreadable file maps to an empty array rather than being skipped, so it still
            // appears in the comparison.
            state[f.fileName()] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }
        return state;
    }

    QString file;
};
}  // namespace

TEST_F(ProfileFileCommand, ExportThenImportReusesTheSameMacroAndKeepsTheTargetsIdAndName)
{
    const CtlRun exported = run(QStringLiteral("export"), {file});
    ASSERT_EQ(exported.status, 0) << qPrintable(exported.err);
    EXPECT_TRUE(exported.out.contains(QStringLiteral("macro 0a0001 Jump"))) << qPrintable(exported.out);
    // This is the longest file import accepts, as the "long" case of the hostile test shows.
    EXPECT_EQ(QFileInfo(file).size(), 31948);

    // The profile id is given in hex, the form the import command parses here.
    const CtlRun imported = run(QStringLiteral("import"), {file, QStringLiteral("--profile"), QString::number(SecondId, 16)});
    ASSERT_EQ(imported.status, 0) << qPrintable(imported.err);
    EXPECT_TRUE(imported.out.contains(QStringLiteral("macro 0a0001 -> 0a0001 Jump (reused)"))) << qPrintable(imported.out);
    // The imported profile must equal the exported one byte for byte, except that it keeps the
    // target's own id and name.
    ProfileRecord expected = *profiles.find(FirstId);
    expected.profileId = SecondId;
    std::memcpy(expected.profileName, profiles.find(SecondId)->profileName, sizeof expected.profileName);
    const ProfileRecord second = stored(SecondId);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(&second), sizeof second),
              QByteArray(reinterpret_cast<const char *>(&expected), sizeof expected));
    // The macro was matched by id and reused, so no second copy was written.
    EXPECT_EQ(QDir(DataFolder() + QStringLiteral("Mac")).entryList(QDir::Files), QStringList{"Jump.mck"});
}

TEST_F(ProfileFileCommand, ImportIntoAnotherLibraryWritesTheMacroUnderAFreshIdAndAFreeName)
{
    ASSERT_EQ(run(QStringLiteral("export"), {file}).status, 0);
    // With Jump.mck gone, the exported macro id is no longer in the library.
    ASSERT_TRUE(QFile::remove(macPath(QStringLiteral("Jump"))));
    // The lowercase name still blocks "Jump", so import writes "Jump (2)" and picks an id other
    // than 0x0B0001.
    writeMacro(QStringLiteral("jump"), 0x0B0001, 7);  // another macro of that name

    // Without --profile the import replaces the first profile, which the last check reads.
    const CtlRun imported = run(QStringLiteral("import"), {file});
    ASSERT_EQ(imported.status, 0) << qPrintable(imported.err);
    const QRegularExpression taken(QStringLiteral("macro 0a0001 -> ([0-9a-f]{6}) Jump \\(2\\) \\(new\\)"));
    const QRegularExpressionMatch match = taken.match(imported.out);
    ASSERT_TRUE(match.hasMatch()) << qPrintable(imported.out);
    const uint32_t newId = match.captured(1).toUInt(nullptr, 16);
    EXPECT_NE(newId, JumpId);
    StMacro written;
    ASSERT_EQ(ReadMacroFile(macPath(QStringLiteral("Jump (2)")), written), MacroFileRead::Ok);
    EXPECT_EQ(uint32_t(written.MacroId), newId);
    // Three events come from the exported macro; the local "jump" has seven.
    EXPECT_EQ(MacroEventCount(written), 3);
    EXPECT_EQ(uint32_t(stored(FirstId).keys[Key].normal.macroId), newId);
}

TEST_F(ProfileFileCommand, AnImportIntoAFreshDataFolderAppliesExactlyAsTheOriginal)
{
    // Jump on two keys, Dash on another, Wave on gesture 2, and the custom lighting mode.
    writeMacro(QStringLiteral("Dash"), 0x0A0002, 4);
    writeMacro(QStringLiteral("Wave"), 0x0A0003, 2);
    ProfileRecord &first = *profiles.find(FirstId);
    first.keys[9].normal = first.keys[Key].normal;
    first.keys[12].normal.funid = 0x05000000;
    first.keys[12].normal.macroId = 0x0A0002;
    first.gestures[1].normal.funid = 0x05000000;
    first.gestures[1].normal.macroId = 0x0A0003;
    first.groupKeyColours[0][first.keys[3].normal.matrixIndex] = 0x0000FF;
    first.groupKeyColours[0][first.keys[4].normal.matrixIndex] = 0x00FF00;
    ASSERT_TRUE(save());
    ASSERT_EQ(run(QStringLiteral("export"), {file}).status, 0);
    const CtlRun original = run(QStringLiteral("apply"), {});
    ASSERT_EQ(original.status, 0) << qPrintable(original.err);

    // The new folder gets its own data home, runtime folder and simulated keyboard, so nothing of
    // the original folder can take part.
    QTemporaryDir fresh;
    ASSERT_TRUE(QDir().mkpath(fresh.path() + QStringLiteral("/Varkel/Mac")));
    QProcessEnvironment freshEnv = WithDataHome(fresh.path());
    freshEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), fresh.path());
    freshEnv.insert(QStringLiteral("LOWERDEV_SIM"), fresh.path() + QStringLiteral("/sim"));
    const CtlRun imported = RunVarkelctl({QStringLiteral("import"), file}, freshEnv);
    ASSERT_EQ(imported.status, 0) << qPrintable(imported.err);
    // Each of the three macros is new here, since the fresh library holds none of them.
    EXPECT_EQ(imported.out.count(QStringLiteral("(new)")), 3) << qPrintable(imported.out);
    const CtlRun applied = RunVarkelctl({QStringLiteral("apply")}, freshEnv);
    ASSERT_EQ(applied.status, 0) << qPrintable(applied.err);

    const auto trace = [](const QString &folder) {
        QFile f(folder + QStringLiteral("/sim/trace.log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_FALSE(trace(dir.path()).isEmpty());
    // Equal traces show the keyboard receives the same bytes even though every macro id was
    // changed.
    EXPECT_EQ(trace(fresh.path()), trace(dir.path()));
    const QDir mac(fresh.path() + QStringLiteral("/Varkel/Mac"));
    EXPECT_EQ(mac.entryList(QDir::Files, QDir::Name), (QStringList{"Dash.mck", "Jump.mck", "Wave.mck"}));
    for (const QString &name : mac.entryList(QDir::Files)) {
        StMacro macro;
        ASSERT_EQ(ReadMacroFile(mac.filePath(name), macro), MacroFileRead::Ok);
        // Fresh ids never reuse the exported ones.
        EXPECT_FALSE(macro.MacroId >= 0x0A0001 && macro.MacroId <= 0x0A0003) << qPrintable(name);
    }
}

TEST_F(ProfileFileCommand, HostileFilesFailWithTheReasonAndChangeNothing)
{
    ASSERT_EQ(run(QStringLiteral("export"), {file}).status, 0);
    QFile exported(file);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray good = exported.readAll();
    const auto patched = [&](qsizetype offset, const QByteArray &bytes) { return QByteArray(good).replace(offset, bytes.size(), bytes); };
    // The first macro slot begins right at the minimum file length, so a file holding only the
    // profile part passes the size check.
    const qsizetype slot0 = 14808;
    const struct {
        const char *what;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"empty", QByteArray(), "the file is empty"},
        {"short", good.left(1000), "shorter than 14808 bytes"},
        {"long", good + "x", "longer than 31948 bytes"},
        {"magic", patched(0, QByteArray(4, '\0')), "wrong profile magic"},
        {"id 0", patched(4, QByteArray(4, '\0')), "profile id 0"},
        {"layer", patched(608, QByteArray("\1", 1)), "layer index is not 0"},
        {"slot magic", patched(slot0, QByteArray(4, '\0')), "macro slot 0: wrong macro magic"},
        {"loop mode", patched(slot0 + 16, QByteArray("\7", 1)), "macro slot 0: LoopMode 7 above 2"},
        {"name", patched(slot0 + 20, QByteArray("/\0\0\0", 4)), "macro slot 0: macro name \"/\""},
        {"mouse code", patched(slot0 + 106, QByteArray("\xf6\0", 2)), "macro slot 0: holds a mouse code"},
    };
    const std::map<QString, QByteArray> before = dataState();
    const QString hostile = dir.path() + QStringLiteral("/hostile.bk");
    // Each case truncates the same file, so no bytes carry over from the previous case.
    for (const auto &c : cases) {
        QFile out(hostile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        out.close();
        const CtlRun imported = run(QStringLiteral("import"), {hostile});
        EXPECT_EQ(imported.status, 1) << c.what;
        EXPECT_TRUE(imported.err.contains(QString::fromUtf8(c.reason))) << c.what << ": " << qPrintable(imported.err);
        EXPECT_TRUE(imported.out.isEmpty()) << c.what;
        // Checked after every case, so one partial write cannot hide behind later ones.
        EXPECT_TRUE(dataState() == before) << c.what;
    }
}

TEST_F(ProfileFileCommand, ExportOfMoreThanTenMacrosSaysHowManyAreLeftOut)
{
    ProfileRecord &first = *profiles.find(FirstId);
    // Keys 20 to 31 get twelve new macros; with Jump on key 5 the profile uses 13, and 13 - 10
    // leaves 3 out.
    for (int k = 0; k < 12; ++k) {
        writeMacro(QStringLiteral("M%1").arg(k), 0x0C0000 + k, 1);
        first.keys[20 + k].normal.funid = 0x05000000;
        first.keys[20 + k].normal.macroId = 0x0C0000 + k;
    }
    ASSERT_TRUE(save());
    const CtlRun exported = run(QStringLiteral("export"), {QStringLiteral("--profile"), QString::number(FirstId, 16), file});
    // Leaving macros out is only a warning, reported on standard error with exit status 0.
    EXPECT_EQ(exported.status, 0) << qPrintable(exported.err);
    EXPECT_TRUE(exported.err.contains(QStringLiteral("3 macros left out"))) << qPrintable(exported.err);
    // Each listed macro starts its own line after a header line, hence the leading newline in the
    // count.
    EXPECT_EQ(exported.out.count(QStringLiteral("\nmacro ")), 10) << qPrintable(exported.out);
}

TEST_F(ProfileFileCommand, RenameAndWatchStoreTheirChange)
{
    const QString first = QString::number(FirstId, 16);
    EXPECT_EQ(run(QStringLiteral("rename"), {first, QStringLiteral("Shooter games and more")}).status, 0);
    // The stored name keeps only the first 19 characters of the 22 given.
    EXPECT_EQ(ProfileNameText(stored(FirstId)), QStringLiteral("Shooter games and m"));
    const CtlRun watched = run(QStringLiteral("watch"), {first, QStringLiteral("/opt/game/bin/run.exe")});
    EXPECT_EQ(watched.status, 0) << qPrintable(watched.err);
    EXPECT_TRUE(watched.out.contains(QStringLiteral("program to watch \"run.exe\""))) << qPrintable(watched.out);
    // Only the file name of the watched path is stored.
    EXPECT_EQ(ProgramNameText(stored(FirstId)), QStringLiteral("run.exe"));
    // An empty program clears the watch.
    EXPECT_EQ(run(QStringLiteral("watch"), {first, QString()}).status, 0);
    EXPECT_EQ(ProgramNameText(stored(FirstId)), QString());
    EXPECT_EQ(ProfileNameText(stored(SecondId)), ProfileNameText(*profiles.find(SecondId)));

    const QByteArray store = storeBytes();
    const struct {
        QString command;
        QStringList args;
        int status;
    } refused[] = {
        {"rename", {first}, 2},
        {"rename", {"xyz", "name"}, 2},
        {"rename", {first, "  "}, 1},
        {"rename", {"123456", "name"}, 1},
        {"watch", {first, QString(260, 'x')}, 1},
        {"export", {}, 2},
        {"import", {file, "--bogus"}, 2},
        {"import", {file, "--profile", "123456"}, 1},
    };
    for (const auto &c : refused) {
        const CtlRun r = run(c.command, c.args);
        EXPECT_EQ(r.status, c.status) << qPrintable(c.command + ' ' + c.args.join(' '));
        EXPECT_FALSE(r.err.isEmpty());
    }
    // None of the refused commands may have touched pro.dct.
    EXPECT_EQ(storeBytes(), store);
}

