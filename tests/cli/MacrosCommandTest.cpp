// varkelctl macros sub-commands against the shipped program folder and a data folder of their
// own: the macro folder changes as the macro editor's library changes it, names are checked as
// the program checks them, and macros the stored profiles use are kept.
#include "support/StoredProfilesFixture.h"
#include "support/FolderState.h"
#include "support/Varkelctl.h"

#include "base/Folders.h"
#include "base/TextTable.h"
#include "macro/MacroFile.h"
#include "macro/MacroName.h"
#include "macro/MacroRecord.h"
#include "support/TestMacroFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <string>

namespace {
// Jump and Deep are written into the macro folder, at the top and in Games; Dash is written
// outside it, to be imported.
constexpr uint32_t JumpId = 0x0C0FEE, DashId = 0x0A0B0C, DeepId = 0x0D0E0F;

class MacrosCommand : public StoredProfilesFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the fixture's folders and stored profiles exist before the
        // macros are written.
        StoredProfilesFixture::SetUp();
        // DataFolder() is joined without a slash here and below, so its result ends in one.
        mac = DataFolder() + QStringLiteral("Mac");
        incoming = dir.path() + QStringLiteral("/incoming");
        WriteTestMacro(mac + QStringLiteral("/Jump.mck"), JumpId);
        WriteTestMacro(mac + QStringLiteral("/Games/Deep.mck"), DeepId);
        WriteTestMacro(incoming + QStringLiteral("/Dash.mck"), DashId);
    }

    // Yields 0 when the file cannot be read as a macro, so a test of a nonzero id also checks that
    // the file was read.
    static uint32_t idIn(const QString &path)
    {
        StMacro record;
        return ReadMacroFile(path, record) == MacroFileRead::Ok ? record.MacroId : 0;
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A snapshot of everything under the folder; comparing two snapshots proves a refused command
    // changed nothing.
    static std::string state(const QString &folder)
    {
        return FolderState(folder).join(QLatin1Char('\n')).toStdString();
    }
    // Makes key 5 of the second profile run the macro.
    void assignToKey(uint32_t macroId)
    {
        KeyFunc &function = profiles.find(SecondId)->keys[5].normal;
        function.funid = 0x05000000;
        function.macroId = macroId;
        // Saving the profiles is what lets the tool see the macro as in use.
        ASSERT_TRUE(save());
    }

    CtlRun macros(const QStringList &args) const { return run(QStringLiteral("macros"), args); }

    QString mac, incoming;
};

// The data folder's macro listing as id -> file.
QMap<QString, QString> Listed(const CtlRun &run)
{
    QMap<QString, QString> files;
    // mid(1) skips the heading line; the id is the first field of an entry and the file its last.
    for (const QString &line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1))
        files.insert(line.section(QLatin1Char(' '), 0, 0), line.section(QLatin1Char(' '), -1));
    return files;
}
}  // namespace

TEST_F(MacrosCommand, ImportGivesANewIdAndTheListShowsIt)
{
    const CtlRun imported = macros({"import", incoming + "/Dash.mck"});
    ASSERT_EQ(imported.status, 0) << qPrintable(imported.err);
    // The import prints the new id, then the macro's name.
    const QString id = imported.out.section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(imported.out.section(QLatin1Char(' '), 1).trimmed(), QStringLiteral("Dash"));
    // Ids print as 0x and six zero-padded hex digits, so DashId reads 0x0a0b0c; the imported copy
    // must not keep that id but get the one now stored in its file.
    EXPECT_NE(id, QStringLiteral("0x%1").arg(DashId, 6, 16, QLatin1Char('0')));
    EXPECT_EQ(id, QStringLiteral("0x%1").arg(idIn(mac + "/Dash.mck"), 6, 16, QLatin1Char('0')));
    EXPECT_EQ(Listed(macros({})).value(id), QStringLiteral("Dash.mck"));

    // A second import of the same file clashes with the first, in any case of the name.
    QFile::copy(incoming + "/Dash.mck", incoming + "/DASH.mck");
    const std::string before = state(mac);
    for (const QString &file : {incoming + "/Dash.mck", incoming + "/DASH.mck"}) {
        const CtlRun again = macros({"import", file});
        EXPECT_EQ(again.status, 1) << qPrintable(file);
        EXPECT_TRUE(again.err.contains(Text(Tc::macro_msg8))) << qPrintable(again.err);
    }
    EXPECT_EQ(state(mac), before);
}

TEST_F(MacrosCommand, ExportReplacesAnExistingFileOnlyWithForce)
{
    const QString target = dir.path() + QStringLiteral("/exported.mck");
    ASSERT_EQ(macros({"export", "Jump", target}).status, 0);
    EXPECT_EQ(bytesOf(target), bytesOf(mac + "/Jump.mck"));

    // The target is overwritten with a different macro, so an unchanged file shows that the
    // refusal wrote nothing.
    WriteTestMacro(target, 0x123);
    const QByteArray old = bytesOf(target);
    // "games/deep" finds Games/Deep.mck, so names are matched without regard to case.
    const CtlRun refused = macros({"export", "games/deep", target});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("--force")) << qPrintable(refused.err);
    EXPECT_EQ(bytesOf(target), old);

    const CtlRun forced = macros({"export", "games/deep", target, "--force"});
    ASSERT_EQ(forced.status, 0) << qPrintable(forced.err);
    EXPECT_EQ(bytesOf(target), bytesOf(mac + "/Games/Deep.mck"));

    // A folder is no macro, and an unknown macro writes nothing.
    const CtlRun folder = macros({"export", "Games", dir.path() + "/folder.mck"});
    const CtlRun missing = macros({"export", "Nope", dir.path() + "/nope.mck"});
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/folder.mck"));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/nope.mck"));
}

TEST_F(MacrosCommand, FoldersMadeImportedIntoExportedAndImportedBack)
{
    const CtlRun made = macros({"mkdir", "Race/Cars"});
    ASSERT_EQ(made.status, 0) << qPrintable(made.err);
    EXPECT_TRUE(QFileInfo(mac + "/Race/Cars").isDir());
    // A second mkdir of an existing folder fails rather than succeeding silently.
    EXPECT_EQ(macros({"mkdir", "Race/Cars"}).status, 1);  // exists
    // A folder may not take the name of a macro beside it.
    EXPECT_EQ(macros({"mkdir", "Jump"}).status, 1);       // the name of a macro there

    const CtlRun imported = macros({"import", incoming + "/Dash.mck", "--into", "Race/Cars"});
    ASSERT_EQ(imported.status, 0) << qPrintable(imported.err);
    EXPECT_TRUE(imported.out.contains("Race/Cars/Dash")) << qPrintable(imported.out);
    const uint32_t importedId = idIn(mac + "/Race/Cars/Dash.mck");
    ASSERT_NE(importedId, 0u);

    const QString out = dir.path() + QStringLiteral("/out");
    // --from race finds the folder Race and exports it under its stored name, printing the folder
    // it wrote.
    const CtlRun exported = macros({"export-folder", "--from", "race", out});
    ASSERT_EQ(exported.status, 0) << qPrintable(exported.err);
    EXPECT_EQ(exported.out.trimmed(), out + QStringLiteral("/Race"));
    EXPECT_EQ(bytesOf(out + "/Race/Cars/Dash.mck"), bytesOf(mac + "/Race/Cars/Dash.mck"));

    ASSERT_EQ(macros({"mkdir", "Back"}).status, 0);
    // Importing the exported tree into Back must give its macro a new id, not the one in
    // Race/Cars.
    const CtlRun back = macros({"import-folder", out + "/Race", "--into", "Back"});
    ASSERT_EQ(back.status, 0) << qPrintable(back.err);
    const uint32_t backId = idIn(mac + "/Back/Race/Cars/Dash.mck");
    EXPECT_NE(backId, 0u);
    EXPECT_NE(backId, importedId);
    const QMap<QString, QString> listed = Listed(macros({}));
    EXPECT_EQ(listed.value(QStringLiteral("0x%1").arg(backId, 6, 16, QLatin1Char('0'))),
              QStringLiteral("Back/Race/Cars/Dash.mck"));
    EXPECT_EQ(listed.value(QStringLiteral("0x%1").arg(importedId, 6, 16, QLatin1Char('0'))),
              QStringLiteral("Race/Cars/Dash.mck"));

    // The whole macro folder goes out under its own name; again, beside the first copy, or over
    // it with --force.
    const QString all = dir.path() + QStringLiteral("/all");
    // Without --from the whole macro folder is exported under its own name, Mac.
    ASSERT_EQ(macros({"export-folder", all}).status, 0);
    EXPECT_EQ(state(all + "/Mac"), state(mac));
    // A second export beside the first picks the free name "Mac (2)" instead of failing.
    const CtlRun again = macros({"export-folder", all});
    ASSERT_EQ(again.status, 0) << qPrintable(again.err);
    EXPECT_EQ(again.out.trimmed(), all + QStringLiteral("/Mac (2)"));
    // With --force the existing Mac is replaced in place.
    const CtlRun forced = macros({"export-folder", all, "--force"});
    ASSERT_EQ(forced.status, 0) << qPrintable(forced.err);
    EXPECT_EQ(forced.out.trimmed(), all + QStringLiteral("/Mac"));
}

TEST_F(MacrosCommand, DeleteKeepsMacrosTheProfilesUse)
{
    // Key 5 of the second profile now runs Deep, which lies inside Games.
    assignToKey(DeepId);
    WriteTestMacro(mac + QStringLiteral("/Games/Free.mck"), 0x0F0F0F);
    const std::string before = state(mac);
    // Deleting the macro itself and deleting the folder that holds it are both refused.
    for (const char *item : {"Games/Deep", "Games"}) {
        const CtlRun refused = macros({"delete", item});
        EXPECT_EQ(refused.status, 1) << item;
        // The refusal names the macro and where it is assigned.
        EXPECT_TRUE(refused.err.contains(Text(Tx::macro_in_use).arg(QStringLiteral("Deep"), QStringLiteral("Pb2, key F5"))))
            << item << qPrintable(refused.err);
        EXPECT_EQ(state(mac), before) << item;
    }
    const CtlRun freed = macros({"delete", "Games/Free"});
    ASSERT_EQ(freed.status, 0) << qPrintable(freed.err);
    EXPECT_FALSE(QFileInfo::exists(mac + "/Games/Free.mck"));
    EXPECT_TRUE(QFileInfo::exists(mac + "/Games/Deep.mck"));
}

TEST_F(MacrosCommand, DeleteOfAFolderRemovesEverythingInIt)
{
    // Jump is in use but lies outside Games, so it does not stop the folder's deletion.
    assignToKey(JumpId);  // used elsewhere: no reason to keep the folder
    WriteTestMacro(mac + QStringLiteral("/Games/Sub/Inner.mck"), 0x0E0E0E);
    const CtlRun deleted = macros({"delete", "Games"});
    ASSERT_EQ(deleted.status, 0) << qPrintable(deleted.err);
    EXPECT_FALSE(QFileInfo::exists(mac + "/Games"));
    EXPECT_TRUE(QFileInfo::exists(mac + "/Jump.mck"));
    // Games and its nested Sub are gone from the listing; only Jump.mck is left.
    EXPECT_EQ(Listed(macros({})).values(), QStringList{QStringLiteral("Jump.mck")});
    // Deleting the same folder again fails, since it no longer exists.
    EXPECT_EQ(macros({"delete", "Games"}).status, 1);
}

TEST_F(MacrosCommand, HostileNamesAreRefusedAndChangeNothing)
{
    // Bait on both sides of the macro folder: what a name escaping it would reach.
    WriteTestMacro(mac + QStringLiteral("/b.mck"), 0x0B0B0B);
    WriteTestMacro(mac + QStringLiteral("/a/Kept.mck"), 0x0A0A0A);
    WriteTestMacro(DataFolder() + QStringLiteral("Outside.mck"), 0x0C0C0C);
    // The snapshot covers the whole test folder, bait outside the macro folder included.
    const std::string before = state(dir.path());
    // Names with parent or current parts, backslashes, control characters, DEL, 300 characters, a
    // lone "-", the empty name, leading, trailing or doubled slashes.
    const QString names[] = {
        "..", ".", "a/../b", "../Outside", "a/./Kept", "x\\y", "a\\..\\b", QStringLiteral("a\tb"),
        QStringLiteral("a\nb"), QString(QChar(0x7f)), QString(300, QLatin1Char('n')), "-", "", "a/", "/a", "a//Kept",
    };
    for (const QString &name : names) {
        // Each name is tried as a folder, as a nested folder, as an import target for a file and a
        // folder, and as something to delete.
        const QStringList commands[] = {
            {"mkdir", name},
            {"mkdir", "a/" + name},
            {"import", incoming + "/Dash.mck", "--into", name},
            {"import-folder", incoming, "--into", name},
            {"delete", name},
        };
        for (const QStringList &args : commands) {
            const CtlRun refused = macros(args);
            // The arguments are printed in hex so tabs, newlines and DEL stay visible when a case
            // fails.
            EXPECT_EQ(refused.status, 1) << qPrintable(args.join(' ').toUtf8().toHex());
            EXPECT_FALSE(refused.err.isEmpty()) << qPrintable(args.join(' '));
        }
    }
    EXPECT_EQ(state(dir.path()), before);
    // "-" is refused with the program's invalid-name text rather than read as an option.
    EXPECT_TRUE(macros({"mkdir", "-"}).err.contains(InvalidNameText()));
}

TEST_F(MacrosCommand, WithoutMacroDirFolderCommandsAreRefused)
{
    // A program folder of its own whose cfg.ini turns macro folders off.
    const QString program = dir.path() + QStringLiteral("/program");
    ASSERT_TRUE(QDir().mkpath(program));
    for (const char *file : {"varkelctl", "Led.ini", "text.xml"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VARKEL_PROGRAM_DIR "/") + file, program + "/" + file));
    QByteArray cfg = bytesOf(QStringLiteral(VARKEL_PROGRAM_DIR "/cfg.ini"));
    // The assertion makes sure the replace below really turns MacroDir off.
    ASSERT_TRUE(cfg.contains("MacroDir=1"));
    QFile out(program + "/cfg.ini");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(cfg.replace("MacroDir=1", "MacroDir=0"));
    out.close();

    const std::string before = state(mac);
    const QStringList commands[] = {
        {"mkdir", "New"},
        {"import", incoming + "/Dash.mck", "--into", "Games"},
        {"import-folder", incoming},
        {"export-folder", dir.path() + "/out"},
        {"export-folder", "--from", "Games", dir.path() + "/out"},
    };
    for (const QStringList &args : commands) {
        // The third argument runs the tool from the copied program folder, which has MacroDir=0.
        const CtlRun refused = RunVarkelctl(QStringList{"macros"} + args, env, program);
        EXPECT_EQ(refused.status, 1) << qPrintable(args.join(' '));
        EXPECT_TRUE(refused.err.contains("MacroDir")) << qPrintable(refused.err);
    }
    EXPECT_EQ(state(mac), before);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/out"));
    // Macros at the top level still come and go.
    EXPECT_EQ(RunVarkelctl({"macros", "import", incoming + "/Dash.mck"}, env, program).status, 0);
    EXPECT_TRUE(QFileInfo::exists(mac + "/Dash.mck"));
}

TEST_F(MacrosCommand, UsageErrorsExitWithTwoAndWriteNothing)
{
    const std::string before = state(dir.path());
    // Wrong argument counts, missing option values, a repeated --into, options another sub-command
    // owns, and "list", which is no sub-command since listing takes no arguments.
    const QStringList cases[] = {
        {"bogus"},
        {"list"},
        {"mkdir"},
        {"mkdir", "a", "b"},
        {"mkdir", "a", "--force"},
        {"import"},
        {"import", "f", "--into"},
        {"import", "f", "--into", "a", "--into", "b"},
        {"import", "f", "--from", "a"},
        {"export", "Jump"},
        {"export", "Jump", "f", "g"},
        {"export", "Jump", "f", "--bogus"},
        {"export", "--into", "a", "Jump", "f"},
        {"import-folder"},
        {"import-folder", "d", "--force"},
        {"export-folder"},
        {"export-folder", "--from"},
        {"export-folder", "--into", "a", "d"},
        {"delete"},
        {"delete", "a", "b"},
        {"delete", "--force", "Jump"},
    };
    for (const QStringList &args : cases) {
        const CtlRun run = macros(args);
        EXPECT_EQ(run.status, 2) << qPrintable(args.join(' '));
        EXPECT_TRUE(run.err.contains("usage: varkelctl macros")) << qPrintable(args.join(' '));
    }
    // Usage errors, like refusals, leave the whole test folder unchanged.
    EXPECT_EQ(state(dir.path()), before);
}

// A duplicate gets an id of its own while the key keeps the original; a move keeps the id, so
// the key's macro goes along; a move into itself is refused with the reason, changing nothing.
TEST_F(MacrosCommand, DuplicateAndMoveKeepTheKeysOnTheirMacros)
{
    assignToKey(DeepId);
    // A duplicate in the same folder takes the next free name, "Deep (2)".
    const CtlRun copied = macros({"duplicate", "Games/Deep", "--into", "Games"});
    ASSERT_EQ(copied.status, 0) << qPrintable(copied.err);
    const uint32_t copyId = idIn(mac + QStringLiteral("/Games/Deep (2).mck"));
    EXPECT_NE(copyId, 0u);
    EXPECT_NE(copyId, DeepId);
    EXPECT_EQ(copied.out.trimmed(), QStringLiteral("0x%1 Games/Deep (2)").arg(copyId, 6, 16, QLatin1Char('0')));
    EXPECT_EQ(idIn(mac + QStringLiteral("/Games/Deep.mck")), DeepId);

    // "/" as the --into folder names the top of the macro folder.
    const CtlRun moved = macros({"move", "Games/Deep", "--into", "/"});
    ASSERT_EQ(moved.status, 0) << qPrintable(moved.err);
    EXPECT_EQ(moved.out.trimmed(), QStringLiteral("Deep"));
    EXPECT_EQ(idIn(mac + QStringLiteral("/Deep.mck")), DeepId);
    EXPECT_FALSE(QFileInfo::exists(mac + QStringLiteral("/Games/Deep.mck")));
    // The key's macro is found where it went: it is still in use there.
    EXPECT_EQ(macros({"delete", "Deep"}).status, 1);

    ASSERT_EQ(macros({"mkdir", "Games/Inner"}).status, 0);
    const std::string before = state(mac);
    // Moving a folder into its own subfolder is refused with the move-into-itself message.
    const CtlRun refused = macros({"move", "Games", "--into", "Games/Inner"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains(Text(Tx::move_into_itself).arg(QStringLiteral("Games")))) << qPrintable(refused.err);
    EXPECT_EQ(state(mac), before);
    // A move without --into fails with status 1, not the usage status 2.
    EXPECT_EQ(macros({"move", "Jump"}).status, 1);  // no --into
}
