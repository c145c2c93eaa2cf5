// varkelctl profiles and decode against a data folder prepared by the test.
#include "SettingsFixture.h"

#include "support/Varkelctl.h"

#include "base/Utf16Field.h"
#include "macro/MacroFile.h"
#include "macro/MacroRecord.h"
#include "settings/ProfileStore.h"

#include <QDir>
#include <QProcess>

namespace {
// Each test gets a Varkel folder inside the fixture's temporary directory, set as the data folder
// for the calls made in the test, while varkelctl runs with that directory as its data home, so
// the files the test saves are the files the tool reads.
class ProfileCommandsTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // The shipped cfg.ini names the data folder "Varkel" under XDG_DATA_HOME.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Varkel")));
        // This must follow the mkpath above, because the store writers used later in the tests put
        // their files straight into this folder.
        SetDataFolder(dir.path() + QStringLiteral("/Varkel/"));
    }

    CtlRun varkelctl(const QStringList &args) const { return RunVarkelctl(args, WithDataHome(dir.path())); }
    // The record keeps NewProfileRecord's other fields, so its lighting mode prints as 2 and its
    // game group as 0 unless a test sets them.
    ProfileRecord named(uint32_t id, const QString &name, const QString &program = QString())
    {
        ProfileRecord r = NewProfileRecord(name);
        r.profileId = id;
        SetUtf16Field(r.programName, program);
        return r;
    }
};
}  // namespace

TEST_F(ProfileCommandsTest, ProfilesListsTheStoreAndTheDefaultsWithoutWritingAnything)
{
    ProfileList list;
    list.append(named(0x0000A1, QStringLiteral("Work"), QStringLiteral("editor")));
    ProfileRecord game = named(0x0000B2, QStringLiteral("Game \u00fc"), QStringLiteral("game.exe"));
    game.lightingMode = 17;
    game.nCurGameGroup = 3;
    list.append(game);
    // The store and the current id are written here, and the store's bytes are kept so the test
    // can show that listing changed nothing on disk.
    ASSERT_TRUE(SaveProfileStore(list));
    ASSERT_TRUE(SaveCurrentId(list.at(1)));
    const QByteArray store = readFile("pro.dct");

    const CtlRun run = varkelctl({"profiles"});
    ASSERT_EQ(run.status, 0) << qPrintable(run.err);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // The output is a heading line, the two stored profiles, then three lines of defaults starting
    // at index 3.
    ASSERT_EQ(lines.size(), 6) << qPrintable(run.out);
    EXPECT_TRUE(lines[1].startsWith("  0x0000a1 Work ")) << qPrintable(lines[1]);
    EXPECT_TRUE(lines[1].endsWith(" editor"));
    EXPECT_TRUE(lines[2].startsWith("* 0x0000b2 Game \u00fc  ")) << qPrintable(lines[2]);
    EXPECT_EQ(lines[2].simplified().section(' ', -3), QStringLiteral("17 4 game.exe"));  // stored group 3 reads 4 (1..5)
    // Work prints its default lighting mode 2 at the same offset where Game prints 17, although
    // the names "Work" and "Game ü" differ in width.
    EXPECT_EQ(lines[2].indexOf(" 17 "), lines[1].indexOf(" 2 "));  // columns line up
    EXPECT_TRUE(lines[3].contains("Profile 1")) << qPrintable(lines[3]);

    // Only the two files saved above may be in the folder: listing writes no file and leaves
    // pro.dct byte for byte.
    EXPECT_EQ(readFile("pro.dct"), store);
    EXPECT_EQ(QDir(DataFolder()).entryList(QDir::Files), (QStringList{"curid.dct", "pro.dct"}));
}

TEST_F(ProfileCommandsTest, DecodeNamesEveryFieldOfEachKindOfFile)
{
    ProfileList list;
    list.append(named(0x0000C3, QStringLiteral("Decoded"), QStringLiteral("app")));
    ASSERT_TRUE(SaveProfileStore(list));
    ASSERT_TRUE(SaveCurrentId(list.at(0)));
    StMacro macro = NewMacroRecord(QStringLiteral("Burst"));
    macro.Events[0] = {0x41, 1, 30};
    macro.MacroFlags = MacroFlagsDirty;
    ASSERT_EQ(WriteMacroFile(path("Burst.mck"), macro), MacroFileWrite::Written);
    // A profile file is the 14808-byte profile record followed by ten macro slots of 1714 bytes
    // each, 31948 bytes in all, and offset 14808 is slot 0.
    QByteArray profileFile = bytesOf(*list.at(0)) + QByteArray(10 * 1714, '\0');
    std::memcpy(profileFile.data() + 14808, &macro, sizeof macro);
    writeFile("Saved.bk", profileFile);

    // The store size checks out as 40 slots × 14808 = 592320. Each expected line only has to
    // appear somewhere in the output, so the order of lines is not checked.
    const struct {
        const char *file;
        QStringList expected;
    } cases[] = {
        {"pro.dct", {"profile store (pro.dct), 592320 bytes", "slot 0:", "  profileName        \"Decoded\"",
                     "  programName        \"app\"", "  layerIndex         0", "  keys[131]", "  gestures[6]",
                     "  lightingMode       2", "  nCurGameGroup      0", "  check              ok", "slot 39: empty"}},
        {"curid.dct", {"current profile id (curid.dct), 4 bytes", "profileId          0x0000c3"}},
        {"Burst.mck", {"dwMagicNumber      0xfafb88a0", "MacroName          \"Burst\"", "LoopCount          1",
                       "Events             1", "  [  0] KeyCode=0x41 KeyAction=1 (press) DelayAfter=30"}},
        {"Saved.bk", {"profile file (*.bk), 31948 bytes", "macro slot 0:", "  MacroName          \"Burst\"",
                      "macro slot 9: empty"}},
    };
    // The tool picks how to read each file from its name or extension: pro.dct, curid.dct, *.mck
    // and *.bk each give their own heading.
    for (const auto &c : cases) {
        const CtlRun run = varkelctl({"decode", path(QString::fromLatin1(c.file))});
        ASSERT_EQ(run.status, 0) << c.file << qPrintable(run.err);
        const QStringList lines = run.out.split('\n');
        for (const QString &line : c.expected)
            EXPECT_TRUE(lines.contains(line)) << c.file << ": " << qPrintable(line);
    }
}

// Status 1 means a file was missing or not recognised, and status 2 means the wrong number of
// arguments.
TEST_F(ProfileCommandsTest, DecodeRefusesWhatItCannotRecognise)
{
    writeFile("notes.txt", "hello");
    EXPECT_EQ(varkelctl({"decode", path("notes.txt")}).status, 1);
    EXPECT_EQ(varkelctl({"decode", path("missing.mck")}).status, 1);
    EXPECT_EQ(varkelctl({"decode"}).status, 2);
    EXPECT_EQ(varkelctl({"profiles", "extra"}).status, 2);

    // A short store still decodes by its name, as zero-filled slots.
    writeFile("pro.dct", QByteArray(10, '\x01'));
    const CtlRun run = varkelctl({"decode", path("pro.dct")});
    EXPECT_EQ(run.status, 0);
    // Ten bytes do not fill even slot 0, yet slot 0 is still printed.
    EXPECT_TRUE(run.out.contains("slot 0:\n"));
}
