// The macro library commands against a macro folder on disk, prompts answered by the test.
#include "macro/MacroLibrary.h"
#include "MacroLibraryFixture.h"
#include "base/TextTable.h"
#include "macro/MacroLibraryFiles.h"
#include "macro/MacroLoad.h"
#include "macro/MacroName.h"
#include "platform/FileOps.h"

#include <cstring>
#include <deque>

namespace {
// Builds a MacroLibrary over its own tree and the fixture's list, with every prompt answered from
// fields the test sets beforehand, and every question and message kept in order in asked and
// shown.
class MacroLibraryTest : public MacroLibraryFixture {
protected:
    MacroLibraryTest()
        : library(tree, list,
                  MacroLibraryPrompts{
                      [this](const QString &prompt) -> std::optional<QString> {
                          // The name prompt hands out queued names one per call. Once the queue is
                          // empty it returns nullopt, the same answer a cancelled prompt gives.
                          asked << prompt;
                          if (names.empty())
                              return std::nullopt;
                          const QString name = names.front();
                          names.pop_front();
                          return name;
                      },
                      [this](const QString &question) {
                          // Every confirmation gets confirmAnswer, so a test sets it to false to
                          // see a command stop after its question.
                          asked << question;
                          return confirmAnswer;
                      },
                      [this](const QString &text) { shown << text; },
                      [this](const QString &proposed) -> std::optional<QString> {
                          asked << proposed;
                          return chosen;
                      },
                      [this]() -> std::optional<QString> { return chosen; },
                      [this]() -> std::optional<QString> { return chosen; },
                      [this](const QString &question, const QString &newFolder) {
                          asked << question + QStringLiteral(" / ") + newFolder;
                          return clashAnswer;
                      }})
    {
    }

    void load()
    {
        // Both the tree and the list are cleared before reading, so a reload keeps nothing from
        // earlier steps. The walk adds folders to the tree and each loaded macro to the list.
        tree.clear();
        list.clear();
        MacroLoadContext context;
        context.tree = &tree;
        context.withFolders = true;
        context.addToList = true;
        context.list = &list;
        LoadMacroFolder(mac, context);
    }
    MacroItemId top(const QString &name) const { return tree.findChild(TopLevel, name); }
    // Queues exactly one name, so the command's prompt gets it and any second prompt would see a
    // cancel.
    MacroItemId newMacroNamed(const QString &name)
    {
        names = {name};
        return library.NewMacro();
    }
    MacroItemId newFolderNamed(const QString &name)
    {
        names = {name};
        return library.NewFolder();
    }
    // Anything but Missing counts, a dangling link or a FIFO included, so a check that an entry
    // was removed also catches a leftover link.
    static bool exists(const QString &path) { return FileOps::entryType(path) != FileOps::EntryType::Missing; }

    MacroTree tree;
    MacroLibrary library;
    std::deque<QString> names;
    bool confirmAnswer = true;
    std::optional<QString> chosen;  // the file or folder every chooser answers
    ExportClash clashAnswer = ExportClash::NewFolder;
    QStringList asked;
    QStringList shown;
};

TEST_F(MacroLibraryTest, HostileNamesAreRefusedByEveryCommandThatMakesANameAndNothingIsWritten)
{
    buildHostileMac();
    load();
    const QStringList before = outsideState();
    // mac, a slash and this name are already one character over MaxPathLength before any
    // extension.
    const QString longName = QString(MaxPathLength - mac.size(), QLatin1Char('y'));
    for (const QString &name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../out"),
                                QStringLiteral("a/b"), QStringLiteral("a\\b"), QStringLiteral("a\nb"),
                                QStringLiteral("a-b"), QString(256, QLatin1Char('z')), longName}) {
        SCOPED_TRACE(name.left(20).toStdString());
        tree.selected = NoItem;
        shown.clear();
        // A typed macro name too long for its record is cut to what the record holds.
        const bool cut = name.size() > MacroNameMax;
        const MacroItemId made = newMacroNamed(name);
        // Only a name that gets cut makes a macro. Every other name here is refused, and the
        // refusal shows InvalidNameText once.
        EXPECT_EQ(made != NoItem, cut);
        if (cut && made != NoItem) {
            EXPECT_EQ(tree.item(made)->text, name.left(MacroNameMax));
        }
        EXPECT_EQ(shown, cut ? QStringList() : QStringList{InvalidNameText()});
        const int items = int(tree.below(TopLevel).size());
        const uint32_t macros = list.count();
        shown.clear();
        // New folder refuses every name here. An empty answer counts as no answer and shows
        // nothing.
        EXPECT_EQ(newFolderNamed(name), NoItem);
        EXPECT_EQ(shown, name.isEmpty() ? QStringList() : QStringList{InvalidNameText()});
        // Rename is tried on d1 from the hostile tree, and there even an empty name is reported as
        // invalid.
        tree.selected = top(QStringLiteral("d1"));
        shown.clear();
        names = {name};
        EXPECT_FALSE(library.Rename());
        EXPECT_EQ(shown, QStringList{InvalidNameText()});

        // SetMacroName stores the name in the record, so it goes through the same cut as a
        // profile's name before Add_Macro sees it.
        StMacro incoming = NewMacroRecord(QStringLiteral("x"));
        SetMacroName(incoming, name);
        incoming.MacroFlags = MacroFlagsDirty;
        shown.clear();
        library.Add_Macro(incoming);
        // A profile's name is cut to 39 characters first; what is left may be a good name, unless
        // the typed name above took it.
        const int taken = !cut && IsSafeEntryName(MacroNameText(incoming), NameUse::Macro) ? 1 : 0;
        // An accepted record adds exactly one tree item and one list entry; a refused one adds
        // neither.
        EXPECT_EQ(int(tree.below(TopLevel).size()), items + taken);
        EXPECT_EQ(list.count(), macros + taken);
    }
    // d1 is still on disk and outside is unchanged after every attempt, so no refused name reached
    // the file system.
    EXPECT_TRUE(exists(at(QStringLiteral("d1"))));
    EXPECT_EQ(outsideState(), before);
}

TEST_F(MacroLibraryTest, NewMacroIsWrittenAtOnceAndNamesAreUniquePerFolderWithoutCase)
{
    // The macro is asked for with the macro_msg11 prompt and written to abc.mck at once. The
    // file's id matches the tree item's data, and the list record's flags are cleared.
    const MacroItemId abc = newMacroNamed(QStringLiteral("abc"));
    ASSERT_NE(abc, NoItem);
    EXPECT_EQ(asked, QStringList{Text(Tc::macro_msg11)});
    StMacro stored;
    ASSERT_EQ(ReadMacroFile(at(QStringLiteral("abc.mck")), stored), MacroFileRead::Ok);
    EXPECT_EQ(stored.MacroId, tree.item(abc)->data);
    EXPECT_EQ(list.find(stored.MacroId)->MacroFlags, 0u);

    tree.selected = NoItem;
    // Names clash regardless of case within one folder, so "ABC" beside "abc" is refused with
    // macro_msg8.
    EXPECT_EQ(newMacroNamed(QStringLiteral("ABC")), NoItem);
    EXPECT_EQ(shown, QStringList{Text(Tc::macro_msg8)});

    tree.selected = NoItem;
    const MacroItemId folder = newFolderNamed(QStringLiteral("Games"));
    ASSERT_NE(folder, NoItem);
    EXPECT_FALSE(exists(at(QStringLiteral("Games"))));  // a new folder lives in the tree only
    // With Games selected the same "ABC" is accepted, because the clash check is per folder. The
    // folder is expanded and its path now holds ABC.mck.
    ASSERT_NE(newMacroNamed(QStringLiteral("ABC")), NoItem);
    EXPECT_TRUE(tree.item(folder)->expanded);
    EXPECT_TRUE(exists(at(QStringLiteral("Games/ABC.mck"))));
    // With a macro selected, New macro does nothing.
    names = {QStringLiteral("other")};
    EXPECT_EQ(library.NewMacro(), NoItem);
}

TEST_F(MacroLibraryTest, NewMacroRefusesANameWhoseFileIsOnDiskButNotInTheTree)
{
    // The file did not load, so there is no tree item for it, yet its name is still refused and
    // its bytes are left as they were.
    writeFile(at(QStringLiteral("broken.mck")), "not a macro");
    load();
    EXPECT_EQ(newMacroNamed(QStringLiteral("broken")), NoItem);
    EXPECT_EQ(shown, QStringList{Text(Tc::macro_msg8)});
    QFile file(at(QStringLiteral("broken.mck")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a macro"));
}

TEST_F(MacroLibraryTest, TheTwoThousandthMacroIsTheLast)
{
    StMacro filler = NewMacroRecord(QStringLiteral("f"));
    // The list is filled to MaxMacros directly, so New macro is refused before any name is asked.
    for (uint32_t i = 0; i < MacroLibrary::MaxMacros; ++i)
        ASSERT_TRUE(list.add(filler));
    EXPECT_EQ(newMacroNamed(QStringLiteral("one more")), NoItem);
    EXPECT_EQ(shown, QStringList{QStringLiteral("The number of macro is up to the maximum")});
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(MacroLibraryTest, DeleteRemovesTheFolderOnDiskButOnlyLinksNeverWhatTheyPointTo)
{
    writeMacro(QStringLiteral("g/m.mck"), 0x51);
    writeMacro(QStringLiteral("g/h/n.mck"), 0x52);
    writeFile(at(QStringLiteral("g/notes.txt")), "not a macro");
    symlinkAt(at(QStringLiteral("g/out")), outside);
    symlinkAt(at(QStringLiteral("g/h/keep.txt")), outside + QStringLiteral("/keep.txt"));
    makeFifo(at(QStringLiteral("g/pipe")));
    writeMacro(QStringLiteral("stay.mck"), 0x53);
    load();
    const QStringList before = outsideState();
    tree.selected = top(QStringLiteral("g"));

    std::vector<uint32_t> checked;
    // Records every id the delete checks, in order, and allows each one.
    library.deleteAllowed = [&](uint32_t id) {
        checked.push_back(id);
        return true;
    };
    confirmAnswer = false;
    // A declined question leaves the folder on disk.
    EXPECT_FALSE(library.Delete());
    EXPECT_TRUE(exists(at(QStringLiteral("g"))));
    confirmAnswer = true;
    checked.clear();
    // The folder holds a FIFO, so the delete runs within the deadline and a removal that blocks on
    // it fails the test instead of hanging.
    EXPECT_TRUE(withinDeadline([&] { return library.Delete(); }));
    // The question names the folder and how many macros go with it.
    EXPECT_EQ(asked.last(), Text(Tx::delete_folder).arg(QStringLiteral("g")).arg(2));
    // Only the two macros are checked, m before h/n. The text file, both links and the FIFO go
    // with the folder, while keep.txt outside keeps its content.
    EXPECT_EQ(checked, (std::vector<uint32_t>{0x51, 0x52}));
    EXPECT_FALSE(exists(at(QStringLiteral("g"))));
    EXPECT_EQ(list.count(), 1u);
    EXPECT_NE(top(QStringLiteral("stay")), NoItem);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(outsideState(), before);

    // Nothing selected.
    EXPECT_FALSE(library.Delete());
    // With nothing selected the delete fails and its message reports the empty selection.
    EXPECT_EQ(shown, QStringList{QStringLiteral("Operation failed, hItem = 0xffffffff, pItem = 0x0.")});
}

// A macro still assigned stops the whole delete before anything is asked, also one deeper in
// the folder than the tree shows (the delete would take it from the disk all the same).
TEST_F(MacroLibraryTest, ARefusedMacroStopsTheWholeDeleteBeforeTheQuestion)
{
    writeMacro(QStringLiteral("g/m.mck"), 0x51);
    writeMacro(QStringLiteral("g/used.mck"), 0x52);
    writeMacro(QStringLiteral("g/1/2/3/4/5/6/7/deep.mck"), 0x53);
    load();
    const size_t items = tree.below(TopLevel).size();
    // 0x52 sits beside m and 0x53 seven folders down. Refusing either one stops the delete before
    // the question, and files, list and tree stay as loaded.
    for (const uint32_t refused : {0x52u, 0x53u}) {
        SCOPED_TRACE(refused);
        tree.selected = top(QStringLiteral("g"));
        asked.clear();
        library.deleteAllowed = [refused](uint32_t id) { return id != refused; };
        EXPECT_FALSE(library.Delete());
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_TRUE(exists(at(QStringLiteral("g/m.mck"))));
        EXPECT_TRUE(exists(at(QStringLiteral("g/1/2/3/4/5/6/7/deep.mck"))));
        EXPECT_EQ(list.count(), 2u);
        EXPECT_EQ(tree.below(TopLevel).size(), items);
    }
    tree.selected = top(QStringLiteral("g"));
    library.deleteAllowed = [](uint32_t) { return true; };
    EXPECT_TRUE(library.Delete());
    // Once every macro is allowed, the question counts all three, the deep one included.
    EXPECT_EQ(asked.last(), Text(Tx::delete_folder).arg(QStringLiteral("g")).arg(3));
}

TEST_F(MacroLibraryTest, AFolderHoldingOnlyEmptyFoldersIsRenamedInTheTree)
{
    load();
    names = {QStringLiteral("outer")};
    const MacroItemId outer = library.NewFolder();
    ASSERT_NE(outer, NoItem);
    names = {QStringLiteral("inner")};
    // inner ends up as outer's only child, and neither folder exists on disk.
    ASSERT_NE(library.NewFolder(), NoItem);
    tree.selected = outer;
    names = {QStringLiteral("renamed")};
    // The rename succeeds without a message and keeps the child, though no folder of that name is
    // on disk.
    EXPECT_TRUE(library.Rename());
    EXPECT_TRUE(shown.isEmpty()) << qPrintable(shown.join(u'\n'));
    EXPECT_EQ(tree.item(outer)->text, QStringLiteral("renamed"));
    EXPECT_EQ(tree.children(outer).size(), 1u);
}

TEST_F(MacroLibraryTest, RenamingAMacroMovesItsFileAndNeverReplacesAnother)
{
    writeMacro(QStringLiteral("a.mck"), 0x61);
    writeFile(at(QStringLiteral("taken.mck")), "someone else's file");
    load();
    tree.selected = top(QStringLiteral("a"));
    names = {QStringLiteral("taken")};
    // The rename never replaces taken.mck. It fails with the EEXIST text, the other file keeps its
    // bytes, and both a.mck and the list record keep the name "a".
    EXPECT_FALSE(library.Rename());
    EXPECT_EQ(shown, QStringList{Text(Tx::rename_failed).arg(QStringLiteral("a"), std::strerror(EEXIST))});
    QFile taken(at(QStringLiteral("taken.mck")));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), QByteArray("someone else's file"));
    EXPECT_TRUE(exists(at(QStringLiteral("a.mck"))));
    StMacro kept;
    ASSERT_EQ(ReadMacroFile(at(QStringLiteral("a.mck")), kept), MacroFileRead::Ok);
    EXPECT_EQ(MacroNameText(kept), QStringLiteral("a"));  // the name inside matches the file again
    EXPECT_EQ(MacroNameText(*list.find(0x61)), QStringLiteral("a"));

    names = {QStringLiteral("A")};  // a change of case only
    // A change of case only is a real rename: the file becomes A.mck, the name inside changes, the
    // id stays 0x61, and a.mck no longer exists.
    ASSERT_TRUE(library.Rename());
    EXPECT_EQ(tree.item(tree.selected)->text, QStringLiteral("A"));
    StMacro stored;
    ASSERT_EQ(ReadMacroFile(at(QStringLiteral("A.mck")), stored), MacroFileRead::Ok);
    EXPECT_EQ(MacroNameText(stored), QStringLiteral("A"));
    EXPECT_EQ(stored.MacroId, 0x61u);
    EXPECT_FALSE(exists(at(QStringLiteral("a.mck"))));
}

TEST_F(MacroLibraryTest, RenamingAFolderWithAPictureKeepsItsMacrosAndMovesThePicture)
{
    writeMacro(QStringLiteral("old/m.mck"), 0x71);
    writeMacro(QStringLiteral("old/sub/n.mck"), 0x72);
    writeFile(at(QStringLiteral("old/old.png")), "picture");
    load();
    tree.selected = top(QStringLiteral("old"));
    names = {QStringLiteral("new")};
    // The folder's picture is named after the folder, so old.png moves along as new.png and the
    // tree item points at the new path.
    ASSERT_TRUE(library.Rename());
    EXPECT_TRUE(exists(at(QStringLiteral("new/new.png"))));
    EXPECT_FALSE(exists(at(QStringLiteral("old"))));
    const MacroItemId renamed = top(QStringLiteral("new"));
    ASSERT_NE(renamed, NoItem);
    EXPECT_EQ(tree.item(renamed)->picture, at(QStringLiteral("new/new.png")));
    EXPECT_NE(list.find(0x71), nullptr);
    EXPECT_NE(list.find(0x72), nullptr);
    EXPECT_EQ(list.count(), 2u);
    // Three items sit below the folder: m, sub and n. Both ids stay in the list, and the list
    // still holds exactly two.
    EXPECT_EQ(tree.below(renamed).size(), 3u);
}

TEST_F(MacroLibraryTest, AFailedFolderMoveReloadsTheFolderUnderItsOldName)
{
    writeMacro(QStringLiteral("old/m.mck"), 0x71);
    writeFile(at(QStringLiteral("old/old.png")), "picture");
    writeFile(at(QStringLiteral("busy")), "a file in the way");
    load();
    tree.selected = top(QStringLiteral("old"));
    names = {QStringLiteral("busy")};
    // The file busy blocks the move with EEXIST, and the folder comes back under old with its
    // macro, its picture and its id.
    EXPECT_FALSE(library.Rename());
    EXPECT_EQ(shown, QStringList{Text(Tx::rename_failed).arg(QStringLiteral("old"), std::strerror(EEXIST))});
    const MacroItemId back = top(QStringLiteral("old"));
    ASSERT_NE(back, NoItem);
    EXPECT_EQ(tree.children(back).size(), 1u);
    EXPECT_NE(list.find(0x71), nullptr);
    EXPECT_TRUE(exists(at(QStringLiteral("old/old.png"))));
}

TEST_F(MacroLibraryTest, AddMacroWorksWithoutAnOpenEditorAndWritesFlaggedRecords)
{
    writeMacro(QStringLiteral("Here.mck"), 0x81);
    StMacro incoming = NewMacroRecord(QStringLiteral("Here"));
    incoming.MacroFlags = MacroFlagsDirty;
    // Here.mck is on disk though not in the tree, so the incoming record is refused and the list
    // stays empty.
    library.Add_Macro(incoming);  // the tree is empty, but the file is on disk
    EXPECT_EQ(list.count(), 0u);

    SetMacroName(incoming, QStringLiteral("Fresh"));
    // Under a free name the record is written to Fresh.mck with its id unchanged and joins the
    // list.
    library.Add_Macro(incoming);
    StMacro stored;
    ASSERT_EQ(ReadMacroFile(at(QStringLiteral("Fresh.mck")), stored), MacroFileRead::Ok);
    EXPECT_EQ(stored.MacroId, incoming.MacroId);
    EXPECT_EQ(list.count(), 1u);

    StMacro bad = incoming;
    // A record with another magic number is refused and logged with the value in hexadecimal.
    bad.dwMagicNumber = 0x1234;
    library.Add_Macro(bad);
    EXPECT_TRUE(log().contains(QStringLiteral("Add_Macro: FAILED, dwMagicNumber=0x1234")));
}

TEST_F(MacroLibraryTest, FlushWritesOnlyChangedMacrosAndNeverThroughALink)
{
    symlinkAt(at(QStringLiteral("x.mck")), outside + QStringLiteral("/created.mck"));
    const QStringList before = outsideState();
    StMacro record = NewMacroRecord(QStringLiteral("x"));
    record.MacroFlags = MacroFlagUnsaved;
    ASSERT_TRUE(list.add(record));
    const MacroItemId item = tree.add(TopLevel, MacroItemKind::Macro, QStringLiteral("x"), record.MacroId);
    // The flag stays MacroFlagUnsaved and outside is unchanged, so the dangling link at x.mck is
    // never written through.
    library.Flush_Dirty_Macro(item);
    EXPECT_EQ(outsideState(), before);
    EXPECT_EQ(list.find(record.MacroId)->MacroFlags, MacroFlagUnsaved);
    // 4321 is 0x10e1 in hexadecimal, the form in which the unknown item is logged.
    library.Flush_Dirty_Macro(4321);
    EXPECT_TRUE(log().contains(QStringLiteral("Flush_Dirty_Macro: pItem=0x10e1() error")));
}
TEST_F(MacroLibraryTest, ExportAndImportGiveTheSameEventsUnderANewIdAndNeverOverwrite)
{
    StMacro macro = NewMacroRecord(QStringLiteral("jump"));
    macro.Events[0] = {0x41, 1, 20};
    macro.Events[1] = {0x41, 0, 0};
    macro.MacroId = 0x91;
    macro.MacroFlags = MacroFlagsDirty;
    ASSERT_EQ(WriteMacroFile(at(QStringLiteral("jump.mck")), macro), MacroFileWrite::Written);
    load();
    tree.selected = top(QStringLiteral("jump"));
    const QString exported = dir.path() + QStringLiteral("/exported.mck");
    // A file is already at the chosen path, yet the export succeeds, and the name it proposes is
    // the macro's name with .mck.
    writeFile(exported, "replaced after the caller confirmed");
    chosen = exported;
    ASSERT_TRUE(library.Export());
    EXPECT_EQ(asked.last(), QStringLiteral("jump.mck"));

    // Into a folder: same events, new id, file written at once.
    tree.selected = NoItem;
    names = {QStringLiteral("Elsewhere")};
    // With nothing selected this makes Elsewhere, and the import lands in it. The macro takes its
    // name, "exported", from the file and gets a new id, while its events match byte for byte.
    const MacroItemId folder = library.NewFolder();
    const MacroItemId imported = library.Import();
    ASSERT_NE(imported, NoItem);
    StMacro stored;
    ASSERT_EQ(ReadMacroFile(at(QStringLiteral("Elsewhere/exported.mck")), stored), MacroFileRead::Ok);
    EXPECT_NE(stored.MacroId, 0x91u);
    EXPECT_EQ(stored.MacroId, tree.item(imported)->data);
    EXPECT_EQ(MacroNameText(stored), QStringLiteral("exported"));
    EXPECT_EQ(std::memcmp(stored.Events, macro.Events, sizeof macro.Events), 0);

    // The same file again into the same folder.
    tree.selected = folder;
    shown.clear();
    // The same file into the same folder clashes with the macro just made and is refused with
    // macro_msg8.
    EXPECT_EQ(library.Import(), NoItem);
    EXPECT_EQ(shown, QStringList{Text(Tc::macro_msg8)});
}

TEST_F(MacroLibraryTest, ImportReportsEachBadFileAndNeverBlocksOnAFifo)
{
    struct BadFile {
        const char *name;
        QByteArray bytes;
        QString message;
    };
    StMacro wrongMagic = NewMacroRecord(QStringLiteral("w"));
    wrongMagic.dwMagicNumber = 0x12345678;
    // The record goes through ScrambleMacroBytes, so the import reaches the magic-number check and
    // reports an invalid file.
    QByteArray wrong(reinterpret_cast<const char *>(&wrongMagic), sizeof wrongMagic);
    ScrambleMacroBytes(reinterpret_cast<uint8_t *>(wrong.data()), size_t(wrong.size()));
    StMacro wheel = NewMacroRecord(QStringLiteral("wheel"));
    wheel.Events[0] = {0xF5, 0, 0};
    // With this option set and this key code in the first event, the import reports the key as
    // unsupported.
    g_AppOptions.MacroHasMsKey = 0x01;
    QByteArray unsupported(reinterpret_cast<const char *>(&wheel), sizeof wheel);
    ScrambleMacroBytes(reinterpret_cast<uint8_t *>(unsupported.data()), size_t(unsupported.size()));
    const BadFile cases[] = {
        {"short.mck", QByteArray(1713, 'x'), QStringLiteral("Read macro file failed. error=0x0")},
        {"wrong.mck", wrong, QStringLiteral("This is not a valid macro file.")},
        {"wheel.mck", unsupported, QStringLiteral("This macro contains unsupported key.")},
    };
    for (const BadFile &c : cases) {
        SCOPED_TRACE(c.name);
        // Each bad file lies outside the macro folder, and each is refused with exactly one
        // message and no item.
        chosen = outside + QLatin1Char('/') + QLatin1String(c.name);
        writeFile(*chosen, c.bytes);
        shown.clear();
        EXPECT_EQ(library.Import(), NoItem);
        EXPECT_EQ(shown, QStringList{c.message});
    }
    makeFifo(outside + QStringLiteral("/pipe.mck"));
    chosen = fifo;
    shown.clear();
    // The FIFO import runs within the deadline. Its open fails with an error code instead of
    // blocking, and neither the list nor the tree gains anything.
    EXPECT_EQ(withinDeadline([&] { return library.Import(); }), NoItem);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().startsWith(QStringLiteral("Open macro file failed. error=0x")));
    EXPECT_EQ(list.count(), 0u);
    EXPECT_TRUE(tree.children(TopLevel).empty());
}

TEST_F(MacroLibraryTest, FolderExportAndImportCopyRegularFilesOnlyAndGiveNewIds)
{
    buildHostileMac();
    // notes.txt is not a macro but still goes with the folder. The link d1/out is left out, and
    // outside stays unchanged.
    writeFile(at(QStringLiteral("d1/notes.txt")), "kept as stored");
    symlinkAt(at(QStringLiteral("d1/out")), outside);
    load();
    const QStringList before = outsideState();
    const QString exportDir = dir.path() + QStringLiteral("/exported");
    ASSERT_TRUE(QDir().mkpath(exportDir));
    tree.selected = top(QStringLiteral("d1"));
    chosen = exportDir;
    EXPECT_TRUE(withinDeadline([&] { return library.ExportFolder(); }));
    EXPECT_TRUE(exists(exportDir + QStringLiteral("/d1/notes.txt")));
    EXPECT_TRUE(exists(exportDir + QStringLiteral("/d1/d2/d3/d4/d5/d6/d7/d8/m8.mck")));
    EXPECT_FALSE(exists(exportDir + QStringLiteral("/d1/out")));
    EXPECT_EQ(outsideState(), before);

    // Exporting again never overwrites the copies made before unasked: it goes beside them.
    ASSERT_TRUE(library.ExportFolder());
    // d1 is already there and clashAnswer is NewFolder, so the second export goes to "d1 (2)",
    // which is removed again before the import.
    EXPECT_EQ(library.exportedTo, exportDir + QStringLiteral("/d1 (2)"));
    ASSERT_TRUE(QDir(exportDir + QStringLiteral("/d1 (2)")).removeRecursively());

    // Imported back under another name: new ids, written into the files at once.
    ASSERT_EQ(FileOps::renameNoReplace(exportDir + QStringLiteral("/d1"), exportDir + QStringLiteral("/again")), 0);
    chosen = exportDir + QStringLiteral("/again");
    tree.selected = NoItem;
    const MacroItemId folder = library.ImportFolder();
    ASSERT_NE(folder, NoItem);
    StMacro stored;
    ASSERT_EQ(ReadMacroFile(at(QStringLiteral("again/m1.mck")), stored), MacroFileRead::Ok);
    // Imported macros get fresh ids, not m1's 0x101, and are stored with flags cleared. Non-macro
    // files come along too.
    EXPECT_NE(stored.MacroId, 0x101u);
    EXPECT_NE(list.find(stored.MacroId), nullptr);
    EXPECT_EQ(list.find(stored.MacroId)->MacroFlags, 0u);
    EXPECT_TRUE(exists(at(QStringLiteral("again/notes.txt"))));

    // The same folder again, and folder names the walk would never enter.
    tree.selected = NoItem;
    shown.clear();
    EXPECT_EQ(library.ImportFolder(), NoItem);
    EXPECT_EQ(shown, QStringList{Text(Tc::macro_msg8)});
    // Folder names starting with a dot or a dollar sign are refused with InvalidNameText.
    for (const char *hidden : {"/.hidden", "/$sys"}) {
        ASSERT_TRUE(QDir().mkpath(exportDir + QLatin1String(hidden)));
        chosen = exportDir + QLatin1String(hidden);
        shown.clear();
        EXPECT_EQ(library.ImportFolder(), NoItem);
        EXPECT_EQ(shown, QStringList{InvalidNameText()});
    }
}

TEST_F(MacroLibraryTest, AFolderImportedIntoItselfIsCopiedOnce)
{
    writeMacro(QStringLiteral("self/m.mck"), 0xA1);
    load();
    tree.selected = top(QStringLiteral("self"));
    chosen = at(QStringLiteral("self"));
    // The source is the target folder itself, and it is copied exactly once: self/self holds
    // m.mck, and no self/self/self appears.
    const MacroItemId inner = withinDeadline([&] { return library.ImportFolder(); });
    ASSERT_NE(inner, NoItem);
    EXPECT_TRUE(exists(at(QStringLiteral("self/self/m.mck"))));
    EXPECT_FALSE(exists(at(QStringLiteral("self/self/self"))));
}

// A folder export into a place that holds the folder already: the user's answer decides, and a
// failure says why.
TEST_F(MacroLibraryTest, AFolderExportOverAnEarlierOneReplacesOrGoesBesideIt)
{
    writeMacro(QStringLiteral("g/m.mck"), 0x51);
    load();
    const QString out = dir.path() + QStringLiteral("/out");
    const struct {
        const char *label;
        ExportClash answer;
        bool exported;
        const char *folder;  // where the export went
    } cases[] = {
        {"replace", ExportClash::Replace, true, "g"},
        {"beside", ExportClash::NewFolder, true, "g (3)"},  // "g (2)" is taken too
        {"cancel", ExportClash::Cancel, false, ""},
    };
    // Each case starts from a fresh out holding an earlier g and a taken "g (2)". So the question
    // is asked once and always offers "g (3)".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(QDir(out).removeRecursively());
        writeFile(out + QStringLiteral("/g/m.mck"), "an earlier export");
        writeFile(out + QStringLiteral("/g/yours.txt"), "kept");
        writeFile(out + QStringLiteral("/g (2)/other.txt"), "someone else's");
        tree.selected = top(QStringLiteral("g"));
        chosen = out;
        clashAnswer = c.answer;
        asked.clear();
        shown.clear();
        EXPECT_EQ(library.ExportFolder(), c.exported);
        EXPECT_EQ(asked, QStringList{Text(Tx::export_exists).arg(QStringLiteral("g")) + QStringLiteral(" / g (3)")});
        EXPECT_TRUE(shown.isEmpty());
        if (c.exported) {
            EXPECT_EQ(library.exportedTo, out + QLatin1Char('/') + QString::fromUtf8(c.folder));
            StMacro copied;
            EXPECT_EQ(ReadMacroFile(library.exportedTo + QStringLiteral("/m.mck"), copied), MacroFileRead::Ok);
        }
        // In every case yours.txt survives in the earlier g, Replace included, and "g (2)" is
        // never touched.
        EXPECT_TRUE(exists(out + QStringLiteral("/g/yours.txt")));
        EXPECT_TRUE(exists(out + QStringLiteral("/g (2)/other.txt")));
    }

    // A folder export that cannot be written says so with the reason.
    ASSERT_TRUE(QDir(out).removeRecursively());
    // A file named g where the folder should go makes the export fail with one export_failed
    // message for g, followed by the reason.
    writeFile(out + QStringLiteral("/g"), "a file where the folder would go");
    clashAnswer = ExportClash::Replace;
    shown.clear();
    EXPECT_FALSE(library.ExportFolder());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().startsWith(Text(Tx::export_failed).arg(QStringLiteral("g"), QString()))) << qPrintable(shown.front());
}
}  // namespace

namespace {
StMacro onDisk(const QString &path)
{
    // Value-initialised, so a failed read returns a zeroed record. The failure is reported with
    // the path without ending the test.
    StMacro record{};
    EXPECT_EQ(ReadMacroFile(path, record), MacroFileRead::Ok) << qPrintable(path);
    return record;
}
}  // namespace

// A duplicate is a macro of its own: a new id and the next free numbered name, on disk at once;
// the original keeps its id, so keys keep playing it.
TEST_F(MacroLibraryTest, DuplicatesTakeNewIdsAndTheNextFreeNumberedName)
{
    writeMacro(QStringLiteral("g/Jump.mck"), 0x51);
    writeMacro(QStringLiteral("g/Jump (2).mck"), 0x52);
    writeMacro(QStringLiteral("Long name of thirty-nine characters ab.mck"), 0x53);
    load();
    // "Jump (2)" is taken, so Jump's copy is "Jump (3)". The copy of "Jump (2)" is numbered from
    // "Jump" and takes (4) because (3) now exists. At the top level (2) is still free.
    const struct {
        const char *original;
        MacroItemId into;
        const char *made;  // relative to the macro folder
    } cases[] = {
        {"g/Jump", NoItem, "g/Jump (3)"},
        {"g/Jump (2)", NoItem, "g/Jump (4)"},
        {"g/Jump", TopLevel, "Jump (2)"},
        {"Long name of thirty-nine characters ab", NoItem, "Long name of thirty-nine characters (2)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.original);
        const QStringList parts = QString::fromUtf8(c.original).split(QLatin1Char('/'));
        // A one-part name is looked up at the top level; a two-part name is looked up as a child
        // of its top-level folder.
        tree.selected = parts.size() == 1 ? top(parts[0]) : tree.findChild(top(parts[0]), parts[1]);
        ASSERT_NE(tree.selected, NoItem);
        const uint32_t originalId = tree.item(tree.selected)->data;
        const MacroItemId made = library.Duplicate(c.into);
        ASSERT_NE(made, NoItem);
        // Duplicate selects the copy. The copy's file, record name and list entry match its new
        // id, and the original's id stays in the list.
        EXPECT_EQ(tree.selected, made);
        const StMacro copy = onDisk(at(QString::fromUtf8(c.made) + QStringLiteral(".mck")));
        EXPECT_EQ(copy.MacroId, tree.item(made)->data);
        EXPECT_NE(copy.MacroId, originalId);
        // The long original has 38 characters, and " (2)" would make 42. So the base is cut to its
        // first 35 characters, "Long name of thirty-nine characters", and the copy's name is
        // exactly 39.
        EXPECT_EQ(MacroNameText(copy), QFileInfo(QString::fromUtf8(c.made)).fileName());
        ASSERT_NE(list.find(copy.MacroId), nullptr);
        ASSERT_NE(list.find(originalId), nullptr);
    }
    // After all the duplicates, the original file still holds 0x51.
    EXPECT_EQ(onDisk(at(QStringLiteral("g/Jump.mck"))).MacroId, 0x51u);
    EXPECT_TRUE(shown.isEmpty());
}

// A move keeps the ids, so assignments follow the macro; a clash offers the next free name; a
// move into itself is refused with the reason, as is a cancelled offer, changing nothing.
TEST_F(MacroLibraryTest, MovesKeepIdsRenameOnClashAndRefuseIntoThemselves)
{
    writeMacro(QStringLiteral("m.mck"), 0x61);
    writeMacro(QStringLiteral("g/m.mck"), 0x62);
    writeMacro(QStringLiteral("g/h/n.mck"), 0x63);
    load();
    const MacroItemId g = top(QStringLiteral("g"));
    const MacroItemId h = tree.findChild(g, QStringLiteral("h"));

    // A clash the user declines: nothing moves.
    tree.selected = top(QStringLiteral("m"));
    confirmAnswer = false;
    // g already holds an m, so the move offers "m (2)". Declining it leaves m.mck where it was.
    EXPECT_FALSE(library.Move(g));
    EXPECT_EQ(asked.last(), Text(Tx::name_taken_offer).arg(QStringLiteral("m"), QStringLiteral("m (2)")));
    EXPECT_TRUE(exists(at(QStringLiteral("m.mck"))));

    // Accepted: the macro goes in as "m (2)", file and record renamed, id kept.
    confirmAnswer = true;
    // Once the offer is accepted, the file and record become "m (2)" inside g with id 0x61, and
    // the selected item now sits under g.
    ASSERT_TRUE(library.Move(g));
    EXPECT_FALSE(exists(at(QStringLiteral("m.mck"))));
    const StMacro moved = onDisk(at(QStringLiteral("g/m (2).mck")));
    EXPECT_EQ(moved.MacroId, 0x61u);
    EXPECT_EQ(MacroNameText(moved), QStringLiteral("m (2)"));
    EXPECT_EQ(tree.item(tree.selected)->parent, g);

    // A folder into a folder inside it: refused, said why.
    tree.selected = g;
    shown.clear();
    // h lies inside g, so moving g into h is refused with move_into_itself naming g.
    EXPECT_FALSE(library.Move(h));
    EXPECT_EQ(shown, QStringList{Text(Tx::move_into_itself).arg(QStringLiteral("g"))});

    // A folder with everything in it to the top level of another folder: one rename on disk.
    tree.selected = h;
    // h moves to the top level with n inside. n keeps 0x63 in its file and in the list, and g/h is
    // gone.
    ASSERT_TRUE(library.Move(TopLevel));
    EXPECT_EQ(onDisk(at(QStringLiteral("h/n.mck"))).MacroId, 0x63u);
    EXPECT_FALSE(exists(at(QStringLiteral("g/h"))));
    EXPECT_NE(list.find(0x63), nullptr);
}
