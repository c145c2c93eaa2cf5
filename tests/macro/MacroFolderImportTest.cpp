// A folder of macros brought in through a staging folder: new ids written once, what is left out
// listed, and after a cancel or a failure nothing at all in the macro folder.
#include "macro/MacroFolderImport.h"
#include "MacroLibraryFixture.h"
#include "support/FileSizeLimit.h"

#include <set>

namespace {
class MacroFolderImportTest : public MacroLibraryFixture {
protected:
    // Builds a source pack whose macros, with ids 0x71 to 0x74, sit at depths zero, zero, one and
    // two, next to a picture, a .mck too short to be a record and a link to a macro.
    void SetUp() override
    {
        MacroLibraryFixture::SetUp();
        source = dir.path() + QStringLiteral("/Pack");
        for (const auto &[file, id] : {std::pair{"a.mck", 0x71u}, {"b.mck", 0x72u}, {"sub/c.mck", 0x73u},
                                       {"sub/deeper/d.mck", 0x74u}}) {
            StMacro m = NewMacroRecord(QFileInfo(QString::fromUtf8(file)).completeBaseName());
            m.MacroId = id;
            // Marked dirty, because WriteMacroFile refuses a record without unsaved changes.
            m.MacroFlags = MacroFlagsDirty;
            ASSERT_TRUE(QDir().mkpath(QFileInfo(source + QLatin1Char('/') + QString::fromUtf8(file)).path()));
            ASSERT_EQ(WriteMacroFile(source + QLatin1Char('/') + QString::fromUtf8(file), m), MacroFileWrite::Written);
        }
        writeFile(source + QStringLiteral("/Pack.png"), "a picture");
        writeFile(source + QStringLiteral("/bad.mck"), "short");
        symlinkAt(source + QStringLiteral("/link.mck"), source + QStringLiteral("/a.mck"));
        target = mac + QStringLiteral("/Pack");
    }
    FolderImport import(int levels = 5) const { return {source, target, levels, {}}; }
    // Hidden staging folders left in the macro folder.
    QStringList leftovers() const { return QDir(mac).entryList({QStringLiteral(".varkel-import-*")}, QDir::AllEntries | QDir::Hidden); }
    // Gives 0 when the file is missing or does not read as a macro, so a 0 result means the import
    // did not place a good record there.
    uint32_t idIn(const QString &relative) const
    {
        StMacro record{};
        return ReadMacroFile(target + QLatin1Char('/') + relative, record) == MacroFileRead::Ok ? record.MacroId : 0;
    }

    QString source, target;
};
}  // namespace

TEST_F(MacroFolderImportTest, MacrosGetNewIdsOtherFilesComeAsTheyAreAndWhatIsLeftOutIsListed)
{
    // With one level, sub/c.mck is taken and sub/deeper is left out.
    const FolderImportResult result = ImportMacroFolder(import(1));  // one level of sub-folders
    ASSERT_TRUE(result.ok()) << qPrintable(result.failure.reason);
    EXPECT_EQ(result.macros, 3);
    std::set<uint32_t> ids;
    for (const char *file : {"a.mck", "b.mck", "sub/c.mck"}) {
        const uint32_t id = idIn(QString::fromUtf8(file));
        EXPECT_NE(id, 0u) << file;
        // Every imported macro must get an id other than all four ids in the source pack.
        EXPECT_TRUE(id < 0x71 || id > 0x74) << file;
        ids.insert(id);
    }
    // The three ids must also differ from one another.
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/Pack.png")));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/sub/deeper")));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/link.mck")));
    EXPECT_EQ(result.skipped, (QStringList{QStringLiteral("bad.mck: shorter than a macro record"),
                                           QStringLiteral("link.mck: symbolic link (not followed)"),
                                           QStringLiteral("sub/deeper: deeper than the macro folder's six levels")}));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(MacroFolderImportTest, ACancelOrAFailureLeavesNothingBehind)
{
    const struct {
        const char *label;
        std::function<FolderImportResult()> run;
        bool cancelled;
    } cases[] = {
        {"cancelled after the second file",
         [&] {
             FolderImport halfway = import();
             // The callback returns false once two files are done, which cancels the import.
             halfway.progress = [](int done, int) { return done < 2; };
             return ImportMacroFolder(halfway);
         },
         true},
        {"disk full",
         [&] {
             // The limit object lives only as long as this lambda, so later checks and cases are
             // not limited by it.
             const FileSizeLimit full(100);
             return ImportMacroFolder(import());
         },
         false},
        {"target there already",
         [&] {
             // A file already at the target path makes the import fail; it is removed again
             // afterwards so the checks below see only what the import left.
             writeFile(target, "in the way");
             const FolderImportResult result = ImportMacroFolder(import());
             QFile::remove(target);
             return result;
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const FolderImportResult result = c.run();
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.cancelled, c.cancelled);
        // A cancel is not a failure: failure.ok() is true only in the cancelled case.
        EXPECT_EQ(result.failure.ok(), c.cancelled) << qPrintable(result.failure.reason);
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_TRUE(leftovers().isEmpty()) << qPrintable(leftovers().join(' '));
        // The macro folder must be fully empty, hidden entries included.
        EXPECT_EQ(QDir(mac).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
}
